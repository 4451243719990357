// Application::run end to end: headless (touch script, screenshots, store,
// determinism) and in a window on SDL's dummy video driver (letterboxed mouse,
// minimise and restore, Escape).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "Showcase.h"
#include "platform/sdl/Application.h"
#include "platform/KeyValueStore.h"
#include "platform/sdl/SdlBackend.h"

using namespace eng;
using fwsdltest::Showcase;

namespace {

class ShowcaseApp : public AppDelegate {
public:
    explicit ShowcaseApp(std::string assetDir) : m_dir(std::move(assetDir)) {}
    bool applicationDidFinishLaunching() override {
        Director& d = Director::instance();
        if (!d.hasView()) d.createView("Showcase", GLContextAttrs{});
        d.setDisplayStats(false);
        d.setAnimationInterval(1.0f / 60.0f);
        show = fwsdltest::buildShowcase(m_dir);
        d.runWithScene(show->scene.get());
        KeyValueStore::instance().setBoolForKey("launched", true);  // not flushed: the runner must
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::instance().stopAnimation();
        if (onBackground) onBackground();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::instance().startAnimation();
    }
    std::unique_ptr<Showcase> show;
    int backgrounds = 0, foregrounds = 0;
    std::function<void()> onBackground;

private:
    std::string m_dir;
};

RunOptions options(std::vector<std::string> words) {
    words.insert(words.begin(), "fourwalls");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    RunOptions o;
    int code = 0;
    EXPECT_TRUE(parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, code));
    return o;
}

Color4B pixel(const Image& im, int x, int y) {
    const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

}  // namespace

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.slashed();
        engine = fwsdltest::makeEngine(dir);
        Application::instance().afterFrame = nullptr;
    }
    void TearDown() override {
        Application::instance().afterFrame = nullptr;
        engine.reset();
    }
    std::unique_ptr<Engine> engine;
    fwtest::TempDir temp{"sdl-runner"};
    std::string dir;
};

TEST_F(Runner, HeadlessRunReplaysTheScriptWritesShotsAndKeepsTheStore) {
    {
        std::ofstream script(dir + "taps.txt");
        script << "# tap the button, then the play-field\n"
                  "5 began 0 250 330\n"
                  "7 ended 0 250 330\n"
                  "10 began 1 100 50\n"
                  "11 ended 1 100 50\n";
    }
    std::filesystem::create_directories(dir + "data");
    const RunOptions o = options({"--headless", "--profile", "small", "--frames", "20", "--screenshot", "3,20",
                                  "--screenshot-pattern", dir + "shot-%02d.png", "--touch-script", dir + "taps.txt",
                                  "--store", dir + "data/progress.db", "--assets", dir});
    ShowcaseApp app(dir);
    std::vector<unsigned long> seen;
    Size frameSize;
    Application::instance().afterFrame = [&](unsigned long frame) {
        seen.push_back(frame);
        frameSize = Director::instance().getFrameSize();
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Application::instance().run(app, o), 0);
    testing::internal::GetCapturedStderr();

    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(seen.back(), 20u);
    EXPECT_EQ(frameSize, Size(320, 480));
    ASSERT_TRUE(app.show);
    EXPECT_EQ(app.show->buttonPresses, 1);
    ASSERT_EQ(app.show->layerTouchesBegan.size(), 1u);
    EXPECT_FLOAT_EQ(app.show->layerTouchesBegan[0].x, 100);
    EXPECT_FLOAT_EQ(app.show->layerTouchesBegan[0].y, 430);  // 480 - 50
    EXPECT_EQ(app.show->layerTouchesEnded, 1);

    EXPECT_TRUE(std::filesystem::exists(dir + "shot-03.png"));
    Image shot;
    ASSERT_TRUE(loadImageFile(dir + "shot-20.png", shot));
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 480);
    EXPECT_EQ(pixel(shot, 70, 420), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixel(shot, 240, 80), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixel(shot, 300, 470), (Color4B{0, 0, 0, 255}));

    // The value set at launch was flushed at exit.
    ASSERT_TRUE(std::filesystem::exists(dir + "data/progress.db"));
    KeyValueStore& store = KeyValueStore::instance();
    ASSERT_TRUE(store.open(dir + "data/progress.db"));
    EXPECT_TRUE(store.getBoolForKey("launched"));
    store.openInMemory();
}

