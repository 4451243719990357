#pragma once
// A player in code for classic mode. Before every frame it looks at the ball
// and the bar and, when the ball is about to fall onto the bottom spikes or
// fly into the top ones, taps to put the bar in its way. It plays only
// through the taps a finger makes (the engine's event dispatcher, view
// coordinates), so it goes through the same code a player does. It never
// restarts a game on its own.
#include "platform/Types.h"

class CTClassic;

namespace autoplay {

class ClassicPlayer {
public:
    explicit ClassicPlayer(CTClassic& classic) : m_classic(classic) {}

    // Once before every frame; true when it tapped.
    bool Step();
    // A tap (down and up) at a point of the design space.
    static void Tap(eng::Vec2 point);

    long taps() const { return m_taps; }

private:
    CTClassic& m_classic;
    long m_taps = 0;
    int m_framesSinceTap = 1000;
};

}  // namespace autoplay
