#pragma once
// Asset lookup and property-list reading.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/Value.h"

namespace eng {

// Raised for a missing or malformed file or point; the message names the file.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileUtils {
public:
    static FileUtils& instance();
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return m_paths; }
    // Changes whenever the search path does (lets callers cache full paths).
    unsigned generation() const { return m_generation; }
    // Full path of an asset, or empty when it is in no search path. Names with
    // ".." components or absolute names are only looked up as given.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // Reads an XML property list whose root is a dictionary (inside <plist>
    // or bare), as any writer produces it: with or without a declaration,
    // DOCTYPE or byte order mark, any line ends (read as "\n", as XML says).
    // What each element reads as:
    // - <key>, <string>: all their text, blanks included, character data and
    //   CDATA in order (comments and processing instructions skipped), XML's
    //   five entities and character references undone;
    // - <data>: its bytes, decoded from base64 (blanks and line breaks
    //   ignored), in a string value;
    // - <date>: its text (ISO 8601 as written), in a string value;
    // - <integer>: an int within 32 bits, else a double, only when the double
    //   holds it exactly (to 2^53, and beyond only when it has no lower bits);
    // - <real>: a double, finite;
    // - <true/>, <false/>, <array>, <dict> (a repeated key keeps its last value).
    // Throws FileError naming the file, what is wrong and where (the path of
    // keys and indices, bodies/ball/fixtures[0]) for a missing file, bad XML,
    // a root that is not a dictionary, an integer beyond 64 bits or not held
    // exactly, a real that is not finite (nan, inf, beyond double range),
    // <data> that is not base64, an unknown entity, an element inside text,
    // text between the elements of a <dict> or <array>, an unknown element.
    ValueMap getValueMapFromFile(const std::string& name) const;
    // Same for an in-memory document (tests, embedded data); `nameForErrors`
    // appears in messages.
    static ValueMap parsePlist(const std::string& xml, const std::string& nameForErrors);

private:
    std::vector<std::string> m_paths;
    unsigned m_generation = 0;
};

// "{x,y}" with decimal numbers (spaces allowed), each within float range.
// Throws FileError for a malformed text; `context` (a file name) appears in
// the message.
Vec2 pointFromString(const std::string& text, const std::string& context = "");
// Non-throwing form.
std::optional<Vec2> tryPointFromString(const std::string& text);

}  // namespace eng
