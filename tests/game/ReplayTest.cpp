// Replays: the file reads back what was written and refuses anything else by
// its line; autoplayed games play back in a fresh engine to their score and
// frame count; a changed touch is caught; watching banks nothing; and a best
// score never stands without its own game, however the writer is killed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "autoplay/Install.h"
#include "autoplay/Session.h"
#include "game/GameData.h"
#include "game/Game.h"
#include "game/Replay.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/UsageCheck.h"
#include "platform/sdl/Application.h"
#include "platform/sdl/SdlBackend.h"
#include "progress/Keys.h"
#include "tests/support/GameFixture.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TempDir.h"

namespace {

replay::Replay Sample() {
    replay::Replay r;
    r.width = 720;
    r.height = 1280;
    r.dpi = 320;
    r.extreme = true;
    r.seed = 4357;
    r.draws = 1234567;
    r.clock = 2.6510000000000020;
    r.touching = true;
    r.ballColour = 3;
    r.wallMatch = {true, false, true, true};
    r.wallColour = {3, -1, 0, 2};
    r.settings = {{"ballSelected", 7}, {"paddleUnlockLevel", 2}, {"ColourAssist", 1}};
    r.frameTimes = {{1, 1.0f / 60.0f}, {40, 0.0171234f}};
    r.touches = {{12, eng::TouchEvent::Phase::Began, 0, {100.25f, 600.1f}},
                 {13, eng::TouchEvent::Phase::Moved, 0, {140.333f, 640.0f}},
                 {14, eng::TouchEvent::Phase::Ended, 0, {180.0f, 680.0f}}};
    r.bounces = {13, 95};
    r.frames = 1203;
    r.score = 2;
    return r;
}

TEST(ReplayFormat, ReadsBackEveryValueToTheBit) {
    const replay::Replay a = Sample();
    const replay::Replay b = replay::Parse(replay::Write(a), "sample");
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.dpi, a.dpi);
    EXPECT_EQ(b.extreme, a.extreme);
    EXPECT_EQ(b.seed, a.seed);
    EXPECT_EQ(b.draws, a.draws);
    EXPECT_EQ(b.clock, a.clock);
    EXPECT_EQ(b.touching, a.touching);
    EXPECT_EQ(b.ballColour, a.ballColour);
    EXPECT_EQ(b.wallMatch, a.wallMatch);
    EXPECT_EQ(b.wallColour, a.wallColour);
    ASSERT_EQ(b.settings.size(), a.settings.size());
    EXPECT_EQ(b.settings[0].name, "ballSelected");
    EXPECT_EQ(b.settings[0].value, 7);
    ASSERT_EQ(b.frameTimes.size(), 2u);
    EXPECT_EQ(b.frameTimes[1].dt, a.frameTimes[1].dt);
    EXPECT_EQ(b.DtAt(39), 1.0f / 60.0f);
    EXPECT_EQ(b.DtAt(40), a.frameTimes[1].dt);
    ASSERT_EQ(b.touches.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b.touches[i].frame, a.touches[i].frame);
        EXPECT_EQ(b.touches[i].phase, a.touches[i].phase);
        EXPECT_EQ(b.touches[i].point.x, a.touches[i].point.x);
        EXPECT_EQ(b.touches[i].point.y, a.touches[i].point.y);
    }
    EXPECT_EQ(b.bounces, a.bounces);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.score, a.score);
    EXPECT_TRUE(b.finished);

    replay::Replay cut = a;
    cut.finished = false;
    EXPECT_FALSE(replay::Parse(replay::Write(cut), "cut").finished);
}

