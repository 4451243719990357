// The game's benchmarks, each beside the reference it is judged against:
//   tick             vs a bare Box2D world with the same bodies, stepped alike
//   drawn frame      vs the floor (the cheapest SDL calls for the same picture)
//                    and a plain per-batch SDL loop, all three drawing one
//                    captured draw list on the same renderer, interleaved
//                    and the picture floor (the floor with a full-screen
//                    picture already at the size it is drawn, copied opaque)
// plus building and drawing a frame, draw calls per frame over a minute of
// play, start-up to the first frame and peak memory (both measured in a
// fresh child process). Cases: phone, phone-hd and tablet-xl, in normal mode,
// extreme mode, extreme mode with the white ball in play, and extreme mode
// with background picture 1 selected. Peak memory through every screen (the
// dialogs, the unlock screen, classic mode) is scripts/peak-memory.sh.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSetup.h"
#include "bench/RefSdlLoop.h"
#include "bench/RefWorld.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "platform/CrashText.h"
#include "platform/Director.h"
#include "platform/sdl/SdlBackend.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
const char* const kProfiles[] = {"phone", "phone-hd", "tablet-xl"};
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmFrames = 600;  // ten seconds of play before measuring

const char* const kModes[] = {" normal", " extreme", " extreme, white ball", " extreme, background 1"};
constexpr int kBackgroundMode = 3;

std::string Label(const benchmark::State& state) {
    return std::string(kProfiles[state.range(0)]) + kModes[state.range(1)];
}

// One played game at a time (the engine is a set of singletons); kept between
// the repeated calls benchmark makes of the same case, and taken down by main
// before the engine's own statics are destroyed.
std::unique_ptr<bench::PlayedGame> g_played;
std::string g_playedKey;

bench::PlayedGame& Played(const benchmark::State& state) {
    const std::string key = Label(state);
    if (!g_played || key != g_playedKey) {
        g_played.reset();
        g_played = bench::StartPlayedGame(kProfiles[state.range(0)], state.range(1) != 0, kWarmFrames, 1, false, false,
                                          state.range(1) == kBackgroundMode ? 1 : 0);
        if (state.range(1) == 2 && !bench::PlayWithWhiteBall(*g_played, 60))
            throw std::runtime_error("the white ball never stayed in play");
        // Recorded as the runner records: the replay and its crash copy.
        static eng::CrashText crashText;
        g_played->headless->game().crashText = &crashText;
        g_played->headless->game().SetRecordingOn(true);
        g_playedKey = key;
    }
    return *g_played;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Game::tick alone: the Game's own schedule is taken off the frame loop and
// called here, timed; the rest of the frame (particle systems, the player)
// runs untimed, so the state keeps evolving as in play.
void BM_GameTick(benchmark::State& state) {
    bench::PlayedGame& played = Played(state);
    Game& game = played.headless->game();
    game.unschedule("tick");
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.tick(kDt);
        state.SetIterationTime(Seconds(Clock::now() - t0));
        eng::Director::instance().mainLoop(kDt, nullptr);
        played.session->AfterFrame();
    }
    game.schedule([&game](float dt) { game.tick(dt); }, "tick");
    state.counters["games"] = static_cast<double>(played.session->results().size());
    state.SetLabel(Label(state));
}

// A whole frame without drawing: every schedule of the running scene, as the
// headless frame loop runs it (Game::tick plus the particle systems).
void BM_FrameNoDraw(benchmark::State& state) {
    bench::PlayedGame& played = Played(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        eng::Director::instance().mainLoop(kDt, nullptr);
        state.SetIterationTime(Seconds(Clock::now() - t0));
        played.session->AfterFrame();
    }
    state.SetLabel(Label(state));
}

// The tick and the frame with recording turned off, on the same game:
// recording's cost is the difference from the two above.
template <void (*Measure)(benchmark::State&)>
void NotRecorded(benchmark::State& state) {
    Game& game = Played(state).headless->game();
    game.SetRecordingOn(false);
    Measure(state);
    game.SetRecordingOn(true);
    state.SetLabel(Label(state) + ", not recorded");
}
void BM_GameTickNotRecorded(benchmark::State& state) { NotRecorded<BM_GameTick>(state); }
void BM_FrameNoDrawNotRecorded(benchmark::State& state) { NotRecorded<BM_FrameNoDraw>(state); }

