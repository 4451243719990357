#pragma once
// What the player asks of the game beyond touches: the back key, pause, mute,
// and the window losing the player's attention. Backends turn their keys and
// window events into these (desktop and browser: Escape is back, P and Space
// pause, M mutes; on a phone the back key is back); the game installs one
// handler that decides what each means on the screen it shows.
#include <functional>

namespace eng {

enum class Control {
    Back,       // leave the current screen; on the first screen, leave the app
    Pause,      // pause, or resume from the pause
    Mute,       // sound off, or on again
    FocusLost,  // the window no longer has the player's attention
};

class Controls {
public:
    static Controls& instance();
    // True when the game did something with it. Back that nothing took means
    // the player is leaving: the runner quits.
    using Handler = std::function<bool(Control)>;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool press(Control control) const { return m_handler ? m_handler(control) : false; }

private:
    Handler m_handler;
};

}  // namespace eng