TEST(ReplayFormat, AMalformedOrForeignFileNamesItsLine) {
    const std::string good = replay::Write(Sample());
    auto lineOf = [&](const std::string& start) {
        int n = 1;
        for (size_t i = 0; i < good.find(start); ++i) n += good[i] == '\n';
        return n;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        std::string text;
        int line;
        const char* said;
    } cases[] = {
        {"", 1, "not a Four Walls replay"},
        {"10 began 0 1 1\n", 1, "not a Four Walls replay"},
        {replaced("fourwalls-replay 1", "fourwalls-replay 2"), 1, "format 2"},
        {replaced("device 720 1280 320", "device 720 0 320"), lineOf("device"), "the device"},
        {replaced("device 720 1280 320", "device 99999 1280 320"), lineOf("device"), "the device"},
        {replaced("mode extreme", "mode hard"), lineOf("mode"), "normal or extreme"},
        {replaced("random 4357 1234567", "random 0 1"), lineOf("random"), "random is SEED"},
        {replaced("random 4357 1234567", "random 1 99999999999999"), lineOf("random"), "random is SEED"},
        {replaced("clock 2.", "clock nan2."), lineOf("clock"), "clock"},
        {replaced("setting ballSelected 7", "setting TotalScore 7"), lineOf("setting ballSelected"), "not a setting"},
        {replaced("setting ballSelected 7", "setting ballSelected 99"), lineOf("setting ballSelected"), "cannot be 99"},
        {replaced("12 began", "12 pressed"), lineOf("12 began"), "unknown phase"},
        {replaced("13 moved", "11 moved"), lineOf("13 moved"), "earlier than frame 12"},
        {replaced("14 ended 0 180 680", "14 ended 0 180"), lineOf("14 ended"), "unknown line"},
        {replaced("bounce 95", "bounce x"), lineOf("bounce 95"), "frame must be"},
        {replaced("end 1203 2", "end 1203 3"), lineOf("end 1203"), "not the 2 bounces"},
        {replaced("end 1203 2\n", ""), lineOf("end 1203") - 1, "no end line"},
        {good + "12 began 1 1 1\n", lineOf("end 1203") + 1, "nothing may follow"},
        {replaced("touching 1\n", "touching 1\ntouching 1\n"), lineOf("touching") + 1, "a second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        try {
            replay::Parse(c.text, "r.txt");
            ADD_FAILURE() << "accepted";
        } catch (const replay::ReplayError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("r.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.said), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

fwtest::FixtureOptions PlayOnly(float w, float h, int dpi) {
    fwtest::FixtureOptions o = fwtest::ScreenOptions(w, h, dpi);
    o.backend = false;
    return o;
}

// Plays `replay` after the splash of a fresh engine; the result.
Game::PlaybackResult PlayBack(const fwtest::FixtureOptions& options, const replay::Replay& r, int* gameOvers) {
    fwtest::GameHarness h(options);
    h.CreateGame();
    h.step(Game::SplashFrameCount + 1);
    EXPECT_TRUE(h.game().StartPlayback(r));
    for (long f = 0; f < r.frames + 10 && h.game().IsPlayingBack(); ++f) h.step();
    EXPECT_FALSE(h.game().IsPlayingBack());
    *gameOvers = progress::Get(progress::AmountOfGameOvers);
    EXPECT_EQ(progress::Get(progress::TotalScore), 0);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 0);
    return h.game().GetPlaybackResult().value_or(Game::PlaybackResult{});
}

// Back-to-back games of one session, each played back on its own: what an
// earlier game left (walls, ball colour, the swirl) is in the file or reset.
TEST(ReplayPlayback, EveryGameOfASessionPlaysBackToItsScoreAndFrames) {
    for (const auto& device : {PlayOnly(720, 1280, 320), PlayOnly(320, 480, 160)}) {
        std::vector<replay::Replay> recorded;
        {
            fwtest::GameHarness h(device);
            h.CreateGame();
            h.game().onGameRecorded = [&](const replay::Replay& r) { recorded.push_back(r); };
            h.step(Game::SplashFrameCount + 1);
            autoplay::SessionOptions options;
            options.games = 6;
            options.mode = autoplay::Mode::Alternate;
            autoplay::Session session(h.game(), options);
            long frames = 0;
            do h.step();
            while (session.AfterFrame() && ++frames < 400000);
            ASSERT_EQ(session.results().size(), 6u);
            ASSERT_EQ(recorded.size(), 6u);
            for (size_t i = 0; i < 6; ++i) {
                EXPECT_EQ(recorded[i].score, session.results()[i].score);
                EXPECT_EQ(recorded[i].extreme, session.results()[i].extreme);
            }
        }
        for (size_t i = 0; i < recorded.size(); ++i) {
            SCOPED_TRACE("game " + std::to_string(i) + " on " + std::to_string(int(device.width)));
            int gameOvers = -1;
            const Game::PlaybackResult result = PlayBack(device, recorded[i], &gameOvers);
            EXPECT_TRUE(result.reached) << "diverged at frame " << result.divergedAt;
            EXPECT_EQ(result.score, recorded[i].score);
            EXPECT_EQ(result.frames, recorded[i].frames);
            EXPECT_EQ(gameOvers, 0) << "watching counted a game";
        }
    }
}

TEST(ReplayPlayback, AMovedTouchOrAnotherDeviceIsCaught) {
    const fwtest::FixtureOptions device = PlayOnly(720, 1280, 320);
    replay::Replay r;
    {
        fwtest::GameHarness h(device);
        h.CreateGame();
        h.game().onGameRecorded = [&](const replay::Replay& got) { r = got; };
        h.step(Game::SplashFrameCount + 1);
        autoplay::SessionOptions options;
        options.games = 1;
        autoplay::Session session(h.game(), options);
        long frames = 0;
        do h.step();
        while (session.AfterFrame() && ++frames < 200000);
    }
    ASSERT_GE(r.score, 3) << "too short a game to show anything";
    ASSERT_FALSE(r.touches.empty());
    replay::Replay moved = r;
    for (replay::TouchLine& t : moved.touches) t.point.x = 720 - t.point.x;  // every swipe mirrored
    int gameOvers = -1;
    const Game::PlaybackResult result = PlayBack(device, moved, &gameOvers);
    EXPECT_FALSE(result.reached);
    EXPECT_GT(result.divergedAt, 0);
    EXPECT_LE(result.divergedAt, r.frames);

    fwtest::GameHarness other(PlayOnly(320, 480, 160));
    other.CreateGame();
    other.step(Game::SplashFrameCount + 1);
    EXPECT_FALSE(other.game().StartPlayback(r));
    EXPECT_FALSE(other.game().IsPlayingBack());
}

// A writer banks games with rising scores, each new best with its own
// replay, and is killed at a random moment: the best's replay is always the
// best's own game.
TEST(BestReplay, AKillNeverLeavesABestWithoutItsGame) {
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int round = 0; round < 12; ++round) {
        const fwtest::TempDir temp("best-replay-kill");
        const std::string path = temp.file("progress.db");
        fwtest::KilledWriter writer([&](const fwtest::KilledWriter::Report& report) {
            eng::Engine engine;
            eng::KeyValueStore& store = eng::KeyValueStore::instance();
            if (!store.open(path)) _exit(2);
            replay::Replay r = Sample();
            r.extreme = false;
            for (int score = 1;; ++score) {
                r.bounces.assign(static_cast<size_t>(score), 1);
                r.score = score;
                Game::BankFinishedGame(false, score, &r);
                report(score);
            }
        });
        ASSERT_TRUE(writer.started());
        int last = 0;
        ASSERT_TRUE(writer.waitForReport(last));
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 20)(rng) * 1000));
        ASSERT_TRUE(writer.kill(last));

        eng::Engine engine;
        eng::KeyValueStore& store = eng::KeyValueStore::instance();
        ASSERT_TRUE(store.open(path));
        const int best = progress::Get(progress::TopNormalScore);
        ASSERT_GE(best, last);
        const replay::Replay kept = replay::Parse(progress::Get(progress::BestNormalReplay), "the best game");
        EXPECT_EQ(kept.score, best) << "round " << round;
        EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), best);
        store.close();
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A child run, headless on small, on a store with the first questions
// answered, that aborts on a usage-check failure once `failNow` says so;
// first it writes the replay the game would build the slow way to
// `expected`. Its standard error goes to `err`. The child's wait status.
int AbortedRun(const fwtest::TempDir& temp, const std::function<void(eng::RunOptions&)>& configure,
               const std::function<bool(Game&, unsigned long frame)>& failNow) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int fd = ::open(temp.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0) _exit(3);
        eng::Engine engine;
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        if (!kv.open(temp.file("store.db"))) _exit(4);
        progress::Set(progress::FirstGDPRPrompt, 1);
        progress::Set(progress::ShownTutorial, true);
        kv.close();
        eng::RunOptions options;
        options.headless = true;
        options.device = {"small", 320, 480, 160};
        options.storePath = temp.file("store.db");
        options.assetDir = FW_ASSET_DIR;
        options.frames = 60 * 60 * 10;
        configure(options);
        GameRunOptions game;
        game.startExtreme = false;
        game.seed = 11;
        game.onGameCreated = [](Game& g) { g.crashText = &eng::Application::instance().crashText; };
        // After whatever `configure` hooked there (the autoplayer's frames).
        auto before = eng::Application::instance().afterFrame;
        eng::Application::instance().afterFrame = [&, before](unsigned long frame) {
            if (before) before(frame);
            Game* g = GameData::Instance()->getGamePointer();
            if (g == nullptr || !failNow(*g, frame)) return;
            std::ofstream(temp.file("expected.replay")) << g->CurrentReplayText();
            eng::FatalUsageError("a rule broken on purpose");
        };
        AppDelegate app(game);
        _exit(eng::Application::instance().run(app, options));
    }
    int status = -1;
    if (waitpid(child, &status, 0) != child) return -1;
    return status;
}

