#pragma once
// A fresh folder in the system's temp folder, owned by one test: created
// empty under a unique name, removed with everything in it when the object
// goes away, so a test leaves nothing behind even when an assertion ends it
// early. Header-only: the engine-only suites use it too.
//
//   fwtest::TempDir temp("render");
//   store.open(temp.file("progress.db"));
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fwtest {

class TempDir {
public:
    explicit TempDir(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("fw-" + name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder like " + pattern);
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder with a trailing slash, for joining names onto.
    std::string slashed() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace fwtest
