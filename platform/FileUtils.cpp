/*
 * Finds asset files by name in an ordered list of search directories, and reads XML property lists
 * into value maps and "{x,y}" text into points. Reading a file resolves the name with
 * fullPathForFilename, loads the bytes and hands them to parsePlist, which lets pugixml build a
 * tree and then walks it. In that walk parseDict and parseValue call each other for nested values,
 * passing down the depth and the key path used in messages. A malformed list ends in fail, which
 * throws FileError, so a caller gets a whole map or an exception.
 */
#include "platform/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

#include "platform/Engine.h"

namespace eng {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() { return Engine::current().files(); }

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_paths = std::move(paths);
    ++m_generation;
}

void FileUtils::addSearchPath(const std::string& path) {
    // Entries are compared as plain text, so "assets" and "assets/" count as two. A repeat returns
    // before the counter moves, so callers need not drop the paths they cached.
    for (const auto& p : m_paths)
        if (p == path) return;
    m_paths.push_back(path);
    ++m_generation;
}

namespace {
bool isRegularFile(const fs::path& p) {
    // The error_code overload turns a path that cannot be examined into a plain no instead of an
    // exception, so a lookup simply goes on to the next directory.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
}  // namespace

// List order is priority: with search paths "mods" and "base", a file present in both is returned
// from "mods". The result is the joined path, except for names used as given, which come back
// unchanged. An empty string means not found.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    const fs::path given(name);
    bool hasDotDot = false;
    // The test is by path component, so "a/../b" matches while a file called "a..b" does not.
    for (const auto& part : given)
        if (part == "..") hasDotDot = true;
    // An absolute name has to leave here, since joining it to a directory would discard the
    // directory and test the same file again for each entry.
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

std::string trimmed(const std::string& t) {
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = t.find_last_not_of(" \t\r\n");
    return t.substr(b, e - b + 1);
}

std::string at(const std::string& path) { return path.empty() ? std::string() : " at " + path; }

// Encodes one code point in one to four bytes; U+20AC takes the three-byte branch and gives E2 82
// AC. The caller has already refused surrogates and values above 0x10FFFF, which this function
// does not check.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Character data as the XML parser left it (escapes untouched), with XML's
// five entities and character references replaced. Anything else after an
// ampersand would be read as text a writer never meant.
void appendUnescaped(std::string& out, const char* text, const std::string& file, const std::string& where) {
    // Each pass consumes either one plain byte or one whole reference from '&' to ';'. Replaced
    // text is not scanned again, so "&amp;lt;" gives "&lt;" and not a bare less-than sign.
    for (const char* p = text; *p != '\0';) {
        if (*p != '&') {
            out += *p++;
            continue;
        }
        const char* semi = std::strchr(p, ';');
        if (semi == nullptr) fail(file, "a bare '&'" + where);
        const std::string name(p + 1, semi);
        static const std::pair<const char*, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool found = false;
        for (const auto& [n, c] : named)
            if (name == n) {
                out += c;
                found = true;
            }
        if (!found) {
            // Only a lower-case x marks hexadecimal, as in XML: "&#x41;" gives digits "41" in base
            // 16 and "&#65;" gives "65" in base 10, both the letter A. A name without '#' leaves
            // digits empty and is refused below.
            const bool hex = name.size() > 2 && name[0] == '#' && (name[1] == 'x');
            const std::string digits = hex ? name.substr(2) : name.size() > 1 && name[0] == '#' ? name.substr(1) : "";
            // At most 8 digits keeps the value within 32 bits (FFFFFFFF at the largest), so stoul
            // cannot throw out_of_range and errors still leave through fail with the file name.
            const bool allDigits =
                !digits.empty() && digits.size() <= 8 && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                               : std::isdigit(static_cast<unsigned char>(c)) != 0;
                });
            if (!allDigits) fail(file, "unknown entity &" + name + ";" + where);
            const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
            const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                                 (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
            if (!allowed) fail(file, "character reference &" + name + "; is no XML character" + where);
            appendUtf8(out, cp);
        }
        p = semi + 1;
    }
}

// All the text of an element: its character data and CDATA sections in order
// (comments and processing instructions are not kept by the parser, so they
// split nothing). An element inside is an error.
std::string textOf(const pugi::xml_node& node, const std::string& file, const std::string& path) {
    std::string out;
    const std::string where = " in <" + std::string(node.name()) + ">" + at(path);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata)
            appendUnescaped(out, c.value(), file, where);
        else if (c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            fail(file, "element <" + std::string(c.name()) + ">" + where);
    }
    return out;
}

