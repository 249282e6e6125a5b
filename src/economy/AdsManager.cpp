/*
 * Banners and interstitials go through the main network alone, while a rewarded video plays from
 * the main network when it has one loaded and from the second network otherwise. awake publishes
 * the manager and loads the first interstitial; start then attaches the video listeners, requests
 * a video and creates the banner. A showing request stores its bonus in bonusRuby and picks the
 * network through isMainNetwork. Both networks' results end in creditBonus, which reads that
 * stored amount when the reward arrives.
 */
#include "economy/AdsManager.h"

#include "economy/Shop_Ruby.h"
#include "foundation/Data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace lw {

namespace {
constexpr float kInterstitialReload = 0.5f;
}

// Published at creation rather than at start, so that every start step of the first scene (the
// home menu hiding the banner) already finds the manager.
void AdsManager::awake() {
    // A copy leaves before it touches adcontrol or the interstitial, so the first manager's state
    // stays as it was. isCopy_ makes start do nothing should it still run on the copy.
    if (AdControl* first = adcontrol.get(); first && first != this) {
        isCopy_ = true;
        Engine::destroy(&object());
        return;
    }
    adcontrol = this;
    MainAdNetwork::CreateInterstitial(INTERSTITITALID);
    MainAdNetwork::LoadInterstitial();
}

void AdsManager::start() {
    if (isCopy_) return;
    object().mark_survive_scene_change();
    rewardBasedVideo = MainAdNetwork::RewardBasedVideo();
    if (RewardBasedVideoAd* v = rewardBasedVideo.get()) {
        // The listeners hold a handle instead of a bare pointer, so an event that arrives after
        // the manager is gone finds null and is dropped.
        Handle<AdsManager> self(this);
        auto bind = [self](void (AdsManager::*handler)(const AdEventArgs&)) {
            return [self, handler](const AdEventArgs& args) {
                if (AdsManager* m = self.get()) (m->*handler)(args);
            };
        };
        v->OnAdLoaded.push_back(bind(&AdsManager::HandleRewardBasedVideoLoaded));
        v->OnAdFailedToLoad.push_back(bind(&AdsManager::HandleRewardBasedVideoFailedToLoad));
        v->OnAdOpening.push_back(bind(&AdsManager::HandleRewardBasedVideoOpened));
        v->OnAdStarted.push_back(bind(&AdsManager::HandleRewardBasedVideoStarted));
        v->OnAdRewarded.push_back(bind(&AdsManager::HandleRewardBasedVideoRewarded));
        v->OnAdClosed.push_back(bind(&AdsManager::HandleRewardBasedVideoClosed));
        v->OnAdLeavingApplication.push_back(bind(&AdsManager::HandleRewardBasedVideoLeftApplication));
    }
    // Requested only after the listeners are attached, so the outcome of this first load reaches
    // them.
    RequestRewardBasedVideo();
    if (SecondAdNetwork::isSupported()) SecondAdNetwork::Initialize(gameId, false);
    StartBanner();
}

void AdsManager::RequestRewardBasedVideo() {
    if (RewardBasedVideoAd* v = rewardBasedVideo.get()) v->LoadAd(REWARDEDID);
}

void AdsManager::StartBanner() {
    Log::info("StartBanner");
    // Set when the banner is requested, not when it has arrived, so a later ShowBanner shows this
    // banner instead of creating another.
    isLoadAds = true;
    MainAdNetwork::CreateBanner(BANNERID);
    MainAdNetwork::LoadBanner();
}

void AdsManager::ShowBanner() {
    Log::info("Show Banner");
    if (isLoadAds)
        MainAdNetwork::ShowBanner();
    else
        StartBanner();
}

void AdsManager::HideBanner() {
    Log::info("Hide Banner");
    if (isLoadAds) MainAdNetwork::HideBanner();
}

void AdsManager::DestroyBanner() { MainAdNetwork::DestroyBanner(); }

void AdsManager::ShowInterstitialAd() {
    Log::info("ShowInterstitialAd");
    MainAdNetwork::ShowInterstitial();
    // The replacement is loaded from a routine after a short wait, so the caller is not held up.
    start_routine(_loadInterstitialAd());
}

