/*
 * Simulates an ad network on play time. A consent flag and then init start the countdown
 * m_readyIn, update runs it down, and show and closeShownAd take an interstitial through display
 * and reload. m_readyIn holds the loading state: above zero is loading, exactly 0 is ready,
 * negative is not loading. isAvailable and show test the same conditions, so show does nothing but
 * record the call when isAvailable would say no.
 */
#include "platform/Ads.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "platform/Device.h"
#include "platform/Engine.h"

namespace eng {

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Covers empty and all-blank input, where there is no first character to cut from.
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Parses the file into `out`; on the first problem returns what is wrong,
// prefixed by the line number.
std::optional<std::string> parseConfig(std::istream& in, AdConfig& out) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string at = std::to_string(lineNo) + ": ";
        const auto hash = line.find('#');
        // Cut before the line is split, so a '#' inside a value ends that value too.
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) return at + "expected \"key = value\"";
        // Splits at the first '=', so later ones stay in the value: "privacy_page = p?a=b" yields
        // "p?a=b".
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "app_id") {
            out.appId = value;
        } else if (key == "interstitial_id") {
            out.interstitialId = value;
        } else if (key == "seconds_until_ready") {
            char* end = nullptr;
            const float s = std::strtof(value.c_str(), &end);
            // strtof stops at the first character it cannot use, so the end check rejects "3s" and
            // isfinite rejects "inf" and "nan". An empty value needs its own test, because its end
            // is already the terminator.
            if (value.empty() || *end != '\0' || !std::isfinite(s) || s < 0)
                return at + "seconds_until_ready is not a number of seconds";
            out.secondsUntilReady = s;
        } else if (key == "first_show_after_seconds" || key == "min_seconds_between_shows") {
            char* end = nullptr;
            const float s = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(s) || s < 0)
                return at + key + " is not a number of seconds";
            (key == "first_show_after_seconds" ? out.firstShowAfterSeconds : out.minSecondsBetweenShows) = s;
        } else if (key == "privacy_page") {
            if (value.empty()) return at + "privacy_page is empty";
            // Refused here rather than when the player presses Privacy, so a
            // page that cannot open is said at start.
            if (Device::pageAddress(value).empty())
                return at + "privacy_page \"" + value +
                       "\" is neither an http/https address nor a page among the assets";
            out.privacyPage = value;
        } else {
            return at + "unknown key \"" + key + "\"";
        }
    }
    return std::nullopt;
}

}  // namespace

AdPlugin& AdPlugin::instance() { return Engine::current().ads(); }

bool AdPlugin::loadConfig(const std::string& path) {
    // Reset before the file is opened, so a failed load leaves the defaults and not an earlier
    // configuration.
    m_config = AdConfig{};
    m_configLoaded = false;
    std::ifstream in(path);
    if (!in) {
        std::cerr << "fourwalls: the ad configuration " << path << " cannot be read; using the defaults\n";
        return false;
    }
    AdConfig c;
    if (const auto problem = parseConfig(in, c)) {
        std::cerr << "fourwalls: " << path << ":" << *problem << "; using the ad configuration's defaults\n";
        return false;
    }
    m_config = c;
    m_configLoaded = true;
    return true;
}

// Lifts only the caps; the loading delay still applies.
void AdPlugin::uncap() {
    m_config.firstShowAfterSeconds = 0;
    m_config.minSecondsBetweenShows = 0;
}

bool AdPlugin::capsAllowShow() const {
    if (m_playTime < m_config.firstShowAfterSeconds) return false;
    // With a 60 second span and a show at 130, the next is allowed from 190.
    return m_lastShownAt < 0 || m_playTime - m_lastShownAt >= m_config.minSecondsBetweenShows;
}

