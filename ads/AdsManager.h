#pragma once
// The game's one point of contact with the ad plugin: at every game over it
// asks for the full-screen interstitial and shows it when one is ready. It
// neither counts nor paces: the plugin decides what is ready. Consent and
// the plugin's initialisation are handled at start and by the consent prompt.
#include <memory>
#include <string>

#include "platform/Ads.h"

namespace eng {
class Engine;
}

class AdsManager {
public:
    static AdsManager* GetInstance();
    virtual ~AdsManager();

    // Shows the "interstitial" placement when the plugin has one ready; the
    // argument is not used. True when an ad was shown.
    bool ShowAd(const std::string& unused);

    // The plugin's events; the game needs none of them.
    class TessalyAdmobAdListener : public eng::AdListener {
    public:
        void adViewDidReceiveAd(const std::string&) override {}
        void adViewDidFailToReceiveAdWithError(const std::string&, const std::string&) override {}
        void adViewWillPresentScreen(const std::string&) override {}
        void adViewDidDismissScreen(const std::string&) override {}
        void adViewWillDismissScreen(const std::string&) override {}
        void adViewWillLeaveApplication(const std::string&) override {}
        void reward(const std::string&, const std::string&, double) override {}
    };

    TessalyAdmobAdListener* GetListener() const { return m_listener.get(); }

private:
    AdsManager();              // registers the listener, once
    friend class eng::Engine;  // the engine in being holds the one AdsManager
    std::unique_ptr<TessalyAdmobAdListener> m_listener;
};
