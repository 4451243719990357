/*
 * A string key-value store over one SQLite table, with writes held in memory until a flush.
 * Setters only queue into pending; reads look there first and then in the table, so a value is
 * visible before it is saved. flush puts the whole queue in one database transaction, and on
 * failure keeps it for the next try. The connection is either a file or an in-memory database, so
 * a store that cannot use its file goes on working without it. Transaction collects writes apart,
 * joins them to the queue at commit, and can take them out again if that commit failed.
 */
#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "platform/Engine.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The primary key is what lets INSERT OR REPLACE overwrite an earlier row. openFile checks an
// existing table for exactly these three column names, so the two must change together.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS keyvalue (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)";

// Why a store file could not be used.
enum class OpenProblem { None, Unreadable, Unavailable };

// Owns one statement for the length of a scope. A failed prepare leaves s null, which the bool
// test reports and sqlite3_finalize accepts; copying is off because two owners would finalize the
// same statement.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

// Tells damaged or foreign content, which open answers by moving the file away, from trouble such
// as a lock or a missing permission, where the file must stay. The mask drops the extended part of
// a code: 267 & 0xff is 11, SQLITE_CORRUPT.
bool isContentError(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT || rc == SQLITE_SCHEMA;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

struct KeyValueStore::Impl {
    // One queued change to a key. With erase set the entry is a marker for a deletion, and its
    // type and value are not used.
    struct Pending {
        bool erase = false;
        char type = 's';
        std::string value;
    };

    KeyValueStore* owner = nullptr;
    sqlite3* db = nullptr;
    std::string path;  // empty: in memory
    std::map<std::string, Pending> pending;
    // Prepared once per connection.
    sqlite3_stmt* selectStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    // Whether the last commit failed, and why (said once per cause).
    bool failing = false;
    std::string failure;
    int injectedFailures = 0;
    std::string injectedReason;

    ~Impl() { closeDb(); }

    void closeDb() {
        for (sqlite3_stmt** st : {&selectStmt, &upsertStmt, &deleteStmt}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        // close_v2 rather than close: openFile can get here while its own Statement is still in
        // scope, and the connection then lives on until that one is finalized.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Prepares into the slot on first use and afterwards hands back the same statement, reset and
    // with old bindings cleared. Null means there is no connection or the SQL could not be
    // prepared.
    sqlite3_stmt* prepared(sqlite3_stmt*& slot, const char* sql) {
        if (!slot && db) sqlite3_prepare_v2(db, sql, -1, &slot, nullptr);
        if (slot) {
            sqlite3_reset(slot);
            sqlite3_clear_bindings(slot);
        }
        return slot;
    }

    bool exec(const char* sql, std::string* err = nullptr, int* rcOut = nullptr) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (rcOut) *rcOut = rc;
        if (rc != SQLITE_OK && err) *err = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }

    // Opens `file` and checks that it is a store; on failure `why` explains.
    OpenProblem openFile(const std::string& file, std::string& why) {
        closeDb();
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            closeDb();
            return OpenProblem::Unavailable;
        }
        sqlite3_busy_timeout(db, 2000);
        sqlite3_extended_result_codes(db, 0);
        // Reading the schema is the first real read of the file.
        if (!exec("SELECT count(*) FROM sqlite_master", &why, &rc)) {
            closeDb();
            return isContentError(rc) ? OpenProblem::Unreadable : OpenProblem::Unavailable;
        }
        {
            Statement check(db, "PRAGMA quick_check");
            if (!check) {
                why = sqlite3_errmsg(db);
                closeDb();
                return OpenProblem::Unreadable;
            }
            rc = sqlite3_step(check.s);
            const char* res =
                rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0)) : nullptr;
            // A sound file gives the single row "ok"; any other row describes damage and counts as
            // bad content. When no row comes, the result code decides between content and access.
            // why is filled before closeDb, since res and the error text belong to SQLite.
            if (!res || std::string(res) != "ok") {
                why = res ? std::string("integrity check: ") + res : sqlite3_errmsg(db);
                const bool content = !res ? isContentError(rc) : true;
                closeDb();
                return content ? OpenProblem::Unreadable : OpenProblem::Unavailable;
            }
        }
        // Schema: either nothing yet, or our one table with its three columns.
        int tables = 0;
        bool ours = false;
        {
            Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
            while (list && sqlite3_step(list.s) == SQLITE_ROW) {
                ++tables;
                const char* name = reinterpret_cast<const char*>(sqlite3_column_text(list.s, 0));
                if (name && std::string(name) == "keyvalue") ours = true;
            }
        }
        // A new or empty file has no tables at all and passes; kCreateTable gives it one below.
        // Extra tables beside keyvalue are tolerated.
        if (tables > 0 && !ours) {
            why = "it holds no key-value table (another program's database?)";
            closeDb();
            return OpenProblem::Unreadable;
        }
        if (ours) {
            std::map<std::string, bool> cols;
            Statement info(db, "PRAGMA table_info(keyvalue)");
            while (info && sqlite3_step(info.s) == SQLITE_ROW)
                cols[reinterpret_cast<const char*>(sqlite3_column_text(info.s, 1))] = true;
            if (cols.size() != 3 || !cols.count("key") || !cols.count("type") || !cols.count("value")) {
                why = "its key-value table has the wrong columns";
                closeDb();
                return OpenProblem::Unreadable;
            }
        }
        // WAL with full sync: a committed flush survives a crash at any moment.
        if (!exec("PRAGMA journal_mode=WAL", &why, &rc) || !exec("PRAGMA synchronous=FULL", &why, &rc) ||
            !exec(kCreateTable, &why, &rc)) {
            closeDb();
            return isContentError(rc) ? OpenProblem::Unreadable : OpenProblem::Unavailable;
        }
        return OpenProblem::None;
    }

    // Starts an empty in-memory store in place of the current connection; the old path is cleared
    // because an empty path means that nothing is written to a file. If SQLite cannot open even
    // this, db stays null and commits report that no store is open.
    bool openMemory() {
        closeDb();
        path.clear();
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
            closeDb();
            return false;
        }
        return exec(kCreateTable);
    }

    std::optional<std::string> read(const std::string& key) {
        // The queue wins over the table, and a queued deletion hides a row that is still there. A
        // query that cannot run gives the same nullopt as a missing key.
        auto it = pending.find(key);
        if (it != pending.end()) {
            if (it->second.erase) return std::nullopt;
            return it->second.value;
        }
        sqlite3_stmt* q = prepared(selectStmt, "SELECT value FROM keyvalue WHERE key = ?1");
        if (!q) return std::nullopt;
        sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<std::string> out;
        if (sqlite3_step(q) == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(q, 0);
            out = std::string(v ? reinterpret_cast<const char*>(v) : "");
        }
        sqlite3_reset(q);  // ends the read at once
        return out;
    }

    void write(const std::string& key, char type, std::string value) {
        pending[key] = Pending{false, type, std::move(value)};
    }

    bool flush() {
        if (pending.empty()) return true;
        std::string err;
        const bool ok = commitPending(err);
        if (ok) {
            // State is settled before afterCommit runs, so a callback that sets values queues them
            // for the next flush instead of having them cleared.
            pending.clear();
            if (failing) std::cerr << "fourwalls: progress is being saved again" << where() << "\n";
            failing = false;
            failure.clear();
            if (owner->afterCommit) owner->afterCommit();
            return true;
        }
        // Said once per cause: a store that stays unwritable would otherwise
        // repeat itself at every commit.
        if (!failing || err != failure)
            std::cerr << "fourwalls: could not save progress" << where() << " (" << err
                      << "); the game goes on and keeps its progress in memory, and saving is retried at every "
                         "commit\n";
        failing = true;
        failure = err;
        return false;
    }

    std::string where() const { return path.empty() ? std::string() : " to " + path; }

    // One database transaction with every pending write.
    bool commitPending(std::string& err) {
        // Comes before any database work, so an injected failure leaves the queue and the file as
        // they were.
        if (injectedFailures > 0) {
            --injectedFailures;
            err = injectedReason;
            return false;
        }
        if (!db) {
            err = "no store is open";
            return false;
        }
        // A connection that SQLite opened read-only (the file was write
        // protected) stays so; the file may have become writable since.
        if (!path.empty() && sqlite3_db_readonly(db, "main") == 1) reconnect();
        // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
        // through the queue.
        if (!exec("BEGIN IMMEDIATE", &err)) return false;
        bool ok = true;
        {
            // Fetched after a possible reconnect, which finalizes the statements of the old
            // connection.
            sqlite3_stmt* up =
                prepared(upsertStmt, "INSERT OR REPLACE INTO keyvalue (key, type, value) VALUES (?1, ?2, ?3)");
            sqlite3_stmt* del = prepared(deleteStmt, "DELETE FROM keyvalue WHERE key = ?1");
            ok = up && del;
            for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
                const std::string& key = it->first;
                sqlite3_stmt* s = it->second.erase ? del : up;
                sqlite3_reset(s);
                sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (!it->second.erase) {
                    const char type[2] = {it->second.type, '\0'};
                    sqlite3_bind_text(s, 2, type, 1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(s, 3, it->second.value.data(), static_cast<int>(it->second.value.size()),
                                      SQLITE_TRANSIENT);
                }
                ok = sqlite3_step(s) == SQLITE_DONE;
                sqlite3_reset(s);
            }
            if (!ok) err = sqlite3_errmsg(db);
        }
        if (ok && exec("COMMIT", &err)) return true;
        // Called without err, so the reason for the failure is not overwritten by the outcome of
        // the rollback.
        exec("ROLLBACK");
        return false;
    }

    // Opens the store file again. The old connection goes first: while it is
    // open, a new one shares its read-only view of the file.
    void reconnect() {
        std::string why;
        if (openFile(path, why) == OpenProblem::None) return;
        // Not even readable now: keep what is in memory, and say so.
        std::cerr << "fourwalls: the progress store " << path << " cannot be opened again (" << why
                  << "); progress will be kept in memory only\n";
        openMemory();
        path.clear();
    }
};

