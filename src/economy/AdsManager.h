#pragma once
// The game's one advertising manager over the two advertising services: the banner that screens
// show and hide, an interstitial when a battle is left, and rewarded videos that credit the ruby
// bonus of the latest request. The first manager of a run stays for the whole run; a copy that a
// later scene brings removes itself at once.
#include <string>

#include "foundation/AdControl.h"
#include "platform/ads/ads.h"

namespace lw {

class AdsManager : public AdControl {
public:
    LW_CLONEABLE(AdsManager)

    bool isLoadAds = false;
    std::string BANNERID;
    std::string INTERSTITITALID;
    std::string REWARDEDID;
    std::string gameId;
    std::string placementId = "rewardedVideo";
    Handle<RewardBasedVideoAd> rewardBasedVideo;
    int bonusRuby = 0;
    bool isMainNetwork = false;

    void awake() override;
    void start() override;

    bool IsLoadedVideo() override;
    bool CanPlayVideo() const override;
    void showvideoAds(int ruby) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitialAd() override;
    void DestroyBanner();

    void HandleRewardBasedVideoLoaded(const AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const AdEventArgs& args);
    void HandleRewardBasedVideoOpened(const AdEventArgs& args);
    void HandleRewardBasedVideoStarted(const AdEventArgs& args);
    void HandleRewardBasedVideoClosed(const AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(const AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(const AdEventArgs& args);

private:
    void StartBanner();
    void RequestRewardBasedVideo();
    void UserChoseToWatchAd();
    void ShowAd();
    void HandleShowResult(SecondAdNetwork::ShowResult result);
    void creditBonus();
    Routine _loadInterstitialAd();

    bool isCopy_ = false;
};

}  // namespace lw
