// The runner around the real game: the asset check before anything opens,
// and headless runs that skip the pixels of frames nobody looks at.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "app/Options.h"
#include "autoplay/Install.h"
#include "autoplay/ScreenTaps.h"
#include "dialog/MenuScene.h"
#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/Paddle.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/sdl/Application.h"
#include "progress/Keys.h"
#include "tools/AssetNames.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

eng::RunOptions HeadlessOptions(const std::string& storePath, const std::string& assetDir, long frames) {
    eng::RunOptions o;
    o.device = {"small", 320, 480, 160};
    o.headless = true;
    o.frames = frames;
    o.storePath = storePath;
    o.assetDir = assetDir;
    return o;
}

// The exit status of a run of the game, and what it said on standard error.
int RunGame(const eng::RunOptions& options, std::string& said) {
    eng::Engine engine;  // each run in a fresh one, as the game's main makes it
    eng::Application& runner = eng::Application::instance();
    runner.missingAssets = MissingAssets;
    AppDelegate app;
    testing::internal::CaptureStderr();
    const int status = runner.run(app, options);
    said = testing::internal::GetCapturedStderr();
    runner.missingAssets = nullptr;
    return status;
}

// A headless run's options from the runner's command line, as the entry reads
// them: the small profile, the store and the assets given, then `words`.
AppOptions Parsed(const std::string& storePath, long frames, std::vector<std::string> words) {
    std::vector<std::string> line = {"fourwalls", "--headless", "--profile", "small",
                                     "--store",   storePath,    "--assets",  FW_ASSET_DIR};
    if (frames >= 0) line.insert(line.end(), {"--frames", std::to_string(frames)});
    line.insert(line.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : line) argv.push_back(w.data());
    AppOptions options;
    int exitCode = 0;
    EXPECT_TRUE(AppOptionTable(options).parse(static_cast<int>(argv.size()), argv.data(), exitCode));
    return options;
}

// The same with the player in code installed.
int RunAutoplayed(const AppOptions& options, std::string& said) {
    eng::Engine engine;  // each run in a fresh one, as the game's main makes it
    eng::Application& runner = eng::Application::instance();
    if (!autoplay::install(runner, options.autoplay)) {
        said = "the player in code refused the options";
        return -1;
    }
    AppDelegate app(options.game);
    testing::internal::CaptureStderr();
    const int status = runner.run(app, options.run);
    said = testing::internal::GetCapturedStderr();
    runner.afterFrame = nullptr;
    return status;
}