// The reference for the tick: the game's world copied into a bare b2World.
void BM_RefWorldStep(benchmark::State& state) {
    bench::PlayedGame& played = Played(state);
    auto world = bench::CloneWorld(*played.headless->game().getWorld());
    b2Body* ball = bench::FirstDynamicBody(*world);
    const float speed = ball ? std::fabs(ball->GetLinearVelocity().x) : 6;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bench::KeepDiagonalSpeed(ball, speed);
        bench::StepLikeTheGame(*world);
        state.SetIterationTime(Seconds(Clock::now() - t0));
    }
    state.counters["bodies"] = world->GetBodyCount();
    state.SetLabel(Label(state));
}

// Building and drawing one frame off-screen, on a frozen moment of play
// (each draw advances the wall flash, as the game's frames do).
void BM_RenderFrame(benchmark::State& state) {
    bench::PlayedGame& played = Played(state);
    for (auto _ : state) played.headless->RenderOnly();
    state.counters["draw_calls"] = played.headless->lastDrawCalls();
    state.counters["quads"] = static_cast<double>(played.headless->drawList().quadCount());
    state.SetLabel(Label(state));
}

// One captured draw list drawn by the game's backend, by the floor and by a
// plain per-batch loop, in turn on every iteration, on the same renderer and
// target. Capturing the list once keeps the moment identical for all three
// (the game's own frames advance visual state such as the wall flash).
void BM_DrawnFrameVsFloor(benchmark::State& state) {
    bench::PlayedGame& played = Played(state);
    played.headless->RenderOnly();
    const eng::Renderer list = played.headless->drawList();
    eng::SdlBackend& backend = *played.headless->backend();
    const eng::Affine toPixels = eng::Director::instance().glToFramePixels();
    bench::RefSdlLoop floor(bench::RefSdlLoop::Kind::Floor, backend, list, toPixels);
    bench::RefSdlLoop pictureFloor(bench::RefSdlLoop::Kind::PictureFloor, backend, list, toPixels);
    bench::RefSdlLoop perBatch(bench::RefSdlLoop::Kind::PerBatch, backend, list, toPixels);
    std::vector<double> game, floorTimes, pictureFloorTimes, perBatchTimes;
    auto timed = [](auto&& draw) {
        const auto t0 = Clock::now();
        draw();
        return Seconds(Clock::now() - t0);
    };
    bool gameFirst = true;
    for (auto _ : state) {
        // Alternate who goes first, so neither always finds the caches warm.
        double g = 0;
        if (gameFirst) g = timed([&] { backend.drawFrame(list, toPixels); });
        floorTimes.push_back(timed([&] { floor.drawFrame(); }));
        pictureFloorTimes.push_back(timed([&] { pictureFloor.drawFrame(); }));
        perBatchTimes.push_back(timed([&] { perBatch.drawFrame(); }));
        if (!gameFirst) g = timed([&] { backend.drawFrame(list, toPixels); });
        game.push_back(g);
        gameFirst = !gameFirst;
        state.SetIterationTime(g);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double g = median(game), f = median(floorTimes), p = median(perBatchTimes), pf = median(pictureFloorTimes);
    state.counters["game_ms"] = g * 1e3;
    state.counters["floor_ms"] = f * 1e3;
    state.counters["per_batch_ms"] = p * 1e3;
    state.counters["game_vs_floor"] = f > 0 ? g / f : 0;
    state.counters["picture_floor_ms"] = pf * 1e3;
    state.counters["game_vs_picture_floor"] = pf > 0 ? g / pf : 0;
    state.counters["game_vs_per_batch"] = p > 0 ? g / p : 0;
    state.counters["draw_calls"] = backend.lastDrawCalls();
    state.counters["floor_calls"] = floor.drawCalls();
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.SetLabel(Label(state));
}

// Draw calls per frame over twenty seconds of autoplayed play, rendered.
void BM_DrawCallsOverPlay(benchmark::State& state) {
    bench::PlayedGame& played = Played(state);
    int most = 0;
    double sum = 0;
    long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1200; ++i) {
            played.Frame(true);
            const int calls = played.headless->lastDrawCalls();
            most = std::max(most, calls);
            sum += calls;
            ++frames;
        }
    }
    state.counters["max_draw_calls"] = most;
    state.counters["mean_draw_calls"] = sum / std::max(1L, frames);
    state.SetLabel(Label(state));
}