// The sheet holds the frames the run took, each named under it, and says how
// many in words that fit the number: a run stopped early took fewer than it
// asked for.
TEST_F(Runner, TheContactSheetNamesEachFrameAndCountsTheFramesTaken) {
    std::filesystem::create_directories(dir + "fonts");
    std::filesystem::copy_file(FW_TEST_FONT, dir + "fonts/arial.ttf");
    const struct {
        std::string shots;
        long stopAt;  // 0: runs to the end
        std::string said;
        int cells;
    } cases[] = {
        {"3", 0, "contact sheet of 1 frame written", 1},
        {"3,6", 0, "contact sheet of 2 frames written", 2},
        {"3,30", 4, "contact sheet of 1 frame written", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shots);
        const std::string sheetPath = dir + "sheet-" + c.shots + ".png";
        const RunOptions o = options({"--headless", "--profile", "small", "--frames", "40", "--screenshot", c.shots,
                                      "--screenshot-pattern", dir + "shot-%02d.png", "--contact-sheet", sheetPath,
                                      "--store", dir + "sheet.db", "--assets", dir});
        ShowcaseApp app(dir);
        Application::instance().afterFrame = [&](unsigned long frame) {
            if (c.stopAt != 0 && frame == static_cast<unsigned long>(c.stopAt)) std::raise(SIGTERM);
        };
        testing::internal::CaptureStderr();
        Application::instance().run(app, o);
        const std::string err = testing::internal::GetCapturedStderr();
        Application::instance().afterFrame = nullptr;
        EXPECT_NE(err.find(c.said + " to " + sheetPath + "\n"), std::string::npos) << err;

        // 320 x 480 frames shrink to 160 x 240 cells, 8 pixels apart; under
        // each, its file name in light type on the dark ground.
        Image sheet;
        ASSERT_TRUE(loadImageFile(sheetPath, sheet));
        EXPECT_EQ(sheet.width, c.cells * (160 + 8) + 8);
        ASSERT_GT(sheet.height, 8 + 240 + 8 + 8);
        for (int cell = 0; cell < c.cells; ++cell) {
            int light = 0;
            for (int y = 8 + 240; y < sheet.height; ++y)
                for (int x = 8 + cell * 168; x < 8 + cell * 168 + 160; ++x) light += pixel(sheet, x, y).r > 128;
            EXPECT_GT(light, 20) << "cell " << cell;
        }
    }
}

// Each run in a fresh process, as the runner is used (per-process counters,
// such as the particle systems' seeds, start over).
TEST_F(Runner, HeadlessRunsAreDeterministic) {
    std::vector<std::vector<uint8_t>> frames;
    for (int run = 0; run < 2; ++run) {
        const std::string pattern = dir + "det" + std::to_string(run) + "-%d.png";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const RunOptions o = options({"--headless", "--profile", "small", "--frames", "45", "--screenshot", "45",
                                          "--screenshot-pattern", pattern, "--store", dir + "det.db", "--assets", dir});
            ShowcaseApp app(dir);
            _exit(Application::instance().run(app, o));
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        Image im;
        ASSERT_TRUE(loadImageFile(dir + "det" + std::to_string(run) + "-45.png", im));
        frames.push_back(im.rgba);
    }
    EXPECT_TRUE(frames[0] == frames[1]);
}

TEST_F(Runner, AMalformedTouchScriptStopsTheRunBeforeLaunch) {
    {
        std::ofstream script(dir + "bad.txt");
        script << "1 began 0 10 10\n2 wiggle 0 10 10\n";
    }
    const RunOptions o = options(
        {"--headless", "--frames", "5", "--touch-script", dir + "bad.txt", "--store", dir + "bad.db", "--assets", dir});
    ShowcaseApp app(dir);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Application::instance().run(app, o), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(dir + "bad.txt:2:"), std::string::npos) << err;
    EXPECT_FALSE(app.show);
}

