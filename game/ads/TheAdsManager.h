#pragma once
// The rewarded-video manager: keeps one video loaded on each of two networks, shows one on request
// (the primary network first, the secondary as fallback) and, when a network reports the reward,
// opens the free-gem collection popup. The networks call back from their own threads; those
// callbacks only store the pending reward, which Update pays out on the main loop.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "game/data/InfoGame.h"

class TheAdsManager : public eng::Component {
  public:
    HH_NAMED_ENUM(REWARED_VIDEO, Null = 0, free_gem = 1)

    static eng::Ref<TheAdsManager> Instance;

    // The primary network's loaded video (thisRewardedAd: one is held).
    struct PrimaryRewardedAd {
        std::string strAdId;
        std::atomic<bool> thisRewardedAd{false};
        TheAdsManager* owner = nullptr;

        // Drops a held video and loads a fresh one.
        void CreateAd();
        // Shows the held video; earning it sets the pending reward. Nothing when the network is off.
        void ShowRewardedAd(REWARED_VIDEO reward);
    };
    // Content sets only isEnable; the loader copies records, so a copy carries that and no more.
    struct PrimaryAds {
        PrimaryAds() = default;
        PrimaryAds(const PrimaryAds& o) : isEnable(o.isEnable) {}
        PrimaryAds& operator=(const PrimaryAds& o) {
            isEnable = o.isEnable;
            return *this;
        }
        bool isEnable = true;
        std::unique_ptr<PrimaryRewardedAd> thisPrimaryRewardedAd;
    };
    struct SecondaryAds {
        SecondaryAds() = default;
        SecondaryAds(const SecondaryAds& o) : isEnable(o.isEnable) {}
        // Only the flag is copied, so assigning a value to itself leaves it as it was.
        SecondaryAds& operator=(const SecondaryAds& o) {  // NOLINT(bugprone-unhandled-self-assignment)
            isEnable = o.isEnable;
            return *this;
        }
        bool isEnable = false;
        std::atomic<bool> isAdReadyToShow_RewardedVideo{false};
        std::string strSecondaryID;
        std::atomic<REWARED_VIDEO> eCurrentReward{REWARED_VIDEO::Null};
        TheAdsManager* owner = nullptr;

        void ShowRewaredVideoAds(REWARED_VIDEO reward);
    };

    const InfoGame* GAMEINFO = nullptr;
    PrimaryAds thisPrimaryAds;
    SecondaryAds thisSecondaryAds;
    std::atomic<REWARED_VIDEO> eCurrentRewarded{REWARED_VIDEO::Null};

    TheAdsManager();
    ~TheAdsManager() override;

    bool isReadyRewardedVideoAd() const;
    void WatchRewardedVideo(REWARED_VIDEO reward);
    // The secondary network's placement for the platform the game runs on.
    static std::string strSecondaryRewaredPlacementId();

    // The networks (null before Init); tests steer them.
    eng::ads::Network* primaryNetwork() const { return primary_.get(); }
    eng::ads::Network* secondaryNetwork() const { return secondary_.get(); }
    // The network whose video is on screen, or null.
    eng::ads::Network* showingNetwork() const;
    bool initialised() const { return primary_ != nullptr; }

    void Init();
    // Pays a pending reward out (every frame).
    void ProcessRewared();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void StartSecondaryLoad(double wait);
    // Log lines from the networks' threads wait here for the main loop (the log is not shared).
    void Say(std::string line, bool error);
    void FlushLog();

    std::mutex logMutex_;
    std::vector<std::pair<std::string, bool>> logQueue_;
    std::atomic<bool> secondaryRestart_{false};  // a show completed: load again 1 s later

    std::unique_ptr<eng::ads::Network> primary_;
    std::unique_ptr<eng::ads::Network> secondary_;
    double secondaryLoadAt_ = -1;  // real time of the next secondary load, < 0: none due
};

HH_INLINE_RECORD(TheAdsManager::PrimaryAds)
HH_INLINE_RECORD(TheAdsManager::SecondaryAds)
