// What the game commits to its store file at once, and the one write that waits
// for the next commit. A second connection to the file sees only committed
// values: what would survive the app being killed at that moment.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "tests/game/RecordingHooks.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

class SavedProgressTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = (fs::temp_directory_path() /
                  ("fourwalls-progress-" + std::to_string(::getpid()) + "-" + info->name() + ".db"))
                     .string();
        removeFiles();
        ASSERT_TRUE(store().open(m_path));
        if (m_returningPlayer) {
            // An earlier run already turned particles on and answered the consent prompt.
            progress::Set(progress::GameRanAtleastOnce, true);
            progress::Set(progress::ParticlesEnabled, true);
            progress::Set(progress::FirstGDPRPrompt, 1);
        }
        GameHooks::Install(&hooks);
    }
    void TearDown() override {
        GameFixture::TearDown();
        store().openInMemory();
        removeFiles();
    }

    bool committedBool(const std::string& key) {
        eng::KeyValueStore other;
        EXPECT_TRUE(other.open(m_path));
        return other.getBoolForKey(key);
    }
    int committedInt(const std::string& key) {
        eng::KeyValueStore other;
        EXPECT_TRUE(other.open(m_path));
        return other.getIntegerForKey(key);
    }

    void removeFiles() const {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(m_path + suffix, ec);
    }

    bool m_returningPlayer = true;
    std::string m_path;
    gametest::RecordingHooks hooks;
};

class FreshInstallTest : public SavedProgressTest {
protected:
    void BeforeGame() override {
        m_returningPlayer = false;
        SavedProgressTest::BeforeGame();
    }
};

}  // namespace

TEST_F(FreshInstallTest, FirstRunKeysAndTheConsentRequestAreCommittedAtOnce) {
    EXPECT_TRUE(committedBool("ParticlesEnabled"));
    EXPECT_TRUE(committedBool("GameRanAtleastOnce"));
    step(8);  // the consent prompt is due 0.1 s after start
    ASSERT_EQ(hooks.dialogs, 1);
    EXPECT_EQ(committedInt("WhatToUnlock"), 3030303);
}

TEST_F(SavedProgressTest, FirstStartMarkerWaitsForTheNextCommit) {
    EXPECT_TRUE(progress::Get(progress::NotTheFirstTimeGameRan));
    EXPECT_FALSE(committedBool("notTheFirstTimeGameRan"));
    step(150);  // the splash ends: the stored background is shown and written back
    EXPECT_TRUE(committedBool("notTheFirstTimeGameRan"));
}

TEST_F(SavedProgressTest, GameOverAndBackgroundChoiceAreCommittedAtOnce) {
    step(150);
    game().SetBackground(true);
    EXPECT_EQ(committedInt("BackgroundSelected"), 1);

    StartGame();
    game().SetScore(6);
    game().InitGameOver();
    EXPECT_EQ(committedInt("TotalScore"), 6);
    EXPECT_EQ(committedInt("TopNormalScore"), 6);
    EXPECT_EQ(committedInt("AmountOfGameOvers"), 1);

    StartGame(true);
    game().SetScore(4);
    game().InitGameOver();
    EXPECT_EQ(committedInt("TotalScoreExtreme"), 4);
    EXPECT_EQ(committedInt("TopExtremeScore"), 4);
    EXPECT_EQ(committedInt("AmountOfGameOvers"), 2);
}
