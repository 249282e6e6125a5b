#include "economy/GM_Bet.h"

#include <algorithm>
#include <limits>

#include "audio/Sounds.h"
#include "economy/GM_Ruby.h"
#include "foundation/AdControl.h"
#include "foundation/SceneNames.h"
#include "foundation/SmartPool.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/render/graphics.h"

namespace lw {

namespace {
constexpr float kPulseDelay = 0.1f, kPulseSeconds = 0.2f, kPulseHold = 0.4f;
// The booked result stays on the table this long before the next bet can be laid.
constexpr float kBeforeReset = 1.5f;
constexpr float kHeroSpeedMin = 0.8f, kHeroSpeedMax = 1.0f;
constexpr Vec3 kPulse{1.3f, 1.3f, 1}, kRest{1, 1, 1};
constexpr Vec3 kBookedAt{3.47f, 2.28f, 0};
constexpr Color kFaded{0.62f, 0.62f, 0.66f, 0.85f};
constexpr int64_t kMaxRuby = std::numeric_limits<int32_t>::max();

int64_t saturated(int64_t v) { return std::min(v, kMaxRuby); }

void show(const Handle<Object>& h, bool shown) {
    if (Object* o = h.get()) o->set_active(shown);
}

void setText(const Handle<Text>& h, int64_t value) {
    if (Text* t = h.get()) t->text = std::to_string(value);
}

// Where a control of the canvas stands in the world, for an effect that shows on it.
Vec3 world_position_of(const Object& control) {
    const UIRect* r = control.get<UIRect>();
    const Camera* cam = Camera::main();
    // Without a canvas rectangle or a main camera nothing can be projected, so the object's own
    // position has to do.
    if (!r || !cam) return control.position();
    const Vec2 screen = Canvas::screen();
    return cam->screen_to_world(Canvas::to_pixels(r->canvas_rect().centre(), screen), screen);
}
}  // namespace

void GM_Bet::start() {
    lengtBet = static_cast<int>(bt_chooseHero.size());
    result = {};
    ratio = kRatio;
    bet.assign(static_cast<size_t>(lengtBet), 0);

    Handle<GM_Bet> self(this);
    txt_bet.assign(static_cast<size_t>(lengtBet), {});
    anim_bt_hero.assign(static_cast<size_t>(lengtBet), {});
    for (int k = 0; k < lengtBet; ++k) {
        const auto kk = static_cast<size_t>(k);
        if (kk < bg_hide.size()) show(bg_hide[kk], false);
        Button* b = bt_chooseHero[kk].get();
        if (!b) continue;
        txt_bet[kk] = b->object().get_in_children<Text>();
        anim_bt_hero[kk] = b->object().get<Animator>();
        b->add_listener([self, k] {
            if (GM_Bet* g = self.get()) g->setChooseHero(k);
        });
    }

    txt_ratio.assign(bt_ratio.size(), {});
    for (size_t i = 0; i < bt_ratio.size() && i < ratio.size(); ++i) {
        Button* b = bt_ratio[i].get();
        if (!b) continue;
        txt_ratio[i] = b->object().get_in_children<Text>();
        setText(txt_ratio[i], ratio[i]);
        const int index = static_cast<int>(i);
        b->add_listener([self, index] {
            if (GM_Bet* g = self.get()) g->chooseRatio(index);
        });
    }

    if (Button* b = bt_bet.get())
        b->add_listener([self] {
            if (GM_Bet* g = self.get()) g->btBet();
        });
    if (Button* b = bt_clear.get())
        b->add_listener([self] {
            if (GM_Bet* g = self.get()) g->btClear();
        });

    AdControl* ads = AdControl::adcontrol.get();
    if (Button* video = bt_VideoAds.get(); video && ads && ads->IsLoadedVideo()) {
        video->add_listener([self] {
            if (GM_Bet* g = self.get()) g->showVideoAds();
        });
        videoOffered = true;
    }
    if (Button* video = bt_VideoAds.get()) show_video_button(&video->object(), videoOffered);
    // The back key leaves for the home menu, as the home button does, and waits as it does while
    // a spin has not booked.
    BackKey::set_screen_back(&object(), [self] {
        if (GM_Bet* g = self.get(); g && !g->isSpinning) g->btBackMain();
    });
    resetBet();
}

void GM_Bet::update() {
    if (Button* video = bt_VideoAds.get()) show_video_button(&video->object(), videoOffered);
}

void GM_Bet::chooseRatio(int i) {
    GM_Ruby* wallet = GM_Ruby::ins.get();
    // Only the ratio's own value is compared with the stored balance here; stakes already placed
    // are counted in setChooseHero.
    if (!wallet || !wallet->checkRuby(ratio[static_cast<size_t>(i)])) return;
    soundClickBT();
    choose_ratio = i;
    for (size_t k = 0; k < bt_ratio.size(); ++k)
        if (Button* b = bt_ratio[k].get())
            if (Image* img = b->object().get<Image>()) img->sprite = static_cast<int>(k) == i ? sp_bt_ratio : sprite_disable;
}

void GM_Bet::setChooseHero(int i) {
    const int s = ratio[static_cast<size_t>(choose_ratio)];
    if (!isBet) {
        isBet = true;
        setBetButtons(true);
        for (const Handle<Animator>& a : anim_bt_hero)
            if (Animator* anim = a.get()) anim->play("none");
    }
    GM_Ruby* wallet = GM_Ruby::ins.get();
    // checkRuby compares with the stored balance, which placed stakes have not lowered, so the
    // whole new total has to be passed. With 100 stored and 60 staked, another 40 passes as 100,
    // while another 60 asks for 120 and is refused.
    if (!wallet || !wallet->checkRuby(static_cast<int>(saturated(total_bet + s)))) return;
    play_sound(sounds::kStakeClink);
    const auto ii = static_cast<size_t>(i);
    bet[ii] += s;
    total_bet = saturated(total_bet + s);
    setText(txt_bet[ii], bet[ii]);
    setText(txt_total_bet, total_bet);
    wallet->BetRuby(s);
}

void GM_Bet::btBet() {
    if (isSpinning) return;
    soundClickBT();
    isSpinning = true;
    setBetButtons(false);
    setTableButtons(false);
    start_routine(_startBet());
}

void GM_Bet::btClear() {
    soundClickBT();
    resetBet();
}

void GM_Bet::resetBet() {
    isBet = false;
    setBetButtons(false);
    total_bet = 0;
    total_win = 0;
    for (int k = 0; k < lengtBet; ++k) {
        const auto kk = static_cast<size_t>(k);
        bet[kk] = 0;
        if (kk < bg_hide.size()) show(bg_hide[kk], false);
        if (Button* b = bt_chooseHero[kk].get()) b->interactable = true;
        if (Animator* a = anim_bt_hero[kk].get()) {
            a->play("choose_hero");
            a->set_speed(Random::presentation().range(kHeroSpeedMin, kHeroSpeedMax));
        }
        setText(txt_bet[kk], 0);
    }
    setTableButtons(true);
    for (const Handle<Image>& h : img_result)
        if (Image* img = h.get()) img->sprite = sp_hoicham;
    setText(txt_total_bet, 0);
    setText(txt_total_win, 0);
    if (GM_Ruby* wallet = GM_Ruby::ins.get()) wallet->showRuby();
}

void GM_Bet::showVideoAds() {
    soundClickBT();
    if (AdControl* ads = AdControl::adcontrol.get()) ads->showvideoAds(kVideoBonus);
}

void GM_Bet::btBackMain() {
    if (isSpinning) return;
    soundClickBT();
    Engine::load_scene(scene_names::kHome);
}

void GM_Bet::btShopRuby() {
    if (isSpinning) return;
    soundClickBT();
    show(panel_bet, false);
    show(panel_shopRuby, true);
    Handle<GM_Bet> self(this);
    BackKey::opened(panel_shopRuby.get(), [self] {
        if (GM_Bet* g = self.get()) g->btBackBet();
    });
}

void GM_Bet::btBackBet() {
    soundClickBT();
    if (!isSpinning) resetBet();
    show(panel_bet, true);
    show(panel_shopRuby, false);
}

// The bet button only comes on while no spin is waiting to book. A button that takes no tap looks
// faded, so the player sees why nothing happens.
void GM_Bet::setBetButtons(bool interactable) {
    const auto set = [](const Handle<Button>& h, bool on) {
        Button* b = h.get();
        if (!b) return;
        b->interactable = on;
        if (Image* face = b->object().get<Image>()) face->color = on ? Color::white() : kFaded;
    };
    set(bt_bet, interactable && !isSpinning);
    set(bt_clear, interactable);
}

// The controls that would change the table or leave it while a spin is running: the stakes, the
// heroes, the ruby shop and home. Off, they look faded like the bet button.
void GM_Bet::setTableButtons(bool interactable) {
    const auto set = [interactable](const Handle<Button>& h) {
        Button* b = h.get();
        if (!b) return;
        b->interactable = interactable;
        if (Image* face = b->object().get<Image>()) face->color = interactable ? Color::white() : kFaded;
    };
    for (const Handle<Button>& b : bt_chooseHero)
        if (Button* button = b.get()) button->interactable = interactable;
    for (const Handle<Button>& b : bt_ratio) set(b);
    set(bt_backMain);
    set(bt_shopRuby);
}

void GM_Bet::soundClickBT() { play_sound(sounds::kClick); }

Routine GM_Bet::_startBet() {
    total_win = 0;
    const int n = static_cast<int>(sprite_hero.size());
    for (int& r : result) r = Random::game().range(0, n);
    for (int k = 0; k < n && static_cast<size_t>(k) < bg_hide.size(); ++k) show(bg_hide[static_cast<size_t>(k)], true);

    for (int r = 0; r < kReels; ++r) {
        const auto rr = static_cast<size_t>(r);
        const int cycles = rr < loop.size() ? loop[rr] : 0;
        const Handle<Image> reel = rr < img_result.size() ? img_result[rr] : Handle<Image>();
        start_routine(_randomResult(reel, cycles));
        co_await wait(time_change * static_cast<float>(cycles));
        stopReel(r);
        // The last reel settles the spin: its win and the booking show as it stops.
        if (r == kReels - 1) book();
        co_await wait(kPulseDelay);
        Object* frame = reel ? reel->object().parent() : nullptr;
        if (frame) Tween::scale(frame, kPulse, kPulseSeconds, Ease::Linear);
        co_await wait(kPulseHold);
        frame = reel ? reel->object().parent() : nullptr;
        if (frame) Tween::scale(frame, kRest, kPulseSeconds, Ease::Linear);
        co_await wait(kPulseSeconds);
    }
    co_await wait(kBeforeReset);
    resetBet();
}

// Only the cycling pictures; the spin itself stops the reel, so the final picture, its win and
// the booking come in one known order.
Routine GM_Bet::_randomResult(Handle<Image> _img_result, int _loop) {
    const int n = static_cast<int>(sprite_hero.size());
    int prev = -1;
    for (int i = 0; i < _loop; ++i) {
        int pick = Random::presentation().range(0, n);
        while (n > 1 && pick == prev) pick = Random::presentation().range(0, n);
        prev = pick;
        setImageResult(_img_result.get(), sprite_hero[static_cast<size_t>(pick)]);
        co_await wait(time_change);
    }
}

// The reel shows its hero, and what that hero's stake wins shows with it.
void GM_Bet::stopReel(int reel) {
    const auto rr = static_cast<size_t>(reel);
    const auto res = static_cast<size_t>(result[rr]);
    Image* picture = rr < img_result.size() ? img_result[rr].get() : nullptr;
    play_sound(sounds::kReelStop);
    if (res < sprite_hero.size()) setImageResult(picture, sprite_hero[res]);
    if (res < bet.size()) total_win = saturated(total_win + 2 * int64_t{bet[res]});
    play_sound(sounds::kReelWin);
    if (res < bg_hide.size()) show(bg_hide[res], false);
    if (res < bt_chooseHero.size())
        if (Button* b = bt_chooseHero[res].get(); b && eff_bet_win.get())
            SmartPool::Spawn(eff_bet_win.get(), world_position_of(b->object()));
    setText(txt_total_win, total_win);
}

// The net result in one write; from here on nothing on the table can void or change it, so the
// ruby shop, home and the back key come back at once.
void GM_Bet::book() {
    if (Object* fx = eff_ruby.get()) SmartPool::Spawn(fx, kBookedAt);
    play_sound(sounds::kResultChime);
    if (GM_Ruby* wallet = GM_Ruby::ins.get()) wallet->addRuby(total_win - total_bet);
    isSpinning = false;
    const auto set = [](const Handle<Button>& h) {
        Button* b = h.get();
        if (!b) return;
        b->interactable = true;
        if (Image* face = b->object().get<Image>()) face->color = Color::white();
    };
    set(bt_backMain);
    set(bt_shopRuby);
}

void GM_Bet::setImageResult(Image* _img_result, const std::string& _sprite_hero) {
    play_sound(sounds::kReelTick);
    if (_img_result) _img_result->sprite = _sprite_hero;
}

}  // namespace lw
