#pragma once
// Two local advertising services in place of the networks a phone build links: a main network
// (a banner, interstitials, and one shared rewarded-video object with events) and a second network
// (rewarded videos from a named placement). They load after a short delay of real time, draw their
// banner strip, interstitial and rewarded video on a canvas of their own over every screen, and
// report their events on the frame loop. What they offer is chosen per run (AdServices::set_offer).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace lw {

// main: the main network fills every request; second: only the second network's placement has a
// video (the main network's banner and interstitial still load); none: nothing loads.
enum class AdOffer { Main, Second, None };

class AdServices {
public:
    static constexpr float kLoadSeconds = 0.5f;          // from a request to its answer
    static constexpr float kVideoSeconds = 5;            // a rewarded video's countdown
    static constexpr float kInterstitialSeconds = 3;
    static constexpr float kBannerHeight = 50;           // canvas units, across the whole width

    static void set_offer(AdOffer offer);
    static AdOffer offer();

    // An interstitial or a rewarded video is on screen and takes every tap.
    static bool overlay_open();
    // Closes the overlay exactly as its close button "btCloseAd" does, and as the back key does
    // while it is open: a video closed before its countdown has ended grants nothing. Nothing
    // happens when no overlay is open.
    static void close_overlay();
    // The banner is loaded and shown; its rectangle on the canvas.
    static bool banner_visible();
    static Rect banner_rect();
};

struct AdEventArgs {
    std::string message;  // the failure's text for a failed load
};
using AdHandler = std::function<void(const AdEventArgs&)>;

// The main network's one rewarded-video object of the application.
class RewardBasedVideoAd : public Component {
public:
    LW_CLONEABLE(RewardBasedVideoAd)
    std::vector<AdHandler> OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdStarted, OnAdRewarded, OnAdClosed,
        OnAdLeavingApplication;

    void LoadAd(const std::string& unit_id);  // answered by OnAdLoaded or OnAdFailedToLoad
    bool IsLoaded() const;
    void Show();  // a video that is not loaded shows nothing

    int handler_sets() const { return static_cast<int>(OnAdRewarded.size()); }
};

class MainAdNetwork {
public:
    // The banner: smart size (the full width) at the bottom of the screen. Created hidden-until-
    // loaded; show and hide keep their effect across the load.
    static void CreateBanner(const std::string& unit_id);
    static void LoadBanner();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static int banners();  // banners created and not destroyed

    static void CreateInterstitial(const std::string& unit_id);
    static void LoadInterstitial();
    static bool InterstitialLoaded();
    static void ShowInterstitial();  // shows the loaded one; one still loading shows nothing

    static RewardBasedVideoAd* RewardBasedVideo();
};

class SecondAdNetwork {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    static bool isSupported();
    static void Initialize(const std::string& game_id, bool test_mode);
    static bool IsReady(const std::string& placement);
    // Shows the placement's video; the callback comes when it is closed. A placement that is not
    // ready shows nothing and reports Failed.
    static void Show(const std::string& placement, std::function<void(ShowResult)> done);
};

}  // namespace lw
