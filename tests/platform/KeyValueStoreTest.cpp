// The persistent store: reads see writes at once, flushed values survive a
// reopen and a writer killed at any moment, unreadable files are moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <tuple>

#include "FakeBackend.h"
#include "platform/KeyValueStore.h"
#include "tests/support/KilledWriter.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Checks a key-value store backed by an SQLite file, from plain reads and writes to recovery after
// damage, kills and failed commits. Setters change what the same store reads at once, while
// flush() or a Transaction's commit() carries the values to the file. To see what really reached
// the disk, the tests open another KeyValueStore on the same path. Failures come from
// failNextCommitsForTesting, a lock held by a second connection, file permissions or a killed
// writer process. Since the store reports trouble on stderr, tests that expect messages capture it
// around those calls.
class KeyValueStoreTest : public ::testing::Test {
protected:
    fwtest::AssetDir dir;
    std::string dbPath() const { return dir.file("progress.db"); }
};

// Returns the first row of SQLite's own integrity check, which is "ok" for a sound file. The
// initial text stays if the file cannot be opened or the check gives no row, so those cases also
// differ from "ok".
std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Opened read-only and without the create flag, so a missing file is an error instead of a
    // new, empty and therefore sound database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The column text belongs to the statement, so it was copied into result before this.
        // Finalizing a null statement, left by a failed prepare, does nothing.
        sqlite3_finalize(s);
    }
    // Needed after a failed open too, because SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return result;
}

// Finds the moved files by the marker in their names. It looks in the given folder itself, not in
// folders below it.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    return out;
}

}  // namespace

TEST_F(KeyValueStoreTest, AbsentKeysReadFalseZeroEmpty) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dbPath()));
    EXPECT_FALSE(s.getBoolForKey("nothing"));
    EXPECT_EQ(s.getIntegerForKey("nothing"), 0);
    EXPECT_EQ(s.getStringForKey("nothing"), "");
    EXPECT_EQ(s.getIntegerForKey("nothing", 5), 5);
    // Asking for a key, with or without a default, must not create it.
    EXPECT_FALSE(s.hasKey("nothing"));
}

TEST_F(KeyValueStoreTest, WritesAreVisibleAtOnceAndFlushedOnesSurviveAReopen) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(dbPath()));
        EXPECT_EQ(s.path(), dbPath());
        s.setBoolForKey("Sound", true);
        s.setIntegerForKey("TotalBounces", 1234);
        s.setIntegerForKey("Negative", -7);
        // Both kinds of quotes are included because they would break an SQL statement put together
        // by pasting the value in.
        s.setStringForKey("WhatToUnlock", "ball 19 with 'quotes' and \"more\"");
        EXPECT_TRUE(s.getBoolForKey("Sound"));
        EXPECT_EQ(s.getIntegerForKey("TotalBounces"), 1234);
        s.flush();
        s.setIntegerForKey("TotalBounces", 1235);  // visible before any flush
        EXPECT_EQ(s.getIntegerForKey("TotalBounces"), 1235);
        s.flush();
        // Flushed before it is deleted, so the second flush has to remove a stored row and not
        // just forget a pending write.
        s.setIntegerForKey("Gone", 1);
        s.flush();
        s.deleteValueForKey("Gone");
        EXPECT_FALSE(s.hasKey("Gone"));
        s.flush();
    }
    // The first store was destroyed at the end of its block, so these values can come from nowhere
    // but the file.
    KeyValueStore again;
    ASSERT_TRUE(again.open(dbPath()));
    EXPECT_TRUE(again.getBoolForKey("Sound"));
    EXPECT_EQ(again.getIntegerForKey("TotalBounces"), 1235);
    EXPECT_EQ(again.getIntegerForKey("Negative"), -7);
    EXPECT_EQ(again.getStringForKey("WhatToUnlock"), "ball 19 with 'quotes' and \"more\"");
    EXPECT_FALSE(again.hasKey("Gone"));
    EXPECT_EQ(integrityOf(dbPath()), "ok");
}

