/*
 * Turns a command line into writes on option fields owned by other layers. The rows added
 * beforehand drive both the parsing and the usage text: parse() looks each word up among them,
 * hands its value to the row's setter, and runs the cross-option checks once the whole line is
 * read. Setters write through references, so the targets must outlive the table. The names seen
 * are kept from one parse to the next, which is what given() and anyGivenEndsRun() answer from,
 * inside a check as well as afterwards.
 */
#include "platform/sdl/OptionTable.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace eng {

namespace {

template <class Int>
bool readWholeAs(const std::string& text, Int& out) {
    const char* end = text.data() + text.size();
    // from_chars skips no spaces, takes no leading plus, and reports overflow through `ec`. For
    // "12x" it stops at the x, so `p` falls short of `end` and the text is refused.
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

bool isOption(const std::string& word) { return word.rfind("--", 0) == 0; }

// Leaves at least two spaces before the help text: with width 27, 25 characters are padded to 27,
// while 26 become 28 and push that line's help one column right.
std::string padded(const std::string& left, size_t width) {
    return left.size() + 1 >= width ? left + "  " : left + std::string(width - left.size(), ' ');
}

constexpr size_t kHelpColumn = 27;

}  // namespace

bool readWhole(const std::string& text, long long& out) { return readWholeAs(text, out); }
bool readWhole(const std::string& text, unsigned long long& out) { return readWholeAs(text, out); }

void OptionTable::add(Option option) {
    // A later layer may not quietly take over an earlier layer's option.
    if (find(option.name)) throw std::logic_error("option " + option.name + " added twice");
    // find() returns pointers into this vector, so adding a row can invalidate one obtained
    // earlier.
    m_rows.push_back(std::move(option));
}

// The setter can only turn the target on; a default of true stays true whatever the line says.
void OptionTable::flag(const std::string& name, const std::string& help, bool& target) {
    add({name, "", help, false, false, [&target](const std::string&) {
             target = true;
             return std::string();
         }});
}

// A repeated option overwrites the target, so the last one on the line wins.
void OptionTable::text(const std::string& name, const std::string& value, const std::string& help,
                       std::string& target) {
    add({name, value, help, false, false, [&target](const std::string& v) {
             target = v;
             return std::string();
         }});
}

const Option* OptionTable::find(const std::string& name) const {
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const Option& o) { return o.name == name; });
    return it == m_rows.end() ? nullptr : &*it;
}

bool OptionTable::given(const std::string& name) const {
    return std::find(m_given.begin(), m_given.end(), name) != m_given.end();
}

bool OptionTable::anyGivenEndsRun() const {
    return std::any_of(m_given.begin(), m_given.end(), [&](const std::string& name) {
        const Option* o = find(name);
        return o && o->endsRun;
    });
}

std::string OptionTable::usage(const std::string& program) const {
    std::ostringstream u;
    u << "usage: " << program << " [options]\n\n";
    for (const Option& o : m_rows) {
        std::string left = "  " + o.name;
        if (!o.value.empty()) left += o.optionalValue ? " [" + o.value + "]" : " " + o.value;
        std::istringstream lines(o.help);
        std::string line;
        bool first = true;
        while (std::getline(lines, line)) {
            u << (first ? padded(left, kHelpColumn) : std::string(kHelpColumn, ' ')) << line << "\n";
            first = false;
        }
    }
    if (!versionLine.empty()) u << padded("  --version", kHelpColumn) << "the game's name and version\n";
    u << padded("  -h, --help", kHelpColumn) << "this text\n";
    if (!epilogue.empty()) u << "\n" << epilogue;
    return u.str();
}

std::string OptionTable::folderMissing(const std::string& option, const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has no parent folder and passes. With the error code given, a folder that
    // can't be queried counts as missing instead of throwing.
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return {};
    return option + " " + path + ": there is no folder " + folder.string();
}

bool OptionTable::parse(int argc, char** argv, int& exitCode) {
    exitCode = 0;
    m_given.clear();
    std::string program = argc > 0 && argv[0] ? argv[0] : "fourwalls";
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole name.
    program = program.substr(program.find_last_of('/') + 1);
    auto error = [&](const std::string& message) {
        std::cerr << program << ": " << message << "\n"
                  << "usage: " << program << " [options]  (" << program << " --help lists the options)\n";
        exitCode = 2;
        return false;
    };

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        // Stops at once with `exitCode` still 0: options before it have already been set, later
        // words go unread and no check runs.
        if (arg == "--help" || arg == "-h") {
            std::cout << usage(program);
            return false;
        }
        if (arg == "--version" && !versionLine.empty()) {
            std::cout << versionLine << "\n";
            return false;
        }
        // "--name value" or "--name=value".
        std::string name = arg, value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--name=a=b" gives the value "a=b".
        if (const size_t eq = arg.find('='); isOption(arg) && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Option* option = find(name);
        if (!option) {
            if (!isOption(arg)) return error("unexpected argument \"" + arg + "\" (options start with --)");
            return error("unknown option " + name);
        }
        const std::string needs = "option " + name + " needs a value (" + option->value + ")";
        if (option->value.empty()) {
            if (inlineValue) return error("option " + name + " takes no value");
        } else if (!inlineValue) {
            // A next word starting with "--" is not taken as a value, though "-5" is; the "=" form
            // can pass either.
            const bool hasNext = i + 1 < argc && argv[i + 1] && !isOption(argv[i + 1]);
            if (hasNext)
                value = argv[++i];
            else if (!option->optionalValue)
                return error(needs);
        }
        // "--name=" is refused even where the value is optional; an optional value left out
        // reaches the setter as an empty string.
        if (!option->value.empty() && value.empty() && (inlineValue || !option->optionalValue)) return error(needs);
        m_given.push_back(name);
        // The first error ends the parse, and targets set by earlier words keep their new values.
        if (const std::string why = option->set(value); !why.empty()) return error(why);
    }
    for (const Check& check : m_checks)
        if (const std::string why = check(*this); !why.empty()) return error(why);
    return true;
}

}  // namespace eng
