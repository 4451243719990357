#pragma once
// The desktop runner: parses the command line (device profile, headless,
// frames, screenshots, touch script, store path), creates the SDL backend and
// drives the frame loop around the game's AppDelegate.
#include <functional>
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
    const RunOptions& options() const { return m_options; }
    // Hooks the game may set before run(): called after every frame (headless
    // drivers such as an autoplay player use it).
    std::function<void(unsigned long frame)> afterFrame;
    int run(AppDelegate& app, const RunOptions& options);
    void quit() { m_quit = true; }

private:
    RunOptions m_options;
    bool m_quit = false;
};

}  // namespace eng
