/*
 * Reads a variant value as the type the caller asks for, converting where possible and otherwise
 * giving zero, false, empty text or an empty container. Accessors check type() before std::get, so
 * a mismatch takes the fallback instead of throwing. asInt and asFloat go through asDouble, and
 * key lookups through asValueMap, so a chain of [] over missing keys simply ends in a null value.
 */
#include "platform/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>

namespace eng {

namespace {
// Accessors return these by reference, so they have to outlive the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const Value kNull;

// Whole text as a number; false when it is not one.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success; a leftover ERANGE would
    // reject a good number.
    errno = 0;
    out = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Trailing blanks are accepted but other leftovers are not: "12 " parses as 12, "12px" fails.
    return *end == '\0' && errno != ERANGE;
}

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined. In range the fraction is dropped, so -2.7 gives -2.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}
}  // namespace

Value::Type Value::type() const {
    // The numbers are the positions of the alternatives in m_v; reordering those means changing
    // these cases.
    switch (m_v.index()) {
        case 1: return Type::Bool;
        case 2: return Type::Int;
        case 3: return Type::Float;
        case 4: return Type::String;
        case 5: return Type::Vector;
        case 6: return Type::Map;
        default: return Type::None;
    }
}

double Value::asDouble() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v) ? 1.0 : 0.0;
        case Type::Int: return std::get<int>(m_v);
        case Type::Float: return std::get<double>(m_v);
        case Type::String: {
            const std::string& s = std::get<std::string>(m_v);
            if (s == "true") return 1.0;
            double d = 0;
            return parseDouble(s, d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

int Value::asInt() const {
    if (type() == Type::Int) return std::get<int>(m_v);
    return clampToInt(asDouble());
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v);
        case Type::Int: return std::get<int>(m_v) != 0;
        case Type::Float: return std::get<double>(m_v) != 0.0;
        case Type::String: {
            const std::string& s = std::get<std::string>(m_v);
            if (s == "true" || s == "yes" || s == "YES" || s == "TRUE") return true;
            double d = 0;
            return parseDouble(s, d) && d != 0.0;
        }
        default: return false;
    }
}

std::string Value::asString() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v) ? "true" : "false";
        case Type::Int: return std::to_string(std::get<int>(m_v));
        case Type::Float: {
            char buf[64];
            // Fallback for a value that no candidate below compares equal to, such as NaN.
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(m_v));
            // Shortest text that reads back as the same number.
            for (int prec = 1; prec <= 17; ++prec) {
                char shorter[64];
                std::snprintf(shorter, sizeof shorter, "%.*g", prec, std::get<double>(m_v));
                // 0.1 already matches at precision 1, where 17 digits would print
                // 0.10000000000000001.
                if (std::strtod(shorter, nullptr) == std::get<double>(m_v)) return shorter;
            }
            return buf;
        }
        case Type::String: return std::get<std::string>(m_v);
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const {
    // The reference points into the shared container, so it is good only while something still
    // holds that container.
    if (type() == Type::Vector) return *std::get<std::shared_ptr<ValueVector>>(m_v);
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (type() == Type::Map) return *std::get<std::shared_ptr<ValueMap>>(m_v);
    return kEmptyMap;
}

// Unlike std::map's operator[], a missing key inserts nothing.
const Value& Value::operator[](const std::string& key) const {
    const ValueMap& m = asValueMap();
    auto it = m.find(key);
    return it == m.end() ? kNull : it->second;
}

// Also true for a key stored with a null value, which operator[] cannot tell from a missing one.
bool Value::has(const std::string& key) const { return asValueMap().count(key) > 0; }

}  // namespace eng
