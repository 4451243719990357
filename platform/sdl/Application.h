#pragma once
// The desktop runner: parses the command line (device profile, headless,
// frames, screenshots, touch script, store path), creates the SDL backend and
// drives the frame loop around the game's AppDelegate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    long frames = -1;                      // headless: frames to run (-1: until quit)
    std::vector<long> screenshotFrames;    // write a PNG after these frames
    std::string screenshotPattern = "shot-%05ld.png";
    std::string touchScript;               // headless: timed touch events (see README)
    std::string storePath;                 // key-value store file; empty: default
    std::string assetDir;                  // empty: the build's asset folder
    std::string adConfig;                  // ad simulation config file; empty: defaults
    std::vector<std::string> extra;        // options the runner did not know (for the game)
};

// Parses argv; on --help or an error prints usage and sets `exitCode`.
bool parseRunOptions(int argc, char** argv, RunOptions& out, int& exitCode);

class Application {
public:
    static Application& instance();
    ~Application();
    const RunOptions& options() const { return m_options; }
    // Hooks the game may set before run(): called after every frame (headless
    // drivers such as an autoplay player use it).
    std::function<void(unsigned long frame)> afterFrame;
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

private:
    Application();
    struct Run;

    RunOptions m_options;
    bool m_quit = false;
    int m_startStatus = 0;
    std::unique_ptr<Run> m_run;
};

}  // namespace eng
