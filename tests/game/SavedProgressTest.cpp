// What the game commits to its store file at once, and the one write that waits
// for the next commit. A second connection to the file sees only committed
// values: what would survive the app being killed at that moment.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "tests/game/RecordingHooks.h"
#include "tests/support/GameFixture.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TempDir.h"

namespace {

class SavedProgressTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override {
        ASSERT_TRUE(store().open(m_path));
        if (m_returningPlayer) {
            // An earlier run already turned particles on and answered the consent prompt.
            progress::Set(progress::GameRanAtleastOnce, true);
            progress::Set(progress::ParticlesEnabled, true);
            progress::Set(progress::FirstGDPRPrompt, 1);
        }
        GameHooks::Install(&hooks);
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

    bool m_returningPlayer = true;
    fwtest::TempDir m_temp{"progress"};
    const std::string m_path = m_temp.file("progress.db");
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

// ---- Game over killed mid-commit ----------------------------------------------

namespace {

// The n-th game (from 0) of the writer below: its mode and its score.
bool ExtremeGame(int n) { return n % 3 == 2; }
int ScoreOfGame(int n) { return (n * 7) % 23; }

// What the first `games` games bank, worked out independently of the game.
struct Books {
    long long total[2] = {0, 0};
    int best[2] = {0, 0};
};
Books BooksAfter(int games) {
    Books b;
    for (int n = 0; n < games; ++n) {
        const int mode = ExtremeGame(n) ? 1 : 0;
        b.total[mode] += ScoreOfGame(n);
        b.best[mode] = std::max(b.best[mode], ScoreOfGame(n));
    }
    return b;
}

}  // namespace

// A writer process banks game after game and is killed at a random moment,
// often inside a commit. After every kill the count of games and the banked
// totals and best scores agree: each game is there whole or not at all.
TEST(GameOverBookkeeping, AKillAtAnyMomentBanksTheWholeGameOrNoneOfIt) {
    const fwtest::TempDir temp("gameover-kill");
    const std::string path = temp.file("progress.db");
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int lastCount = 0;
    int kills = 0;
    // Forty kills at least, and more while the writer has not got through
    // forty games: a slow machine (or emulation) banks fewer in the same time.
    for (int round = 0; round < 40 || (lastCount <= 40 && round < 400); ++round) {
        fwtest::KilledWriter writer([&](const fwtest::KilledWriter::Report& report) {
            eng::Engine engine;  // the writer process's own, never taken down: it is killed
            auto& store = engine.store();
            if (!store.open(path)) _exit(2);
            for (int n = progress::Get(progress::AmountOfGameOvers);; ++n) {
                Game::BankFinishedGame(ExtremeGame(n), ScoreOfGame(n));
                report(n);
            }
        });
        ASSERT_TRUE(writer.started());
        // The kill waits for the writer's first banked game, so every round
        // moves on however slowly the machine (or an emulator) runs it.
        int lastBanked = 0;
        ASSERT_TRUE(writer.waitForReport(lastBanked)) << "the writer banked nothing";
        std::uniform_int_distribution<int> wait(0, 40);
        usleep(static_cast<useconds_t>(wait(rng) * 1000));
        int status = 0;
        ASSERT_TRUE(writer.kill(lastBanked, &status)) << "writer ended by itself, status " << status;
        ++kills;

        eng::KeyValueStore s;
        std::string aside;
        ASSERT_TRUE(s.open(path, &aside));
        ASSERT_TRUE(aside.empty()) << "the store was unreadable after a kill";
        const int count = s.getIntegerForKey("AmountOfGameOvers");
        // Every game reported banked is there; at most one more, whole.
        ASSERT_GE(count, lastBanked + 1) << "round " << round;
        ASSERT_LE(count, lastBanked + 2) << "round " << round;
        const Books books = BooksAfter(count);
        ASSERT_EQ(s.getIntegerForKey("TotalScore"), books.total[0]) << "round " << round << ", " << count << " games";
        ASSERT_EQ(s.getIntegerForKey("TotalScoreExtreme"), books.total[1]) << "round " << round;
        ASSERT_EQ(s.getIntegerForKey("TopNormalScore"), books.best[0]) << "round " << round;
        ASSERT_EQ(s.getIntegerForKey("TopExtremeScore"), books.best[1]) << "round " << round;
        lastCount = count;
    }
    RecordProperty("kills", kills);
    RecordProperty("games", lastCount);
    EXPECT_GE(lastCount, 40);  // at least one game banked in every round
}