// A real window on SDL's dummy video driver (no display needed): the frame is
// letterboxed into the window, the mouse maps back to profile pixels, a
// minimised window stops the frames and a restored one resumes them.
TEST_F(Runner, WindowModeMapsTheMouseAndPausesWhileMinimised) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const RunOptions o = options({"--profile", "phone", "--frames", "40", "--screenshot", "40", "--screenshot-pattern",
                                  dir + "win-%d.png", "--store", dir + "win.db", "--assets", dir});
    ShowcaseApp app(dir);
    std::thread restorer;
    app.onBackground = [&] {
        restorer = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            SdlBackend::post(SdlBackend::SyntheticInput::Restore);
        });
    };
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> at;
    std::vector<unsigned long> directorFrames;
    Application::instance().afterFrame = [&](unsigned long frame) {
        at.push_back(Clock::now());
        directorFrames.push_back(Director::instance().frameCount());
        auto* b = dynamic_cast<SdlBackend*>(backend());
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isHeadless());
        int w = 0, h = 0;
        b->windowSize(w, h);
        // A window's frames advance by the clock: on a slow machine (or under
        // emulation) the particles take long steps and can reach the pixel
        // checked below, so they are hidden from the start.
        if (frame == 1 && app.show && app.show->particles) app.show->particles->setVisible(false);
        if (frame == 5) SdlBackend::post(SdlBackend::SyntheticInput::MouseDown, w / 2.0f, h / 2.0f);
        if (frame == 6) SdlBackend::post(SdlBackend::SyntheticInput::MouseUp, w / 2.0f, h / 2.0f);
        if (frame == 10) SdlBackend::post(SdlBackend::SyntheticInput::Minimise);
        if (frame == 15) {
            SdlBackend::post(SdlBackend::SyntheticInput::FingerDown, 0.25f, 0.25f, 7);
            SdlBackend::post(SdlBackend::SyntheticInput::FingerDown, 0.75f, 0.75f, 9);
        }
        if (frame == 16) SdlBackend::post(SdlBackend::SyntheticInput::FingerMove, 0.5f, 0.5f, 9);
        if (frame == 17) {
            SdlBackend::post(SdlBackend::SyntheticInput::FingerUp, 0.25f, 0.25f, 7);
            SdlBackend::post(SdlBackend::SyntheticInput::FingerUp, 0.5f, 0.5f, 9);
        }
    };
    testing::internal::CaptureStderr();
    const int status = Application::instance().run(app, o);
    const std::string err = testing::internal::GetCapturedStderr();
    if (restorer.joinable()) restorer.join();
    if (status == 1 && err.find("cannot open a window") != std::string::npos) GTEST_SKIP() << err;
    ASSERT_EQ(status, 0) << err;

    ASSERT_EQ(at.size(), 40u);
    // The mouse, then two fingers at a quarter and three quarters of the window.
    ASSERT_EQ(app.show->layerTouchesBegan.size(), 3u);
    EXPECT_NEAR(app.show->layerTouchesBegan[0].x, 360, 3);  // the window's centre is the frame's centre
    EXPECT_NEAR(app.show->layerTouchesBegan[0].y, 640, 3);
    EXPECT_NEAR(app.show->layerTouchesBegan[1].x, 180, 4);
    EXPECT_NEAR(app.show->layerTouchesBegan[1].y, 960, 4);
    EXPECT_NEAR(app.show->layerTouchesBegan[2].x, 540, 4);
    EXPECT_NEAR(app.show->layerTouchesBegan[2].y, 320, 4);
    EXPECT_EQ(app.show->layerTouchesEnded, 3);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    // No frame ran while minimised: a pause between frame 10 and 11, and the
    // director counted every frame.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(at[10] - at[9]).count(), 100);
    EXPECT_EQ(directorFrames.back(), 40u);
    // Never faster than 60 frames per second, whatever vsync does (a loaded
    // machine may well be slower, so there is no lower bound).
    const double seconds = std::chrono::duration<double>(at[39] - at[11]).count();
    EXPECT_LE(28 / seconds, 66);

    Image shot;
    ASSERT_TRUE(loadImageFile(dir + "win-40.png", shot));
    EXPECT_EQ(shot.width, 720);
    EXPECT_EQ(shot.height, 1280);
    EXPECT_EQ(pixel(shot, 70, 1220), (Color4B{255, 0, 0, 255}));  // GL (70,60) on a 1280-high frame
}

TEST_F(Runner, EscapeQuitsTheWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const RunOptions o = options({"--profile", "small", "--store", dir + "esc.db", "--assets", dir});
    ShowcaseApp app(dir);
    unsigned long last = 0;
    Application::instance().afterFrame = [&](unsigned long frame) {
        last = frame;
        if (frame == 3) SdlBackend::post(SdlBackend::SyntheticInput::Escape);
    };
    testing::internal::CaptureStderr();
    const int status = Application::instance().run(app, o);
    const std::string err = testing::internal::GetCapturedStderr();
    if (status == 1 && err.find("cannot open a window") != std::string::npos) GTEST_SKIP() << err;
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(last, 3u);
}

