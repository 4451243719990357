#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <box2d/box2d.h>

#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "maths/Maths.h"
#include "objects/Ball.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
#include "platform/Director.h"
#include "platform/Touch.h"

namespace autoplay {

namespace {

constexpr int kBarsToDraw = 3;          // always allowed, even with the short paddle
constexpr float kMinContactFrames = 3;  // the paddle turns solid one frame after the touch
constexpr float kMaxLookAhead = 240;
// A second swipe can only come once the first paddle has vanished (0.05 s)
// and the new one has turned solid.
constexpr float kFollowUpFrames = 6;

bool SameRgb(const b2Color& a, const b2Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// World box of every fixture of a body, in points.
bool BodyBox(const b2Body* body, b2AABB& box) {
    bool any = false;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB one;
            f->GetShape()->ComputeAABB(&one, body->GetTransform(), child);
            if (!any)
                box = one;
            else
                box.Combine(one);
            any = true;
        }
    }
    if (any) {
        box.lowerBound *= PTM_RATIO;
        box.upperBound *= PTM_RATIO;
    }
    return any;
}

float DistanceToSegment(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float cx = a.x + t * dx - p.x, cy = a.y + t * dy - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

// Shrinking walls keep losing length for `frames` more frames.
Field Advanced(const Field& field, float frames) {
    Field out = field;
    for (WallFace& w : out.walls) w.to += w.driftPerFrame * frames;
    return out;
}

}  // namespace

AutoPlayer::AutoPlayer(Game& game) : m_game(game) {}

void AutoPlayer::Reset() {
    if (m_state != State::Idle) Lift();
    m_state = State::Idle;
    m_lastScore = -1;
    m_haveLastEnds = false;
    m_shape.valid = false;  // the short-paddle cap may differ in the next game
}

bool AutoPlayer::ReadMotion(Motion& m) const {
    Ball* ball = m_game.GetBallObject();
    if (!ball || !ball->getBody() || ball->GetTeleport()) return false;
    const b2Body* body = ball->getBody();
    const b2Vec2 v = body->GetLinearVelocity();
    if (std::fabs(v.x) < 1e-3f || std::fabs(v.y) < 1e-3f || ball->GetSpeed() <= 0) return false;
    m.position = {body->GetPosition().x * PTM_RATIO, body->GetPosition().y * PTM_RATIO};
    m.sx = v.x > 0 ? 1 : -1;
    m.sy = v.y > 0 ? 1 : -1;
    m.step = ball->GetSpeed() * PTM_RATIO * eng::Director::instance().getAnimationInterval();
    b2AABB box;
    m.radius = BodyBox(body, box) ? (box.upperBound.x - box.lowerBound.x) / 2 : 10;
    return true;
}

Field AutoPlayer::ReadField() {
    Field field;
    Ball* ball = m_game.GetBallObject();
    const std::vector<Wall*> walls = m_game.GetWalls();  // top, bottom, right, left
    const int sideOf[4] = {SideTop, SideBottom, SideRight, SideLeft};
    float ends[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < walls.size() && i < 4; ++i) {
        Wall* wall = walls[i];
        const int side = sideOf[i];
        WallFace& face = field.walls[side];
        b2AABB box;
        if (!wall || !wall->getBody() || !BodyBox(wall->getBody(), box)) continue;
        switch (side) {
            case SideLeft: face.inner = box.upperBound.x; break;
            case SideRight: face.inner = box.lowerBound.x; break;
            case SideBottom: face.inner = box.upperBound.y; break;
            default: face.inner = box.lowerBound.y; break;
        }
        face.from = RunsAlongX(side) ? box.lowerBound.x : box.lowerBound.y;
        face.to = RunsAlongX(side) ? box.upperBound.x : box.upperBound.y;
        face.scores = ball && SameRgb(wall->getColor(), ball->getColor());
        ends[side] = face.to;
    }
    for (int side = 0; side < 4; ++side) {
        if (m_haveLastEnds) {
            const float delta = ends[side] - m_lastEnds[side];
            // A shrinking wall loses a little every frame; a restored one
            // jumps back and starts shrinking again at the same rate.
            if (delta < 0 && delta > -50)
                m_drift[side] = delta;
            else if (delta == 0)
                m_drift[side] = 0;
        }
        field.walls[side].driftPerFrame = m_drift[side];
        m_lastEnds[side] = ends[side];
    }
    m_haveLastEnds = true;
    return field;
}

void AutoPlayer::ReadPaddleShape() {
    Paddle* paddle = m_game.GetPaddle();
    m_shape.valid = false;
    if (!paddle || !paddle->getBody()) return;
    bool any = false;
    for (int k = 0; k < kBarsToDraw; ++k) {
        const b2Fixture* f = paddle->GetBarFixture(k);
        if (!f || f->GetShape()->GetType() != b2Shape::e_polygon) continue;
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; ++i) {
            const float x = poly->m_vertices[i].x * PTM_RATIO, y = poly->m_vertices[i].y * PTM_RATIO;
            if (!any) {
                m_shape.x0 = m_shape.x1 = x;
                m_shape.y0 = m_shape.y1 = y;
            }
            m_shape.x0 = std::min(m_shape.x0, x);
            m_shape.x1 = std::max(m_shape.x1, x);
            m_shape.y0 = std::min(m_shape.y0, y);
            m_shape.y1 = std::max(m_shape.y1, y);
            any = true;
        }
    }
    if (!any) return;
    // The shortest swipe that makes the bars solid, plus a little.
    const int proportion = GameData::Instance()->GetScreenProportion();
    float length = 1;
    while (length < 2000 && Paddle::BarsForLength(length, proportion, paddle->GetPaddleIsShort(),
                                                  paddle->GetPaddleUnlockLevel()) < kBarsToDraw)
        length += 1;
    m_shape.swipeLength = length + 3;
    m_shape.valid = length < 2000;
}

