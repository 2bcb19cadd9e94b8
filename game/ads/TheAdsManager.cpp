/*
 * Runs two rewarded-video networks and turns a recorded reward into the gem collection popup.
 * Awake keeps one instance and schedules Init, which builds both networks and arranges their first
 * loads. From then on Update drives everything: it pumps the networks, starts a secondary load
 * when one is due, writes queued log lines and pays a pending reward. Results from network
 * callbacks reach it through atomics and a locked log queue, so the popup is opened only from the
 * main loop.
 */
#include "game/ads/TheAdsManager.h"

#include "engine/engine.h"
#include "engine/persist/settings.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"

HH_RECORD_NAMED(TheAdsManager::PrimaryAds, "PrimaryAds") {
    c.field("isEnable", &TheAdsManager::PrimaryAds::isEnable);
}

HH_RECORD_NAMED(TheAdsManager::SecondaryAds, "SecondaryAds") {
    c.field("isEnable", &TheAdsManager::SecondaryAds::isEnable);
}

HH_COMPONENT(TheAdsManager) {
    c.field("thisPrimaryAds", &TheAdsManager::thisPrimaryAds);
    c.field("thisSecondaryAds", &TheAdsManager::thisSecondaryAds);
    c.op("WatchRewardedVideo", &TheAdsManager::WatchRewardedVideo);
}

eng::Ref<TheAdsManager> TheAdsManager::Instance;

using REWARED_VIDEO = TheAdsManager::REWARED_VIDEO;

TheAdsManager::TheAdsManager() {
    // Set here because copying SecondaryAds carries only isEnable, so a record assigned by the
    // loader leaves this pointer alone.
    thisSecondaryAds.owner = this;
}

TheAdsManager::~TheAdsManager() {
    // The networks' threads end before the state their callbacks write to.
    primary_.reset();
    secondary_.reset();
}