KeyValueStore& KeyValueStore::instance() { return Engine::current().store(); }

// Opens in memory at once, so that values can be set and read before open is called. owner gives
// Impl the way back to afterCommit.
KeyValueStore::KeyValueStore() : m_impl(std::make_unique<Impl>()) {
    m_impl->owner = this;
    m_impl->openMemory();
}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& path, std::string* movedAsideTo) {
    close();
    if (movedAsideTo) movedAsideTo->clear();
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::string why;
    OpenProblem problem = m_impl->openFile(path, why);
    if (problem == OpenProblem::Unreadable) {
        std::string aside = path + ".unreadable-" + timestamp();
        // The timestamp has one-second steps, so a number is added until the name is free; rename
        // would otherwise replace a file set aside earlier.
        for (int n = 1; fs::exists(aside, ec); ++n)
            aside = path + ".unreadable-" + timestamp() + "-" + std::to_string(n);
        fs::rename(path, aside, ec);
        if (ec) {
            std::cerr << "fourwalls: the progress store " << path << " cannot be read (" << why
                      << ") and could not be moved aside (" << ec.message() << "); progress will not be saved\n";
            m_impl->openMemory();
            return false;
        }
        // Its journal files belong to it, not to the fresh store.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
        }
        std::cerr << "fourwalls: the progress store " << path << " could not be read (" << why << "); it was moved to "
                  << aside << " and a fresh store was started\n";
        if (movedAsideTo) *movedAsideTo = aside;
        problem = m_impl->openFile(path, why);
    }
    if (problem != OpenProblem::None) {
        std::cerr << "fourwalls: the progress store " << path << " cannot be opened (" << why
                  << "); progress will be kept in memory only\n";
        m_impl->openMemory();
        return false;
    }
    // Set only after success; while path is empty, messages name no file and commitPending does
    // not try to reconnect.
    m_impl->path = path;
    return true;
}