// What an aborted run leaves: the path said, crash.replay beside the store,
// unfinished, the same game as the slow way.
replay::Replay CheckCrashReplay(const fwtest::TempDir& temp, int status) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "wait status " << status;
    const std::string crash = temp.file("crash.replay");
    const std::string said = readFile(temp.file("stderr.txt"));
    EXPECT_NE(said.find("the game's replay was written to " + crash), std::string::npos) << said;
    const replay::Replay left = replay::Load(crash);
    EXPECT_FALSE(left.finished);
    EXPECT_EQ(replay::Write(left), replay::Write(replay::Load(temp.file("expected.replay"))));
    return left;
}

// A usage-check failure in the middle of the first game: its touches so far,
// a finger still down among them.
TEST(CrashReplay, AFatalUsageErrorLeavesTheGameSoFarBesideTheStore) {
    const fwtest::TempDir temp("crash-replay");
    constexpr unsigned long FailAt = 200;
    {
        std::ofstream out(temp.file("touches.txt"));
        // The game starts after the splash (150 frames); a swipe, a tap, and
        // a finger still down when the run fails, the game still running.
        out << "160 began 0 40 300\n163 moved 0 90 320\n166 ended 0 140 330\n"
               "175 began 1 200 400\n178 ended 1 200 400\n"
               "195 began 0 100 350\n";
    }
    const int status = AbortedRun(
        temp, [&](eng::RunOptions& o) { o.touchScript = temp.file("touches.txt"); },
        [](Game&, unsigned long frame) { return frame == FailAt; });
    const replay::Replay left = CheckCrashReplay(temp, status);
    EXPECT_GE(left.frames, 40);  // the game began after the splash
    EXPECT_LT(left.frames, static_cast<long>(FailAt));
    // began, moved, ended; began, ended; began.
    ASSERT_EQ(left.touches.size(), 6u);
    EXPECT_EQ(left.touches[1].phase, eng::TouchEvent::Phase::Moved);
    EXPECT_EQ(left.touches.back().phase, eng::TouchEvent::Phase::Began);
}

