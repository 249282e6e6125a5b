#pragma once
// The battle's popups and its speed: the speed button with its lock, pause and help that stop
// game time, the victory popup that stores and pays the result and reveals the stars, the defeat
// popup, and the buttons that leave the battle. Published in `ins` at creation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/BattleLinks.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class PopupGame : public Behaviour, public BattlePopups {
public:
    LW_CLONEABLE(PopupGame)

    // --- set up in the scene
    Handle<Button> bt_speed;
    Handle<Image> img_speed;              // the speed button's face, showing an entry of sp_speed
    std::array<std::string, 2> sp_speed;  // normal speed, double speed
    Handle<Object> bg_popup;
    Handle<Object> popup_help;
    Handle<Object> popup_victory;
    Handle<Object> popup_defeat;
    Handle<Object> popup_pause;
    Handle<Object> bt_VideAds;
    Handle<Object> eff_win;
    std::vector<Handle<Object>> star;     // revealed one by one; at least 5
    Handle<Text> txt_lv_win;
    Handle<Text> txt_lv_lose;
    Handle<Text> txt_coin_win;
    Handle<Text> txt_bonus_ruby;
    // What happened, under each result popup: monsters felled, battle time, gold earned, heroes
    // placed, walls standing, and after a victory why it gave its stars.
    Handle<Text> txt_figures_win;
    Handle<Text> txt_figures_lose;
    // The in-battle controls that a finished battle takes away, so nothing can pause or leave in
    // the middle of the reward: pause, help, speed.
    std::vector<Handle<Object>> battleControls;
    // The pause popup's two faces: the pause itself, and the question its Home and Replay buttons
    // ask before the battle is left.
    Handle<Object> pause_content;
    Handle<Object> leave_content;

    static inline Handle<PopupGame> ins;

    int mapId = 0;
    int cur_lv = 0;
    int win_gold = 0;
    Handle<Object> lock_speed;
    bool isOneClick = false;
    bool isSpeed = false;
    bool isSpeedX2 = false;
    // Victory() or Defeat() has been called: from then on nothing stops time, so the result popup
    // always finishes opening.
    bool isDecided = false;

    // The victory popup's video: offered while a press will play one, until one has paid.
    bool videoOffered = false;
    bool videoWatching = false;
    uint64_t rubyWritesAtVideo = 0;

    void awake() override;
    void update() override;

    void Victory() override;
    void Defeat() override;
    void Pause();
    void btResume();
    void showHelp();
    void hideHelp();
    void onClickBtSpeed();
    void btMenu();
    void btNext();
    void btReplay();
    void btShop();
    void btBet();
    // The pause popup's Home and Replay: "Leave the battle?" takes the popup's place; yes leaves
    // as btMenu or btReplay would, no (or the back key) shows the pause again.
    void btAskMenu();
    void btAskReplay();
    void btLeaveYes();
    void btLeaveNo();
    void showvideoAds();
    void setActiveBtSpeed();

private:
    Routine _pause();
    Routine _hidePause();
    Routine _showHelp();
    Routine _hideHelp();
    Routine _victory();
    Routine _defeat();
    Routine _showPopup(Handle<Object> popup);
    Routine _hidePopup(Handle<Object> popup);
    void hideBattleControls();
    void askLeave(bool replay);
    void showPauseFace(bool asking);
    void pauseOrResume();
    bool leaveReplays = false;
    RoutineId showing = 0;  // the pause or help entrance still running
    void leave(const char* scene, bool normal_speed);
    std::string outcomeLine(const char* result, int stars) const;
public:
    // The result popup's figures (stars 0 for a defeat).
    std::string figuresText(bool victory, int stars) const;

private:

    std::string pendingOutcome;
};

}  // namespace lw