TEST_F(KeyValueStoreTest, CreatesItsFolder) {
    // Neither "a" nor "b" exists yet. SQLite creates a missing file but not missing folders, so
    // open() has to make them.
    const std::string nested = dir.file("a/b/progress.db");
    KeyValueStore s;
    ASSERT_TRUE(s.open(nested));
    s.setIntegerForKey("x", 1);
    s.flush();
    EXPECT_TRUE(fs::exists(nested));
}

TEST_F(KeyValueStoreTest, InMemoryBeforeOpen) {
    KeyValueStore s;
    s.setIntegerForKey("x", 3);
    EXPECT_EQ(s.getIntegerForKey("x"), 3);
    // With no file open there is nowhere to write, and the flush must not lose the value.
    s.flush();
    EXPECT_EQ(s.getIntegerForKey("x"), 3);
    EXPECT_EQ(s.path(), "");
}

TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreStarts) {
    {
        std::ofstream f(dbPath(), std::ios::binary);
        // Fills the file with far more text than an SQLite header takes, so it is neither empty,
        // which SQLite would accept as a new database, nor recognizable as one.
        for (int i = 0; i < 500; ++i) f << "this is certainly not an SQLite database " << i << "\n";
    }
    KeyValueStore s;
    std::string aside;
    testing::internal::CaptureStderr();
    // Opening still succeeds, on a new file at the same path; aside receives the name the old file
    // was moved to.
    ASSERT_TRUE(s.open(dbPath(), &aside));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside.find("progress.db.unreadable-"), std::string::npos);
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_NE(err.find(aside), std::string::npos) << err;  // the message names the new name
    EXPECT_EQ(s.getIntegerForKey("anything"), 0);
    s.setIntegerForKey("fresh", 1);
    s.flush();
    KeyValueStore again;
    std::string aside2;
    ASSERT_TRUE(again.open(dbPath(), &aside2));
    // An empty name means nothing was moved, so the replacement is accepted as a proper store.
    EXPECT_TRUE(aside2.empty());
    EXPECT_EQ(again.getIntegerForKey("fresh"), 1);
}

TEST_F(KeyValueStoreTest, ADatabaseWithAnotherSchemaIsMovedAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    // This file is a sound SQLite database, so just its tables can show that it is not a store.
    sqlite3_exec(db, "CREATE TABLE other (x INTEGER); INSERT INTO other VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    KeyValueStore s;
    std::string aside;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.open(dbPath(), &aside));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(aside.empty());
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
}

TEST_F(KeyValueStoreTest, ACorruptedStoreIsMovedAside) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(dbPath()));
        // 200 values of 100 characters are 20,000 bytes of text, enough to spread the data over
        // several pages and pass the size check below.
        for (int i = 0; i < 200; ++i) s.setStringForKey("k" + std::to_string(i), std::string(100, 'x'));
        s.flush();
    }
    // Scribble over the middle of the file, keeping the header intact.
    {
        std::fstream f(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0, std::ios::end);
        const auto size = static_cast<long>(f.tellp());
        ASSERT_GT(size, 8192);
        // Starts one 4096-byte page into the file, so it still looks like a database when opened.
        // A step of 512 then damages each later stretch of 4096 bytes in eight places.
        for (long off = 4096; off < size; off += 512) {
            f.seekp(off);
            f << "garbage garbage garbage garbage";
        }
    }
    KeyValueStore s;
    std::string aside;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.open(dbPath(), &aside));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(aside.empty());
    s.setIntegerForKey("after", 2);
    s.flush();
    EXPECT_EQ(integrityOf(dbPath()), "ok");
}

