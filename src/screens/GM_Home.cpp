/*
 * Runs the home screen: its buttons, volume sliders and popups. The buttons load a scene, open an
 * address or start one of two routines, _showPopup() and _hidePopup(), which animate a popup, tell
 * BackKey about it and switch the dimmed background they share. Popups are named by TYPE_POPUP and
 * looked up through popup() when needed. Slider changes are heard at once but saved by btOK().
 */
#include "screens/GM_Home.h"

#include "audio/GM_Sound.h"
#include "audio/Sounds.h"
#include "foundation/AdControl.h"
#include "foundation/Campaign.h"
#include "foundation/Data.h"
#include "foundation/SceneNames.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/core/system.h"
#include "platform/store/settings.h"
#include "platform/ui/ui.h"
#include "screens/LevelChoice.h"

namespace lw {

namespace {

// Each is both the length of the tween and the wait beside it, so the routine goes on when the
// movement ends.
constexpr float kShowSeconds = 0.4f, kHideSeconds = 0.2f;

}  // namespace

void GM_Home::awake() {
    ins = this;
    const float music = GM_Sound::storedVoulume("voulum_music");
    const float sound = GM_Sound::storedVoulume("voulum_sound");
    Log::info(decimal_text(music) + " - " + decimal_text(sound));
    if (Scrollbar* s = scrollMusic.get()) s->set_value(music);
    if (Scrollbar* s = scrollSound.get()) s->set_value(sound);
    // The bars are filled here directly, so they are right even if setting a slider's value calls
    // no listener.
    if (Image* bar = imgBarMusic.get()) bar->fill_amount = music;
    if (Image* bar = imgBarSound.get()) bar->fill_amount = sound;
    // Once every adventure level is won the button replays the last one, and says so.
    // With how far the adventure has come: the level it plays of all of them.
    if (Text* t = txt_lv_adventure.get())
        t->text = "Level " + std::to_string(next_playable_level(kAdventureWorld) + 1) + " / " + std::to_string(kLevelsPerWorld);
    play_music(sounds::kMusicMenu);
    if (AdControl* ads = AdControl::adcontrol.get()) ads->HideBanner();
    // With no popup open the back key asks whether to quit.
    Handle<GM_Home> self(this);
    // The screen's back action may be called after this component is gone, so it holds a handle.
    BackKey::set_screen_back(&object(), [self] {
        if (GM_Home* h = self.get()) h->showQuit();
    });
}

// Points a clone's handles at the clone's own objects. A handle added to the class has to be added
// here, or the clone would go on using the original's.
void GM_Home::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(bg_popup);
    m(popup_option);
    m(popup_quit);
    m(popup_select_world);
    m(popup_link);
    m(txt_link);
    m(txt_lv_adventure);
    m(scrollMusic);
    m(scrollSound);
    m(imgBarMusic);
    m(imgBarSound);
}

void GM_Home::btPlay(const std::string& scene) {
    play_sound(sounds::kClick);
    Engine::load_scene(scene);
}

void GM_Home::btAdventure() {
    play_sound(sounds::kClick);
    // World and level are stored before the scene is loaded, so they are in place when the game
    // scene is built.
    Data::setMap(kAdventureWorld);
    Data::setCurLevel(next_playable_level(kAdventureWorld));
    Engine::load_scene(scene_names::kGame);
}

void GM_Home::btShop() { btPlay(scene_names::kShop); }
void GM_Home::btBet() { btPlay(scene_names::kBet); }

void GM_Home::btRate() {
    play_sound(sounds::kClick);
    System::open_url(url);
    // Shown as well as opened, so the player can still read the address where no browser comes up.
    showAddress(url);
}

void GM_Home::btPrivate() {
    play_sound(sounds::kClick);
    System::open_url(url_private);
    showAddress(url_private);
}

void GM_Home::showAddress(const std::string& address) {
    // The text is set before the popup is started, so it does not open with an earlier address.
    if (Text* t = txt_link.get()) t->text = address;
    start_routine(_showPopup(TYPE_POPUP::LINK));
}

void GM_Home::hideAddress() { start_routine(_hidePopup(TYPE_POPUP::LINK)); }

