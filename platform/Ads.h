#pragma once
// The ad plugin interface, and the desktop plugin that simulates the ad
// network from its own configuration file. Every call is recorded in order so
// tests can check e.g. that the GDPR flag always precedes initialisation.
//
// Contract: the GDPR flag is set before init (an init without it is refused),
// and init runs once per run (a second one changes nothing). No interstitial
// is ready before init; one becomes ready the configured number of seconds
// after init and again after each show. A shown interstitial covers the whole
// screen (the director draws its cover) until the player's next tap.
//
// Like a real network, the simulation caps how often it serves: nothing in
// the first seconds of play time and at most one in a given span after each
// show (both configurable; 0 and 0 serve one whenever it has loaded). Play
// time is the time the director runs frames, so a run in the background does
// not count.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

// Ad events. The names follow the mobile ad plugin's listener.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/, const std::string& /*message*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
    virtual void reward(const std::string& /*name*/, const std::string& /*currency*/, double /*amount*/) {}
};

struct AdConfig {
    std::string appId = "fourwalls-desktop";
    std::string interstitialId = "interstitial-desktop";
    float secondsUntilReady = 3.0f;  // after initialise, and after each show
    // Frequency caps, in seconds of play time: no interstitial before the
    // first, and none sooner than the second after the last one shown.
    float firstShowAfterSeconds = 120.0f;
    float minSecondsBetweenShows = 60.0f;
    // The privacy-policy page the consent prompt opens: a web address
    // (http or https), or the name of a page shipped among the assets.
    std::string privacyPage = "privacy.html";
};

class AdPlugin {
public:
    static AdPlugin& instance();
    // Reads "key = value" lines (app_id, interstitial_id, seconds_until_ready,
    // first_show_after_seconds, min_seconds_between_shows, privacy_page; '#'
    // starts a comment). A missing or malformed file is
    // reported in one line naming it, and the defaults are used; returns false
    // then. A privacy page must be one Device::pageAddress resolves, so the
    // asset folders are to be set before.
    bool loadConfig(const std::string& path);
    void setConfig(AdConfig c) { m_config = std::move(c); }
    const AdConfig& config() const { return m_config; }
    // A configuration file was read for this run (loadConfig succeeded).
    bool configLoaded() const { return m_configLoaded; }
    // No frequency caps: an interstitial whenever one has loaded (players in
    // code and tests that want one at every game over).
    void uncap();

    void setGDPR(bool personalisedAdsRefused);
    void init();
    void setListener(AdListener* listener);  // recorded as "setListener"
    AdListener* listener() const { return m_listener; }
    bool isAvailable(const std::string& placement) const;
    void show(const std::string& placement);

    // Simulation: time passes (the director calls it every frame); the player
    // closes a shown interstitial.
    void update(float dt);
    bool isShowing() const { return m_showing; }
    bool isInitialised() const { return m_initialised; }
    // The GDPR flag init ran with (meaningful once initialised): what a new
    // answer to the consent prompt must differ from to need a restart.
    bool initialisedWithRefusal() const { return m_gdprAtInit; }
    // Seconds of play time so far, and whether the caps let one show now.
    double playTime() const { return m_playTime; }
    bool capsAllowShow() const;
    // What is being shown (empty when nothing).
    const std::string& shownPlacement() const { return m_shownPlacement; }
    void closeShownAd();

    // The calls in order, the latest kCallsKept of them at least (older ones
    // are let go in blocks, so the record stays bounded).
    const std::vector<std::string>& calls() const { return m_calls; }
    static constexpr size_t kCallsKept = 1000;

private:
    AdConfig m_config;
    AdListener* m_listener = nullptr;
    bool m_initialised = false;
    bool m_gdprSet = false;
    bool m_gdpr = false;
    bool m_gdprAtInit = false;
    bool m_configLoaded = false;
    double m_playTime = 0;
    double m_lastShownAt = -1;  // play time of the last show; negative: none yet
    bool m_refusalReported = false;
    bool m_showing = false;
    float m_readyIn = -1;  // seconds until ready; 0: ready; negative: not loading
    std::string m_shownPlacement;
    void record(std::string call) const;
    mutable std::vector<std::string> m_calls;  // isAvailable() records too
};

}  // namespace eng