bool AutoPlayer::TrySwipe(const Field& field, const Motion& m, float frames, int mode, int orientation,
                          Swipe& swipe) const {
    const float thickness = m_shape.y1 - m_shape.y0;
    const float gap = m.radius + thickness / 2 + 0.5f;
    const Point h{m.position.x + m.sx * m.step * frames, m.position.y + m.sy * m.step * frames};
    const float diag = std::sqrt(0.5f);
    Point offset, u;
    int sx = m.sx, sy = m.sy;
    switch (mode) {
        case 0:  // flat paddle: the vertical direction turns
            offset = {0, m.sy * gap};
            u = {float(orientation), 0};
            sy = -m.sy;
            break;
        case 1:  // upright paddle: the horizontal direction turns
            offset = {m.sx * gap, 0};
            u = {0, float(orientation)};
            sx = -m.sx;
            break;
        default:  // across the path: the ball comes straight back
            offset = {m.sx * diag * gap, m.sy * diag * gap};
            u = {orientation * m.sx * diag, -orientation * m.sy * diag};
            sx = -m.sx;
            sy = -m.sy;
            break;
    }
    const Point centre{h.x + offset.x, h.y + offset.y};
    // The body angle the paddle will take for a swipe along u.
    const float theta = PADDLE_ANGLE_OFFSET - maths::atan2(-u.x, -u.y);
    const float cx = (m_shape.x0 + m_shape.x1) / 2, cy = (m_shape.y0 + m_shape.y1) / 2;
    const maths::SinCos turn = maths::sincos(theta);
    const float c = turn.cos, s = turn.sin;
    const Point pivot{centre.x - (cx * c - cy * s), centre.y - (cx * s + cy * c)};
    const Point end{pivot.x + u.x * m_shape.swipeLength, pivot.y + u.y * m_shape.swipeLength};

    const eng::Size win = eng::Director::instance().getWinSize();
    auto onScreen = [&](Point p) { return p.x >= 1 && p.y >= 1 && p.x <= win.width - 1 && p.y <= win.height - 1; };
    if (!onScreen(pivot) || !onScreen(end)) return false;

    // The paddle must not appear on top of the ball.
    const float half = (m_shape.x1 - m_shape.x0) / 2;
    const Point a{centre.x - u.x * half, centre.y - u.y * half}, b{centre.x + u.x * half, centre.y + u.y * half};
    if (DistanceToSegment(m.position, a, b) < m.radius + thickness / 2 + m.step * 2) return false;

    Motion after;
    after.position = h;
    after.sx = sx;
    after.sy = sy;
    after.step = m.step;
    after.radius = m.radius;
    swipe.first = pivot;
    swipe.last = end;
    swipe.sx = sx;
    swipe.sy = sy;
    swipe.contactFrames = frames;
    swipe.after = PredictNextWall(Advanced(field, frames), after);
    return true;
}

float AutoPlayer::SearchSwipes(const Field& field, const Motion& m, const Outcome& ahead, bool followUps,
                               float firstFrame, Swipe* best) const {
    const float cap = m.radius * 4;
    float bestValue = ahead.scores ? std::min(ahead.margin, cap) : -std::numeric_limits<float>::infinity();
    // The ball must meet the paddle before the wall ahead.
    const float last = std::min(ahead.frames - 1, kMaxLookAhead);
    const float samples = firstFrame <= kMinContactFrames ? 60 : 16;
    const float stride = std::max(1.0f, (last - firstFrame) / samples);
    for (float k = firstFrame; k <= last; k += stride) {
        for (int mode = 0; mode < 3; ++mode) {
            for (int orientation : {1, -1}) {
                Swipe s;
                if (!TrySwipe(field, m, k, mode, orientation, s)) continue;
                float v = -std::numeric_limits<float>::infinity();
                if (s.after.scores) {
                    v = std::min(s.after.margin, cap);
                } else if (followUps) {
                    // No wall of its colour on this course: can a second
                    // swipe, once this paddle is gone, send it there?
                    Motion next = m;
                    next.position = {m.position.x + m.sx * m.step * k, m.position.y + m.sy * m.step * k};
                    next.sx = s.sx;
                    next.sy = s.sy;
                    const float follow =
                        SearchSwipes(Advanced(field, k), next, s.after, false, kFollowUpFrames, nullptr);
                    v = follow > -1e8f ? -1000.0f + follow : BuyTime(field, s.after);
                }
                // Earlier swipes win ties: less can change before they act.
                if (v > bestValue + 0.5f) {
                    bestValue = v;
                    if (best) *best = s;
                }
            }
        }
    }
    return bestValue;
}