// Every stored key with its type and value, in key order.
std::string StoreContents(const std::string& path) {
    sqlite3* db = nullptr;
    std::ostringstream out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM keyvalue ORDER BY key", -1, &q, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(q) == SQLITE_ROW)
                out << sqlite3_column_text(q, 0) << ' ' << sqlite3_column_text(q, 1) << ' ' << sqlite3_column_text(q, 2)
                    << '\n';
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return out.str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RunnerStart, AFolderWithOnePictureMissingNamesExactlyThatPicture) {
    fwtest::TempDir temp("assets");
    const fs::path assets = temp.path() / "assets";
    fs::copy(FW_ASSET_DIR, assets, fs::copy_options::recursive);
    fs::remove(assets / "Restart_Selected2x.png");

    EXPECT_EQ(MissingAssets({assets.string()}), std::vector<std::string>{"Restart_Selected2x.png"});
    // Found in a second folder, it is not missing.
    EXPECT_TRUE(MissingAssets({assets.string(), FW_ASSET_DIR}).empty());

    std::string said;
    EXPECT_EQ(RunGame(HeadlessOptions(temp.file("store.db"), assets.string(), 5), said), 2);
    EXPECT_NE(said.find("lack 1 file the game needs: Restart_Selected2x.png\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // one message
    EXPECT_FALSE(fs::exists(temp.file("store.db")));                   // nothing was started

    // A sound, a font and a shape file count as much as a picture.
    fs::remove(assets / "boom.wav");
    fs::remove(assets / "fonts" / "arial.ttf");
    fs::remove(assets / "shapedefs2.plist");
    EXPECT_EQ(MissingAssets({assets.string()}),
              (std::vector<std::string>{"Restart_Selected2x.png", "boom.wav", "fonts/arial.ttf", "shapedefs2.plist"}));
}

// A package for one screen size class: that class's pictures (the dialog's
// background among them, the picked ones left out) and the sounds in either
// form are all it needs.
TEST(RunnerStart, AScreenPackageNeedsOnlyItsOwnPicturesAndSoundsInEitherForm) {
    fwtest::TempDir temp("package");
    const fs::path normal = temp.path() / "normal";
    fs::copy(FW_ASSET_DIR, normal, fs::copy_options::recursive);
    for (const auto& picture : fw::assets::pictureFiles())
        if (!fw::assets::drawnOnScreen(picture, SCREEN_NORMAL) || fw::assets::pickedBackground(picture))
            fs::remove(normal / picture.file);
    fs::rename(normal / "boom.wav", normal / "boom.mp3");

    EXPECT_TRUE(MissingScreenAssets({normal.string()}, SCREEN_NORMAL).empty());
    EXPECT_FALSE(fs::exists(normal / "bg4.png"));
    EXPECT_FALSE(fs::exists(normal / "Play_Default2x.png"));
    EXPECT_FALSE(fs::exists(normal / "Play_Default2s.png"));
    // The selector's paddles are one size up; the large class needs its own set.
    EXPECT_TRUE(fs::exists(normal / "Wood_Paddle2x.png"));
    const auto forLarge = MissingScreenAssets({normal.string()}, SCREEN_LARGE);
    EXPECT_NE(std::find(forLarge.begin(), forLarge.end(), "Play_Default2x.png"), forLarge.end());
    EXPECT_NE(std::find(forLarge.begin(), forLarge.end(), "bg32x.png"), forLarge.end());
    EXPECT_EQ(std::find(forLarge.begin(), forLarge.end(), "bg42x.png"), forLarge.end());
    // The whole check still wants every variant.
    EXPECT_FALSE(MissingAssets({normal.string()}).empty());

    struct Case {
        const char* removed;
        const char* missing;
    };
    for (const Case& c : {Case{"bg3.png", "bg3.png"}, Case{"boom.mp3", "boom.wav"},
                          Case{"fonts/Courier New.ttf", "fonts/Courier New.ttf"}}) {
        fs::copy_file(normal / c.removed, temp.file("kept"), fs::copy_options::overwrite_existing);
        fs::remove(normal / c.removed);
        EXPECT_EQ(MissingScreenAssets({normal.string()}, SCREEN_NORMAL), std::vector<std::string>{c.missing})
            << c.removed;
        fs::copy_file(temp.file("kept"), normal / c.removed);
    }
}

TEST(RunnerStart, AMissingAssetFolderStopsTheRunWithOneLine) {
    fwtest::TempDir temp("noassets");
    std::string said;
    EXPECT_EQ(RunGame(HeadlessOptions(temp.file("store.db"), temp.file("nowhere"), 5), said), 2);
    EXPECT_EQ(said, "fourwalls: no asset folder at " + temp.file("nowhere") + " (--assets DIR names one)\n");
}

// The ad configuration is read with the run's asset folders in place: a page
// among them is taken, one only beside the configuration is refused.
TEST(RunnerStart, TheAdConfigurationsPrivacyPageIsLookedUpInTheRunsAssets) {
    fwtest::TempDir temp("adconfig");
    std::ofstream(temp.file("README.md")) << "not a page of the game";
    const struct {
        const char* page;
        bool refused;
    } cases[] = {{"privacy.html", false}, {"README.md", true}};
    for (const auto& c : cases) {
        std::ofstream(temp.file("ads.conf")) << "privacy_page = " << c.page << "\n";
        eng::RunOptions o = HeadlessOptions(temp.file(std::string(c.page) + ".db"), FW_ASSET_DIR, 2);
        o.adConfig = temp.file("ads.conf");
        std::string said;
        EXPECT_EQ(RunGame(o, said), 0) << said;
        EXPECT_EQ(said.find("privacy_page") != std::string::npos, c.refused) << c.page << ": " << said;
    }
}

// The same autoplayed run, once rasterising only what it must (nothing here)
// and once drawing every frame's pixels, leaves the same store and the same
// positions: skipping the pixel work changes nothing the game keeps. Each run
// in a fresh process, as the runner is used.
TEST(RunnerStart, SkippingThePixelsOfUnseenFramesChangesNothingElse) {
    fwtest::TempDir temp("skip");
    constexpr long kFrames = 700;
    std::string stores[2], positions[2];
    for (int run = 0; run < 2; ++run) {
        const std::string store = temp.file("store" + std::to_string(run) + ".db");
        const std::string where = temp.file("positions" + std::to_string(run) + ".txt");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::Engine engine;
            // Short games, so the run banks several game overs.
            AppOptions o = Parsed(store, kFrames, {"--autoplay", "--max-bounces", "2", "--seed", "3"});
            o.run.skipUnseenFrames = run == 0;
            eng::Application& runner = eng::Application::instance();
            if (!autoplay::install(runner, o.autoplay)) _exit(3);
            auto player = runner.afterFrame;
            runner.afterFrame = [&, player](unsigned long frame) {
                player(frame);
                if (frame != static_cast<unsigned long>(kFrames)) return;
                Game* game = GameData::Instance()->getGamePointer();
                std::ofstream out(where);
                if (!game) return;
                for (b2Body* body : {game->GetBallObject()->getBody(), game->GetPaddle()->getBody()}) {
                    const b2Vec2 p = body->GetPosition();
                    out << p.x << ' ' << p.y << ' ' << body->GetAngle() << '\n';
                }
                out << "score " << game->GetScore() << " over " << game->getGameOver() << '\n';
            };
            AppDelegate app(o.game);
            _exit(runner.run(app, o.run));
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        stores[run] = StoreContents(store);
        positions[run] = ReadFile(where);
    }
    ASSERT_NE(stores[0].find("TotalScore"), std::string::npos) << stores[0];  // games were banked
    EXPECT_EQ(stores[0], stores[1]);
    ASSERT_FALSE(positions[0].empty());
    EXPECT_EQ(positions[0], positions[1]);
}

// The autoplay player goes through the real screens: it answers the consent
// prompt by a button, presses Play, Restart, Back and the unlock screen's
// button, closes every interstitial, and the run ends after its games.
TEST(RunnerStart, AutoplayPlaysThroughTheScreensByTheirButtons) {
    fwtest::TempDir temp("screens");
    const std::string report = temp.file("report.txt");
    const AppOptions o =
        Parsed(temp.file("store.db"), -1,
               {"--autoplay", "--games", "11", "--max-bounces", "2", "--report", report, "--seed", "5"});
    std::string said;
    ASSERT_EQ(RunAutoplayed(o, said), 0) << said;

    const std::string text = ReadFile(report);
    EXPECT_NE(text.find("normal: 11 games"), std::string::npos) << text;
    long dialogs = 0, ads = 0, play = 0, extreme = 0, restart = 0, back = 0, unlocks = 0, classic = 0;
    const size_t at = text.find("screens: ");
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + at,
                          "screens: %ld dialogs answered, %ld interstitials closed; pressed Play %ld, Extreme %ld, "
                          "Restart %ld, Back %ld, unlock screen %ld, Classic %ld",
                          &dialogs, &ads, &play, &extreme, &restart, &back, &unlocks, &classic),
              8)
        << text;
    EXPECT_GE(dialogs, 1);  // the consent prompt, at least
    // An interstitial at a game over when one is ready (3 s after the last show).
    EXPECT_GE(ads, 1);
    EXPECT_LE(ads, 11);
    EXPECT_EQ(play + restart, 11);
    EXPECT_EQ(extreme, 0);
    EXPECT_GE(restart, 1);
    EXPECT_GE(back, 2);     // to the title, and out of the unlock screen
    EXPECT_EQ(unlocks, 1);  // visited at the tenth game

    // The consent was answered by its Yes button: the store keeps the answer.
    EXPECT_NE(StoreContents(temp.file("store.db")).find("FirstGDPRPrompt i 1\n"), std::string::npos)
        << StoreContents(temp.file("store.db"));
}

