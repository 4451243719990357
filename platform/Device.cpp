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
// Blanks and quotes would let an address be read as more than one word.
bool isOpenableWebAddress(const std::string& s) {
    return isWebAddress(s) && s.find_first_of(" \t\r\n\"'`") == std::string::npos;
}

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
    if (!isOpenableWebAddress(url)) return false;
    return hand(url);
}

std::string Device::pageAddress(const std::string& page) {
    if (isWebAddress(page)) return isOpenableWebAddress(page) ? page : std::string();
    // A shipped page: a plain relative name looked up in the asset folders
    // and nowhere else, so a setting cannot reach a file of the folder the
    // game was started from, nor any other file of the machine.
    const std::filesystem::path name(page);
    if (page.empty() || name.is_absolute() || page.find(':') != std::string::npos) return "";
    for (const auto& part : name)
        if (part == "..") return "";
    std::error_code ec;
    for (const std::string& folder : FileUtils::instance().searchPaths()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        const std::filesystem::path absolute = std::filesystem::absolute(candidate, ec);
        if (ec) return "";
        return fileURL(absolute.lexically_normal().string());
    }
    return "";
}

bool Device::openPage(const std::string& page) {
    const std::string address = pageAddress(page);
    if (address.empty()) return false;
    return hand(address);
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
            // c is unsigned, so both nibbles index 0 to 15: a space, 0x20, becomes %20, and each
            // byte of a UTF-8 character is encoded on its own.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace eng
