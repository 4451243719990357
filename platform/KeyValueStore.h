#pragma once
// Persistent key-value store on embedded SQLite. Writes are visible to reads at
// once; flush() commits every pending write in one transaction, so a crash
// never leaves a half-written store and never loses a flushed value. Absent
// keys read false, 0 and "".
//
// A store that cannot be written (a read-only file, a full disk, a lock held
// by another program) keeps every write in memory and retries at each commit.
// It says so once on standard error, and again only when the reason changes or
// when saving works again; reads go on seeing the writes meanwhile.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // Lenient readers: absent or unreadable text gives the default; an
    // integer beyond int saturates (it never wraps).
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    // Strict readers, for callers that check stored values against their own
    // ranges: they say whether the key is there and whether its text is a
    // well-formed value of that type ("true"/"false"/"1"/"0" for a bool, an
    // optionally signed decimal for an integer). The stored bytes are never
    // rewritten by reading.
    template <class T>
    struct Stored {
        bool present = false;
        bool wellFormed = false;
        T value{};
    };
    // An integer beyond 64 bits reads as the nearest 64-bit value.
    Stored<long long> readInteger(const std::string& key);
    Stored<bool> readBool(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    // Commits every pending write in one transaction; false when the store
    // could not be written (the writes stay pending and visible).
    bool flush();
    // True while the last commit failed.
    bool saveFailing() const;

    // A group of writes that reach the file together or not at all (game
    // over's bookkeeping, a purchase):
    //
    //     KeyValueStore::Transaction t(store);
    //     t.setIntegerForKey("TotalScore", total - price);
    //     t.setBoolForKey("CocoBallUnlocked", true);
    //     if (!t.commit()) t.rollback();  // or keep it: it is retried with the next flush
    //
    // Its writes are held by the transaction, unseen by reads, until commit().
    // commit() makes them visible and commits them, with any other pending
    // write, in one database transaction. When that fails they stay visible
    // and pending, still together, and the next flush retries them; rollback()
    // straight after the failed commit withdraws them instead, so the store
    // reads as it did before (after a commit that worked, or before any, it
    // only drops the writes not yet committed). A transaction destroyed
    // without commit() changes nothing. Main thread only, like the store.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        void setBoolForKey(const std::string& key, bool value);
        void setIntegerForKey(const std::string& key, int value);
        void setStringForKey(const std::string& key, const std::string& value);
        bool commit();
        void rollback();

    private:
        struct Write {
            std::string key;
            char type;
            std::string value;
        };
        struct Before;  // what the store held pending for each key before commit()
        KeyValueStore& m_store;
        std::vector<Write> m_writes;
        std::unique_ptr<Before> m_before;
        bool m_committed = false;
        bool m_commitFailed = false;
    };

    // Called after every commit that reached the file (a host whose file
    // system needs an explicit sync, such as a browser's, syncs here).
    std::function<void()> afterCommit;

    // Test seam: the next `count` commits (flush or Transaction::commit) fail
    // as if the file had refused them, with `reason` as the cause.
    void failNextCommitsForTesting(int count = 1, const std::string& reason = "simulated write failure");

    KeyValueStore();
    ~KeyValueStore();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Default store location: $XDG_DATA_HOME/fourwalls (or ~/.local/share/fourwalls)/progress.db
std::string defaultStorePath();

}  // namespace eng