void GM_Home::btSetting() {
    play_sound(sounds::kClick);
    play_sound(sounds::kClick);
}

void GM_Home::showOption() { start_routine(_showPopup(TYPE_POPUP::OPTION)); }

// Runs while the slider moves: the bar and the sound follow at once, but nothing is saved yet.
void GM_Home::voulumMusic() {
    const Scrollbar* s = scrollMusic.get();
    if (!s) return;
    if (Image* bar = imgBarMusic.get()) bar->fill_amount = s->value();
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->setVoulumeMusic(s->value());
}

void GM_Home::voulumSound() {
    const Scrollbar* s = scrollSound.get();
    if (!s) return;
    if (Image* bar = imgBarSound.get()) bar->fill_amount = s->value();
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->setVoulumeSound(s->value());
}

void GM_Home::btOK() {
    // The volumes set by the sliders are saved here, and the back key takes the same way out.
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->saveVoulume();
    start_routine(_hidePopup(TYPE_POPUP::OPTION));
}

void GM_Home::showSelectWorld() { start_routine(_showPopup(TYPE_POPUP::WORLD)); }
void GM_Home::hideSelectWorld() { start_routine(_hidePopup(TYPE_POPUP::WORLD)); }
void GM_Home::showQuit() { start_routine(_showPopup(TYPE_POPUP::QUIT)); }
void GM_Home::btNo() { start_routine(_hidePopup(TYPE_POPUP::QUIT)); }

void GM_Home::btQuit() { Engine::request_quit(0); }

// Null for a popup the scene does not have or that is gone; the routines test for it and end
// early.
Object* GM_Home::popup(TYPE_POPUP type) const {
    switch (type) {
        case TYPE_POPUP::OPTION: return popup_option.get();
        case TYPE_POPUP::QUIT: return popup_quit.get();
        case TYPE_POPUP::WORLD: return popup_select_world.get();
        case TYPE_POPUP::LINK: return popup_link.get();
    }
    return nullptr;
}

Routine GM_Home::_showPopup(TYPE_POPUP type) {
    play_sound(sounds::kClick);
    Object* p = popup(type);
    if (!p) co_return;
    // Active before the tween starts, so that the growing popup can be seen.
    p->set_active(true);
    // The back key closes each popup as its own button does: OK, the worlds' close, and No.
    Handle<GM_Home> self(this);
    BackKey::opened(p, [self, type] {
        GM_Home* h = self.get();
        if (!h) return;
        // Going through the buttons' own methods keeps their side effects: leaving the options by
        // the back key saves the volumes too.
        switch (type) {
            case TYPE_POPUP::OPTION: h->btOK(); break;
            case TYPE_POPUP::WORLD: h->hideSelectWorld(); break;
            case TYPE_POPUP::QUIT: h->btNo(); break;
            case TYPE_POPUP::LINK: h->hideAddress(); break;
        }
    });
    // Grows from the scale the popup has now, which after a completed _hidePopup() is zero.
    Tween::scale(p, {1, 1, 1}, kShowSeconds, Ease::OutBounce);
    co_await wait(kShowSeconds);
    // The dim comes on when the popup has finished growing.
    if (Object* bg = bg_popup.get()) bg->set_active(true);
}

Routine GM_Home::_hidePopup(TYPE_POPUP type) {
    play_sound(sounds::kClick);
    Object* p = popup(type);
    if (!p) co_return;
    // Taken off the back key before it shrinks, so a second press in those 0.2 seconds does not
    // close it again.
    BackKey::closed(p);
    Tween::scale(p, {0, 0, 0}, kHideSeconds, Ease::Linear);
    co_await wait(kHideSeconds);
    // Looked up again: no pointer to a scene object is kept across a wait.
    if (Object* again = popup(type)) again->set_active(false);
    // The dim stays while another popup is still up (the address over the quit popup).
    bool other_open = false;
    for (TYPE_POPUP t : {TYPE_POPUP::OPTION, TYPE_POPUP::QUIT, TYPE_POPUP::WORLD, TYPE_POPUP::LINK})
        if (Object* p = popup(t); p && t != type && p->active_self()) other_open = true;
    if (Object* bg = bg_popup.get(); bg && !other_open) bg->set_active(false);
}

}  // namespace lw