// Only blanks may sit between the elements of a <dict>, an <array> or <plist>.
void requireOnlyBlanksBetweenElements(const pugi::xml_node& node, const std::string& file, const std::string& path) {
    // The parser is told to keep blank text, so indentation between elements arrives as nodes of
    // its own and must be let through here; CDATA counts as text too.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !trimmed(c.value()).empty())
            fail(file, "text \"" + trimmed(c.value()) + "\" between the elements of <" + node.name() + ">" + at(path));
    }
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard base64 with its padding; blanks anywhere (writers break lines).
std::string decodeBase64(const std::string& text, const std::string& file, const std::string& path) {
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
    const auto bad = [&](const std::string& why) { fail(file, "<data>" + at(path) + " is not base64: " + why); };
    if (digits.size() % 4 != 0) bad("its length is not a multiple of 4");
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = digits[i + k];
            // Padding is accepted only as the third or fourth character of the last group; an '='
            // elsewhere falls through to base64Digit, which returns -1 for it. Once one '=' was
            // seen, a digit after it is refused as well, so "AB=C" fails.
            if (c == '=' && i + 4 == digits.size() && k >= 2) {
                ++pad;
                v[k] = 0;
                continue;
            }
            if (pad > 0 || (v[k] = base64Digit(c)) < 0) bad(std::string("unexpected '") + c + "'");
        }
        // Four 6-bit digits make 24 bits, cut into three bytes. "TWFu" is 19, 22, 5, 46 and gives
        // "Man"; in "TQ==" the two pads count as zero and only the first byte, 'M', is written.
        const unsigned long bits = (static_cast<unsigned long>(v[0]) << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>((bits >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((bits >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(bits & 0xFF);
    }
    return out;
}

// `path` names the value in messages: bodies/ball/fixtures[0]/circle/radius.
Value parseValue(const pugi::xml_node& node, const std::string& file, int depth, const std::string& path);

ValueMap parseDict(const pugi::xml_node& node, const std::string& file, int depth, const std::string& path) {
    requireOnlyBlanksBetweenElements(node, file, path);
    ValueMap out;
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    for (pugi::xml_node child = nextElement(node.first_child()); child; child = nextElement(child.next_sibling())) {
        if (std::string(child.name()) != "key")
            fail(file, std::string("expected <key> in <dict>") + at(path) + ", found <" + child.name() + ">");
        const std::string key = textOf(child, file, path);
        pugi::xml_node value = nextElement(child.next_sibling());
        const std::string keyPath = path.empty() ? key : path + "/" + key;
        // Two keys in a row mean that the first one lacks its value; without the name test the
        // second key would be taken for a value and reported as an unknown element.
        if (!value || std::string(value.name()) == "key") fail(file, "key " + keyPath + " has no value");
        out[key] = parseValue(value, file, depth + 1, keyPath);
        // Steps onto the value, so the loop's own advance lands on the following key.
        child = value;
    }
    return out;
}

// Integers beyond int are held as doubles, so only those a double holds exactly.
Value integerValue(const std::string& text, const std::string& file, const std::string& path) {
    // A sign is taken off only when something follows it, so a lone "-" stays and fails the digit
    // test. That test also refuses "+-5", which would otherwise pass once the plus is skipped.
    const std::string digits = text.size() > 1 && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail(file, "bad <integer> \"" + text + "\"" + at(path));
    long long v = 0;
    const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, text.c_str() + text.size(), v);
    if (ec == std::errc::result_out_of_range)
        fail(file, "<integer> \"" + text + "\"" + at(path) + " is beyond 64 bits");
    if (ec != std::errc() || end != text.c_str() + text.size()) fail(file, "bad <integer> \"" + text + "\"" + at(path));
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return Value(static_cast<int>(v));
    // The round trip through double shows whether bits were lost: 9007199254740993 (2^53 + 1)
    // comes back as 9007199254740992 and is refused, while 9007199254740994 passes. The range test
    // must come first, because casting 2^63 to long long is undefined.
    const double d = static_cast<double>(v);
    // 2^63 itself is beyond long long: no long long rounds to it exactly.
    if (d >= 9223372036854775808.0 || static_cast<long long>(d) != v)
        fail(file, "<integer> \"" + text + "\"" + at(path) + " cannot be held exactly (beyond 2^53)");
    return Value(d);
}

Value parseValue(const pugi::xml_node& node, const std::string& file, int depth, const std::string& path) {
    // Bounds the recursion, and with it the stack. The root dictionary is at depth 0 and each dict
    // or array adds one, so a value at depth 200 is read and one at 201 is refused.
    if (depth > 200) fail(file, "nesting too deep" + at(path));
    const std::string name = node.name();
    if (name == "dict") return Value(parseDict(node, file, depth, path));
    if (name == "array") {
        requireOnlyBlanksBetweenElements(node, file, path);
        ValueVector v;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element)
                v.push_back(parseValue(c, file, depth + 1, path + "[" + std::to_string(v.size()) + "]"));
        }
        return Value(std::move(v));
    }
    if (name == "string") return Value(textOf(node, file, path));
    if (name == "date") return Value(trimmed(textOf(node, file, path)));
    if (name == "data") return Value(decodeBase64(textOf(node, file, path), file, path));
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    if (name == "integer") return integerValue(trimmed(textOf(node, file, path)), file, path);
    if (name == "real") {
        const std::string text = trimmed(textOf(node, file, path));
        // strtod stops at the first character it cannot use, so anything but the terminator at end
        // means trailing text, as in "1.5px".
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
    // Blank text is kept (a string of spaces is a value), escapes are undone
    // here rather than by the parser (so an unknown entity is refused, not
    // kept as text), and line ends are normalised as XML requires.
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_escapes;
    const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), options);
    if (!r) {
        std::ostringstream msg;
        msg << r.description() << " at byte " << r.offset;
        fail(nameForErrors, msg.str());
    }
    pugi::xml_node root = doc.document_element();
    if (!root) fail(nameForErrors, "empty document");
    if (std::string(root.name()) == "plist") {
        requireOnlyBlanksBetweenElements(root, nameForErrors, "");
        pugi::xml_node first;
        int elements = 0;
        // Keeps the first element but counts them all. An empty plist leaves first null, which the
        // root test below turns into an error.
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && elements++ == 0) first = c;
        if (elements > 1) fail(nameForErrors, "<plist> holds more than one value");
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
    // Walks p through the text once: " { 1.5 , -2 } " gives x 1.5 and y -2. On success number
    // leaves p behind the number and its trailing blanks, right where the comma or brace must
    // stand.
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
        // Checked after narrowing, since 1e39 is finite as a double but not as a float.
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
