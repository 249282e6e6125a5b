/*
 * Plays the part of two ad networks locally: a load is a wait counted in ticks, and the offer in
 * force when the wait ends decides whether an ad is there. The network calls set flags and waits
 * on one host object, made on first use, and its update answers the loads, shows or hides the
 * banner and runs the countdown. Interstitials and both kinds of video share one overlay, so a
 * Show is refused while another ad is open. Results go out through the handlers of the main video
 * or the callback given to the second network.
 */
#include "platform/ads/ads.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {

// Read when a load's wait ends, not when it starts, so a change made during the wait decides the
// answer. Ads already loaded keep their state.
AdOffer g_offer = AdOffer::None;

// The added half rounds to the nearest tick: a quotient of 59.99 gives 60, where the bare cast
// would cut it to 59.
uint64_t ticks_of(float seconds) { return static_cast<uint64_t>(seconds / Time::kTickSeconds + 0.5f); }

// A request answered after the load delay, counted in ticks of real time.
struct Pending {
    bool waiting = false;
    uint64_t at = 0;
    // Starting again while a request waits moves its answer to a full delay from now; the two
    // calls still get one answer.
    void start() {
        waiting = true;
        at = Time::frame_count() + ticks_of(AdServices::kLoadSeconds);
    }
    // True once per start, because waiting is cleared on the way out; the caller must act on that
    // call.
    bool due() {
        if (!waiting || Time::frame_count() < at) return false;
        waiting = false;
        return true;
    }
};

void fire(const std::vector<AdHandler>& handlers, const AdEventArgs& args = {}) {
    // A handler may add or remove handlers; run a copy.
    const std::vector<AdHandler> copy = handlers;
    for (const AdHandler& h : copy) h(args);
}

constexpr Color kShade = Color::rgba8(8, 10, 24, 235);
constexpr Color kPanel = Color::rgba8(36, 52, 96);
constexpr Color kBanner = Color::rgba8(250, 214, 92);
constexpr Color kBannerInk = Color::rgba8(74, 40, 16);
constexpr Color kClose = Color::rgba8(200, 60, 56);

// Taps pass through these rectangles by default; the caller turns raycast_target on where one must
// take them, as the close button does.
Object* add_rect(Object* parent, std::string name, Vec2 size, Vec2 pos, Vec2 anchor, Color color, float radius = 0) {
    Object* o = Engine::create(std::move(name), parent);
    o->add<UIRect>(size, anchor, anchor);
    o->set_local_position({pos.x, pos.y, 0});
    auto* img = o->add<Image>();
    img->color = color;
    img->corner_radius = radius;
    img->raycast_target = false;
    return o;
}

Text* add_label(Object* parent, std::string name, std::string text, float size, Vec2 rect, Vec2 pos, Color color = Color::white()) {
    Object* o = Engine::create(std::move(name), parent);
    o->add<UIRect>(rect);
    o->set_local_position({pos.x, pos.y, 0});
    auto* t = o->add<Text>();
    t->text = std::move(text);
    t->font_size = size;
    t->color = color;
    t->outline_width = 3;
    return t;
}

// The services' state lives on one object that survives every scene change, so it ends with the
// engine (a fresh engine in a test starts with fresh services).
class AdServiceHost : public Behaviour {
public:
    LW_CLONEABLE(AdServiceHost)
    enum class Overlay { None, Interstitial, MainVideo, SecondVideo };

    Pending banner_load, interstitial_load, video_load, second_load;
    // The banner is on screen only while all three flags hold. banner_wanted starts true, so a
    // loaded banner appears without a call to ShowBanner.
    bool banner_created = false, banner_loaded = false, banner_wanted = true;
    int banners = 0;
    bool interstitial_created = false, interstitial_loaded = false;
    bool video_loaded = false;
    bool second_initialized = false, second_ready = false;