void KeyValueStore::openInMemory() {
    close();
    m_impl->openMemory();
}

void KeyValueStore::close() {
    if (!m_impl) return;
    // The queue is emptied whatever flush returned, so no write meant for this store reaches the
    // next one, and writes that could not be saved end here.
    m_impl->flush();
    m_impl->pending.clear();
    m_impl->openMemory();
    m_impl->failing = false;
    m_impl->failure.clear();
}

const std::string& KeyValueStore::path() const { return m_impl->path; }

namespace {

// An optionally signed decimal, the whole text; beyond 64 bits it saturates.
KeyValueStore::Stored<long long> parseInteger(const std::string& text) {
    // present says that the key had text and wellFormed that the text was a number, so "12a" gives
    // present alone. "+12" gives 12, and a row of twenty nines gives the largest long long, still
    // well formed.
    KeyValueStore::Stored<long long> out;
    out.present = true;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* digits = begin;
    if (digits != end && (*digits == '+' || *digits == '-')) ++digits;
    if (digits == end) return out;
    for (const char* p = digits; p != end; ++p)
        if (*p < '0' || *p > '9') return out;
    const auto [stop, ec] = std::from_chars(*begin == '+' ? begin + 1 : begin, end, out.value);
    if (ec == std::errc::result_out_of_range)
        out.value = *begin == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    else if (ec != std::errc() || stop != end)
        return out;
    out.wellFormed = true;
    return out;
}

}  // namespace

KeyValueStore::Stored<long long> KeyValueStore::readInteger(const std::string& key) {
    auto v = m_impl->read(key);
    if (!v) return {};
    return parseInteger(*v);
}

