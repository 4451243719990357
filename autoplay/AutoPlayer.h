#pragma once
// A player in code. After every frame it looks at the ball (position,
// direction, colour) and the four walls (position, length, colour), predicts
// which wall the ball meets next and, when that wall would end the game,
// swipes a paddle into the ball's path that sends it onto a wall of its own
// colour. It plays only through the touch events a finger makes (the engine's
// event dispatcher, view coordinates), so it exercises the same code a
// player does.
#include <string>

#include "autoplay/Prediction.h"

class Game;

namespace autoplay {

// A planned swipe: where the finger goes down and where it moves to, and what
// the ball should do afterwards.
struct Swipe {
    Point first, last;    // GL points
    int sx = 0, sy = 0;   // ball direction after the bounce
    float contactFrames;  // frames from now until the ball meets the paddle
    Outcome after;        // where the ball goes after the bounce
};

class AutoPlayer {
public:
    explicit AutoPlayer(Game& game);

    // Once after every frame.
    void Step();
    // A new game begins: lift any finger and forget the plan.
    void Reset();

    long swipes() const { return m_swipes; }
    long abandoned() const { return m_abandoned; }

    // What the player sees (exposed for the tests and the benches).
    bool ReadMotion(Motion& motion) const;
    Field ReadField();

private:
    enum class State { Idle, Holding, Clearing };
    struct PaddleShape {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // body-local extent of the bars used, points
        float swipeLength = 0;
        bool valid = false;
    };

    void ReadPaddleShape();
    bool PlanSwipe(const Field& field, const Motion& motion, const Outcome& ahead, Swipe& best) const;
    // The best value of a swipe (and the swipe) from `firstFrame` frames on;
    // with `followUps`, courses that miss are judged by a second swipe.
    float SearchSwipes(const Field& field, const Motion& motion, const Outcome& ahead, bool followUps, float firstFrame,
                       Swipe* best) const;
    static float BuyTime(const Field& field, const Outcome& outcome);
    bool TrySwipe(const Field& field, const Motion& motion, float frames, int mode, int orientation,
                  Swipe& swipe) const;
    void Press(const Swipe& swipe);
    void Lift();
    void Tap(Point at);
    bool PlanStillGood(const Field& field) const;

    Game& m_game;
    State m_state = State::Idle;
    Swipe m_swipe;
    int m_heldFrames = 0;
    int m_touchId = 0;
    Point m_touchAt;
    int m_lastScore = -1;
    bool m_haveLastEnds = false;
    float m_lastEnds[4] = {0, 0, 0, 0};
    float m_drift[4] = {0, 0, 0, 0};
    PaddleShape m_shape;
    long m_swipes = 0;
    long m_abandoned = 0;
};

}  // namespace autoplay
