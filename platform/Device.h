#pragma once
// Device queries and the platform's browser, for the engine in being.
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
    // What a page opens at: a web address (one openURL takes) as it is, or
    // the file:// address of a page shipped among the assets (a plain
    // relative name, no "..", found in an asset folder, never elsewhere).
    // Empty when it is neither.
    static std::string pageAddress(const std::string& page);
    // Opens pageAddress(page); false when that is empty.
    static bool openPage(const std::string& page);
    // Every address handed to the platform, in order.
    static const std::vector<std::string>& openedURLs();

private:
    static bool hand(const std::string& url);  // recorded, then to the backend
    int m_dpi = 160;
    std::vector<std::string> m_urls;
};

// A file:// address for a local file, with everything outside the unreserved
// characters and '/' percent-encoded.
std::string fileURL(const std::string& absolutePath);

}  // namespace eng