TEST_F(KeyValueStoreTest, EveryFlushedValueSurvivesAWriterKilledMidFlush) {
    // Seeded from the clock, so the kills land at different moments from run to run.
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int previous = 0;  // what the last round left in the store
    // The rounds share one file, so a later round also continues from whatever the earlier kill
    // left behind.
    for (int round = 0; round < 6; ++round) {
        fwtest::KilledWriter writer([&](const fwtest::KilledWriter::Report& report) {
            // Opened inside the callback so that the connection belongs to the writer process; an
            // SQLite connection must not be carried across a fork.
            KeyValueStore s;
            if (!s.open(dbPath())) _exit(2);
            // Continue where the last round stopped.
            for (int i = s.getIntegerForKey("counter") + 1;; ++i) {
                // These three writes go out in one flush, so a counter of i in the file implies
                // that the number and text for i are there too.
                s.setIntegerForKey("k" + std::to_string(i), i * 7);
                // Length and letter follow from i, so the check can rebuild them without a record:
                // i = 305 gives five letters 't', as 305 % 300 is 5 and 305 % 26 is 19.
                s.setStringForKey("s" + std::to_string(i), std::string(static_cast<size_t>(i % 300), 'a' + i % 26));
                s.setIntegerForKey("counter", i);
                s.flush();
                // Reported only after flush() returned: this value must survive.
                report(i);
            }
        });
        ASSERT_TRUE(writer.started());
        // Let it run a random while, then kill it wherever it is.
        std::uniform_int_distribution<int> wait(5, 120);
        // usleep counts microseconds, so the factor 1000 turns the drawn 5 to 120 into
        // milliseconds.
        usleep(static_cast<useconds_t>(wait(rng) * 1000));
        // Starts from the previous round's counter, so the lower bound still means something if
        // the writer dies before its first report.
        int lastReported = previous, status = 0;
        ASSERT_TRUE(writer.kill(lastReported, &status)) << "writer ended by itself, status " << status;

        KeyValueStore s;
        std::string aside;
        ASSERT_TRUE(s.open(dbPath(), &aside));
        EXPECT_TRUE(aside.empty()) << "the store was unreadable after a kill";
        const int counter = s.getIntegerForKey("counter");
        // Every reported value is there; at most one unreported flush more.
        EXPECT_GE(counter, lastReported);
        // The kill can fall between flush() and report(): with 40 reported, 41 may be in the file
        // already. 42 cannot be, because the writer reports 41 before it starts on 42.
        EXPECT_LE(counter, lastReported + 1);
        for (int i = 1; i <= counter; ++i) {
            ASSERT_EQ(s.getIntegerForKey("k" + std::to_string(i)), i * 7) << "round " << round << " key " << i;
            ASSERT_EQ(s.getStringForKey("s" + std::to_string(i)),
                      std::string(static_cast<size_t>(i % 300), 'a' + i % 26));
        }
        // One transaction per flush: nothing beyond the counter was written.
        EXPECT_FALSE(s.hasKey("k" + std::to_string(counter + 1)));
        s.close();
        EXPECT_EQ(integrityOf(dbPath()), "ok");
        RecordProperty("round" + std::to_string(round), counter);
        // Takes the counter found in the file, not the last report, since the next writer
        // continues from there.
        previous = counter;
    }
}

TEST(DefaultStorePath, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer hold the old text once the variable is
    // changed. After this, old serves just to tell whether it was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/srv/players/ann/data", 1);
    EXPECT_EQ(defaultStorePath(), "/srv/players/ann/data/fourwalls/progress.db");
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(defaultStorePath(), std::string(home) + "/.local/share/fourwalls/progress.db");
    }
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// ---- Strict readers -----------------------------------------------------------

