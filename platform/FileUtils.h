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

    // Reads an XML property list whose root is a dictionary. Throws FileError
    // naming the file when it is missing or malformed; a <real> that is not a
    // finite number (nan, inf, beyond double range) is malformed.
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
