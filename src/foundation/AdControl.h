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
    // Plays a rewarded video; one watched to the end credits `ruby` to the stored balance.
    virtual void showvideoAds(int ruby) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitialAd() = 0;
};

}  // namespace lw