TEST_F(KeyValueStoreTest, StrictReadersTellAbsentMalformedAndWellFormedApart) {
    // Not opened, so this test runs in memory.
    KeyValueStore s;
    struct Case {
        const char* text;
        bool wellFormed;
        long long value;
    };
    // Well-formed is about the spelling, not the range: a 30-digit number counts as well-formed
    // and is clamped to the nearest long long limit. Spaces, fractions and trailing letters are
    // refused.
    const Case cases[] = {{"42", true, 42},
                          {"-7", true, -7},
                          {"+3", true, 3},
                          {"99999999999", true, 99999999999LL},
                          {"123456789012345678901234567890", true, std::numeric_limits<long long>::max()},
                          {"-123456789012345678901234567890", true, std::numeric_limits<long long>::min()},
                          {"", false, 0},
                          {"-", false, 0},
                          {"12abc", false, 0},
                          {" 1", false, 0},
                          {"1.0", false, 0},
                          {"true", false, 0}};
    for (const Case& c : cases) {
        s.setStringForKey("n", c.text);
        const auto read = s.readInteger("n");
        EXPECT_TRUE(read.present) << c.text;
        EXPECT_EQ(read.wellFormed, c.wellFormed) << c.text;
        if (c.wellFormed) {
            EXPECT_EQ(read.value, c.value) << c.text;
        }
    }
    EXPECT_FALSE(s.readInteger("absent").present);

    // The lenient reader saturates instead of wrapping, and gives the default for text.
    s.setStringForKey("n", "99999999999");
    // 99999999999 fits a long long but not an int, whose largest value is 2147483647 here; plain
    // narrowing would give an unrelated number.
    EXPECT_EQ(s.getIntegerForKey("n"), std::numeric_limits<int>::max());
    s.setStringForKey("n", "-99999999999");
    EXPECT_EQ(s.getIntegerForKey("n"), std::numeric_limits<int>::min());
    s.setStringForKey("n", "lots");
    EXPECT_EQ(s.getIntegerForKey("n", 9), 9);

    // The first entry names std::tuple so that the list gets an element type; the bare braces
    // after it have no type of their own.
    for (const auto& [text, wellFormed, value] : {std::tuple{"true", true, true},
                                                  {"1", true, true},
                                                  {"false", true, false},
                                                  {"0", true, false},
                                                  {"yes", false, false},
                                                  {"2", false, false}}) {
        s.setStringForKey("b", text);
        const auto read = s.readBool("b");
        EXPECT_EQ(read.wellFormed, wellFormed) << text;
        if (wellFormed) {
            EXPECT_EQ(read.value, value) << text;
        }
    }
}

// ---- Transactions -------------------------------------------------------------

TEST_F(KeyValueStoreTest, ATransactionIsUnseenUntilItsCommitAndThenOnDisk) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dbPath()));
    s.setIntegerForKey("spend", 500);
    s.flush();
    {
        KeyValueStore::Transaction t(s);
        t.setIntegerForKey("spend", 200);
        t.setBoolForKey("CocoBallUnlocked", true);
        t.setStringForKey("note", "bought");
        // The transaction holds its writes apart, so the store still answers with the 500 flushed
        // earlier.
        EXPECT_EQ(s.getIntegerForKey("spend"), 500);
        EXPECT_FALSE(s.hasKey("CocoBallUnlocked"));
        EXPECT_TRUE(t.commit());
        EXPECT_EQ(s.getIntegerForKey("spend"), 200);
    }
    {
        // Destroyed without commit(), so its 0 is discarded and the balance stays 200.
        KeyValueStore::Transaction dropped(s);
        dropped.setIntegerForKey("spend", 0);
    }
    EXPECT_EQ(s.getIntegerForKey("spend"), 200);
    // No flush() was called after the commit, so finding the values here shows that commit()
    // itself wrote the file.
    KeyValueStore other;
    ASSERT_TRUE(other.open(dbPath()));
    EXPECT_EQ(other.getIntegerForKey("spend"), 200);
    EXPECT_TRUE(other.getBoolForKey("CocoBallUnlocked"));
    EXPECT_EQ(other.getStringForKey("note"), "bought");
}

