#pragma once
// Device queries and the platform's browser.
#include <string>
#include <vector>

namespace eng {

class Device {
public:
    static int getDPI();
    static void setDPI(int dpi);  // set by the runner from the device profile
    // Opens the address in the platform's browser (desktop) or records it
    // (headless). Only http and https addresses are opened.
    static bool openURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
};

}  // namespace eng
