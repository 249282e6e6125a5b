#pragma once
// The betting game: stakes on heroes, three reels that cycle through hero pictures and each stop
// on a hero drawn from the game's random stream, twice the stake on that hero paid per reel, and
// the net result booked through the ruby wallet in one write the moment the last reel stops.
// From the spin until that booking every control that could change the table or leave it waits
// (the stakes, the heroes, the ruby shop, home and the back key), so a spin always books its own
// stakes and its own reels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class GM_Bet : public Behaviour {
public:
    LW_CLONEABLE(GM_Bet)
    static constexpr int kReels = 3;
    static constexpr int kVideoBonus = 50;
    static constexpr std::array<int, 6> kRatio{5, 10, 20, 40, 60, 100};

    // --- set up in the scene
    Handle<Object> eff_ruby;  // template
    Handle<Button> bt_VideoAds;
    Handle<Button> bt_backMain;
    Handle<Button> bt_shopRuby;
    Handle<Object> panel_bet;
    Handle<Object> panel_shopRuby;
    float time_change = 0.1f;
    std::string sprite_disable;
    std::vector<std::string> sprite_hero;
    std::vector<int> loop;
    Handle<Object> eff_bet_win;  // template
    Handle<Button> bt_bet;
    std::string sp_hoicham;
    Handle<Text> txt_total_bet;
    Handle<Text> txt_total_win;
    std::vector<Handle<Image>> img_result;
    std::vector<Handle<Button>> bt_chooseHero;
    std::vector<Handle<Object>> bg_hide;
    Handle<Button> bt_clear;
    std::string sp_bt_ratio;
    std::vector<Handle<Button>> bt_ratio;

    // --- set by the screen
    std::vector<Handle<Animator>> anim_bt_hero;
    std::vector<Handle<Text>> txt_ratio;
    std::vector<Handle<Text>> txt_bet;
    std::array<int, kReels> result{};
    std::array<int, 6> ratio{};
    std::vector<int> bet;
    bool isBet = false;
    int lengtBet = 0;
    int choose_ratio = 0;
    // Sums in 64 bits that stop at the largest balance, so no table of stakes wraps round.
    int64_t total_bet = 0;
    int64_t total_win = 0;
    // A spin is running and has not booked yet: the bet button stays off, so two spins never
    // overlap and book twice.
    bool isSpinning = false;
    bool videoOffered = false;

    void start() override;
    void update() override;

    void chooseRatio(int i);
    void setChooseHero(int i);
    void btBet();
    void btClear();
    void resetBet();
    void showVideoAds();
    void btBackMain();
    void btShopRuby();
    void btBackBet();

private:
    void setBetButtons(bool interactable);
    void setTableButtons(bool interactable);
    void stopReel(int reel);
    void book();
    void soundClickBT();
    Routine _startBet();
    Routine _randomResult(Handle<Image> _img_result, int _loop);
    void setImageResult(Image* _img_result, const std::string& _sprite_hero);
};

}  // namespace lw