    Overlay overlay = Overlay::None;
    // A frame count, not seconds; it has a meaning only while an overlay is open.
    uint64_t ends_at = 0;
    // Keeps the end of the countdown from being handled twice, and tells close whether the second
    // network's video was Finished or Skipped.
    bool countdown_done = false;
    // Held from a successful Show until the overlay closes.
    std::function<void(SecondAdNetwork::ShowResult)> second_done;

    Handle<Object> banner, panel;
    Handle<Text> title, countdown;
    Handle<RewardBasedVideoAd> video;

    // Loads are answered before the banner's state is applied, so a banner filled in this tick
    // also appears in it.
    void update() override {
        fit_banner();
        if (banner_load.due()) banner_loaded = g_offer != AdOffer::None;
        if (interstitial_load.due()) interstitial_loaded = g_offer != AdOffer::None;
        // The second network fills only under its own offer and the main video only under Main,
        // while the banner and the interstitial take either.
        if (second_load.due()) second_ready = g_offer == AdOffer::Second;
        if (video_load.due()) {
            video_loaded = g_offer == AdOffer::Main;
            if (RewardBasedVideoAd* v = video.get()) {
                // The flag is already set and the wait cleared when the handlers run, so one may
                // call Show at once, or LoadAd after a failure, and its new wait is kept.
                if (video_loaded)
                    fire(v->OnAdLoaded);
                else
                    fire(v->OnAdFailedToLoad, {"No fill"});
            }
        }
        show_banner_state();
        run_countdown();
    }

    // Callers check first that no overlay is open; this would replace the current one without
    // telling its listeners.
    void open_overlay(Overlay kind, const char* heading, float seconds) {
        overlay = kind;
        countdown_done = false;
        ends_at = Time::frame_count() + ticks_of(seconds);
        if (Text* t = title.get()) t->text = heading;
        if (Object* p = panel.get()) {
            p->set_active(true);
            // The back key closes the ad as its close button does.
            BackKey::opened(p, [] { AdServices::close_overlay(); });
        }
        // Run at once so the panel opens with the right number, not the text left by the previous
        // ad.
        run_countdown();
    }

    void close() {
        const Overlay was = overlay;
        if (was == Overlay::None) return;
        // Cleared before any handler runs, so a handler may open the next ad and a repeated close
        // does nothing.
        overlay = Overlay::None;
        if (Object* p = panel.get()) p->set_active(false);
        if (was == Overlay::MainVideo) {
            // Only the closing is reported here; the reward, if earned, went out when the
            // countdown ended.
            if (RewardBasedVideoAd* v = video.get()) fire(v->OnAdClosed);
        } else if (was == Overlay::SecondVideo) {
            // Taken out of the member before the call, because the callback may call Show, which
            // stores a new one there.
            auto done = std::move(second_done);
            second_done = nullptr;
            // countdown_done is read before the callback's body starts, so an ad opened inside it
            // cannot change this result.
            if (done) done(countdown_done ? SecondAdNetwork::ShowResult::Finished : SecondAdNetwork::ShowResult::Skipped);
        }
    }

private:
    void fit_banner() {
        if (Object* b = banner.get()) b->get<UIRect>()->size.x = Canvas::size(Canvas::screen()).x;
    }
    void show_banner_state() {
        if (Object* b = banner.get()) {
            const bool visible = banner_created && banner_loaded && banner_wanted;
            // Touches the object only on a change, not on every tick.
            if (b->active_self() != visible) b->set_active(visible);
        }
    }
    void run_countdown() {
        if (overlay == Overlay::None || countdown_done) return;
        const uint64_t now = Time::frame_count();
        if (now >= ends_at) {
            // The overlay stays open after this until it is closed. The main video's reward is
            // given here, so closing it early earns nothing.
            countdown_done = true;
            if (Text* t = countdown.get()) t->text = overlay == Overlay::Interstitial ? "You may close the ad" : "Reward earned!";
            if (overlay == Overlay::MainVideo)
                if (RewardBasedVideoAd* v = video.get()) fire(v->OnAdRewarded);
            return;
        }
        // Rounds up to whole seconds. If a second were 60 ticks, 61 left would show 2, and 60 or 1
        // left would show 1, so 0 is not shown. The return above ensures ends_at is later than
        // now, so the unsigned subtraction cannot wrap.
        const uint64_t left = (ends_at - now + ticks_of(1) - 1) / ticks_of(1);
        if (Text* t = countdown.get()) t->text = std::to_string(left);
    }
};