TEST_F(KeyValueStoreTest, AFailedCommitKeepsTheWritesTogetherOrRollsThemBack) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dbPath()));
    s.setIntegerForKey("total", 500);
    s.flush();
    s.setIntegerForKey("waiting", 1);  // another writer's pending value, not committed yet

    testing::internal::CaptureStderr();
    // One failure for each of the two commits below; the flush near the end is the third attempt
    // and gets through.
    s.failNextCommitsForTesting(2);
    KeyValueStore::Transaction kept(s);
    kept.setIntegerForKey("total", 300);
    kept.setBoolForKey("flag", true);
    // A failed commit returns false but leaves its values in the store as pending, to go out with
    // a later commit.
    EXPECT_FALSE(kept.commit());
    EXPECT_EQ(s.getIntegerForKey("total"), 300);  // the game goes on with it in memory

    KeyValueStore::Transaction withdrawn(s);
    withdrawn.setIntegerForKey("total", 100);
    withdrawn.setIntegerForKey("waiting", 2);
    withdrawn.setBoolForKey("other", true);
    EXPECT_FALSE(withdrawn.commit());
    // Restores what was pending before this transaction, not what is on disk: total goes from 100
    // back to 300 rather than 500, waiting from 2 to 1, and "other" disappears.
    withdrawn.rollback();
    EXPECT_EQ(s.getIntegerForKey("total"), 300);  // back to what was pending before it
    EXPECT_EQ(s.getIntegerForKey("waiting"), 1);
    EXPECT_FALSE(s.hasKey("other"));
    testing::internal::GetCapturedStderr();

    {
        // Reads the file between the failures and the retry: total is still 500 and flag is
        // absent, so no part of the failed commits was written.
        KeyValueStore before;
        ASSERT_TRUE(before.open(dbPath()));
        EXPECT_EQ(before.getIntegerForKey("total"), 500);
        EXPECT_FALSE(before.hasKey("flag"));
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.flush());  // the kept transaction goes with the next commit, whole
    testing::internal::GetCapturedStderr();
    KeyValueStore after;
    ASSERT_TRUE(after.open(dbPath()));
    EXPECT_EQ(after.getIntegerForKey("total"), 300);
    EXPECT_TRUE(after.getBoolForKey("flag"));
    EXPECT_EQ(after.getIntegerForKey("waiting"), 1);
    EXPECT_FALSE(after.hasKey("other"));
}

// ---- A store that cannot be written ------------------------------------------

namespace {
// Counts occurrences, overlapping ones included, because the search resumes one character after
// the last match: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenSaysSoOncePerCauseAndWhenItWorksAgain) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dbPath()));
    testing::internal::CaptureStderr();
    s.failNextCommitsForTesting(5, "disk full");
    for (int i = 0; i < 3; ++i) {
        s.setIntegerForKey("n", i);
        EXPECT_FALSE(s.flush());
    }
    // Replaces the remaining count instead of adding to it. Three of the five failures are used
    // up, so adding would leave four, and the flush after the next two would still fail.
    s.failNextCommitsForTesting(2, "read-only file");  // a new cause is said once too
    for (int i = 3; i < 5; ++i) {
        s.setIntegerForKey("n", i);
        EXPECT_FALSE(s.flush());
    }
    EXPECT_TRUE(s.saveFailing());
    EXPECT_EQ(s.getIntegerForKey("n"), 4);
    EXPECT_TRUE(s.flush());
    // Nothing is pending now; the second success must not announce the recovery again.
    EXPECT_TRUE(s.flush());
    const std::string said = testing::internal::GetCapturedStderr();
    // Five flushes failed for two causes, so two messages are expected.
    EXPECT_EQ(countOf(said, "could not save progress"), 2) << said;
    EXPECT_EQ(countOf(said, "disk full"), 1) << said;
    EXPECT_EQ(countOf(said, "read-only file"), 1) << said;
    EXPECT_EQ(countOf(said, "saved again"), 1) << said;
    EXPECT_NE(said.find(dbPath()), std::string::npos);
    KeyValueStore other;
    ASSERT_TRUE(other.open(dbPath()));
    EXPECT_EQ(other.getIntegerForKey("n"), 4);
}

