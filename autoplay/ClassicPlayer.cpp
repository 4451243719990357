#include "autoplay/ClassicPlayer.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "classic/CTClassic.h"
#include "platform/Director.h"
#include "platform/Touch.h"

namespace autoplay {

namespace {

constexpr float PointsPerMetre = 32.0f;
constexpr float Gravity = 10.0f * PointsPerMetre;  // points per second squared
constexpr float BallRadius = 12.0f;
constexpr float BarHalfThickness = 6.0f;
constexpr float SpikeReach = 20.0f;  // a spike row's face from the visible edge
constexpr float CatchAbove = 70.0f;  // how far above a spike face the bar waits
constexpr float LookAhead = 0.35f;   // seconds: taps for what happens this soon
constexpr int PatienceFrames = 12;   // a bar just placed is given this long

eng::Vec2 pointsOf(b2Vec2 v) { return {v.x * PointsPerMetre, v.y * PointsPerMetre}; }

// Seconds until a body at height y moving up at vy (gravity pulling) is at
// `target`, or a negative number when it never gets there.
float secondsUntil(float y, float vy, float target) {
    const float disc = vy * vy + 2 * Gravity * (y - target);
    if (disc < 0) return -1;
    const float root = std::sqrt(disc);
    const float early = (vy - root) / Gravity, late = (vy + root) / Gravity;
    if (early >= 0) return early;
    return late >= 0 ? late : -1;
}

// x after `seconds` between two solid lines, folding the bounces back in.
float foldedX(float x, float vx, float seconds, float left, float right) {
    const float span = right - left;
    if (span <= 0) return x;
    float u = std::fmod(x - left + vx * seconds, 2 * span);
    if (u < 0) u += 2 * span;
    return left + (u <= span ? u : 2 * span - u);
}

}  // namespace

void ClassicPlayer::Tap(eng::Vec2 point) {
    const eng::Vec2 view = eng::Director::instance().glToFramePixels().apply(point);
    auto& dispatcher = eng::EventDispatcher::instance();
    dispatcher.touchesBegan({eng::Touch{7, view}});
    dispatcher.touchesEnded({eng::Touch{7, view}});
}

bool ClassicPlayer::Step() {
    if (m_classic.getGameOver()) return false;
    b2Body* ball = m_classic.getBallBody();
    const eng::Vec2 p = pointsOf(ball->GetPosition());
    auto tap = [this](eng::Vec2 at) {
        Tap(at);
        ++m_taps;
        m_framesSinceTap = 0;
        return true;
    };
    if (ball->GetType() == b2_staticBody) return tap({p.x, p.y - 60});

    ++m_framesSinceTap;
    const eng::Vec2 bar = pointsOf(m_classic.getBarBody()->GetPosition());
    const bool barParked = bar.x > 1e5f;
    if (!barParked && m_framesSinceTap < PatienceFrames) return false;

    const eng::Director& director = eng::Director::instance();
    const float bottom = director.getVisibleOrigin().y + SpikeReach;
    const float top = director.getVisibleOrigin().y + director.getVisibleSize().height - SpikeReach;
    // Where the ball turns at the side lines.
    float left = 1e9f, right = -1e9f;
    for (const b2Fixture* line = m_classic.getSideLinesBody()->GetFixtureList(); line; line = line->GetNext()) {
        const b2AABB box = line->GetAABB(0);
        const float x = (box.lowerBound.x + box.upperBound.x) / 2 * PointsPerMetre;
        left = std::min(left, x + BallRadius);
        right = std::max(right, x - BallRadius);
    }
    const eng::Vec2 v = pointsOf(ball->GetLinearVelocity());

    // Falling towards the bottom row: wait for it above the spikes.
    const float low = bottom + CatchAbove;
    if (v.y < 0 || p.y < low) {
        const float line = std::min(low, p.y - BallRadius);
        const float t = secondsUntil(p.y, v.y, line);
        if (t >= 0 && t < LookAhead) {
            const float x = std::clamp(foldedX(p.x, v.x, t, left, right), left, right);
            return tap({x, line - BallRadius - BarHalfThickness});
        }
    }
    // Rising into the top row: knock it back down first.
    const float apex = v.y > 0 ? p.y + v.y * v.y / (2 * Gravity) : p.y;
    const float high = top - CatchAbove;
    if (v.y > 0 && apex + BallRadius > top && p.y < high) {
        const float t = secondsUntil(p.y, v.y, high);
        if (t >= 0 && t < LookAhead) {
            const float x = std::clamp(foldedX(p.x, v.x, t, left, right), left, right);
            return tap({x, high + BallRadius + BarHalfThickness});
        }
    }
    return false;
}

}  // namespace autoplay