Handle<AdServiceHost>& host_handle() {
    static Handle<AdServiceHost> h;
    return h;
}

// Builds both parts hidden. From then on show_banner_state alone switches the banner, and
// open_overlay and close switch the panel.
void build_overlay(AdServiceHost& host, Object* canvas) {
    Object* banner = add_rect(canvas, "ad_banner", {1280, AdServices::kBannerHeight}, {0, 0}, {0.5f, 1}, kBanner);
    add_label(banner, "text", "Advertisement  -  Last Wall: defend every lane!", 24, {900, 40}, {0, 0}, kBannerInk)->outline = {0, 0, 0, 0};
    banner->set_active(false);
    host.banner = banner->handle();

    Object* shade = Engine::create("ad_overlay", canvas);
    shade->add<UIRect>()->stretch = true;
    auto* dim = shade->add<Image>();
    dim->color = kShade;
    dim->raycast_target = true;  // the ad takes every tap until it is closed
    Object* frame = add_rect(shade, "video", {760, 430}, {0, 0}, {0.5f, 0.5f}, kPanel, 28);
    host.title = add_label(frame, "title", "", 40, {640, 60}, {0, -150});
    host.countdown = add_label(frame, "countdown", "", 96, {640, 130}, {0, 10});
    add_label(frame, "note", "A local test service: nothing is sent anywhere", 22, {700, 36}, {0, 160});
    Object* close = add_rect(shade, "btCloseAd", {96, 96}, {-70, 70}, {1, 0}, kClose, 48);
    close->get<Image>()->raycast_target = true;
    add_label(close, "x", "X", 52, {96, 96}, {0, 0});
    close->add<Button>()->add_listener([] { AdServices::close_overlay(); });
    shade->set_active(false);
    host.panel = shade->handle();
}

// Callers that need the services go through here and may create them; the plain queries use
// host_handle, so asking creates nothing.
AdServiceHost& host() {
    if (AdServiceHost* h = host_handle().get()) return *h;
    Object* root = Engine::create("AdServices");
    root->mark_survive_scene_change();
    auto* canvas = root->add<Canvas>();
    canvas->overlay = true;
    auto* h = root->add<AdServiceHost>();
    // On the same object as the host, so the video and its handlers also survive scene changes.
    h->video = root->add<RewardBasedVideoAd>();
    build_overlay(*h, root);
    host_handle() = h;
    return *h;
}

}  // namespace

void AdServices::set_offer(AdOffer offer) { g_offer = offer; }
AdOffer AdServices::offer() { return g_offer; }

bool AdServices::overlay_open() {
    const AdServiceHost* h = host_handle().get();
    return h && h->overlay != AdServiceHost::Overlay::None;
}

void AdServices::close_overlay() {
    if (AdServiceHost* h = host_handle().get()) h->close();
}

bool AdServices::banner_visible() {
    const AdServiceHost* h = host_handle().get();
    const Object* b = h ? h->banner.get() : nullptr;
    return b && b->active_in_hierarchy();
}

// An empty Rect before the host exists; after that the banner's rectangle, even while it is
// hidden.
Rect AdServices::banner_rect() {
    const AdServiceHost* h = host_handle().get();
    const Object* b = h ? h->banner.get() : nullptr;
    return b ? b->get<UIRect>()->canvas_rect() : Rect{};
}

