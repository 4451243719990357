// The property-list reader against documents other programs write: a set
// written by Python's plistlib (tests/platform/plistlib, with the script that
// wrote it and what plistlib itself reads back) and hand-written variants of
// what real writers produce. Each document is read back exactly or refused as
// the reader's header says.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Runs property-list documents through the reader and compares the outcome as text. Documents come
// from two sources, the fixture directory and a table of strings in the code, and both end up as
// Case records in one list. Read parses a case and returns either the Dump of the value tree or
// the message of the refusal. The test then wants an accepted dump to match completely, and a
// refusal to start with a fixed prefix and contain the expected part. Strings are dumped as hex,
// so control characters and bytes outside ASCII compare exactly and stay readable in a failure.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a plain char may be negative from 0x80 up, and the shift would
    // then give an index in front of the table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The dump format described in plistlib/write_fixtures.py.
std::string Dump(const Value& v) {
    // A leading letter marks the type, so the integer 3 (i3), the real 3 (r3) and the string "3"
    // (s33) can't be taken for each other.
    switch (v.type()) {
        case Value::Type::Bool: return v.asBool() ? "t" : "f";
        case Value::Type::Int: return "i" + std::to_string(v.asInt());
        case Value::Type::Float: {
            char buf[64];
            // 17 significant digits identify any double, so two different values never print
            // alike.
            std::snprintf(buf, sizeof buf, "r%.17g", v.asDouble());
            return buf;
        }
        case Value::Type::String: return "s" + Hex(v.asString());
        case Value::Type::Vector: {
            std::string out = "[";
            // A size of 1 means that just the bracket has been written, so the first element gets
            // no comma. The map below does the same.
            for (const Value& x : v.asValueVector()) out += (out.size() > 1 ? "," : "") + Dump(x);
            return out + "]";
        }
        case Value::Type::Map: {
            std::string out = "{";
            // Entries appear in the order in which the map is walked, so an expected dump has to
            // list its keys in that order.
            for (const auto& [k, x] : v.asValueMap())
                out += (out.size() > 1 ? "," : "") + ("k" + Hex(k) + "=" + Dump(x));
            return out + "}";
        }
        default: return "?";
    }
}

// One document with its expected outcome. The name is also given to the parser as the name of the
// document, and so it comes back at the start of a refusal's message.
struct Case {
    std::string name;
    std::string xml;
    bool ok;
    std::string expected;  // the dump, or a part of the refusal's message
};

// What the reader makes of a document: "ok DUMP" or "refused MESSAGE".
std::pair<bool, std::string> Read(const Case& c) {
    // A refusal has to arrive as a FileError. Any other exception passes through and fails the
    // test instead of counting as a refusal.
    try {
        return {true, Dump(Value(FileUtils::parsePlist(c.xml, c.name)))};
    } catch (const FileError& e) {
        return {false, e.what()};
    }
}

// Puts key and value elements into a complete document. Cases about the declaration, the DOCTYPE
// or the root element write out their own text instead.
std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "\n</dict>\n</plist>\n";
}

