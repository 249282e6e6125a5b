#include "screens/PopupGame.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/Sounds.h"
#include "battle/GM_Map.h"
#include "command/BuildHero.h"
#include "battle/Field.h"
#include "command/GM_Coin.h"
#include "foundation/AdControl.h"
#include "foundation/Campaign.h"
#include "foundation/Data.h"
#include "foundation/Launch.h"
#include "foundation/Saturate.h"
#include "foundation/SceneNames.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"

namespace lw {

namespace {
constexpr float kSmallIn = 0.1f;
constexpr float kSmallOut = 0.2f;
constexpr float kBigIn = 0.3f;
constexpr float kStarIn = 0.2f;
constexpr int kDoubleSpeedRubies = 2;
constexpr int kStarValueBonus = 2;  // a stored star value is the star count plus 2
// The victory popup's video offers and grants the same bonus: its label never promises more.
constexpr int kVictoryVideoBonus = 100;
constexpr Vec3 kShown{1, 1, 1};
constexpr Vec3 kHidden{0, 0, 0};

void show(const Handle<Object>& h, bool shown) {
    if (Object* o = h.get()) o->set_active(shown);
}

void setText(const Handle<Text>& h, int value) {
    if (Text* t = h.get()) t->text = std::to_string(value);
}

AdControl* ads() { return AdControl::adcontrol.get(); }
}  // namespace

void PopupGame::awake() {
    ins = this;
    BattleLink<BattlePopups>::announce<PopupGame>();
    // With no popup open the back key pauses the battle; the pause popup's own entry resumes it.
    Handle<PopupGame> self(this);
    BackKey::set_screen_back(&object(), [self] {
        if (PopupGame* p = self.get()) p->pauseOrResume();
    });
    mapId = Data::getMap();
    cur_lv = Data::getCurLevel();
    if (Button* b = bt_speed.get()) lock_speed = b->object().child(0);
    if (Data::IsSpeed()) setActiveBtSpeed();
    if (Button* b = bt_speed.get()) {
        Handle<PopupGame> self(this);
        b->add_listener([self] {
            if (PopupGame* p = self.get()) p->onClickBtSpeed();
        });
    }
}

void PopupGame::Victory() {
    isDecided = true;
    if (AdControl* a = ads()) a->ShowBanner();
    hideBattleControls();
    start_routine(_victory());
}

void PopupGame::Defeat() {
    isDecided = true;
    hideBattleControls();
    Data::setLose();
    // The line describes the battle as it ended; the run that waits for it stops only once the
    // popup has opened, as a player would see it.
    pendingOutcome = outcomeLine("defeat", 0);
    start_routine(_defeat());
}

void PopupGame::Pause() {
    if (isDecided) return;
    if (AdControl* a = ads()) a->ShowBanner();
    showing = start_routine(_pause());
}

void PopupGame::pauseOrResume() {
    if (Time::time_scale() == 0 || BackKey::is_open(popup_pause.get()))
        btResume();
    else
        Pause();
}

void PopupGame::btResume() {
    if (AdControl* a = ads()) a->HideBanner();
    play_sound(sounds::kClick);
    stop_routine(showing);
    start_routine(_hidePause());
}

void PopupGame::showHelp() {
    if (!isDecided) showing = start_routine(_showHelp());
}
void PopupGame::hideHelp() {
    stop_routine(showing);
    start_routine(_hideHelp());
}

void PopupGame::onClickBtSpeed() {
    if (!isSpeed) {
        Data::Truruby(kDoubleSpeedRubies);
        setActiveBtSpeed();
        return;
    }
    isSpeedX2 = !isSpeedX2;
    Time::set_time_scale(isSpeedX2 ? 2.f : 1.f);
    if (Image* img = img_speed.get()) img->sprite = sp_speed[isSpeedX2 ? 1 : 0];
    if (isSpeedX2 && !isOneClick) {
        isOneClick = true;
        Data::setClickSpeed();
    }
}

void PopupGame::btMenu() { leave(scene_names::kHome, true); }

void PopupGame::btNext() {
    const GM_Map* map = GM_Map::ins.get();
    const int levels = map && map->levelProperties ? static_cast<int>(map->levelProperties->level.size()) : kLevelsPerWorld;
    const int last = std::min(kLastLevel, levels - 1);
    // Past a world's last level there is no battle to load: the player goes back to choose.
    if (cur_lv >= last) {
        leave(mapId == kAdventureWorld ? scene_names::kHome : scene_names::kMap, true);
        return;
    }
    Data::setCurLevel(cur_lv + 1);
    leave(scene_names::kGame, true);
}

void PopupGame::btReplay() { leave(scene_names::kGame, true); }

void PopupGame::btAskMenu() { askLeave(false); }
void PopupGame::btAskReplay() { askLeave(true); }

void PopupGame::askLeave(bool replay) {
    play_sound(sounds::kClick);
    leaveReplays = replay;
    showPauseFace(true);
}

void PopupGame::btLeaveYes() {
    if (leaveReplays)
        btReplay();
    else
        btMenu();
}

void PopupGame::btLeaveNo() {
    play_sound(sounds::kClick);
    showPauseFace(false);
}

// One popup with two faces: the question replaces the pause, never a second popup over it. The
// back key answers the question with no, and the pause with resume.
void PopupGame::showPauseFace(bool asking) {
    show(pause_content, !asking);
    show(leave_content, asking);
    Handle<PopupGame> self(this);
    BackKey::opened(popup_pause.get(), [self, asking] {
        if (PopupGame* p = self.get()) {
            if (asking)
                p->btLeaveNo();
            else
                p->btResume();
        }
    });
}
void PopupGame::btShop() { leave(scene_names::kShop, false); }
void PopupGame::btBet() { leave(scene_names::kBet, false); }

void PopupGame::showvideoAds() {
    show(bt_VideAds, false);
    videoWatching = true;
    rubyWritesAtVideo = Data::rubyWrites();
    if (AdControl* a = ads()) a->showvideoAds(kVictoryVideoBonus);
}

void PopupGame::update() {
    if (!videoOffered) return;
    if (videoWatching && Data::rubyWrites() != rubyWritesAtVideo) {
        // The video paid: the reward shown is what came in, and the offer is taken.
        videoOffered = false;
        setText(txt_coin_win, saturated_add(win_gold, kVictoryVideoBonus));
        show(bt_VideAds, false);
        return;
    }
    show_video_button(bt_VideAds.get(), true);
}

void PopupGame::setActiveBtSpeed() {
    show(lock_speed, false);
    isSpeed = true;
}

Routine PopupGame::_showPopup(Handle<Object> popup) {
    show(popup, true);
    if (popup == popup_pause) {
        showPauseFace(false);
    } else {
        Handle<PopupGame> self(this);
        BackKey::opened(popup.get(), [self] {
            if (PopupGame* p = self.get()) p->hideHelp();
        });
    }
    if (Object* p = popup.get()) Tween::scale(p, kShown, kSmallIn, Ease::Linear);
    co_await wait(kSmallIn);
    // The battle was decided while this popup came in: stopping time now would freeze the
    // result popup's entrance, so this one goes away instead.
    if (isDecided) {
        if (Object* p = popup.get()) {
            Tween::kill(p);
            p->set_local_scale(kHidden);
        }
        show(popup, false);
        co_return;
    }
    show(bg_popup, true);
    Time::set_time_scale(0);
}

// Time runs again before the popup shrinks, or the shrinking would never finish.
Routine PopupGame::_hidePopup(Handle<Object> popup) {
    // It stays active at scale 0, so it leaves the back key's list here.
    BackKey::closed(popup.get());
    Time::set_time_scale(1);
    if (Object* p = popup.get()) Tween::scale(p, kHidden, kSmallOut, Ease::Linear);
    co_await wait(kSmallOut);
    show(bg_popup, false);
}

Routine PopupGame::_pause() { return _showPopup(popup_pause); }
Routine PopupGame::_hidePause() { return _hidePopup(popup_pause); }
Routine PopupGame::_showHelp() { return _showPopup(popup_help); }
Routine PopupGame::_hideHelp() { return _hidePopup(popup_help); }

Routine PopupGame::_victory() {
    const GM_Map* map = GM_Map::ins.get();
    const int stars = map ? map->WinStar() : 3;
    const int reward = map ? map->WinGold() : 0;
    win_gold = saturated_mul(stars, reward);
    const int star_value = stars + kStarValueBonus;
    // The streak's end, the stars, the next level and the reward in one booking, before the
    // entrance: whatever happens while the popup opens, the reward it shows is already in the
    // wallet, and a kill never keeps the stars without the reward or the next level.
    Data::saveVictory(mapId, cur_lv, star_value, win_gold);
    if (AdControl* a = ads(); a && a->IsLoadedVideo()) {
        if (Text* t = txt_bonus_ruby.get()) t->text = std::to_string(kVictoryVideoBonus);
        videoOffered = true;
        show(bt_VideAds, true);
    }
    // Described as won, told once the popup has opened and shown its stars.
    pendingOutcome = outcomeLine("victory", stars);
    setText(txt_lv_win, cur_lv + 1);
    setText(txt_coin_win, win_gold);
    if (Text* t = txt_figures_win.get()) t->text = figuresText(true, stars);

    show(popup_victory, true);
    BackKey::opened(popup_victory.get(), nullptr);  // a result is taken through its buttons
    if (Object* p = popup_victory.get()) Tween::scale(p, kShown, kBigIn, Ease::Linear);
    co_await wait(kBigIn);

    show(eff_win, true);
    play_sound(sounds::kJingleVictory);
    show(bg_popup, true);
    for (int i = 0; i < star_value && i < static_cast<int>(star.size()); ++i) {
        Handle<Object> s = star[static_cast<size_t>(i)];
        show(s, true);
        if (Object* o = s.get()) Tween::scale(o, kShown, kStarIn, Ease::OutBounce);
        co_await wait(kStarIn);
    }
    Launch::battle_outcome = std::move(pendingOutcome);
}

Routine PopupGame::_defeat() {
    setText(txt_lv_lose, cur_lv + 1);
    if (Text* t = txt_figures_lose.get()) t->text = figuresText(false, 0);
    show(popup_defeat, true);
    BackKey::opened(popup_defeat.get(), nullptr);
    if (Object* p = popup_defeat.get()) Tween::scale(p, kShown, kBigIn, Ease::OutBounce);
    co_await wait(kBigIn);
    play_sound(sounds::kJingleDefeat);
    show(bg_popup, true);
    Launch::battle_outcome = std::move(pendingOutcome);
}

void PopupGame::hideBattleControls() {
    for (const Handle<Object>& c : battleControls) show(c, false);
}

void PopupGame::leave(const char* scene, bool normal_speed) {
    if (AdControl* a = ads()) a->HideBanner();
    play_sound(sounds::kClick);
    if (normal_speed) Time::set_time_scale(1);
    if (AdControl* a = ads()) a->ShowInterstitialAd();
    Engine::load_scene(scene);
}

std::string PopupGame::figuresText(bool victory, int stars) const {
    const GM_Map* map = GM_Map::ins.get();
    const BuildHero* bar = BuildHero::ins.get();
    const GM_Coin* coin = GM_Coin::ins.get();
    const int seconds = map ? static_cast<int>(map->battleSeconds()) : 0;
    const int fallen = map ? map->wallsFallen() : 0;
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", seconds / 60, seconds % 60);
    std::string s = "Monsters felled " + std::to_string(map ? map->deathCount : 0) + "   Battle time " + time +
                    "   Gold earned " + std::to_string(coin ? coin->goldEarned() : 0);
    s += "\nHeroes placed " + std::to_string(bar ? bar->placedCount : 0) + "   Walls standing " +
         std::to_string(Field::kLanes - fallen) + " of " + std::to_string(Field::kLanes);
    if (victory)
        s += fallen == 0    ? "\nEvery wall stood: three stars"
             : fallen == 1  ? "\nA wall fell: two stars"
                            : "\n" + std::to_string(fallen) + " walls fell: two stars";
    else if (map)
        s += "\nReached wave " + std::to_string(map->currentWave) + " of " + std::to_string(map->waveTotal);
    (void)stars;
    return s;
}

std::string PopupGame::outcomeLine(const char* result, int stars) const {
    const GM_Map* map = GM_Map::ins.get();
    const BuildHero* bar = BuildHero::ins.get();
    std::string line = "{\"world\":" + std::to_string(map ? map->world : mapId);
    line += ",\"level\":" + std::to_string(map ? map->currentLevel : cur_lv);
    line += ",\"result\":\"" + std::string(result) + "\"";
    line += ",\"stars\":" + std::to_string(stars);
    line += ",\"waves\":" + std::to_string(map ? map->currentWave : 0);
    line += ",\"monsters_killed\":" + std::to_string(map ? map->deathCount : 0);
    line += ",\"heroes_placed\":" + std::to_string(bar ? bar->placedCount : 0);
    line += ",\"game_seconds\":" + decimal_text(Time::time());
    line += ",\"ticks\":" + std::to_string(Time::frame_count()) + "}";
    return line;
}

}  // namespace lw
