#pragma once
// The desktop runner: parses the command line (device profile, headless,
// frames, screenshots, touch script, store path), creates the SDL backend and
// drives the frame loop around the game's AppDelegate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CrashText.h"
#include "platform/Application.h"

namespace eng {

struct DeviceProfile {
    std::string name;
    int width, height, dpi;
};
// small, phone, phone-hd, tablet, tablet-xl, qhd.
const std::vector<DeviceProfile>& deviceProfiles();
const DeviceProfile* findProfile(const std::string& name);

struct RunOptions {
    DeviceProfile device{"phone", 720, 1280, 320};
    bool headless = false;
    long frames = -1;                    // headless: frames to run (-1: until quit)
    std::vector<long> screenshotFrames;  // write a PNG after these frames
    std::string screenshotPattern = "shot-%05ld.png";
    std::string contactSheet;  // the run's screenshots, small, on one PNG written at the end
    std::string touchScript;   // headless: timed touch events (see README)
    std::string storePath;     // key-value store file; empty: default
    std::string assetDir;      // empty: the build's asset folder
    std::string adConfig;      // ad simulation config file; empty: defaults
    // Headless: frames that no screenshot takes are not rasterised (the draw
    // list is still built). Off draws every frame's pixels, as a window does.
    bool skipUnseenFrames = true;
    bool memoryStore = false;  // a store in memory only, whatever storePath says (a replay's run)
    std::string finalShot;     // a PNG of the last frame, written at the end
};

// The runner's options alone (tests and tools without a game): on --help or
// an error prints usage and sets `exitCode` (0 for --help, 2 for an error).
bool parseRunOptions(int argc, char** argv, RunOptions& out, int& exitCode);

// Window pacing: frames are due on a fixed schedule of `interval` seconds.
// Given the time now, moves `nextFrameAt` (0: no frame yet) to the next frame's
// due time and returns how long to wait for it: nothing after a frame that ran
// late, and a frame more than a whole interval late starts the schedule again
// from now.
double framePacingWait(double& nextFrameAt, double now, double interval);

class Application {
public:
    static Application& instance();
    ~Application();
    const RunOptions& options() const { return m_options; }
    // Hooks the game may set before run(): called after every frame (headless
    // drivers such as an autoplay player use it).
    std::function<void(unsigned long frame)> afterFrame;
    // Called once by finish() when a started run ends, however it ended (the
    // driver quit, the last of --frames, a signal, the window closed), while
    // the game and its scenes still exist; then it is cleared.
    std::function<void()> beforeFinish;
    // The whole run: start(), then step() and waitForNextFrame() until step()
    // says it is over, then finish(). Returns the exit status.
    int run(AppDelegate& app, const RunOptions& options);

    // The same run in pieces, for a host that owns the loop (a browser's main
    // loop calls step() once per frame and paces the frames itself).
    // start: checks the options, opens the backend and the store, launches
    // the game; false when there is nothing to step (finish() tells why).
    bool start(AppDelegate& app, const RunOptions& options);
    // One turn of the loop: input, one frame updated and drawn, screenshots,
    // afterFrame. Never waits. False once the run is over (quit, the window
    // closed, the last frame asked for).
    bool step();
    // Window pacing between steps: waits until the next frame is due (60 per
    // second), never after a frame that ran late; sleeps while minimised.
    // Headless: returns at once.
    void waitForNextFrame();
    // Keeps the store, takes the scenes and the backend down; the exit status.
    int finish();

    void quit() { m_quit = true; }
    // The run's exit status, unless a signal ends it (which gives 128 + it).
    void setExitStatus(int status);
    // The text to leave behind when the process dies of a fatal signal (a
    // usage-check failure aborts): written beside the store as
    // `crash.replay`, and its path said on standard error. The game keeps it
    // up to date; empty, nothing is written. Best effort: the process is
    // already failing.
    CrashText crashText;
    // Asked once at start with the asset folders searched: the names of the
    // files the game needs and cannot find there (empty: all present). Set by
    // the game's entry; unset, nothing is checked.
    std::function<std::vector<std::string>(const std::vector<std::string>& folders)> missingAssets;

private:
    Application();
    struct Run;

    RunOptions m_options;
    bool m_quit = false;
    int m_startStatus = 0;
    std::unique_ptr<Run> m_run;
};

}  // namespace eng