void TheAdsManager::Awake() {
    // A duplicate removes its own object and returns before scheduling Init, so it never builds a
    // second pair of networks.
    if (Instance && Instance.get() != this) {
        eng::Engine::current().Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->DontDestroyOnLoad();
    // Until Init has run there are no networks: isReadyRewardedVideoAd returns false and
    // WatchRewardedVideo does nothing.
    Invoke("Init", 0.5f, [this] { Init(); });
}

void TheAdsManager::OnDestroy() {
    // Ends the networks with the component, without waiting for the destructor, whose own resets
    // then find nothing to do. Update checks both pointers before using them.
    primary_.reset();
    secondary_.reset();
}

std::string TheAdsManager::strSecondaryRewaredPlacementId() {
    // Every platform other than the iPhone gets the Android placement.
    return eng::App::platform() == eng::Platform::IPhone ? "Rewarded_iOS" : "Rewarded_Android";
}

void TheAdsManager::Init() {
    // A non-null primary_ marks Init as done, so a second call keeps the running networks and
    // their loaded videos.
    if (primary_) return;
    GAMEINFO = TheDataManager::CurrentInfo();
    const eng::Settings settings = eng::Settings::Load(eng::App::dataPath());
    primary_ = eng::ads::MakeLocalNetwork("primary", eng::ads::LocalSettings::From(settings, "primary"));
    secondary_ =
        eng::ads::MakeLocalNetwork("secondary", eng::ads::LocalSettings::From(settings, "secondary"));

    // Primary: start it, ignoring how that went, and load the first video.
    primary_->Initialize("", [](bool) {});
    thisPrimaryAds.thisPrimaryRewardedAd = std::make_unique<PrimaryRewardedAd>();
    // Must come before CreateAd, which reaches the network through owner and returns without
    // loading when it is null.
    thisPrimaryAds.thisPrimaryRewardedAd->owner = this;
    thisPrimaryAds.thisPrimaryRewardedAd->strAdId = GAMEINFO ? GAMEINFO->strAds_Id_VideoReward : "";
    thisPrimaryAds.thisPrimaryRewardedAd->CreateAd();

    // Secondary: start it with the game id and load a little later.
    thisSecondaryAds.strSecondaryID = GAMEINFO ? GAMEINFO->strSecondaryAdsId : "";
    secondary_->Initialize(thisSecondaryAds.strSecondaryID, [](bool) {});
    // Only sets the due time; Update makes the actual load call.
    StartSecondaryLoad(0.1);
}

void TheAdsManager::PrimaryRewardedAd::CreateAd() {
    eng::ads::Network* net = owner ? owner->primary_.get() : nullptr;
    if (!net) return;
    // The exchange reads and clears the flag in one step, so two calls from different threads
    // cannot both destroy the same held video.
    if (thisRewardedAd.exchange(false)) net->Destroy();
    owner->Say("Loading the rewarded ad.", false);
    TheAdsManager* self = owner;
    net->Load(strAdId, [self](const std::string& error) {
        PrimaryRewardedAd* ad = self->thisPrimaryAds.thisPrimaryRewardedAd.get();
        if (!error.empty()) {
            self->Say("Rewarded ad failed to load an ad with error : " + error, true);
            return;  // not retried until the next show, payout or close
        }
        self->Say("Rewarded ad loaded with response : local test network, unit " + ad->strAdId, false);
        ad->thisRewardedAd = true;
    });
}

void TheAdsManager::PrimaryRewardedAd::ShowRewardedAd(REWARED_VIDEO reward) {
    if (!owner || !owner->thisPrimaryAds.isEnable || !owner->primary_) return;
    TheAdsManager* self = owner;
    eng::ads::ShowListener l;
    l.opened = [self] { self->Say("Rewarded ad full screen content opened.", false); };
    // The reward is only stored here; ProcessRewared picks it up in Update, since opening a popup
    // belongs to the main loop.
    l.rewarded = [self, reward] {
        self->Say("Rewarded ad recorded an impression.", false);
        self->eCurrentRewarded = reward;
    };
    l.closed = [self](bool) {
        self->Say("Rewarded ad full screen content closed.", false);
        self->thisPrimaryAds.thisPrimaryRewardedAd->CreateAd();
    };
    l.failed = [self](const std::string& error) {
        self->Say("Rewarded ad failed to open full screen content with error : " + error, true);
        self->thisPrimaryAds.thisPrimaryRewardedAd->CreateAd();
    };
    // Cleared before Show: the closed and failed callbacks call CreateAd, which would otherwise
    // destroy a video already used, and clearing it afterwards could wipe the flag of a fresh
    // load.
    thisRewardedAd = false;  // shown: the network holds it no more
    owner->primary_->Show(std::move(l));
}

void TheAdsManager::SecondaryAds::ShowRewaredVideoAds(REWARED_VIDEO reward) {
    if (!isEnable || !owner || !owner->secondary_) return;
    // Stored before Show because the closed callback reads it back.
    eCurrentReward = reward;
    TheAdsManager* self = owner;
    eng::ads::ShowListener l;
    // Finished or skipped alike, a completed show pays; then the next video loads 1 s later.
    l.closed = [self](bool) {
        self->eCurrentRewarded = self->thisSecondaryAds.eCurrentReward.load();
        self->secondaryRestart_ = true;
    };
    owner->secondary_->Show(std::move(l));
    isAdReadyToShow_RewardedVideo = false;
}

// The primary counts only when it is enabled, its flag is set and the network itself agrees. The
// secondary goes by its enable switch and the flag that a successful load sets.
bool TheAdsManager::isReadyRewardedVideoAd() const {
    const PrimaryRewardedAd* ad = thisPrimaryAds.thisPrimaryRewardedAd.get();
    const bool primary =
        thisPrimaryAds.isEnable && ad && ad->thisRewardedAd && primary_ && primary_->IsReady();
    const bool secondary = thisSecondaryAds.isEnable && thisSecondaryAds.isAdReadyToShow_RewardedVideo;
    return primary || secondary;
}

void TheAdsManager::WatchRewardedVideo(REWARED_VIDEO reward) {
    PrimaryRewardedAd* ad = thisPrimaryAds.thisPrimaryRewardedAd.get();
    if (!ad) return;  // before Init: no video anywhere
    if (ad->thisRewardedAd && primary_ && primary_->IsReady()) {
        ad->ShowRewardedAd(reward);
        return;
    }
    // No primary video is held, so one is requested for a later press while the secondary fills in
    // now. If the secondary has none either, this press shows nothing and only starts the load.
    ad->CreateAd();
    if (thisSecondaryAds.isAdReadyToShow_RewardedVideo) thisSecondaryAds.ShowRewaredVideoAds(reward);
}

eng::ads::Network* TheAdsManager::showingNetwork() const {
    if (primary_ && primary_->Showing()) return primary_.get();
    if (secondary_ && secondary_->Showing()) return secondary_.get();
    return nullptr;
}

void TheAdsManager::StartSecondaryLoad(double wait) {
    // Unscaled time keeps the wait independent of game speed. Called at 20.0 with a wait of 1.0,
    // it makes the load due at 21.0, replacing any earlier due time.
    secondaryLoadAt_ = eng::Engine::current().time.unscaledTime + wait;
}

void TheAdsManager::Say(std::string line, bool error) {
    std::lock_guard lock(logMutex_);
    logQueue_.emplace_back(std::move(line), error);
}

void TheAdsManager::FlushLog() {
    std::vector<std::pair<std::string, bool>> lines;
    {
        std::lock_guard lock(logMutex_);
        // Swapping takes the whole queue under a short lock; the lines are written after it is
        // released, so network threads calling Say do not wait for the log.
        lines.swap(logQueue_);
    }
    for (auto& [line, error] : lines) error ? eng::Log::Error(line) : eng::Log::Debug(line);
}

void TheAdsManager::Update() {
    eng::Engine& e = eng::Engine::current();
    if (primary_) primary_->Pump(e);
    if (secondary_) {
        secondary_->Pump(e);
        if (secondaryRestart_.exchange(false)) StartSecondaryLoad(1.0);
        // A negative time means no load is due. The 1e-9 keeps floating-point rounding from
        // pushing a load that is due now to the next frame.
        if (secondaryLoadAt_ >= 0 && e.time.unscaledTime + 1e-9 >= secondaryLoadAt_) {
            // Cleared before loading, so one due time leads to one request and not one every
            // frame.
            secondaryLoadAt_ = -1;
            if (!thisSecondaryAds.isAdReadyToShow_RewardedVideo) {
                TheAdsManager* self = this;
                const std::string placement = strSecondaryRewaredPlacementId();
                secondary_->Load(placement, [self, placement](const std::string& error) {
                    // Only the rewarded placement counts; a failed load waits for the next show.
                    if (error.empty() && placement == strSecondaryRewaredPlacementId())
                        self->thisSecondaryAds.isAdReadyToShow_RewardedVideo = true;
                });
            }
        }
    }
    FlushLog();
    // Runs after the pumps, so a reward recorded during them is paid in the same frame. Log lines
    // it adds wait for the next FlushLog.
    ProcessRewared();
}

void TheAdsManager::ProcessRewared() {
    // Taking and clearing in one step pays a reward once, and a reward stored by a callback just
    // afterwards stays for the next frame.
    const REWARED_VIDEO pending = eCurrentRewarded.exchange(REWARED_VIDEO::Null);
    if (pending == REWARED_VIDEO::Null) return;
    if (pending == REWARED_VIDEO::free_gem) {
        if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(POP_UP::get_free_gold);
        // Refreshes the primary video whichever network paid.
        if (PrimaryRewardedAd* ad = thisPrimaryAds.thisPrimaryRewardedAd.get()) ad->CreateAd();
    }
}
