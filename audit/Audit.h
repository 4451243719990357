#pragma once
// The accessibility audit: every screen of the game on a device profile,
// reached the way a player reaches it (taps on the real buttons), measured on
// its rendered frame with eng::access (tappable areas in dp, text contrast).
// `fw_audit` prints the table; tests/audit fails on what falls short.
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/sdl/Application.h"

namespace audit {

struct ScreenReport {
    std::string profile, screen;
    int dpi = 0;
    std::vector<eng::access::Target> targets;
    std::vector<eng::access::Text> texts;
    int flashesPerSecond = -1;  // measured on the flashing screens only
};

// The screens, in the order they are measured.
const std::vector<std::string>& ScreenNames();

// Measures every screen (or the named ones) on one profile. With `shotDir`
// each screen's frame is also written there as PROFILE-SCREEN.png.
std::vector<ScreenReport> MeasureProfile(const eng::DeviceProfile& device, const std::string& assetDir,
                                         const std::string& shotDir = "", const std::vector<std::string>& only = {});

// One row per screen: the smallest target and its size, the smallest gap, the
// lowest text contrast against what it needs.
std::string FormatTable(const std::vector<ScreenReport>& reports);
// Every target under 48 x 48 dp or closer than 8 dp to its neighbour, every
// text under its contrast, one line each. Targets clipped by the frame's edge
// (a scrolled row) are left out: the player scrolls them into view.
std::vector<std::string> Shortfalls(const std::vector<ScreenReport>& reports);

}  // namespace audit