TEST_F(KeyValueStoreTest, AFileLockedByAnotherProgramIsSaidOnceAndSavedWhenReleased) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dbPath()));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    // Takes the write lock at once without changing anything, so the store's own commit is refused
    // while this transaction is open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    s.setIntegerForKey("n", 1);
    EXPECT_FALSE(s.flush());
    s.setIntegerForKey("n", 2);
    EXPECT_FALSE(s.flush());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The value kept through both failed flushes is the newest one, so 2 is what gets written.
    EXPECT_TRUE(s.flush());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(said, "could not save progress"), 1) << said;
    EXPECT_EQ(countOf(said, "saved again"), 1) << said;
    KeyValueStore again;
    ASSERT_TRUE(again.open(dbPath()));
    EXPECT_EQ(again.getIntegerForKey("n"), 2);
}

TEST_F(KeyValueStoreTest, AReadOnlyFileIsSaidOnceAndSavedOnceWritableAgain) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not stop the superuser";
    {
        // Creates the file while writing is still allowed, so the later open finds a complete
        // store that it merely cannot change.
        KeyValueStore s;
        ASSERT_TRUE(s.open(dbPath()));
        s.setIntegerForKey("n", 1);
        s.flush();
    }
    fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    KeyValueStore s;
    testing::internal::CaptureStderr();
    // The result is not checked: what matters here is that later flushes report failure and keep
    // the values in memory.
    s.open(dbPath());
    for (int i = 2; i < 5; ++i) {
        s.setIntegerForKey("n", i);
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(s.getIntegerForKey("n"), 4);
    // SQLite gives its journal files the permissions of the store file.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(dbPath() + suffix))
            fs::permissions(dbPath() + suffix, fs::perms::owner_read | fs::perms::owner_write);
    // The same store must recover without being reopened. The result is kept so that the captured
    // messages can be shown if it is false.
    const bool saved = s.flush();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(saved) << said;
    EXPECT_EQ(countOf(said, "could not save progress"), 1) << said;
    KeyValueStore again;
    ASSERT_TRUE(again.open(dbPath()));
    EXPECT_EQ(again.getIntegerForKey("n"), 4);
}

// The hook a browser host syncs its storage from: once per commit that reached
// the file, from a flush or a transaction, and not for a failed or empty one.
TEST_F(KeyValueStoreTest, AfterCommitRunsOncePerCommitThatReachedTheFile) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dbPath()));
    int synced = 0;
    // synced goes up before the comparison, so the totals written below have to be 40, 80 and 120
    // for the first, second and third commit. Reading through a separate store proves that the
    // data is in the file before the hook runs.
    s.afterCommit = [&] {
        ++synced;
        KeyValueStore reader;  // what is on disk when the hook runs
        ASSERT_TRUE(reader.open(dbPath()));
        EXPECT_EQ(reader.getIntegerForKey("total"), 40 * synced);
    };
    s.setIntegerForKey("total", 40);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(synced, 1);
    // With no change to write there is no commit, and so no call to the hook.
    EXPECT_TRUE(s.flush());  // nothing pending
    EXPECT_EQ(synced, 1);

    KeyValueStore::Transaction t(s);
    t.setIntegerForKey("total", 80);
    EXPECT_TRUE(t.commit());
    EXPECT_EQ(synced, 2);

    testing::internal::CaptureStderr();
    s.failNextCommitsForTesting(1);
    s.setIntegerForKey("total", 120);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(synced, 2);
    // Writes the 120 left over from the failed flush, which the hook sees as 40 * 3.
    EXPECT_TRUE(s.flush());  // the retry reaches the file
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(synced, 3);
}
