#pragma once
// Persistent key-value store on embedded SQLite. Writes are visible to reads at
// once; flush() commits every pending write in one transaction, so a crash
// never leaves a half-written store and never loses a flushed value. Absent
// keys read false, 0 and "".
#include <memory>
#include <string>

namespace eng {

class KeyValueStore {
public:
    // The process-wide store. Before open() it is an in-memory store.
    static KeyValueStore& instance();
    // Opens (creates) the store file. A file that cannot be read as a store is
    // moved aside (its new name is returned in `movedAsideTo`) and a fresh
    // store is started; a message says so on standard error.
    bool open(const std::string& path, std::string* movedAsideTo = nullptr);
    void openInMemory();
    void close();  // flushes first
    const std::string& path() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    void flush();

    KeyValueStore();
    ~KeyValueStore();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Default store location: $XDG_DATA_HOME/fourwalls (or ~/.local/share/fourwalls)/progress.db
std::string defaultStorePath();

}  // namespace eng
