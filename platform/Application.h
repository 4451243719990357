#pragma once
// The application delegate: what the game supplies to whichever runner drives
// it. The desktop runner that calls it lives in platform/sdl/Application.h.

namespace eng {

class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    // Called once the view can exist; returns true on success.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng
