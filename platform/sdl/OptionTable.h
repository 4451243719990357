#pragma once
// One command line, read once. Each layer adds its own rows, each row with a
// typed setter into that layer's own options; the table parses argv, calls
// the setters, then the checks that look at several options together. The
// usage text is made from the same rows, so --help lists what is accepted
// and nothing else is.
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace eng {

struct Option {
    std::string name;            // "--seed"
    std::string value;           // what follows it in the usage ("N", "FILE"); empty: a flag
    std::string help;            // its line in the usage; '\n' starts an indented continuation
    bool optionalValue = false;  // the value may be left out (a next word that is an option is not taken)
    bool endsRun = false;        // a headless run with it needs no --frames
    // Takes the value (empty for a flag); returns an error text, empty when it is fine.
    std::function<std::string(const std::string& value)> set;
};

class OptionTable {
public:
    // Runs after every option is set, in the order added; an error text refuses the line.
    using Check = std::function<std::string(const OptionTable&)>;

    void add(Option option);
    void addCheck(Check check) { m_checks.push_back(std::move(check)); }

    // Typed rows: a flag, a text, a whole number within [min, max].
    void flag(const std::string& name, const std::string& help, bool& target);
    void text(const std::string& name, const std::string& value, const std::string& help, std::string& target);
    template <class Int>
    void whole(const std::string& name, const std::string& value, const std::string& help, Int& target,
               Int min = std::numeric_limits<Int>::min(), Int max = std::numeric_limits<Int>::max()) {
        add({name, value, help, false, false,
             [name, &target, min, max](const std::string& v) { return parseWholeNumber(name, v, target, min, max); }});
    }

    const std::vector<Option>& rows() const { return m_rows; }
    const Option* find(const std::string& name) const;
    // After parse: whether the option was on the command line.
    bool given(const std::string& name) const;
    bool anyGivenEndsRun() const;

    // Printed after the options in --help (the runner's profiles and keys).
    std::string epilogue;

    // Parses argv into the rows' targets. False when the program should stop:
    // `exitCode` 0 after --help or --version, 2 after an error (one line
    // naming it and the usage line on standard error).
    bool parse(int argc, char** argv, int& exitCode);
    std::string usage(const std::string& program) const;

    // --version prints this line (empty: no --version).
    std::string versionLine;

    // Sets `out` from `text`, or returns "NAME wants a whole number from MIN to MAX, not "TEXT"".
    template <class Int>
    static std::string parseWholeNumber(const std::string& name, const std::string& text, Int& out, Int min, Int max);

    // "OPTION PATH: no folder FOLDER" when the file's folder does not exist
    // (a run is refused rather than writing somewhere unexpected or failing
    // at its end); empty when it does, or when the path names no folder.
    static std::string folderMissing(const std::string& option, const std::string& path);

private:
    std::vector<Option> m_rows;
    std::vector<Check> m_checks;
    std::vector<std::string> m_given;
};

// Whole numbers only, with nothing after them: "12", never "12x" or "1e3".
bool readWhole(const std::string& text, long long& out);
bool readWhole(const std::string& text, unsigned long long& out);

template <class Int>
std::string OptionTable::parseWholeNumber(const std::string& name, const std::string& text, Int& out, Int min,
                                          Int max) {
    // A seed's range is worth naming; a count's top is just "a lot".
    const std::string range = std::numeric_limits<Int>::is_signed && max == std::numeric_limits<Int>::max()
                                  ? "a whole number >= " + std::to_string(min)
                                  : "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    bool ok = false;
    if constexpr (std::numeric_limits<Int>::is_signed) {
        long long v = 0;
        ok = readWhole(text, v) && v >= static_cast<long long>(min) && v <= static_cast<long long>(max);
        if (ok) out = static_cast<Int>(v);
    } else {
        unsigned long long v = 0;
        ok = readWhole(text, v) && v >= static_cast<unsigned long long>(min) &&
             v <= static_cast<unsigned long long>(max);
        if (ok) out = static_cast<Int>(v);
    }
    return ok ? std::string() : name + " wants " + range + ", not \"" + text + "\"";
}

}  // namespace eng