// On request the player presses the title's Classic button and plays classic
// mode's games, restarting each by the double tap a person makes.
TEST(RunnerStart, AutoplayPlaysClassicModeFromTheTitle) {
    fwtest::TempDir temp("classic");
    const std::string report = temp.file("report.txt");
    // Seeded: classic mode's draws come from the clock, which a seed replaces by the frame count.
    const AppOptions o = Parsed(temp.file("store.db"), -1,
                                {"--autoplay", "--autoplay-mode", "classic", "--games", "3", "--max-bounces", "3",
                                 "--report", report, "--seed", "4"});
    std::string said;
    ASSERT_EQ(RunAutoplayed(o, said), 0) << said;
    const std::string text = ReadFile(report);
    // Each game reached the cap; a point or two more may come while the ball falls.
    const size_t at = text.find("classic: ");
    ASSERT_NE(at, std::string::npos) << text;
    int games = 0, least = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "classic: %d games, points min %d,", &games, &least), 2) << text;
    EXPECT_EQ(games, 3) << text;
    EXPECT_GE(least, 3) << text;
    EXPECT_NE(text.find("Restart 2, Back 0, unlock screen 0, Classic 1; bought 0 "), std::string::npos) << text;
}

namespace {

// What the player owns, as stored.
struct Holdings {
    long total[2] = {0, 0};  // normal, extreme bounces
    long levels = 0;         // the four upgrades' levels, added up
    long unlocked = 0;       // ball and paddle flags set
    static Holdings Now() {
        Holdings h;
        h.total[0] = progress::Get(progress::TotalScore);
        h.total[1] = progress::Get(progress::TotalScoreExtreme);
        for (const progress::IntKey* key :
             {&progress::PaddleUnlockLevel, &progress::BallColorFreqUnlockLevel,
              &progress::WallsShrinkingSpeedUnlockLevel, &progress::DisadvantageLessOftenUnlockLevel})
            h.levels += progress::Get(*key);
        for (const progress::BoolKey& flag : progress::BallUnlockKeys) h.unlocked += progress::Get(flag);
        for (const progress::BoolKey& flag : progress::BarUnlockKeys) h.unlocked += progress::Get(flag);
        return h;
    }
};

}  // namespace