Routine AdsManager::_loadInterstitialAd() {
    co_await wait(kInterstitialReload);
    MainAdNetwork::CreateInterstitial(INTERSTITITALID);
    MainAdNetwork::LoadInterstitial();
}

// More than a query: it records which network has the video and, when only the second one does,
// asks the main network to load again. CanPlayVideo answers without changing anything.
bool AdsManager::IsLoadedVideo() {
    const RewardBasedVideoAd* v = rewardBasedVideo.get();
    if (v && v->IsLoaded()) {
        isMainNetwork = true;
        return true;
    }
    if (SecondAdNetwork::IsReady(placementId)) {
        isMainNetwork = false;
        RequestRewardBasedVideo();
        return true;
    }
    return false;
}

bool AdsManager::CanPlayVideo() const {
    if (AdServices::overlay_open()) return false;
    const RewardBasedVideoAd* v = rewardBasedVideo.get();
    return (v && v->IsLoaded()) || SecondAdNetwork::IsReady(placementId);
}

// If neither network is ready, isMainNetwork keeps its earlier value: true leads to a new load
// request, false to ShowAd, which returns without showing.
void AdsManager::showvideoAds(int ruby) {
    bonusRuby = ruby;
    // The network that has a video now plays it, whichever one had it when the screen opened.
    if (const RewardBasedVideoAd* v = rewardBasedVideo.get(); v && v->IsLoaded())
        isMainNetwork = true;
    else if (SecondAdNetwork::IsReady(placementId))
        isMainNetwork = false;
    if (isMainNetwork)
        UserChoseToWatchAd();
    else
        ShowAd();
}

void AdsManager::UserChoseToWatchAd() {
    RewardBasedVideoAd* v = rewardBasedVideo.get();
    if (v && v->IsLoaded()) {
        v->Show();
        return;
    }
    // The main video is not loaded, so request one for later and play the second network's now if
    // it is ready.
    RequestRewardBasedVideo();
    if (SecondAdNetwork::IsReady(placementId)) ShowAd();
}

void AdsManager::ShowAd() {
    if (!SecondAdNetwork::IsReady(placementId)) return;
    Handle<AdsManager> self(this);
    SecondAdNetwork::Show(placementId, [self](SecondAdNetwork::ShowResult result) {
        if (AdsManager* m = self.get()) m->HandleShowResult(result);
    });
}

void AdsManager::HandleShowResult(SecondAdNetwork::ShowResult result) {
    // Only a finished video pays; a skipped or failed one is just logged.
    switch (result) {
        case SecondAdNetwork::ShowResult::Failed: Log::error("Video failed to show"); break;
        case SecondAdNetwork::ShowResult::Skipped: Log::warning("The player skipped the video - DO NOT REWARD!"); break;
        case SecondAdNetwork::ShowResult::Finished: creditBonus(); break;
    }
}

// Pays the amount of the last showvideoAds call: the betting screen passes 50, so its finished
// video adds 50. The bonus is stored before an open shop redraws its balance.
void AdsManager::creditBonus() {
    Data::saveRubyWin(bonusRuby);
    if (Shop_Ruby* shop = Shop_Ruby::ins.get()) shop->showRuby();
}

void AdsManager::HandleRewardBasedVideoRewarded(const AdEventArgs&) {
    creditBonus();
    RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoLoaded(const AdEventArgs&) { Log::info("HandleRewardBasedVideoLoaded event received"); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const AdEventArgs& args) {
    Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}

void AdsManager::HandleRewardBasedVideoOpened(const AdEventArgs&) { Log::info("HandleRewardBasedVideoOpened event received"); }
void AdsManager::HandleRewardBasedVideoStarted(const AdEventArgs&) { Log::info("HandleRewardBasedVideoStarted event received"); }
// A video closed before its reward asks for the next one too, so the screens' video buttons come
// back once it has loaded.
void AdsManager::HandleRewardBasedVideoClosed(const AdEventArgs&) {
    Log::info("HandleRewardBasedVideoClosed event received");
    // A next video that has already loaded is kept, and no second request is made.
    if (const RewardBasedVideoAd* v = rewardBasedVideo.get(); v && !v->IsLoaded()) RequestRewardBasedVideo();
}
void AdsManager::HandleRewardBasedVideoLeftApplication(const AdEventArgs&) {
    Log::info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace lw
