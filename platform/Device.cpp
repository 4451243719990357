#include "platform/Device.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/FileUtils.h"

namespace eng {

namespace {
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
bool isWebAddress(const std::string& s) { return startsWithNoCase(s, "http://") || startsWithNoCase(s, "https://"); }

}  // namespace

bool Device::hand(const std::string& url) {
    Engine::current().device().m_urls.push_back(url);
    if (Backend* b = backend()) return b->openURL(url);
    return true;
}

int Device::getDPI() { return Engine::current().device().m_dpi; }
void Device::setDPI(int dpi) { Engine::current().device().m_dpi = dpi; }

bool Device::openURL(const std::string& url) {
    // Only web addresses: nothing else may reach the platform's opener.
    if (!isWebAddress(url)) return false;
    if (url.find_first_of(" \t\r\n\"'`") != std::string::npos) return false;
    return hand(url);
}

bool Device::openPage(const std::string& address) {
    if (isWebAddress(address)) return openURL(address);
    // A shipped page: looked up in the asset folders only, never as an
    // arbitrary path on the machine.
    const std::filesystem::path name(address);
    if (address.empty() || name.is_absolute() || address.find(':') != std::string::npos) return false;
    for (const auto& part : name)
        if (part == "..") return false;
    const std::string found = FileUtils::instance().fullPathForFilename(address);
    if (found.empty()) return false;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(found, ec);
    if (ec) return false;
    return hand(fileURL(absolute.lexically_normal().string()));
}

const std::vector<std::string>& Device::openedURLs() { return Engine::current().device().m_urls; }

std::string fileURL(const std::string& absolutePath) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace eng