// A returning player with bounces to spend: at the tenth game the player in
// code opens the unlock screen and buys what the totals afford, by taps on the
// upgrade buttons and the skins (scrolling the rows to reach them) and Yes in
// each question. Watched from outside, every question it said Yes to charged
// exactly the price it named, from the currency it named, and raised one level
// or one unlock; the report counts those purchases.
TEST(RunnerStart, AutoplayBuysWhatItCanAffordOnTheUnlockScreen) {
    fwtest::TempDir temp("shop");
    const std::string store = temp.file("store.db");
    {
        eng::KeyValueStore kv;
        ASSERT_TRUE(kv.open(store));
        kv.setIntegerForKey("TotalScore", 1000);
        kv.setIntegerForKey("TotalScoreExtreme", 1200);
        kv.close();
    }
    const std::string report = temp.file("report.txt");
    const AppOptions o =
        Parsed(store, -1, {"--autoplay", "--games", "11", "--max-bounces", "2", "--report", report, "--seed", "5"});
    eng::Engine engine;  // the run's, and then the one the store is read back in
    eng::Application& runner = eng::Application::instance();
    ASSERT_TRUE(autoplay::install(runner, o.autoplay));

    struct Question {
        std::string text;
        Holdings before;
    };
    std::optional<Question> open;
    long charged[2] = {0, 0}, purchases = 0, levelsBought = 0, unlocksBought = 0;
    std::vector<std::string> problems;
    auto player = runner.afterFrame;
    runner.afterFrame = [&, player](unsigned long frame) {
        MenuScene* dialog = autoplay::RunningDialog();
        const int code = progress::Get(progress::WhatToUnlock);
        const bool purchase = dialog && code >= MenuScene::BallPurchaseRequest && code <= 21 && dialog->GetYesMenu() &&
                              dialog->GetYesMenu()->isVisible();
        if (purchase && !open && dialog->GetMainLabel())
            open = Question{dialog->GetMainLabel()->getString(), Holdings::Now()};
        if (!dialog && open) {
            // The question is answered: either nothing changed, or one item
            // was bought at the price and in the currency it named.
            const Holdings now = Holdings::Now();
            const std::string& q = open->text;
            const size_t digit = q.find_first_of("0123456789");
            const long price = digit == std::string::npos ? -1 : std::stol(q.substr(digit));
            const int currency = q.find("xtreme") != std::string::npos ? 1 : 0;
            const long rose = (now.levels - open->before.levels) + (now.unlocked - open->before.unlocked);
            if (rose != 0 || now.total[0] != open->before.total[0] || now.total[1] != open->before.total[1]) {
                ++purchases;
                charged[currency] += price;
                levelsBought += now.levels - open->before.levels;
                unlocksBought += now.unlocked - open->before.unlocked;
                if (rose != 1) problems.push_back("rose by " + std::to_string(rose) + " after: " + q);
                if (now.total[currency] != open->before.total[currency] - price)
                    problems.push_back("charged " + std::to_string(open->before.total[currency] - now.total[currency]) +
                                       " for: " + q);
                if (now.total[1 - currency] != open->before.total[1 - currency])
                    problems.push_back("the other total changed after: " + q);
            }
            open.reset();
        }
        player(frame);
    };
    AppDelegate app(o.game);
    testing::internal::CaptureStderr();
    const int status = runner.run(app, o.run);
    const std::string said = testing::internal::GetCapturedStderr();
    runner.afterFrame = nullptr;
    ASSERT_EQ(status, 0) << said;
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);

    const std::string text = ReadFile(report);
    long bought = -1, spent[2] = {-1, -1};
    const size_t at = text.find("; bought ");
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "; bought %ld (%ld bounces and %ld extreme bounces spent)", &bought,
                          &spent[0], &spent[1]),
              3)
        << text;
    EXPECT_EQ(bought, purchases) << text;
    EXPECT_EQ(spent[0], charged[0]) << text;
    EXPECT_EQ(spent[1], charged[1]) << text;
    // 1000 normal bounces and a few banked: a level of each upgrade and a
    // ball; 1200 extreme: balls from 200 to 400, not yet a paddle (500).
    EXPECT_GE(levelsBought, 4) << text;
    EXPECT_GE(unlocksBought, 2) << text;
    EXPECT_GE(charged[0], 800) << text;
    EXPECT_GE(charged[1], 500) << text;
    const Holdings end = [&] {
        auto& kv = eng::KeyValueStore::instance();
        kv.open(store);
        const Holdings h = Holdings::Now();
        kv.close();
        return h;
    }();
    // What is left buys nothing more: 200 is the cheapest normal item, 400
    // the cheapest extreme one still for sale.
    EXPECT_LT(end.total[0], 200) << text;
    EXPECT_LT(end.total[1], 400) << text;
}

