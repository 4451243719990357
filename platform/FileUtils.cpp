#include "platform/FileUtils.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_paths = std::move(paths);
    ++m_generation;
}

void FileUtils::addSearchPath(const std::string& path) {
    for (const auto& p : m_paths)
        if (p == path) return;
    m_paths.push_back(path);
    ++m_generation;
}

namespace {
bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
}  // namespace

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    const fs::path given(name);
    bool hasDotDot = false;
    for (const auto& part : given)
        if (part == "..") hasDotDot = true;
    if (given.is_absolute() || hasDotDot) return isRegularFile(given) ? name : "";
    for (const auto& dir : m_paths) {
        const fs::path candidate = fs::path(dir) / given;
        if (isRegularFile(candidate)) return candidate.string();
    }
    // Last resort: relative to the working directory.
    return isRegularFile(given) ? name : "";
}

// ---- property lists ----

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what) {
    throw FileError(file + ": malformed property list: " + what);
}

std::string trimmed(const char* s) {
    std::string t(s);
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = t.find_last_not_of(" \t\r\n");
    return t.substr(b, e - b + 1);
}

// `path` names the value in messages: bodies/ball/fixtures[0]/circle/radius.
Value parseValue(const pugi::xml_node& node, const std::string& file, int depth, const std::string& path);

std::string at(const std::string& path) { return path.empty() ? std::string() : " at " + path; }

ValueMap parseDict(const pugi::xml_node& node, const std::string& file, int depth, const std::string& path) {
    ValueMap out;
    pugi::xml_node child = node.first_child();
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) {
            n = n.next_sibling();
        }
        return n;
    };
    for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
        if (std::string(child.name()) != "key")
            fail(file, std::string("expected <key> in <dict>") + at(path) + ", found <" + child.name() + ">");
        const std::string key = child.child_value();
        pugi::xml_node value = nextElement(child.next_sibling());
        const std::string keyPath = path.empty() ? key : path + "/" + key;
        if (!value || std::string(value.name()) == "key") fail(file, "key " + keyPath + " has no value");
        out[key] = parseValue(value, file, depth + 1, keyPath);
        child = value;
    }
    return out;
}

Value parseValue(const pugi::xml_node& node, const std::string& file, int depth, const std::string& path) {
    if (depth > 200) fail(file, "nesting too deep" + at(path));
    const std::string name = node.name();
    if (name == "dict") return Value(parseDict(node, file, depth, path));
    if (name == "array") {
        ValueVector v;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element)
                v.push_back(parseValue(c, file, depth + 1, path + "[" + std::to_string(v.size()) + "]"));
        }
        return Value(std::move(v));
    }
    if (name == "string" || name == "date" || name == "data") return Value(std::string(node.child_value()));
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    if (name == "integer") {
        const std::string text = trimmed(node.child_value());
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno == ERANGE) fail(file, "bad <integer> \"" + text + "\"" + at(path));
        if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
            return Value(static_cast<double>(v));
        return Value(static_cast<int>(v));
    }
    if (name == "real") {
        const std::string text = trimmed(node.child_value());
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') fail(file, "bad <real> \"" + text + "\"" + at(path));
        // Infinities and NaN (also a number too large for a double) are no use
        // to any reader and poison whatever arithmetic they reach.
        if (!std::isfinite(v)) fail(file, "<real> \"" + text + "\"" + at(path) + " is not a finite number");
        return Value(v);
    }
    fail(file, "unknown element <" + name + ">" + at(path));
}

}  // namespace

ValueMap FileUtils::parsePlist(const std::string& xml, const std::string& nameForErrors) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        std::ostringstream msg;
        msg << r.description() << " at byte " << r.offset;
        fail(nameForErrors, msg.str());
    }
    pugi::xml_node root = doc.document_element();
    if (!root) fail(nameForErrors, "empty document");
    if (std::string(root.name()) == "plist") {
        pugi::xml_node first;
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) {
                first = c;
                break;
            }
        root = first;
    }
    if (!root || std::string(root.name()) != "dict") fail(nameForErrors, "the root is not a <dict>");
    return parseDict(root, nameForErrors, 0, "");
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    const std::string full = fullPathForFilename(name);
    if (full.empty()) throw FileError(name + ": file not found in the asset search path");
    std::ifstream in(full, std::ios::binary);
    if (!in) throw FileError(name + ": cannot be opened (" + full + ")");
    std::ostringstream buf;
    buf << in.rdbuf();
    return parsePlist(buf.str(), name);
}

// ---- points ----

std::optional<Vec2> tryPointFromString(const std::string& text) {
    const char* p = text.c_str();
    auto skip = [&] {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    };
    auto number = [&](float& out) {
        skip();
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) return false;
        // Hex, infinities and NaN are not decimal numbers.
        for (const char* q = p; q < end; ++q)
            if (!(std::isdigit(static_cast<unsigned char>(*q)) || *q == '.' || *q == '-' || *q == '+' || *q == 'e' ||
                  *q == 'E'))
                return false;
        out = static_cast<float>(v);
        if (!std::isfinite(out)) return false;  // beyond float range
        p = end;
        skip();
        return true;
    };
    skip();
    if (*p != '{') return std::nullopt;
    ++p;
    Vec2 v;
    if (!number(v.x) || *p != ',') return std::nullopt;
    ++p;
    if (!number(v.y) || *p != '}') return std::nullopt;
    ++p;
    skip();
    if (p != text.c_str() + text.size()) return std::nullopt;  // trailing text (or a NUL inside)
    return v;
}

Vec2 pointFromString(const std::string& text, const std::string& context) {
    if (auto v = tryPointFromString(text)) return *v;
    throw FileError((context.empty() ? std::string("point") : context) + ": malformed point \"" + text +
                    "\" (expected {x,y})");
}

}  // namespace eng