// A later game, begun from the last one's game over (the autoplayer's
// Restart): its own replay, from its own header.
TEST(CrashReplay, ALaterGameLeavesItsOwnReplay) {
    const fwtest::TempDir temp("crash-replay-later");
    autoplay::Options autoplayOptions;
    autoplayOptions.enabled = true;
    long firstGameFrames = 0;
    const int status = AbortedRun(
        temp,
        [&](eng::RunOptions&) {
            std::string error;
            if (!autoplay::install(eng::Application::instance(), autoplayOptions, &error)) _exit(6);
        },
        [&](Game& g, unsigned long) {
            if (firstGameFrames == 0 && g.GetLastReplay() != nullptr) firstGameFrames = g.GetLastReplay()->frames;
            return firstGameFrames > 0 && g.GetRecording() != nullptr && g.GetRecording()->frames >= 120 &&
                   !g.GetRecording()->touches.empty();
        });
    const replay::Replay left = CheckCrashReplay(temp, status);
    EXPECT_GE(left.frames, 120);
    EXPECT_FALSE(left.touches.empty());
}

// A game played in a real window (SDL's dummy video driver, the input posted
// as the window system would send it, the frame times the window's clock's),
// recorded with the runner's --record, then played back headless: the same
// score, the same frames and the same last picture.
TEST(WindowReplay, AGamePlayedInAWindowPlaysBackHeadlessToTheSameEnd) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const fwtest::TempDir temp("window-replay");
    const std::string recordDir = temp.file("rec");
    std::filesystem::create_directories(recordDir);
    auto answeredStore = [](const std::string& path) {
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        ASSERT_TRUE(kv.open(path));
        progress::Set(progress::FirstGDPRPrompt, 1);
        progress::Set(progress::ShownTutorial, true);
        kv.close();
    };
    using Input = eng::SdlBackend::SyntheticInput;
    long swipes = 0;
    {
        eng::Engine engine;
        answeredStore(temp.file("window.db"));
        eng::RunOptions options;
        options.device = {"small", 320, 480, 160};
        options.storePath = temp.file("window.db");
        options.assetDir = FW_ASSET_DIR;
        options.frames = 60 * 40;  // a game with these swipes ends well before
        options.finalShot = temp.file("window.png");
        GameRunOptions game;
        game.startExtreme = false;
        game.seed = 3;
        game.recordDir = recordDir;
        eng::Application& runner = eng::Application::instance();
        runner.afterFrame = [&](unsigned long frame) {
            Game* g = GameData::Instance()->getGamePointer();
            if (g != nullptr && g->getGameOver() && g->GetLastReplay() != nullptr) {
                runner.quit();
                return;
            }
            // A swipe across the lower field every half second once play began.
            if (frame < 160) return;
            const unsigned long at = (frame - 160) % 30;
            const float y = 0.6f + 0.1f * static_cast<float>(swipes % 3);
            if (at == 0) eng::SdlBackend::post(Input::FingerDown, 0.2f, y, 4);
            if (at == 2) eng::SdlBackend::post(Input::FingerMove, 0.5f, y + 0.05f, 4);
            if (at == 4) {
                eng::SdlBackend::post(Input::FingerUp, 0.8f, y + 0.1f, 4);
                ++swipes;
            }
        };
        testing::internal::CaptureStderr();
        AppDelegate app(game);
        EXPECT_EQ(runner.run(app, options), 0);
        testing::internal::GetCapturedStderr();
        runner.afterFrame = nullptr;
    }
    ASSERT_GT(swipes, 0);
    const replay::Replay recorded = replay::Load(recordDir + "/replay-0001.txt");
    ASSERT_TRUE(recorded.finished);
    EXPECT_FALSE(recorded.touches.empty());
    // The window's clock, not a fixed step: the replay keeps each frame's time.
    EXPECT_GT(recorded.frameTimes.size(), 1u);

    std::optional<Game::PlaybackResult> result;
    {
        eng::Engine engine;
        // The window's store as the game left it: the same totals, best and
        // offer to watch it on the game-over screen.
        std::filesystem::copy_file(temp.file("window.db"), temp.file("headless.db"));
        eng::RunOptions options;
        options.headless = true;
        options.device = {"replay", recorded.width, recorded.height, recorded.dpi};
        options.storePath = temp.file("headless.db");
        options.assetDir = FW_ASSET_DIR;
        options.finalShot = temp.file("headless.png");
        GameRunOptions game;
        game.replay = std::make_shared<replay::Replay>(recorded);
        game.onGameCreated = [&](Game& g) {
            g.onPlaybackEnded = [&](const Game::PlaybackResult& r) {
                result = r;
                eng::Application::instance().quit();
            };
        };
        testing::internal::CaptureStderr();
        AppDelegate app(game);
        EXPECT_EQ(eng::Application::instance().run(app, options), 0);
        testing::internal::GetCapturedStderr();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->reached);
    EXPECT_EQ(result->score, recorded.score);
    EXPECT_EQ(result->frames, recorded.frames);
    eng::Image window, headless;
    ASSERT_TRUE(eng::loadImageFile(temp.file("window.png"), window));
    ASSERT_TRUE(eng::loadImageFile(temp.file("headless.png"), headless));
    ASSERT_EQ(window.rgba.size(), headless.rgba.size());
    EXPECT_TRUE(window.rgba == headless.rgba) << "the last pictures differ";
    // For the other builds' check (scripts/test-web.sh): the window's replay
    // (and its last picture), kept where asked.
    if (const char* keep = std::getenv("FW_WINDOW_REPLAY_OUT")) {
        const auto over = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(recordDir + "/replay-0001.txt", std::string(keep) + "/window.replay", over);
        std::filesystem::copy_file(temp.file("window.png"), std::string(keep) + "/window.png", over);
    }
}

}  // namespace
