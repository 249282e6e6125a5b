#pragma once
// The hero bar and the grid: buying a hero from a slot and placing it on a free cell, the per-slot
// cool-down after a purchase, the marks for slots the player cannot afford, and taking a hero off
// again with the axe for part of its price. Published in `ins` at creation.
#include <string>
#include <vector>

#include "battle/BattleLinks.h"
#include "command/BuiledHero.h"
#include "foundation/HeroCollection.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class BuildHero : public Behaviour, public BattleHeroBar {
public:
    LW_CLONEABLE(BuildHero)

    static constexpr int kSlots = 8;

    // --- set up in the scene
    const HeroCollection* heroCollection = nullptr;
    std::vector<Handle<Button>> bt_hero;  // children: price text, marker, cool-down fill, no-gold mark
    Handle<Object> bt_cai_riu;
    Handle<Object> cai_riu;
    Handle<Object> effBuild;  // template

    static inline Handle<BuildHero> ins;

    // --- from the catalog, by catalog index
    std::vector<Handle<Object>> hero;
    std::vector<std::string> sp_hero;
    std::vector<int> price_hero;
    std::vector<int> sell_hero;
    std::vector<float> time_cooldown_hero;

    // --- by slot
    std::vector<Handle<Text>> txt_coin_buy_hero;
    std::vector<Handle<Object>> img_select_hero;
    std::vector<Handle<Image>> img_cooldown_hero;
    std::vector<Handle<Object>> img_enought_money;
    std::vector<bool> isCoolDownHero;
    std::vector<int> chose_hero{4, 5, 2, 3, 0, 1, 2, 2};

    int i_hero = -1;
    bool isBuildHero = false;
    bool isDigHero = false;
    Vec2 pos_dig_hero;
    // The occupied cells by position; at most one entry per cell of the grid, so it is reserved
    // once and a battle never grows it.
    std::vector<std::pair<Vec2, BuiledHero>> buildedHero;
    // The placed hero whose drawn body is under a world point (its cell and record), or none.
    const std::pair<Vec2, BuiledHero>* heroDrawnAt(Vec2 point) const;
    int max_hero = kSlots;
    bool isCoolDown = false;

    // Heroes placed in this battle, for the run report.
    int placedCount = 0;

    void awake() override;
    void start() override;

    void Initialize();
    void showHeroOnUi(const std::vector<int>& c_hero, int _max_hero);
    void SelectHero(int i);
    // A touch on the battlefield: places the selected hero on the cell under the pointer.
    void buildHero();
    // The same at a world point, for callers that aim without the pointer (autoplay, tests).
    void buildHeroAt(Vec2 world_point);
    void BtCaiRiu();
    void digHero();
    void doneCairiu();
    void checkMoneyBuyHero() override;
    void heroDead(Object* dying) override;
    void setCoolDown(bool on) override { isCoolDown = on; }
    void setIsCoolDown(bool val) { isCoolDown = val; }

    // The entry of the cell at this position, or nullptr when the cell is free.
    const BuiledHero* heroAt(Vec2 cell) const;

private:
    Routine _coolDownBuyHero();
    Routine _digHero(Vec2 cell, BuiledHero struck);
    void hideSelection();
    void removeAt(Vec2 cell);
};

}  // namespace lw
