#include "platform/Ads.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace eng {

namespace {
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

AdPlugin& AdPlugin::instance() {
    static AdPlugin p;
    return p;
}

bool AdPlugin::loadConfig(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m_config = AdConfig{};
        return true;  // no file: the defaults
    }
    AdConfig c;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            std::cerr << "fourwalls: " << path << ":" << lineNo << ": expected \"key = value\"\n";
            return false;
        }
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "app_id") {
            c.appId = value;
        } else if (key == "interstitial_id") {
            c.interstitialId = value;
        } else if (key == "seconds_until_ready") {
            char* end = nullptr;
            const float s = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0' || s < 0) {
                std::cerr << "fourwalls: " << path << ":" << lineNo << ": seconds_until_ready is not a number\n";
                return false;
            }
            c.secondsUntilReady = s;
        } else {
            std::cerr << "fourwalls: " << path << ":" << lineNo << ": unknown key \"" << key << "\" ignored\n";
        }
    }
    m_config = c;
    return true;
}

void AdPlugin::setGDPR(bool personalisedAdsRefused) {
    m_calls.push_back(std::string("setGDPR(") + (personalisedAdsRefused ? "true" : "false") + ")");
    m_gdprSet = true;
}

void AdPlugin::init() {
    m_calls.push_back("init");
    if (m_initialised) return;
    m_initialised = true;
    m_readyIn = m_config.secondsUntilReady;
    if (m_readyIn <= 0) {
        m_readyIn = 0;
        if (m_listener) m_listener->onAdReceived("interstitial");
    }
}

void AdPlugin::setListener(AdListener* listener) {
    m_calls.push_back("setListener");
    m_listener = listener;
}

namespace {
bool isInterstitial(const std::string& placement, const AdConfig& c) {
    return placement == "interstitial" || placement == c.interstitialId;
}
}  // namespace

bool AdPlugin::isAvailable(const std::string& placement) const {
    m_calls.push_back("isAvailable(" + placement + ")");
    return m_initialised && !m_showing && m_readyIn == 0 && isInterstitial(placement, m_config);
}

void AdPlugin::show(const std::string& placement) {
    m_calls.push_back("show(" + placement + ")");
    if (!m_initialised || m_showing || m_readyIn != 0 || !isInterstitial(placement, m_config)) return;
    m_showing = true;
    m_shownPlacement = placement;
    m_readyIn = -1;
    if (m_listener) m_listener->onAdWillPresent(placement);
}

void AdPlugin::update(float dt) {
    if (!m_initialised || m_showing || m_readyIn <= 0) return;
    m_readyIn -= dt;
    if (m_readyIn <= 0) {
        m_readyIn = 0;
        if (m_listener) m_listener->onAdReceived("interstitial");
    }
}

void AdPlugin::closeShownAd() {
    if (!m_showing) return;
    const std::string placement = m_shownPlacement;
    if (m_listener) m_listener->onAdWillDismiss(placement);
    m_showing = false;
    m_shownPlacement.clear();
    // The next interstitial starts loading.
    m_readyIn = m_config.secondsUntilReady > 0 ? m_config.secondsUntilReady : 0;
    if (m_listener) m_listener->onAdDidDismiss(placement);
}

void AdPlugin::resetForTests() {
    m_config = AdConfig{};
    m_listener = nullptr;
    m_initialised = false;
    m_gdprSet = false;
    m_showing = false;
    m_readyIn = -1;
    m_shownPlacement.clear();
    m_calls.clear();
}

}  // namespace eng
