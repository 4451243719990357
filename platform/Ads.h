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
    // The privacy-policy page the consent prompt opens: a web address
    // (http or https), or the name of a page shipped among the assets.
    std::string privacyPage = "privacy.html";
};

class AdPlugin {
public:
    static AdPlugin& instance();
    // Reads "key = value" lines (app_id, interstitial_id, seconds_until_ready,
    // privacy_page; '#' starts a comment). A missing or malformed file is
    // reported in one line naming it, and the defaults are used; returns false
    // then.
    bool loadConfig(const std::string& path);
    void setConfig(AdConfig c) { m_config = std::move(c); }
    const AdConfig& config() const { return m_config; }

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
    bool m_refusalReported = false;
    bool m_showing = false;
    float m_readyIn = -1;  // seconds until ready; 0: ready; negative: not loading
    std::string m_shownPlacement;
    void record(std::string call) const;
    mutable std::vector<std::string> m_calls;  // isAvailable() records too
};

}  // namespace eng
