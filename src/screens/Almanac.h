#pragma once
// The almanac: two tabs, the heroes (all of the catalog, owned or not) and the monsters (every
// kind the content has), a card per unit and a page for the one chosen: its animated portrait (its
// battle template's own sprite and clips, idle and attack in turn), name, one-line role, figures
// and specials. A monster kind the player has not met shows as a silhouette, "Not met yet". Built
// as the "Almanac" scene and as a popup over the hero selection; its back button and the back key
// return where it was opened from. Published in `ins` at creation.
#include <functional>
#include <string>
#include <vector>

#include "foundation/HeroCollection.h"
#include "foundation/MonsterCollection.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class Almanac : public Behaviour {
public:
    LW_CLONEABLE(Almanac)

    enum Tab { kHeroes = 0, kMonsters = 1 };

    // --- set up by the builder
    const HeroCollection* heroes = nullptr;
    const MonsterCollection* monsters = nullptr;
    Handle<Object> root;                   // the popup (popup mode) or nothing (the scene)
    std::vector<Handle<Object>> tabMarks;  // by tab: the mark on the chosen tab's button
    std::vector<Handle<Object>> heroCards, monsterCards;  // buttons; child 0 the picture
    Handle<Text> txt_name, txt_role, txt_figures, txt_specials;
    Handle<Object> cardMark;               // the frame over the chosen unit's card
    Handle<Object> portraitAt;             // where the portrait stands on the page (feet at the bottom)
    std::function<void()> onClose;         // what the back button and the back key do

    static inline Handle<Almanac> ins;
    static constexpr float kPortraitScale = 2.2f;
    static constexpr float kIdleSeconds = 1.6f;  // between two attacks of the portrait

    int tab = kHeroes;
    int unit = 0;

    void awake() override;
    void on_destroy() override;
    void update() override;

    void open();  // shows it on the first hero (popup mode: over what is there)
    void showTab(int t);
    void showUnit(int i);
    void close();
    bool isMet(int monster) const;

    // The page's texts for the unit shown (tests read them).
    const std::string& figuresText() const;

private:
    void showPortrait(const Object* combatant, bool silhouette);
    void placePortrait();
    void refreshCards();
    Handle<Object> portrait_;
    float untilAttack_ = 0;
};

}  // namespace lw
