#pragma once
// The ad plugin interface, and the desktop plugin that simulates the ad
// network from its own configuration file. Every call is recorded in order so
// tests can check e.g. that the GDPR flag always precedes initialisation.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void onAdReceived(const std::string& /*placement*/) {}
    virtual void onAdFailedToReceive(const std::string& /*placement*/, const std::string& /*message*/) {}
    virtual void onAdWillPresent(const std::string& /*placement*/) {}
    virtual void onAdDidDismiss(const std::string& /*placement*/) {}
    virtual void onAdWillDismiss(const std::string& /*placement*/) {}
    virtual void onAdWillLeaveApplication(const std::string& /*placement*/) {}
    virtual void onAdReward(const std::string& /*placement*/, const std::string& /*currency*/, double /*amount*/) {}
};

struct AdConfig {
    std::string appId = "fourwalls-desktop";
    std::string interstitialId = "interstitial-desktop";
    float secondsUntilReady = 3.0f;  // after initialise (and after each show)
};

class AdPlugin {
public:
    static AdPlugin& instance();
    // Reads "key = value" lines (app_id, interstitial_id, seconds_until_ready).
    // Missing file: defaults. Returns false for a malformed file.
    bool loadConfig(const std::string& path);
    void setConfig(AdConfig c) { m_config = c; }
    const AdConfig& config() const { return m_config; }

    void setGDPR(bool personalisedAdsRefused);
    void init();
    void setListener(AdListener* listener);  // recorded as "setListener"
    bool isAvailable(const std::string& placement) const;
    void show(const std::string& placement);

    // Simulation: time passes (the director calls it every frame); the player
    // closes a shown interstitial.
    void update(float dt);
    bool isShowing() const { return m_showing; }
    bool isInitialised() const { return m_initialised; }
    // What is being shown (empty when nothing); the backend draws a cover.
    const std::string& shownPlacement() const { return m_shownPlacement; }
    void closeShownAd();

    const std::vector<std::string>& calls() const { return m_calls; }
    void resetForTests();

private:
    AdConfig m_config;
    AdListener* m_listener = nullptr;
    bool m_initialised = false;
    bool m_gdprSet = false;
    bool m_showing = false;
    float m_readyIn = -1;  // seconds until ready; 0: ready; negative: not loading
    std::string m_shownPlacement;
    mutable std::vector<std::string> m_calls;  // isAvailable() records too
};

}  // namespace eng
