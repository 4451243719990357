// fw_audit: the accessibility table of every screen on the chosen profiles.
//
//   fw_audit [--profile NAME]... [--screen NAME]... [--shots DIR] [--assets DIR] [--list]
//
// Without --profile it measures small, phone, phone-hd and tablet-xl. The exit
// status is 1 when anything falls short (each shortfall is listed after the
// table), 2 on a bad command line.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "audit/Audit.h"

int main(int argc, char** argv) {
    std::vector<std::string> profiles, screens;
    std::string shots, assets = FW_ASSET_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "fw_audit: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--profile")
            profiles.push_back(value());
        else if (a == "--screen")
            screens.push_back(value());
        else if (a == "--shots")
            shots = value();
        else if (a == "--assets")
            assets = value();
        else if (a == "--list") {
            for (const std::string& s : audit::ScreenNames()) std::cout << s << "\n";
            return 0;
        } else {
            std::cerr
                << "usage: fw_audit [--profile NAME]... [--screen NAME]... [--shots DIR] [--assets DIR] [--list]\n";
            return 2;
        }
    }
    if (profiles.empty()) profiles = {"small", "phone", "phone-hd", "tablet-xl"};
    std::vector<audit::ScreenReport> all;
    for (const std::string& name : profiles) {
        const eng::DeviceProfile* device = eng::findProfile(name);
        if (device == nullptr) {
            std::cerr << "fw_audit: no profile named " << name << "\n";
            return 2;
        }
        const auto reports = audit::MeasureProfile(*device, assets, shots, screens);
        all.insert(all.end(), reports.begin(), reports.end());
    }
    std::cout << audit::FormatTable(all);
    const auto shortfalls = audit::Shortfalls(all);
    std::cout << "\n" << shortfalls.size() << " shortfalls\n";
    for (const std::string& s : shortfalls) std::cout << "  " << s << "\n";
    return shortfalls.empty() ? 0 : 1;
}
