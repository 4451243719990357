// Purchases killed at any moment: a writer process banks games and buys items
// one after another on a store file and is killed at a random point, often
// inside a commit. After every kill the bounces spent match the items unlocked,
// to the bounce, and nothing unlocked before is locked again.
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "progress/Purchases.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int SeedNormal = 6000;
constexpr int SeedExtreme = 6000;

// Prices as the player sees them: balls 3 to 11 at 200 normal bounces, 12 at
// 200 extreme, 13 at 350, 14 to 20 at 400; paddles at 500; levels at 200.
int BallPrice(int i) { return i < 13 ? 200 : i == 13 ? 350 : 400; }
bool BallExtreme(int i) { return i >= 12; }
constexpr int BarPrice = 500;
constexpr int LevelPrice = 200;
constexpr int ItemCount = 18 + 4 + (2 + 5 + 3 + 10);  // balls, paddles, upgrade levels

const progress::IntKey* const Levels[] = {&progress::PaddleUnlockLevel, &progress::BallColorFreqUnlockLevel,
                                          &progress::WallsShrinkingSpeedUnlockLevel,
                                          &progress::DisadvantageLessOftenUnlockLevel};

// The n-th game (from 0) the writer banks.
bool ExtremeGame(int n) { return n % 2 == 1; }
int ScoreOfGame(int n) { return (n * 5) % 17; }

// What the writer owns, as read from a store.
struct Owned {
    std::vector<bool> balls = std::vector<bool>(21, false);
    std::vector<bool> bars = std::vector<bool>(5, false);
    int levels[4] = {0, 0, 0, 0};
    long long spent[2] = {0, 0};
    int ballsBought = 0;
    int items = 0;
};

Owned Read(eng::KeyValueStore& s) {
    Owned o;
    for (int i = 3; i <= 20; ++i) {
        o.balls[i] = s.getBoolForKey(std::string(progress::BallUnlockKeys[i - 3].name));
        if (o.balls[i]) {
            o.spent[BallExtreme(i) ? 1 : 0] += BallPrice(i);
            ++o.ballsBought;
            ++o.items;
        }
    }
    for (int i = 1; i <= 4; ++i) {
        o.bars[i] = s.getBoolForKey(std::string(progress::BarUnlockKeys[i - 1].name));
        if (o.bars[i]) {
            o.spent[1] += BarPrice;
            ++o.items;
        }
    }
    for (int u = 0; u < 4; ++u) {
        o.levels[u] = s.getIntegerForKey(std::string(Levels[u]->name));
        o.spent[0] += static_cast<long long>(o.levels[u]) * LevelPrice;
        o.items += o.levels[u];
    }
    return o;
}

// The writer's next purchase: the first item it does not own yet, balls, then
// paddles, then upgrade levels. False once it owns everything.
bool BuyNext() {
    for (int i = 3; i <= 20; ++i) {
        const progress::BoolKey& flag = progress::BallUnlockKeys[i - 3];
        if (!progress::Get(flag))
            return purchases::BuyBall(i, BallPrice(i), flag).outcome == purchases::Outcome::Bought;
    }
    for (int i = 1; i <= 4; ++i)
        if (!progress::Get(progress::BarUnlockKeys[i - 1]))
            return purchases::BuyBar(i, BarPrice).outcome == purchases::Outcome::Bought;
    for (const progress::IntKey* level : Levels) {
        const int k = progress::Get(*level);
        if (k < level->max)
            return purchases::BuyUpgradeLevel(*level, k + 1, LevelPrice).outcome == purchases::Outcome::Bought;
    }
    return false;
}

[[noreturn]] void Writer(const std::string& path, const fwtest::KilledWriter::Report& report) {
    eng::Engine engine;  // the writer process's own, never taken down: it is killed
    auto& store = engine.store();
    if (!store.open(path)) _exit(2);
    for (int n = progress::Get(progress::AmountOfGameOvers);; ++n) {
        Game::BankFinishedGame(ExtremeGame(n), ScoreOfGame(n));
        BuyNext();
        report(n);
    }
}

}  // namespace

namespace {

// One writer on `path`, killed at a random moment after its first reported step.
void RunAndKill(const std::string& path, std::mt19937& rng) {
    fwtest::KilledWriter writer([&](const fwtest::KilledWriter::Report& report) { Writer(path, report); });
    ASSERT_TRUE(writer.started());
    // The random wait starts at the writer's first reported step, so every
    // kill lands among purchases however slowly the machine runs it.
    int last = 0;
    ASSERT_TRUE(writer.waitForReport(last)) << "the writer did nothing";
    std::uniform_int_distribution<int> wait(0, 25);
    usleep(static_cast<useconds_t>(wait(rng) * 1000));
    int status = 0;
    ASSERT_TRUE(writer.kill(last, &status)) << "writer ended by itself, status " << status;
}

}  // namespace

// Each round starts a fresh store, kills one writer, then a second one that
// goes on from what the first left.
TEST(PurchaseKill, SpentBouncesAlwaysMatchTheItemsUnlocked) {
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int kills = 0, purchases = 0, midway = 0;
    for (int round = 0; round < 20; ++round) {
        const fwtest::TempDir temp("purchase-kill");
        const std::string path = temp.file("progress.db");
        {
            eng::KeyValueStore seed;
            ASSERT_TRUE(seed.open(path));
            seed.setIntegerForKey("TotalScore", SeedNormal);
            seed.setIntegerForKey("TotalScoreExtreme", SeedExtreme);
            ASSERT_TRUE(seed.flush());
        }
        Owned before;
        for (int writer = 0; writer < 2; ++writer) {
            RunAndKill(path, rng);
            if (HasFatalFailure()) return;
            ++kills;

            eng::KeyValueStore s;
            std::string aside;
            ASSERT_TRUE(s.open(path, &aside));
            ASSERT_TRUE(aside.empty()) << "the store was unreadable after a kill";
            const int games = s.getIntegerForKey("AmountOfGameOvers");
            long long banked[2] = {0, 0};
            for (int n = 0; n < games; ++n) banked[ExtremeGame(n) ? 1 : 0] += ScoreOfGame(n);
            const Owned now = Read(s);
            const std::string where = "round " + std::to_string(round) + ", writer " + std::to_string(writer);
            ASSERT_EQ(s.getIntegerForKey("TotalScore"), SeedNormal + banked[0] - now.spent[0]) << where;
            ASSERT_EQ(s.getIntegerForKey("TotalScoreExtreme"), SeedExtreme + banked[1] - now.spent[1]) << where;
            ASSERT_EQ(s.getIntegerForKey("AmountOfBallsUnlocked"), now.ballsBought) << where;
            for (int i = 3; i <= 20; ++i) ASSERT_TRUE(now.balls[i] || !before.balls[i]) << where << ": ball " << i;
            for (int i = 1; i <= 4; ++i) ASSERT_TRUE(now.bars[i] || !before.bars[i]) << where << ": paddle " << i;
            for (int u = 0; u < 4; ++u) ASSERT_GE(now.levels[u], before.levels[u]) << where << ": upgrade " << u;
            // The first reported step bought something, unless everything was bought already.
            if (before.items < ItemCount) {
                ASSERT_GT(now.items, before.items) << where << ": a reported purchase was lost";
            }
            if (now.items < ItemCount) ++midway;
            before = now;
        }
        purchases += before.items;
    }
    RecordProperty("kills", kills);
    RecordProperty("purchases", purchases);
    RecordProperty("killed before the last item", midway);
}
