// The soak: many seeded autoplayed games in both modes, back to back in one
// process, played through the real screens (the menus installed, dialogs and
// interstitials answered by taps), with the stored progress and the process's
// resources checked after every game. Every few games the player opens the
// unlock screen and buys what the totals afford, by taps on the real buttons
// and Yes in each question. The soak watches each purchase question from
// outside: what it charged must be the price it named, in the currency it
// named, for exactly one level or unlock. After every game the stored totals
// must be what was banked minus what was spent, nothing unlocked may lock
// again, no upgrade level may fall, and scenes, nodes, bodies, textures and
// memory must stay within what the warm-up needed. Then, with --classic-games,
// the player goes back to the title and plays classic mode's games. Exits 1 at
// the first broken invariant, naming it. The last line gives the peak resident
// memory of the whole run and the frame where resident memory was highest.
//
//   fw_soak [--games N | --minutes M] [--profile phone] [--seed 1] [--render-every 300]
//           [--unlocks-every 3] [--classic-games 0] [--store NEW_PATH] [--assets DIR]
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "harness/HeadlessGame.h"
#include "autoplay/ScreenTaps.h"
#include "autoplay/Session.h"
#include "dialog/MenuScene.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "menus/MenuManager.h"
#include "platform/Ads.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Texture.h"
#include "platform/sdl/OptionTable.h"
#include "progress/Keys.h"
#include "tests/support/TempDir.h"

namespace {

// AddressSanitizer keeps freed blocks in a quarantine of its own (up to 256 MB),
// so resident memory says nothing about the game there; LeakSanitizer checks
// for leaks at exit instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeaningful = false;
#else
constexpr bool kResidentMemoryMeaningful = true;
#endif

// What must not grow from game to game.
struct Resources {
    long scenes = 0, bodies = 0, fixtures = 0, nodes = 0, textures = 0, residentKb = 0;
};

long CountNodes(const eng::Node& node) {
    long n = 1;
    for (const auto& child : node.getChildren()) n += CountNodes(*child);
    return n;
}

// A figure of /proc/self/status, in kB: VmRSS now, VmHWM the peak so far.
long StatusKb(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == name) {
            long kb = 0;
            status >> kb;
            return kb;
        }
        std::getline(status, key);
    }
    return 0;
}
long ResidentKb() { return StatusKb("VmRSS:"); }

Resources Measure(Game& game) {
    Resources r;
    auto& director = eng::Director::instance();
    r.scenes = static_cast<long>(director.sceneCount());
    const b2World* world = game.getWorld();
    r.bodies = world->GetBodyCount();
    for (const b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++r.fixtures;
    if (const eng::Scene* scene = game.getScene()) r.nodes = CountNodes(*scene);
    r.textures = static_cast<long>(eng::TextureCache::instance().size());
    r.residentKb = ResidentKb();
    return r;
}

std::string Describe(const Resources& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "scenes %ld, bodies %ld, fixtures %ld, nodes %ld, textures %ld, resident %.1f MB",
                  r.scenes, r.bodies, r.fixtures, r.nodes, r.textures, r.residentKb / 1024.0);
    return buf;
}

// What the player owns, as stored.
constexpr std::array<const progress::IntKey*, 4> kUpgradeLevels{
    &progress::PaddleUnlockLevel, &progress::BallColorFreqUnlockLevel, &progress::WallsShrinkingSpeedUnlockLevel,
    &progress::DisadvantageLessOftenUnlockLevel};
struct Holdings {
    long long total[2] = {0, 0};  // normal, extreme bounces
    std::array<int, 4> levels{};
    std::vector<bool> unlocked;  // balls 3 to 20, then paddles 1 to 4
    static Holdings Now() {
        Holdings h;
        h.total[0] = progress::Get(progress::TotalScore);
        h.total[1] = progress::Get(progress::TotalScoreExtreme);
        for (size_t i = 0; i < kUpgradeLevels.size(); ++i) h.levels[i] = progress::Get(*kUpgradeLevels[i]);
        for (const progress::BoolKey& flag : progress::BallUnlockKeys) h.unlocked.push_back(progress::Get(flag));
        for (const progress::BoolKey& flag : progress::BarUnlockKeys) h.unlocked.push_back(progress::Get(flag));
        return h;
    }
    std::string Name(size_t unlock) const {
        const size_t balls = progress::BallUnlockKeys.size();
        return std::string(unlock < balls ? progress::BallUnlockKeys[unlock].name
                                          : progress::BarUnlockKeys[unlock - balls].name);
    }
};

