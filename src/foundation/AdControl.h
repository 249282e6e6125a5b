#pragma once
// What the screens ask of the advertising manager, declared below them so that the level intro,
// the menus and the battle's popups can call it without depending on the economy, which
// implements it. The manager of the run publishes itself in `adcontrol`; every caller tests it.
#include "platform/core/behaviour.h"

namespace lw {

class AdControl : public Behaviour {
public:
    static inline Handle<AdControl> adcontrol;

    // A rewarded video can be offered now (and which network will play it).
    virtual bool IsLoadedVideo() = 0;
    // The same question without asking the services for anything: what a video button shows each
    // frame, so a press on a visible one always plays a video.
    virtual bool CanPlayVideo() const = 0;
    // Plays a rewarded video; one watched to the end credits `ruby` to the stored balance.
    virtual void showvideoAds(int ruby) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitialAd() = 0;
};

// A screen's video button, shown only while a press will play a video: `offered` is whether the
// screen offers one at all; between two videos, while the next one loads, it is hidden.
inline void show_video_button(Object* button, bool offered) {
    if (!button) return;
    const AdControl* ads = AdControl::adcontrol.get();
    const bool ready = offered && ads && ads->CanPlayVideo();
    if (button->active_self() != ready) button->set_active(ready);
}

}  // namespace lw
