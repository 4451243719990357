// The persistent store: reads see writes at once, flushed values survive a
// reopen and a writer killed at any moment, unreadable files are moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "FakeBackend.h"
#include "platform/KeyValueStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    fwtest::AssetDir dir;
    std::string dbPath() const { return dir.file("progress.db"); }
};

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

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
        s.setStringForKey("WhatToUnlock", "ball 19 with 'quotes' and \"more\"");
        EXPECT_TRUE(s.getBoolForKey("Sound"));
        EXPECT_EQ(s.getIntegerForKey("TotalBounces"), 1234);
        s.flush();
        s.setIntegerForKey("TotalBounces", 1235);  // visible before any flush
        EXPECT_EQ(s.getIntegerForKey("TotalBounces"), 1235);
        s.flush();
        s.setIntegerForKey("Gone", 1);
        s.flush();
        s.deleteValueForKey("Gone");
        EXPECT_FALSE(s.hasKey("Gone"));
        s.flush();
    }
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
    s.flush();
    EXPECT_EQ(s.getIntegerForKey("x"), 3);
    EXPECT_EQ(s.path(), "");
}

TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreStarts) {
    {
        std::ofstream f(dbPath(), std::ios::binary);
        for (int i = 0; i < 500; ++i) f << "this is certainly not an SQLite database " << i << "\n";
    }
    KeyValueStore s;
    std::string aside;
    testing::internal::CaptureStderr();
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
    EXPECT_TRUE(aside2.empty());
    EXPECT_EQ(again.getIntegerForKey("fresh"), 1);
}

TEST_F(KeyValueStoreTest, ADatabaseWithAnotherSchemaIsMovedAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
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
        for (int i = 0; i < 200; ++i) s.setStringForKey("k" + std::to_string(i), std::string(100, 'x'));
        s.flush();
    }
    // Scribble over the middle of the file, keeping the header intact.
    {
        std::fstream f(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0, std::ios::end);
        const auto size = static_cast<long>(f.tellp());
        ASSERT_GT(size, 8192);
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
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int previous = 0;  // what the last round left in the store
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            KeyValueStore s;
            if (!s.open(dbPath())) _exit(2);
            // Continue where the last round stopped.
            for (int i = s.getIntegerForKey("counter") + 1;; ++i) {
                s.setIntegerForKey("k" + std::to_string(i), i * 7);
                s.setStringForKey("s" + std::to_string(i), std::string(static_cast<size_t>(i % 300), 'a' + i % 26));
                s.setIntegerForKey("counter", i);
                s.flush();
                // Reported only after flush() returned: this value must survive.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        close(fds[1]);
        // Let it run a random while, then kill it wherever it is.
        std::uniform_int_distribution<int> wait(5, 120);
        usleep(static_cast<useconds_t>(wait(rng) * 1000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        int lastReported = previous, v = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) lastReported = v;
        close(fds[0]);

        KeyValueStore s;
        std::string aside;
        ASSERT_TRUE(s.open(dbPath(), &aside));
        EXPECT_TRUE(aside.empty()) << "the store was unreadable after a kill";
        const int counter = s.getIntegerForKey("counter");
        // Every reported value is there; at most one unreported flush more.
        EXPECT_GE(counter, lastReported);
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
        previous = counter;
    }
}

TEST(DefaultStorePath, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/srv/players/ann/data", 1);
    EXPECT_EQ(defaultStorePath(), "/srv/players/ann/data/fourwalls/progress.db");
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(defaultStorePath(), std::string(home) + "/.local/share/fourwalls/progress.db");
    }
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