// SIGINT or SIGTERM ends a run at the next frame through the usual finish:
// the store is flushed and the status is the shell's 128 + the signal.
TEST_F(Runner, AStopSignalEndsTheRunAndKeepsTheStore) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string store = dir + "signal" + std::to_string(signal) + ".db";
        const RunOptions o =
            options({"--headless", "--profile", "small", "--frames", "100000", "--store", store, "--assets", dir});
        ShowcaseApp app(dir);
        unsigned long last = 0;
        Application::instance().afterFrame = [&](unsigned long frame) {
            last = frame;
            if (frame == 4) std::raise(signal);
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(Application::instance().run(app, o), 128 + signal);
        const std::string err = testing::internal::GetCapturedStderr();
        Application::instance().afterFrame = nullptr;
        EXPECT_EQ(last, 4u);
        EXPECT_NE(err.find("progress kept"), std::string::npos) << err;
        KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(store));
        EXPECT_TRUE(reopened.getBoolForKey("launched"));  // set at launch, never flushed by the app
    }
}

// Without a display a window run stops at once and says how to run instead.
TEST_F(Runner, AWindowWithoutADisplayStopsNamingHeadless) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        const RunOptions o = options({"--profile", "small", "--store", dir + "nodisplay.db", "--assets", dir});
        ShowcaseApp app(dir);
        testing::internal::CaptureStderr();
        const int status = Application::instance().run(app, o);
        const std::string err = testing::internal::GetCapturedStderr();
        _exit(status == 2 && err.find("--headless") != std::string::npos && !app.show ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The loop in pieces, as a browser's main loop drives it: start once, one
// step per frame (no waiting inside), finish keeps the store.
TEST_F(Runner, StepByStepRunsTheSameFramesAndEndsOnTheLastOne) {
    const RunOptions o =
        options({"--headless", "--profile", "small", "--frames", "6", "--store", dir + "steps.db", "--assets", dir});
    ShowcaseApp app(dir);
    std::vector<unsigned long> seen;
    Application::instance().afterFrame = [&](unsigned long frame) { seen.push_back(frame); };
    testing::internal::CaptureStderr();
    Application& runner = Application::instance();
    ASSERT_TRUE(runner.start(app, o));
    int steps = 0;
    while (runner.step()) ++steps;
    EXPECT_FALSE(runner.step());  // over stays over
    EXPECT_EQ(runner.finish(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(seen, (std::vector<unsigned long>{1, 2, 3, 4, 5, 6}));
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.open(dir + "steps.db"));
    EXPECT_TRUE(reopened.getBoolForKey("launched"));

    // A run that cannot start has nothing to step and says why.
    const RunOptions bad =
        options({"--headless", "--frames", "5", "--touch-script", dir + "missing.txt", "--assets", dir});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runner.start(app, bad));
    EXPECT_FALSE(runner.step());
    EXPECT_EQ(runner.finish(), 2);
    testing::internal::GetCapturedStderr();
}

// A window frame that ran late is followed at once by the next one: the loop
// does not sleep a frame interval after it (which made every slow frame cost
// its work plus 16.7 ms). Frames on time still wait for their turn. The pacing
// is played on a simulated clock, so the machine's own speed plays no part.
TEST(FramePacing, NoWaitAfterALateFrameAndTheScheduleKeptOtherwise) {
    const double interval = 1.0 / 60;
    struct Case {
        const char* name;
        std::vector<double> work;      // seconds each frame takes
        std::vector<double> expected;  // wait after each frame
    };
    const double ms = 0.001;
    // The schedule starts at the first frame's end, so the first frame always
    // waits one whole interval.
    const std::vector<Case> cases = {
        // Quick frames wait out the rest of their interval.
        {"on time", {2 * ms, 2 * ms, 2 * ms}, {interval, interval - 2 * ms, interval - 2 * ms}},
        // 30 ms of work misses its slot: no wait at all. The quick frame after
        // it waits only for the slot it is still in, and the next is on time.
        {"late then quick",
         {2 * ms, 30 * ms, 1 * ms, 1 * ms},
         {interval, 0, 2 * interval - 31 * ms, interval - 1 * ms}},
        // More than a whole interval late: the schedule starts again from
        // now, so the frame after waits a full interval minus its own work.
        {"very late", {2 * ms, 50 * ms, 2 * ms}, {interval, 0, interval - 2 * ms}},
    };
    for (const Case& c : cases) {
        double now = 1000.0, nextFrameAt = 0;
        for (size_t i = 0; i < c.work.size(); ++i) {
            now += c.work[i];
            const double wait = framePacingWait(nextFrameAt, now, interval);
            EXPECT_NEAR(wait, c.expected[i], 1e-9) << c.name << ", frame " << i;
            EXPECT_GE(wait, 0) << c.name;
            now += wait;
        }
    }
}