// A video already loaded stays usable during the wait; the answer then overwrites it, with or
// without a fill.
void RewardBasedVideoAd::LoadAd(const std::string&) { host().video_load.start(); }
bool RewardBasedVideoAd::IsLoaded() const { return host().video_loaded; }

void RewardBasedVideoAd::Show() {
    AdServiceHost& h = host();
    if (!h.video_loaded || h.overlay != AdServiceHost::Overlay::None) return;
    // Cleared before OnAdOpening, so a handler that asks IsLoaded there gets false.
    h.video_loaded = false;  // a video plays once
    fire(OnAdOpening);
    h.open_overlay(AdServiceHost::Overlay::MainVideo, "Rewarded video", AdServices::kVideoSeconds);
    fire(OnAdStarted);
}

void MainAdNetwork::CreateBanner(const std::string&) {
    AdServiceHost& h = host();
    // Creating over an existing banner keeps the count at one, but the banner goes blank until a
    // load is answered.
    if (!h.banner_created) ++h.banners;
    h.banner_created = true;
    h.banner_loaded = false;
}
void MainAdNetwork::LoadBanner() {
    AdServiceHost& h = host();
    if (h.banner_created) h.banner_load.start();
}
void MainAdNetwork::ShowBanner() { host().banner_wanted = true; }
void MainAdNetwork::HideBanner() { host().banner_wanted = false; }
void MainAdNetwork::DestroyBanner() {
    AdServiceHost& h = host();
    if (h.banner_created) --h.banners;
    h.banner_created = h.banner_loaded = false;
    // Without this, a load begun for the old banner could fill one created before its wait ended.
    // banner_wanted is left alone, so a hidden banner's successor stays hidden too.
    h.banner_load.waiting = false;
}
int MainAdNetwork::banners() { return host().banners; }

void MainAdNetwork::CreateInterstitial(const std::string&) {
    AdServiceHost& h = host();
    h.interstitial_created = true;
    h.interstitial_loaded = false;
}
void MainAdNetwork::LoadInterstitial() {
    AdServiceHost& h = host();
    if (h.interstitial_created) h.interstitial_load.start();
}
bool MainAdNetwork::InterstitialLoaded() { return host().interstitial_loaded; }
void MainAdNetwork::ShowInterstitial() {
    AdServiceHost& h = host();
    if (!h.interstitial_loaded || h.overlay != AdServiceHost::Overlay::None) return;
    // Each showing uses up the loaded ad; another needs a new LoadInterstitial.
    h.interstitial_loaded = false;
    h.open_overlay(AdServiceHost::Overlay::Interstitial, "Advertisement", AdServices::kInterstitialSeconds);
}

RewardBasedVideoAd* MainAdNetwork::RewardBasedVideo() { return host().video.get(); }

bool SecondAdNetwork::isSupported() { return true; }

void SecondAdNetwork::Initialize(const std::string&, bool) {
    AdServiceHost& h = host();
    // Later calls are ignored, so they cannot push back the first load.
    if (h.second_initialized) return;
    h.second_initialized = true;
    h.second_load.start();
}

bool SecondAdNetwork::IsReady(const std::string&) { return host().second_ready; }

void SecondAdNetwork::Show(const std::string&, std::function<void(ShowResult)> done) {
    AdServiceHost& h = host();
    if (!h.second_ready || h.overlay != AdServiceHost::Overlay::None) {
        // A refusal is reported before Show returns; an accepted video reports only when its
        // overlay closes.
        if (done) done(ShowResult::Failed);
        return;
    }
    // The service fetches its next video as soon as one is taken.
    h.second_ready = false;
    // The next wait runs while this video plays. Even if it is answered early, Show still fails
    // until the overlay is closed.
    h.second_load.start();
    h.second_done = std::move(done);
    h.open_overlay(AdServiceHost::Overlay::SecondVideo, "Rewarded video", AdServices::kVideoSeconds);
}

}  // namespace lw
