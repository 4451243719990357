#pragma once
// Numbers read from the project's text files (touch scripts, replays): the
// whole text must be the number, and a real must be finite.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

template <class Int>
bool parseWholeText(const std::string& s, Int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

inline bool parseFloatText(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

inline bool parseDoubleText(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace eng
