/*
 * Keeps one listener registered with the ad plugin for as long as the manager lives, and passes
 * show requests on for a single placement.
 */
#include "ads/AdsManager.h"

#include "platform/Engine.h"

namespace {
const char* const Placement = "interstitial";
}

AdsManager* AdsManager::GetInstance() { return &eng::Engine::current().single<AdsManager>(); }

AdsManager::AdsManager() : m_listener(std::make_unique<TessalyAdmobAdListener>()) {
    eng::AdPlugin::instance().setListener(m_listener.get());
}

AdsManager::~AdsManager() {
    // The plugin must not call a listener that is gone.
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    // Another listener may have been set since, so the plugin's pointer is cleared only while it
    // is still this one.
    if (ads.listener() == m_listener.get()) ads.setListener(nullptr);
}

bool AdsManager::ShowAd(const std::string&) {
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    if (!ads.isAvailable(Placement)) return false;
    ads.show(Placement);
    return true;
}
