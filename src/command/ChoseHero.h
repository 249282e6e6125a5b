#pragma once
// The choice of heroes before a level: one card per catalog hero (locked when not owned), eight
// chosen slots filled as cards are tapped, the level's enemies standing on view, and the confirm
// button that hands the choice, cheapest first, to the hero bar. Published in `ins` when it starts;
// it needs the wave spawner's level, so the scene builds the spawner first.
#include <array>
#include <string>
#include <vector>

#include "battle/LevelProperties.h"
#include "foundation/HeroCollection.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class ChoseHero : public Behaviour {
public:
    LW_CLONEABLE(ChoseHero)

    static constexpr int kSlots = 8;

    // --- set up in the scene
    Handle<Object> bg_popup;
    Handle<Text> txt_level;
    Handle<Object> panel_right_hero;           // its children are the cards
    std::vector<Handle<Button>> bt_left_hero;  // the chosen slots; child 0 is the price text
    Handle<Button> bt_done;
    Handle<Text> txt_message;  // the line that says why a tap was refused
    std::vector<Handle<Object>> trans_enemy;   // the enemy preview positions

    std::array<int, kSlots> arr_choose_hero{-1, -1, -1, -1, -1, -1, -1, -1};
    int total_hero = 0;
    std::vector<std::string> sp_chose_hero_right;  // by catalog index: the card picture
    std::vector<std::string> sp_chose_hero_left;   // by catalog index: the slot icon
    std::vector<int> ruby_buy_hero;
    int cur_lv = 0;
    int max_hero = kSlots;
    bool isTapScreen = false;
    static inline Handle<ChoseHero> ins;
    std::vector<Handle<Button>> bt_right_hero;     // by card
    std::vector<Handle<Object>> blackSelectHero;   // by catalog index
    std::vector<Handle<Object>> lockHero;          // by card
    std::vector<Handle<Text>> txt_price_hero_right;  // by catalog index
    std::vector<Handle<Text>> txt_price_hero_left;   // by slot
    const HeroCollection* heroCollection = nullptr;
    const LevelProperties* levelProperties = nullptr;

    void start() override;

    void Initialize();
    void choseHero(int i);
    void disChoseHero(int i);
    void bt_Done();
    void btBack();  // the selection's back button: as the back key
    // GO refused with nobody chosen, and a tap on a locked card: a short line says why.
    void refuseDone();
    void refuseLocked(int hero);
    void sortArray();
    bool isBuyHero(int i) const;

    // The chosen heroes in their slots, for callers that read the choice (the hero bar, autoplay).
    bool isChosen(int hero) const;

private:
    void onClickChoseHero(Button& button, int index);
    void packChoice();
    int price(int hero) const;
    void say(std::string line);
    Routine _clearMessage(uint64_t shown);
    uint64_t messages_ = 0;
};

}  // namespace lw
