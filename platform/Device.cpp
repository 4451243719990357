#include "platform/Device.h"

#include <algorithm>
#include <cctype>

#include "platform/Backend.h"

namespace eng {

namespace {
int g_dpi = 160;
std::vector<std::string>& urls() {
    static std::vector<std::string> v;
    return v;
}
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
}  // namespace

int Device::getDPI() { return g_dpi; }
void Device::setDPI(int dpi) { g_dpi = dpi; }

bool Device::openURL(const std::string& url) {
    // Only web addresses: nothing else may reach the platform's opener.
    if (!(startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))) return false;
    if (url.find_first_of(" \t\r\n\"'`") != std::string::npos) return false;
    urls().push_back(url);
    if (Backend* b = backend()) return b->openURL(url);
    return true;
}

const std::vector<std::string>& Device::openedURLs() { return urls(); }

}  // namespace eng