// --- Child processes: start-up and peak memory are properties of a fresh process.

int RunChild(int argc, char** argv) {
    const std::string what = argv[1];
    const std::string profile = argc > 2 ? argv[2] : "phone";
    const int fd = argc > 3 ? std::atoi(argv[3]) : -1;
    if (what == "--child-first-frame") {
        const eng::DeviceProfile* device = harness::ProfileNamed(profile);
        harness::HeadlessOptions options;
        options.device = *device;
        options.assetDir = FW_ASSET_DIR;
        options.debugLines = false;  // only the benchmark's own lines
        harness::HeadlessGame headless(options);
        headless.CreateGame();
        headless.Frame(true);
        if (fd >= 0) {
            const char done = 1;
            if (write(fd, &done, 1) != 1) return 1;
        }
        return 0;
    }
    if (what == "--child-memory") {
        const bool extreme = argc > 4 && std::string(argv[4]) == "extreme";
        auto played = bench::StartPlayedGame(profile, extreme, 0, 1, true);
        // A minute of play, the last twenty seconds drawn (every picture is
        // loaded at start; drawing adds the draw list and the surface).
        for (int i = 0; i < 3600; ++i) played->Frame(i >= 2400);
        long peak = bench::PeakResidentKb();
        if (fd >= 0 && write(fd, &peak, sizeof peak) != sizeof peak) return 1;
        return 0;
    }
    return 2;
}

struct ChildResult {
    double secondsToSignal = 0;
    long pipeValue = 0;
    bool ok = false;
};

ChildResult SpawnChild(const std::vector<std::string>& args) {
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    std::vector<std::string> all = {"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.begin() + 3, std::to_string(fds[1]));
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    close(fds[1]);
    long value = 0;
    char byte = 0;
    const bool wantsLong = args[0] == "--child-memory";
    const ssize_t got = wantsLong ? read(fds[0], &value, sizeof value) : read(fds[0], &byte, 1);
    result.secondsToSignal = Seconds(Clock::now() - t0);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.pipeValue = value;
    result.ok = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// From starting the process to the first frame drawn (engine, store, every
// picture and shape loaded, the Game built, one frame rendered).
void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::string profile = kProfiles[state.range(0)];
    for (auto _ : state) {
        ChildResult r = SpawnChild({"--child-first-frame", profile});
        if (!r.ok) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(r.secondsToSignal);
    }
    state.SetLabel(profile);
}

// Peak resident memory of a process playing a minute.
void BM_PeakMemory(benchmark::State& state) {
    const std::string profile = kProfiles[state.range(0)];
    const bool extreme = state.range(1) != 0;
    ChildResult r;
    for (auto _ : state) {
        r = SpawnChild({"--child-memory", profile, extreme ? "extreme" : "normal"});
        if (!r.ok) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(r.secondsToSignal);
    }
    // VmHWM read inside the child: wait4's ru_maxrss would also count the
    // benchmark process the child was spawned from.
    state.counters["peak_MB"] = r.pipeValue / 1024.0;
    state.SetLabel(Label(state));
}

void Cases(benchmark::internal::Benchmark* b) {
    for (int p = 0; p < 3; ++p)
        for (int m = 0; m < 2; ++m) b->Args({p, m});
}

// With a background selected on the two large screens: phone-hd draws it at
// its own size, tablet-xl scaled.
void DrawCases(benchmark::internal::Benchmark* b) {
    for (int p = 0; p < 3; ++p)
        for (int m = 0; m < 3; ++m) b->Args({p, m});
    b->Args({1, kBackgroundMode});
    b->Args({2, kBackgroundMode});
}

}  // namespace

BENCHMARK(BM_GameTick)->Apply(Cases)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoDraw)->Apply(Cases)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameTickNotRecorded)->Apply(Cases)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoDrawNotRecorded)->Apply(Cases)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefWorldStep)->Apply(Cases)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Apply(DrawCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnFrameVsFloor)->Apply(DrawCases)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCallsOverPlay)->Apply(Cases)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], "--child-", 8) == 0) return RunChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_played.reset();  // while the director and the texture cache still live
    return 0;
}