// The record keeps the latest calls only: a long session asks for thousands
// of interstitials, and what is looked at is what happened lately.
void AdPlugin::record(std::string call) const {
    // At 2000 entries the oldest 1000 go in one erase, so the cost of shifting the vector is paid
    // rarely.
    if (m_calls.size() >= 2 * kCallsKept) m_calls.erase(m_calls.begin(), m_calls.end() - kCallsKept);
    m_calls.push_back(std::move(call));
}

void AdPlugin::setGDPR(bool personalisedAdsRefused) {
    record(std::string("setGDPR(") + (personalisedAdsRefused ? "true" : "false") + ")");
    m_gdprSet = true;
    m_gdpr = personalisedAdsRefused;
}

void AdPlugin::init() {
    // A refused init leaves m_initialised false, so it can be called again once the flag is set.
    if (!m_gdprSet) {
        // The network must know about consent before it serves anything.
        record("init refused: no GDPR flag");
        if (!m_refusalReported) {
            m_refusalReported = true;
            std::cerr << "fourwalls: the ad plugin was initialised before its GDPR flag was set; refused\n";
        }
        return;
    }
    if (m_initialised) {
        record("init ignored: already initialised");
        return;
    }
    record("init");
    m_initialised = true;
    // A snapshot: a later setGDPR changes m_gdpr but not this.
    m_gdprAtInit = m_gdpr;
    m_readyIn = m_config.secondsUntilReady;
    if (m_readyIn <= 0) {
        m_readyIn = 0;
        // With no delay the listener is told before init returns, so it must be set beforehand to
        // hear of it.
        if (m_listener) m_listener->adViewDidReceiveAd("interstitial");
    }
}

void AdPlugin::setListener(AdListener* listener) {
    record("setListener");
    m_listener = listener;
}

namespace {
bool isInterstitial(const std::string& placement, const AdConfig& c) {
    return placement == "interstitial" || placement == c.interstitialId;
}
}  // namespace

bool AdPlugin::isAvailable(const std::string& placement) const {
    record("isAvailable(" + placement + ")");
    return m_initialised && !m_showing && m_readyIn == 0 && capsAllowShow() && isInterstitial(placement, m_config);
}

void AdPlugin::show(const std::string& placement) {
    record("show(" + placement + ")");
    // Comparing a float with 0 exactly works because the countdown is set to 0 when it runs out.
    if (!m_initialised || m_showing || m_readyIn != 0 || !capsAllowShow() || !isInterstitial(placement, m_config))
        return;
    m_showing = true;
    // The span between shows runs from the start of a show, not from its closing.
    m_lastShownAt = m_playTime;
    m_shownPlacement = placement;
    // The next interstitial starts loading now; it can be shown once this one is closed.
    m_readyIn = m_config.secondsUntilReady > 0 ? m_config.secondsUntilReady : -1;
    if (m_listener) m_listener->adViewWillPresentScreen(placement);
}

void AdPlugin::update(float dt) {
    // Counted before the early return, so time before init also counts towards the first-show cap.
    m_playTime += dt;
    if (!m_initialised || m_readyIn <= 0) return;
    m_readyIn -= dt;
    if (m_readyIn <= 0) {
        // Overshoot is cut to exactly 0, since a negative value would read as not loading.
        m_readyIn = 0;
        if (m_listener) m_listener->adViewDidReceiveAd("interstitial");
    }
}

void AdPlugin::closeShownAd() {
    if (!m_showing) return;
    // Copied because the member is cleared before the last callback that needs the name.
    const std::string placement = m_shownPlacement;
    if (m_listener) m_listener->adViewWillDismissScreen(placement);
    // Changed between the two callbacks: isShowing() is still true in the first and false in the
    // second.
    m_showing = false;
    m_shownPlacement.clear();
    if (m_listener) m_listener->adViewDidDismissScreen(placement);
    if (m_readyIn < 0) {  // no delay configured: the next one is there at once
        m_readyIn = 0;
        if (m_listener) m_listener->adViewDidReceiveAd("interstitial");
    }
}

}  // namespace eng