// Stricter than getBoolForKey: only true, false, 1 and 0 are well formed. For "2" this reports a
// malformed value, while getBoolForKey returns true.
KeyValueStore::Stored<bool> KeyValueStore::readBool(const std::string& key) {
    auto v = m_impl->read(key);
    Stored<bool> out;
    if (!v) return out;
    out.present = true;
    out.wellFormed = *v == "true" || *v == "false" || *v == "1" || *v == "0";
    out.value = *v == "true" || *v == "1";
    return out;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    auto v = m_impl->read(key);
    if (!v) return defaultValue;
    if (*v == "true") return true;
    if (*v == "false") return false;
    const Stored<long long> n = parseInteger(*v);
    return n.wellFormed ? n.value != 0 : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto v = m_impl->read(key);
    if (!v) return defaultValue;
    if (*v == "true") return 1;
    if (*v == "false") return 0;
    const Stored<long long> n = parseInteger(*v);
    if (!n.wellFormed) return defaultValue;
    // Clamped, because a plain cast would wrap: "3000000000" gives 2147483647 and not a negative
    // number.
    return static_cast<int>(
        std::clamp<long long>(n.value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    auto v = m_impl->read(key);
    return v ? *v : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    m_impl->write(key, 'b', value ? "true" : "false");
}
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    m_impl->write(key, 'i', std::to_string(value));
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    m_impl->write(key, 's', value);
}

bool KeyValueStore::hasKey(const std::string& key) { return m_impl->read(key).has_value(); }

// Queues a marker instead of removing the entry, since the row may still be in the table and has
// to be deleted at the next flush.
void KeyValueStore::deleteValueForKey(const std::string& key) { m_impl->pending[key] = Impl::Pending{true, 's', {}}; }

bool KeyValueStore::flush() { return m_impl->flush(); }

bool KeyValueStore::saveFailing() const { return m_impl->failing; }

void KeyValueStore::failNextCommitsForTesting(int count, const std::string& reason) {
    m_impl->injectedFailures = count;
    m_impl->injectedReason = reason;
}

// ---- transactions ----

struct KeyValueStore::Transaction::Before {
    // For each key the transaction writes, the queue entry it replaced, or nullopt if the queue
    // had none.
    std::vector<std::pair<std::string, std::optional<Impl::Pending>>> entries;
};

// Writes stay in m_writes until commit, so a transaction destroyed before that changes nothing in
// the store.
KeyValueStore::Transaction::Transaction(KeyValueStore& store) : m_store(store) {}
KeyValueStore::Transaction::~Transaction() = default;

void KeyValueStore::Transaction::setBoolForKey(const std::string& key, bool value) {
    m_writes.push_back({key, 'b', value ? "true" : "false"});
}
void KeyValueStore::Transaction::setIntegerForKey(const std::string& key, int value) {
    m_writes.push_back({key, 'i', std::to_string(value)});
}
void KeyValueStore::Transaction::setStringForKey(const std::string& key, const std::string& value) {
    m_writes.push_back({key, 's', value});
}

// Writes join the shared queue and go out with whatever was waiting there, in one database
// transaction. On failure they stay queued, and later flushes retry them unless rollback is
// called.
bool KeyValueStore::Transaction::commit() {
    Impl& impl = *m_store.m_impl;
    m_before = std::make_unique<Before>();
    // The snapshot is complete before the first write, and holds one entry per key: for a key
    // written twice, its state before both.
    for (const Write& w : m_writes) {
        const auto it = impl.pending.find(w.key);
        bool seen = false;
        for (const auto& entry : m_before->entries) seen = seen || entry.first == w.key;
        if (!seen)
            m_before->entries.emplace_back(
                w.key, it == impl.pending.end() ? std::nullopt : std::optional<Impl::Pending>(it->second));
    }
    for (Write& w : m_writes) impl.write(w.key, w.type, std::move(w.value));
    m_writes.clear();
    m_committed = true;
    m_commitFailed = !impl.flush();
    return !m_commitFailed;
}

void KeyValueStore::Transaction::rollback() {
    m_writes.clear();
    if (!m_commitFailed || !m_before) return;  // nothing written, or already on disk
    Impl& impl = *m_store.m_impl;
    // Puts back the queue for these keys only; other writes that were waiting stay. Where there
    // was an entry, it returns; where there was none, the key is removed and reads fall back to
    // the table.
    for (auto& [key, before] : m_before->entries) {
        if (before)
            impl.pending[key] = std::move(*before);
        else
            impl.pending.erase(key);
    }
    m_before.reset();
    m_commitFailed = false;
}

std::string defaultStorePath() {
    // An empty variable counts as unset. With neither of the two, the store is a file in the
    // working directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "fourwalls" / "progress.db").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "fourwalls" / "progress.db").string();
    return "progress.db";
}

}  // namespace eng
