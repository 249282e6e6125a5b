#pragma once
// The hero shop: a card per catalog hero with its picture and ruby price or, once owned, its
// name; the selected hero stands beside the cards as a live battle hero at twice its size, with
// the buy button or, once owned, its battle gold price and cool-down. Buying takes the price from
// the stored balance and marks the hero as owned for good, where the hero selection reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/HeroCollection.h"
#include "platform/anim/animation.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class GM_Shop : public Behaviour {
public:
    LW_CLONEABLE(GM_Shop)
    static constexpr int kVideoBonus = 50;

    // --- set up in the scene
    Handle<Object> panel_shopHero;
    Handle<Object> panel_shopRuby;
    Handle<Object> panel_info_hero;
    const HeroCollection* heroCollection = nullptr;
    Handle<Object> panel_card_hero;
    Handle<Text> txt_shopruby_ruby;
    Handle<Text> txt_shophero_ruby;
    Handle<Text> txt_name;
    Handle<Object> bt_BuyHero;
    std::string sp_lock;
    Handle<Object> bt_VideoAds;
    Handle<Text> txt_bonus_ruby;
    Handle<Text> txt_message;  // says what a purchase did, or why it was refused

    // --- filled when the screen is set up
    std::vector<Handle<Object>> img_selected;
    std::vector<Handle<Button>> bt_card_hero;
    std::vector<Handle<Text>> txt_price_hero;
    std::vector<std::string> sp_hero;
    std::vector<Handle<Object>> hero;
    std::vector<int> price_hero;
    std::vector<int> ruby_buy_hero;
    std::vector<float> cooldown_buy_hero;
    std::vector<std::string> name_hero;
    int ruby = 0;
    int i_hero = 0;
    Handle<Object> trans_hero_demo;
    Handle<Object> stage;  // the demo's pedestal
    Handle<Object> _hero_demo;
    Handle<Text> txt_gold_buy_hero;
    Handle<Text> txt_cooldow_buy_hero;
    std::vector<Handle<Text>> txt_name_hero;
    std::vector<Handle<Object>> goldObj;
    Handle<Animator> anim_coin;
    int bonus_ruby = 0;

    bool videoOffered = false;
    uint64_t seenRubyWrites = 0;

    void start() override;
    void update() override;

    void BuyHero();
    void showVideoAds();
    void btShopRuby();
    void btBackShopHero();
    void btBackMain();

private:
    void Initialize();
    void onClickBtCardHero(Button* bt, int i);
    void infoHero(int i, bool isMusic);
    void stateBuyHero(int i);
    bool isBuyHero(int i) const;
    void showRuby();
    void soundClickBT();
    void say(std::string line);
    Routine _clearMessage(uint64_t shown);
    Routine _pulseCard(int card);
    uint64_t messages_ = 0;
};

}  // namespace lw