float AutoPlayer::BuyTime(const Field& field, const Outcome& o) {
    // Nothing reaches a wall of the ball's colour within two swipes: send the
    // ball as close to one as it can get, so that later swipes can.
    float nearest = std::numeric_limits<float>::infinity();
    for (int side = 0; side < 4; ++side) {
        if (!field.walls[side].scores) continue;
        const float across = RunsAlongX(side) ? o.at.y : o.at.x;
        nearest = std::min(nearest, std::fabs(across - field.walls[side].inner));
    }
    if (o.margin <= 0) nearest += 10000;  // into a gap: the worst
    return -100000.0f - std::min(nearest, 50000.0f);
}

bool AutoPlayer::PlanSwipe(const Field& field, const Motion& m, const Outcome& ahead, Swipe& best) const {
    if (!m_shape.valid) return false;
    const float doNothing =
        ahead.scores ? std::min(ahead.margin, m.radius * 4) : -std::numeric_limits<float>::infinity();
    return SearchSwipes(field, m, ahead, true, kMinContactFrames, &best) > doNothing;
}

bool AutoPlayer::PlanStillGood(const Field& field) const {
    Motion m;
    if (!ReadMotion(m)) return false;
    Swipe again;
    const float left = m_swipe.contactFrames - m_heldFrames;
    if (left < 0) return true;  // it is about to touch; nothing to change now
    Motion after{};
    after.position = {m.position.x + m.sx * m.step * left, m.position.y + m.sy * m.step * left};
    after.sx = m_swipe.sx;
    after.sy = m_swipe.sy;
    after.step = m.step;
    after.radius = m.radius;
    // A swipe that only buys time stays as long as it still does that.
    return PredictNextWall(Advanced(field, left), after).scores || !m_swipe.after.scores;
}

namespace {

eng::Touch TouchAt(int id, Point gl) {
    const eng::Vec2 view = eng::Director::instance().glToFramePixels().apply({gl.x, gl.y});
    eng::Touch t;
    t.id = id;
    t.viewLocation = view;
    return t;
}

}  // namespace

void AutoPlayer::Press(const Swipe& swipe) {
    if (m_state != State::Idle) Lift();
    auto& dispatcher = eng::EventDispatcher::instance();
    ++m_touchId;
    dispatcher.touchesBegan({TouchAt(m_touchId, swipe.first)});
    dispatcher.touchesMoved({TouchAt(m_touchId, swipe.last)});
    m_touchAt = swipe.last;
    m_swipe = swipe;
    m_heldFrames = 0;
    m_state = State::Holding;
    ++m_swipes;
}

void AutoPlayer::Lift() {
    eng::EventDispatcher::instance().touchesEnded({TouchAt(m_touchId, m_touchAt)});
    m_state = State::Idle;
}

void AutoPlayer::Tap(Point at) {
    ++m_touchId;
    eng::EventDispatcher::instance().touchesBegan({TouchAt(m_touchId, at)});
    m_touchAt = at;
    m_state = State::Clearing;
}

void AutoPlayer::Step() {
    Ball* ball = m_game.GetBallObject();
    Paddle* paddle = m_game.GetPaddle();
    const bool inPlay =
        ball && paddle && !m_game.getGameOver() && ball->getTexture() && ball->getTexture()->isVisible();
    if (!inPlay) {
        if (m_state != State::Idle) Lift();
        return;
    }
    const Field field = ReadField();
    const int score = m_game.GetScore();
    const bool scoredNow = score != m_lastScore;
    m_lastScore = score;
    if (!m_shape.valid) ReadPaddleShape();

    if (m_state == State::Clearing) {
        // The tap has collapsed the left-over paddle; lift the finger.
        Lift();
        return;
    }
    Motion motion;
    const bool moving = ReadMotion(motion);
    if (m_state == State::Holding) {
        ++m_heldFrames;
        if (moving && motion.sx == m_swipe.sx && motion.sy == m_swipe.sy) {
            Lift();  // it bounced as planned; the paddle vanishes by itself
            return;
        }
        const bool expired = m_heldFrames > m_swipe.contactFrames + 6;
        if (moving && !expired && !scoredNow && !paddle->IsDisabled() && PlanStillGood(field)) return;
        ++m_abandoned;
        Lift();
    }
    if (!moving || scoredNow) return;  // the walls follow new colours on the next tick

    const Outcome ahead = PredictNextWall(field, motion);
    if (ahead.scores && ahead.margin >= motion.radius) {
        // A paddle left standing from an abandoned swipe could send the ball
        // somewhere unplanned: collapse it with a tap.
        if (paddle->ShownBarCount() > 0 && !paddle->IsDisabled())
            Tap({paddle->GetFirstXTouch(), paddle->GetFirstYTouch()});
        return;
    }
    Swipe swipe;
    if (PlanSwipe(field, motion, ahead, swipe)) {
        Press(swipe);
    }
}

}  // namespace autoplay