// Variants on markup, line ends, numbers, base64 and structure. A line end of CR LF in the text is
// read as a single newline, while a carriage return written as &#13; survives. Data is dumped like
// a string, by its decoded bytes; the multi-line case starts with a zero byte, so its expected
// string needs an explicit length of 7.
std::vector<Case> HandWritten() {
    const std::string doctype =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    // The start of most expected dumps: the key s in hex, which gives k73=.
    const std::string s = "k" + Hex("s") + "=";
    // Small integers stay integers; larger ones are accepted as a double if it holds them exactly.
    // 2^53 and -(2^63) are powers of two and fit, so they dump with an r. 2^53 + 1 and 2^63 - 1
    // need more than the 53 bits of a double's mantissa and are refused rather than rounded.
    return {
        {"comment inside a string", Plist("<key>s</key><string>ab<!-- c -->cd</string>"), true,
         "{" + s + "s" + Hex("abcd") + "}"},
        {"CDATA and an entity", Plist("<key>s</key><string>x &amp; <![CDATA[<y>]]> z</string>"), true,
         "{" + s + "s" + Hex("x & <y> z") + "}"},
        {"entities and character references",
         Plist("<key>s</key><string>&lt;&gt;&amp;&quot;&apos;&#65;&#x1F600;&#13;</string>"), true,
         "{" + s + "s" + Hex("<>&\"'A\xF0\x9F\x98\x80\r") + "}"},
        {"processing instruction inside a string", Plist("<key>s</key><string>a<?pi x?>b</string>"), true,
         "{" + s + "s" + Hex("ab") + "}"},
        {"byte order mark", "\xEF\xBB\xBF" + Plist("<key>s</key><string>b</string>"), true,
         "{" + s + "s" + Hex("b") + "}"},
        {"CRLF line ends",
         "<plist>\r\n<dict>\r\n<key>s</key>\r\n<string>one\r\ntwo</string>\r\n</dict>\r\n</plist>\r\n", true,
         "{" + s + "s" + Hex("one\ntwo") + "}"},
        {"with a DOCTYPE", doctype + "<plist version=\"1.0\"><dict><key>s</key><integer>3</integer></dict></plist>",
         true, "{" + s + "i3}"},
        {"without declaration or DOCTYPE", "<plist><dict><key>s</key><integer>3</integer></dict></plist>", true,
         "{" + s + "i3}"},
        {"a bare dict root", "<dict><key>s</key><true/></dict>", true, "{" + s + "t}"},
        {"whitespace-only key and string", Plist("<key> </key><string>\t \n</string>"), true,
         "{k" + Hex(" ") + "=s" + Hex("\t \n") + "}"},
        {"CDATA key", Plist("<key><![CDATA[a<b]]></key><false/>"), true, "{k" + Hex("a<b") + "=f}"},
        {"empty elements", Plist("<key>a</key><string/><key>b</key><dict/><key>c</key><array/><key>d</key><data/>"),
         true, "{k61=s,k62={},k63=[],k64=s}"},
        {"multi-line data", Plist("<key>s</key><data>\n\tAAEC\n\tAwQF\n\tBg==\n\t</data>"), true,
         "{" + s + "s" + Hex(std::string("\0\1\2\3\4\5\6", 7)) + "}"},
        {"one-line data", Plist("<key>s</key><data>aGVsbG8=</data>"), true, "{" + s + "s" + Hex("hello") + "}"},
        {"2^53", Plist("<key>s</key><integer>9007199254740992</integer>"), true, "{" + s + "r9007199254740992}"},
        {"2^53 + 1", Plist("<key>s</key><integer>9007199254740993</integer>"), false,
         "<integer> \"9007199254740993\" at s cannot be held exactly"},
        {"-(2^63)", Plist("<key>s</key><integer>-9223372036854775808</integer>"), true,
         "{" + s + "r-9.2233720368547758e+18}"},
        {"2^63 - 1", Plist("<key>s</key><integer>9223372036854775807</integer>"), false, "cannot be held exactly"},
        {"beyond 64 bits", Plist("<key>s</key><integer>18446744073709551616</integer>"), false, "beyond 64 bits"},
        {"integer with blanks", Plist("<key>s</key><integer> -12 </integer>"), true, "{" + s + "i-12}"},
        {"NaN", Plist("<key>s</key><real>nan</real>"), false, "not a finite number"},
        {"real beyond double", Plist("<key>s</key><real>1e999</real>"), false, "not a finite number"},
        {"unknown entity", Plist("<key>s</key><string>&nbsp;</string>"), false, "unknown entity &nbsp;"},
        {"a bare ampersand", Plist("<key>s</key><string>a & b</string>"), false, "at s"},
        {"reference to no character", Plist("<key>s</key><string>&#0;</string>"), false, "no XML character"},
        {"data that is no base64", Plist("<key>s</key><data>AB=C</data>"), false, "<data> at s is not base64"},
        {"data without its padding", Plist("<key>s</key><data>QUI</data>"), false, "not base64"},
        {"an element inside a string", Plist("<key>s</key><string>a<b/>c</string>"), false, "element <b> in <string>"},
        {"text between dict elements", Plist("junk<key>s</key><true/>"), false, "text \"junk\""},
        {"an array root", "<plist><array><string>x</string></array></plist>", false, "the root is not a <dict>"},
        {"two values in plist", "<plist><dict/><dict/></plist>", false, "more than one value"},
    };
}

std::vector<Case> WrittenByPlistlib() {
    const fs::path dir = fs::path(FW_PLISTLIB_FIXTURES);
    std::ifstream expected(dir / "expected.txt");
    std::vector<Case> cases;
    std::string line;
    // Each line holds a file name, a verdict and the expected text, in this order. If the list
    // can't be opened the loop never runs, and the empty result is caught by the count in the
    // test.
    while (std::getline(expected, line)) {
        std::istringstream fields(line);
        Case c;
        std::string verdict;
        fields >> c.name >> verdict;
        // Skips the blanks after the verdict and takes the rest of the line whole, because a
        // message may contain blanks itself.
        std::getline(fields >> std::ws, c.expected);
        c.ok = verdict == "ok";
        // Binary mode keeps the line ends as they are in the file; translating them would change
        // what the reader is tested on.
        std::ifstream doc(dir / c.name, std::ios::binary);
        std::ostringstream text;
        text << doc.rdbuf();
        c.xml = text.str();
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace

TEST(PlistFidelity, EveryDocumentReadsBackExactlyOrIsRefusedAsDocumented) {
    std::vector<Case> cases = WrittenByPlistlib();
    // Counted before the hand-written cases are added, so that those can't hide missing fixtures.
    const size_t fromPlistlib = cases.size();
    ASSERT_GT(fromPlistlib, 250u) << "the plistlib fixtures are missing";
    for (Case& c : HandWritten()) cases.push_back(std::move(c));
    int exact = 0, refused = 0;
    for (const Case& c : cases) {
        const auto [ok, got] = Read(c);
        if (c.ok) {
            EXPECT_TRUE(ok) << c.name << ": refused: " << got;
            if (ok) {
                // Compared just for an accepted document; after a refusal got holds the message,
                // which has been reported above.
                EXPECT_EQ(got, c.expected) << c.name;
            }
            // Adds 1 when the dump matches and 0 otherwise.
            exact += ok && got == c.expected;
        } else {
            EXPECT_FALSE(ok) << c.name << " was read as " << got;
            if (!ok) {
                // Searching backwards from position 0 can match at the very start alone, so this
                // tests for a prefix without scanning the rest.
                EXPECT_EQ(got.rfind(c.name + ": malformed property list: ", 0), 0u) << got;
                // The expected text may stand anywhere in the message, so a case can name just the
                // part that matters to it.
                EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
            }
            refused += !ok;
        }
    }
    // Writes the totals to the test report, where a change in the number of accepted or refused
    // documents can be seen.
    RecordProperty("exact", exact);
    RecordProperty("refused", refused);
}