// A purchase question as the player sees it: the price and currency it names.
struct Asked {
    long price = -1;
    int currency = 0;
};
Asked ReadQuestion(const std::string& text) {
    Asked a;
    const size_t digit = text.find_first_of("0123456789");
    if (digit != std::string::npos) a.price = std::atol(text.c_str() + digit);
    a.currency = text.find("xtreme") != std::string::npos ? 1 : 0;
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 40;
    double minutes = 0;
    std::string profile = "phone", storePath;
    unsigned seed = 1;
    int renderEvery = 300;
    int unlocksEvery = 3;
    int classicGames = 0;
    std::string assetDir = FW_ASSET_DIR;
    eng::OptionTable table;
    table.whole("--games", "N", "games to play (default 40)", games, 1);
    table.add({"--minutes", "M", "play for M minutes of wall time instead of a number of games", false, false,
               [&minutes](const std::string& v) -> std::string {
                   char* end = nullptr;
                   const double m = std::strtod(v.c_str(), &end);
                   if (v.empty() || *end != '\0' || !(m > 0) || m > 1e6)
                       return "--minutes wants a number of minutes above 0, not \"" + v + "\"";
                   minutes = m;
                   return {};
               }});
    table.text("--profile", "NAME", "the device profile (default phone)", profile);
    table.whole("--seed", "N", "game i is played with seed N + i (default 1)", seed);
    table.whole("--render-every", "N", "draw every Nth frame, 0 none (default 300)", renderEvery, 0);
    table.whole("--unlocks-every", "N", "open the unlock screen every Nth game (default 3)", unlocksEvery, 1);
    table.whole("--classic-games", "N", "then classic mode's games, entered from the title (default 0)", classicGames,
                0);
    table.text("--store", "NEW_PATH", "a store file that does not exist yet (default: a temporary one)", storePath);
    table.text("--assets", "DIR", "the asset folder (default: the build's)", assetDir);
    int exitCode = 0;
    if (!table.parse(argc, argv, exitCode)) return exitCode;
    const eng::DeviceProfile* device = harness::ProfileNamed(profile);
    if (!device) {
        std::fprintf(stderr, "fw_soak: unknown profile %s\n", profile.c_str());
        return 2;
    }
    // A real store file, so every flush goes through SQLite as in play. The
    // checks start from an empty store: a named file must not exist yet.
    std::optional<fwtest::TempDir> ownStore;  // removed with its files however the soak ends
    if (storePath.empty()) {
        ownStore.emplace("soak");
        storePath = ownStore->file("progress.db");
    } else if (std::error_code ec; std::filesystem::exists(storePath, ec)) {
        std::fprintf(stderr, "fw_soak: %s exists; the soak starts from an empty store, so name a new file\n",
                     storePath.c_str());
        return 2;
    }

    harness::HeadlessOptions options;
    options.device = *device;
    options.seed = seed;
    options.assetDir = assetDir;
    options.storePath = storePath;
    options.debugLines = false;  // only the tool's own lines
    int status = 0;
    int latePoints = 0;
    {
        harness::HeadlessGame headless(options);
        // As the application entry does: the menus are the game's hooks.
        GameHooks::Install(MenuManager::Instance());
        Game& game = headless.CreateGame();
        autoplay::SessionOptions sessionOptions;
        sessionOptions.games = minutes > 0 ? 0 : games;
        sessionOptions.seed = seed;
        sessionOptions.mode = autoplay::Mode::Alternate;
        sessionOptions.unlocksEvery = unlocksEvery;
        sessionOptions.pauseEvery = 1;  // a pause in every game long enough for one
        autoplay::Session session(game, sessionOptions);

        auto& store = eng::KeyValueStore::instance();
        long long banked[2] = {0, 0}, spent[2] = {0, 0};
        int best[2] = {0, 0}, gameOvers = 0;
        long purchases = 0, questions = 0, dialogsSeen = 0;
        Holdings owned = Holdings::Now();  // the most ever held: nothing may fall below it
        // Warm-up: both modes, a visit to the unlock screen with its questions,
        // interstitials; every picture and node it needs has been made by then.
        const int warmGames = std::max(8, 2 * unlocksEvery + 2);
        // Figures are also kept at game 100 (or half way in a shorter soak).
        const int checkpoint = games > 0 && minutes <= 0 ? std::min(100, std::max(warmGames, games / 2)) : 100;
        Resources warmMax, start, atCheckpoint;
        bool checkpointTaken = false;
        long frames = 0;
        std::string failure;
        auto fail = [&](const std::string& when, const std::string& what) {
            if (failure.empty()) failure = when + ": " + what;
        };
        // Nothing once unlocked locks again; no level falls.
        auto checkHoldings = [&](const std::string& when, const Holdings& now) {
            for (size_t i = 0; i < now.unlocked.size(); ++i) {
                if (owned.unlocked[i] && !now.unlocked[i]) fail(when, now.Name(i) + " locked again");
                owned.unlocked[i] = owned.unlocked[i] || now.unlocked[i];
            }
            for (size_t i = 0; i < now.levels.size(); ++i) {
                if (now.levels[i] < owned.levels[i])
                    fail(when, std::string(kUpgradeLevels[i]->name) + " fell from " + std::to_string(owned.levels[i]) +
                                   " to " + std::to_string(now.levels[i]));
                owned.levels[i] = std::max(owned.levels[i], now.levels[i]);
            }
        };

        // A purchase question from the frame it shows until it is answered.
        struct Question {
            std::string text;
            Holdings before;
        };
        std::optional<Question> open;
        bool dialogShown = false;
        auto watchDialogs = [&] {
            MenuScene* dialog = autoplay::RunningDialog();
            if (dialog && !dialogShown) ++dialogsSeen;
            dialogShown = dialog != nullptr;
            const int code = progress::Get(progress::WhatToUnlock);
            constexpr int kLastUpgradeRequest = 21;
            // The pause screen keeps the last code but shows no Yes: no question.
            if (dialog && !open && code >= MenuScene::BallPurchaseRequest && code <= kLastUpgradeRequest &&
                dialog->GetMainLabel() && dialog->GetYesMenu() && dialog->GetYesMenu()->isVisible()) {
                open = Question{dialog->GetMainLabel()->getString(), Holdings::Now()};
                ++questions;
            }
            if (dialog || !open) return;
            const Holdings now = Holdings::Now();
            const Holdings& before = open->before;
            const std::string when = "after the question \"" + open->text + "\"";
            int rose = 0;
            for (size_t i = 0; i < now.levels.size(); ++i) rose += now.levels[i] - before.levels[i];
            for (size_t i = 0; i < now.unlocked.size(); ++i) rose += int(now.unlocked[i]) - int(before.unlocked[i]);
            const bool charged = now.total[0] != before.total[0] || now.total[1] != before.total[1];
            if (rose != 0 || charged) {
                const Asked asked = ReadQuestion(open->text);
                const int c = asked.currency;
                if (rose != 1) fail(when, "levels and unlocks rose by " + std::to_string(rose) + ", not 1");
                if (now.total[c] != before.total[c] - asked.price)
                    fail(when, "the total fell by " + std::to_string(before.total[c] - now.total[c]) + ", not " +
                                   std::to_string(asked.price));
                if (now.total[1 - c] != before.total[1 - c]) fail(when, "the other total changed");
                spent[c] += asked.price;
                ++purchases;
            }
            checkHoldings(when, now);
            open.reset();
        };

        session.onGameOver = [&](const autoplay::GameResult& r) {
            const int mode = r.extreme ? 1 : 0;
            const int bankedNow = game.GetBankedScore();
            latePoints += r.score - bankedNow;
            banked[mode] += bankedNow;
            best[mode] = std::max(best[mode], bankedNow);
            ++gameOvers;
            const std::string when = "game " + std::to_string(r.index);
            auto check = [&](const char* what, long long stored, long long want) {
                if (stored != want)
                    fail(when,
                         std::string(what) + " is " + std::to_string(stored) + ", expected " + std::to_string(want));
            };
            check("TotalScore (banked minus spent)", store.getIntegerForKey("TotalScore"), banked[0] - spent[0]);
            check("TotalScoreExtreme (banked minus spent)", store.getIntegerForKey("TotalScoreExtreme"),
                  banked[1] - spent[1]);
            check("TopNormalScore", store.getIntegerForKey("TopNormalScore"), best[0]);
            check("TopExtremeScore", store.getIntegerForKey("TopExtremeScore"), best[1]);
            check("AmountOfGameOvers", store.getIntegerForKey("AmountOfGameOvers"), gameOvers);
            checkHoldings(when, Holdings::Now());

            const Resources now = Measure(game);
            if (r.index + 1 == checkpoint) {
                atCheckpoint = now;
                checkpointTaken = true;
            }
            if (r.index < warmGames) {
                warmMax.scenes = std::max(warmMax.scenes, now.scenes);
                warmMax.bodies = std::max(warmMax.bodies, now.bodies);
                warmMax.fixtures = std::max(warmMax.fixtures, now.fixtures);
                warmMax.nodes = std::max(warmMax.nodes, now.nodes);
                warmMax.textures = std::max(warmMax.textures, now.textures);
                warmMax.residentKb = std::max(warmMax.residentKb, now.residentKb);
                return;
            }
            auto atMost = [&](const char* what, long value, long limit) {
                if (value > limit)
                    fail(when, std::string(what) + " grew to " + std::to_string(value) + ", above " +
                                   std::to_string(limit) + " after the warm-up");
            };
            atMost("the scene count", now.scenes, warmMax.scenes);
            atMost("the body count", now.bodies, warmMax.bodies);
            atMost("the fixture count", now.fixtures, warmMax.fixtures);
            atMost("the node count", now.nodes, warmMax.nodes);
            // A skin bought later may bring its picture in: at most one more
            // texture for each skin there is.
            atMost("the texture cache size", now.textures,
                   warmMax.textures + long(progress::BallUnlockKeys.size() + progress::BarUnlockKeys.size()));
            // Memory may settle a little after the warm-up (allocator pools),
            // but must not keep climbing.
            if (kResidentMemoryMeaningful)
                atMost("resident memory (kB)", now.residentKb,
                       warmMax.residentKb + std::max(16L * 1024, warmMax.residentKb / 5));
        };

        start = Measure(game);
        const auto t0 = std::chrono::steady_clock::now();
        auto elapsedMinutes = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 60;
        };
        bool more = true;
        size_t finished = 0;
        // Where resident memory was highest, read every frame drawn (the
        // peak, VmHWM, also counts moments between frames).
        long highestKb = 0, highestFrame = 0;
        std::string highestWhen;
        auto noteResident = [&](bool drawn, const char* where) {
            if (!drawn || !kResidentMemoryMeaningful) return;
            const long now = ResidentKb();
            if (now <= highestKb) return;
            highestKb = now;
            highestFrame = frames;
            highestWhen = std::string(where) + (autoplay::RunningDialog() ? ", a dialog showing" : "");
        };
        while (more && failure.empty()) {
            const bool render = renderEvery > 0 && frames % renderEvery == 0;
            headless.Frame(render);
            ++frames;
            noteResident(render, "in the games");
            watchDialogs();
            more = session.AfterFrame();
            // A timed soak stops at the first game over after its time.
            if (session.results().size() != finished) {
                finished = session.results().size();
                if (minutes > 0 && elapsedMinutes() >= minutes) more = false;
            }
        }
        // Classic mode: back to the title (the player answers what shows
        // there), Classic, and its games one after another.
        long classicPlayed = 0, classicFrames = 0;
        if (failure.empty() && classicGames > 0) {
            autoplay::SessionOptions classicOptions;
            classicOptions.games = classicGames;
            classicOptions.seed = seed;
            classicOptions.mode = autoplay::Mode::Classic;
            classicOptions.maxBounces = 30;  // the player in code would otherwise play on for many minutes
            autoplay::Session classic(game, classicOptions);
            const long limit = 60L * 60 * 10 * classicGames;  // ten minutes of play a game
            auto* menus = dynamic_cast<MenuManager*>(&GameHooks::Installed());
            while (classic.AfterFrame() && classicFrames < limit) {
                // The last game's over screen: its Back button leads to the title.
                if (game.getGameOver() && !game.GetOnTitleScreen() &&
                    eng::Director::instance().getRunningScene() == game.getScene() &&
                    !eng::AdPlugin::instance().isShowing() && classicFrames % 20 == 19 && menus)
                    autoplay::TapButton(menus->GetBackButton());
                const bool render = renderEvery > 0 && frames % renderEvery == 0;
                headless.Frame(render);
                ++frames;
                ++classicFrames;
                noteResident(render, "in classic mode");
            }
            classicPlayed = static_cast<long>(classic.results().size());
            if (classicPlayed < classicGames)
                failure = "classic mode: " + std::to_string(classicPlayed) + " of " + std::to_string(classicGames) +
                          " games played in " + std::to_string(classicFrames) + " frames";
        }
        const Resources end = Measure(game);
        int normal = 0, extreme = 0;
        for (const auto& r : session.results()) (r.extreme ? extreme : normal) += 1;
        const autoplay::Session::ScreenCounts& screens = session.screens();
        std::printf("soak on %s: %d games (%d normal, %d extreme), %ld frames (%.1f hours of play) in %.1f minutes\n",
                    profile.c_str(), normal + extreme, normal, extreme, frames, frames / 60.0 / 3600, elapsedMinutes());
        std::printf(
            "stored: TotalScore %d, TotalScoreExtreme %d, TopNormalScore %d, TopExtremeScore %d, "
            "AmountOfGameOvers %d\n",
            store.getIntegerForKey("TotalScore"), store.getIntegerForKey("TotalScoreExtreme"),
            store.getIntegerForKey("TopNormalScore"), store.getIntegerForKey("TopExtremeScore"),
            store.getIntegerForKey("AmountOfGameOvers"));
        std::printf(
            "screens: %ld dialogs (%ld purchase questions, %ld pauses), %ld interstitials closed, unlock "
            "screen %ld times, Back %ld, Restart %ld\n",
            dialogsSeen, questions, screens.pauses, screens.ads, screens.unlocks, screens.back, screens.restart);
        std::printf(
            "purchases: %ld (%lld normal and %lld extreme bounces spent); the player counted %ld "
            "(%ld and %ld)\n",
            purchases, spent[0], spent[1], screens.bought, screens.spentNormal, screens.spentExtreme);
        std::printf("resources at the start: %s\n", Describe(start).c_str());
        std::printf("most in the warm-up (%d games): %s\n", warmGames, Describe(warmMax).c_str());
        if (checkpointTaken) std::printf("at game %d: %s\n", checkpoint, Describe(atCheckpoint).c_str());
        std::printf("at the end: %s\n", Describe(end).c_str());
        std::printf("%s", autoplay::Report(session.results()).c_str());
        std::printf("points scored in the step that ended a game, after it was banked: %d\n", latePoints);
        if (classicGames > 0) std::printf("classic mode: %ld games in %ld frames\n", classicPlayed, classicFrames);
        if (kResidentMemoryMeaningful)
            std::printf("peak resident memory %.1f MB; resident memory highest (%.1f MB) at frame %ld, %s\n",
                        StatusKb("VmHWM:") / 1024.0, highestKb / 1024.0, highestFrame, highestWhen.c_str());
        if (!kResidentMemoryMeaningful)
            std::printf("resident memory not bounded here: AddressSanitizer's quarantine holds freed memory\n");
        if (failure.empty() &&
            (purchases != screens.bought || spent[0] != screens.spentNormal || spent[1] != screens.spentExtreme))
            failure = "the player's count of purchases differs from what the store shows";
        if (!failure.empty()) {
            std::printf("FAILED: %s\n", failure.c_str());
            status = 1;
        } else if (session.results().size() < 2) {
            std::printf("FAILED: fewer than two games were played\n");
            status = 1;
        } else {
            std::printf("every invariant held after every game and every question\n");
        }
    }
    return status;
}
