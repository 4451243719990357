/*
 * Passes interstitial requests to the ad plugin through one lazily created manager. Its
 * constructor registers the listener it owns, and its destructor undoes that and clears the shared
 * pointer, so a later GetInstance builds a new manager.
 */
#include "ads/AdsManager.h"

namespace {
const char* const Placement = "interstitial";
}

AdsManager* AdsManager::s_pDataModel = nullptr;

AdsManager* AdsManager::GetInstance() {
    if (s_pDataModel == nullptr) s_pDataModel = new AdsManager();
    return s_pDataModel;
}

AdsManager::AdsManager() : m_listener(std::make_unique<TessalyAdmobAdListener>()) {
    eng::AdPlugin::instance().setListener(m_listener.get());
}

AdsManager::~AdsManager() {
    // The plugin must not call a listener that is gone.
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    // A listener set by someone else in the meantime stays registered.
    if (ads.listener() == m_listener.get()) ads.setListener(nullptr);
    if (s_pDataModel == this) s_pDataModel = nullptr;
}

bool AdsManager::ShowAd(const std::string&) {
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    if (!ads.isAvailable(Placement)) return false;
    ads.show(Placement);
    return true;
}