// A run that ends before its games, by its last frame or by a signal, still
// writes the report, with the games finished so far.
TEST(RunnerStart, TheReportIsWrittenWhenTheRunEndsBeforeItsGames) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "--frames");
        eng::Engine engine;  // each run in a fresh one
        fwtest::TempDir temp("early");
        const std::string report = temp.file("report.txt");
        const AppOptions o =
            Parsed(temp.file("store.db"), bySignal ? -1 : 900,
                   {"--autoplay", "--games", "100", "--max-bounces", "2", "--report", report, "--seed", "5"});
        eng::Application& runner = eng::Application::instance();
        ASSERT_TRUE(autoplay::install(runner, o.autoplay));
        if (bySignal) {
            auto player = runner.afterFrame;
            runner.afterFrame = [player](unsigned long frame) {
                player(frame);
                if (frame == 900) std::raise(SIGTERM);
            };
        }
        AppDelegate app(o.game);
        testing::internal::CaptureStderr();
        const int status = runner.run(app, o.run);
        const std::string said = testing::internal::GetCapturedStderr();
        runner.afterFrame = nullptr;
        EXPECT_EQ(status, bySignal ? 128 + SIGTERM : 0) << said;

        const std::string text = ReadFile(report);
        int finished = 0, of = 0;
        const size_t at = text.find("the run ended after ");
        ASSERT_NE(at, std::string::npos) << text;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "the run ended after %d finished games of %d", &finished, &of), 2)
            << text;
        EXPECT_EQ(of, 100);
        EXPECT_GE(finished, 2) << text;
        EXPECT_LT(finished, 100) << text;
        // The distribution covers exactly those games, each listed above it.
        EXPECT_NE(text.find("normal: " + std::to_string(finished) + " games"), std::string::npos) << text;
        EXPECT_NE(text.find("game " + std::to_string(finished - 1) + " (normal"), std::string::npos) << text;
        EXPECT_EQ(text.find("game " + std::to_string(finished) + " (normal"), std::string::npos) << text;
        EXPECT_NE(text.find("screens: "), std::string::npos) << text;
    }
}
