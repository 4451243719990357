/*
 * Decides which power-down a request applies and carries out the ones that work over time. Start()
 * sizes the lists, Restart() derives the speeds from the device and clears the state, and
 * RandomDisadvantage() then draws kinds until one takes effect. Most handlers only set flags or
 * speeds; Tick() acts on the dark hole and wall flags each frame, moving the bodies outside the
 * physics step. The Game, with its walls, ball, paddle and dark hole, must be reachable through
 * GameData before Restart() runs.
 */
#include "game/Disadvantage.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "progress/Keys.h"

namespace {

// Wall indices, in the order Game::GetWalls() returns them.
constexpr int kTopWall = 0;
constexpr int kBottomWall = 1;

// Kind draws one request may make before it ends without effect. With one
// kind of seven left, a working generator misses it this often with odds of
// about 1 in 10^66.
constexpr int MaxDrawsPerRequest = 1000;

Game* TheGame() { return GameData::Instance()->getGamePointer(); }

float LargerSide(const DeviceMetrics& device) { return std::max(device.width, device.height); }

float Dpi(const DeviceMetrics& device) { return static_cast<float>(device.dpi); }

// Upgrades do not count in extreme mode.
int UpgradeLevel(const progress::IntKey& key) {
    // So an extreme game shrinks walls at the full start speed even when the player owns shrink
    // upgrades.
    if (TheGame()->GetExtreme()) return 0;
    return progress::Get(key);
}

// The speed level before any faster-ball step, adjusted for screens where the
// plain formula would make the ball far too fast or too slow.
float AdjustedBallSpeedLevel(const DeviceMetrics& device) {
    // Example: 1920 points at 320 dpi gives 1920 / 213.3 = 9. The dpi must not be zero, here and
    // in the shrink formulas.
    float level = LargerSide(device) / (Dpi(device) / 1.5f);
    const bool large = device.screenProportion == 2;
    if (Dpi(device) <= BALL_REDUCE_SPEED_IF_THIS_DPI && !large) {
        // One long side is enough: 1024 by 768 at 160 dpi gives 9.6, halved to 4.8.
        if (device.height >= BALL_REDUCE_SPEED_IF_SCREEN_SIZE || device.width >= BALL_REDUCE_SPEED_IF_SCREEN_SIZE) {
            level = level / 2;
        }
    } else if (Dpi(device) >= BALL_INCREASE_SPEED_IF_THIS_DPI && large) {
        if (device.width >= 1440 && device.height >= 2560) {
            level = level * 2;
        } else {
            level = level * 1.5f;
        }
    }
    return level;
}

// The divisor of the start shrink speed, by device.
float ShrinkSpeedDivisor(const DeviceMetrics& device) {
    // WallStartShrinkSpeedFor() divides 3 * side / dpi by this divisor, so side and dpi cancel out
    // and the speed starts as 3 / f: 2 for heights above 480 up to 854, about 0.92 for others. The
    // branches below then scale it, and dividing d makes the walls faster.
    const float f = (device.height > 480 && device.height <= 854) ? 1.5f : 3.25f;
    float d = (LargerSide(device) / Dpi(device)) * f;
    const bool large = device.screenProportion == 2;
    const bool highDpi = Dpi(device) > WALL_CHANGE_SPEED_IF_THIS_DPI;
    if (large && highDpi) {
        if (device.width >= 1440 && device.height >= 2560) {
            // The speed grows by 2.7 below 501 dpi and by 2.2 from there on: 0.92 becomes about
            // 2.5 or 2.0.
            const float g = device.dpi < 501 ? 1.35f : 1.1f;
            d = d / (2 * g);
        } else {
            d = d / (2 * 0.95f);
        }
    } else if (large) {
        d = d / (2 * 1.5f);
    } else if (!highDpi && device.height < WALL_CHANGE_SPEED_IF_SCREEN_SIZE &&
               device.width < WALL_CHANGE_SPEED_IF_SCREEN_SIZE) {
        // One side under 800 is enough to slow the walls: 480 by 854 at 240 dpi starts at 2 and
        // ends at 2 / 2.5 = 0.8.
        if (device.height < WALL_DECREASE_SPEED_IF_SCREEN_SIZE || device.width < WALL_DECREASE_SPEED_IF_SCREEN_SIZE) {
            d = d * 2.5f;
        } else {
            d = d * 1.1f;
        }
    }
    return d;
}

}  // namespace

Disadvantage* Disadvantage::Instance() { return &eng::Engine::current().single<Disadvantage>(); }

// ---- Pure formulas ---------------------------------------------------------

DeviceMetrics Disadvantage::CurrentDevice() {
    const eng::Size window = eng::Director::instance().getWinSize();
    GameData* data = GameData::Instance();
    return DeviceMetrics{window.width, window.height, data->GetDpi(), data->GetScreenProportion()};
}

float Disadvantage::WallStartShrinkSpeedFor(const DeviceMetrics& device, int shrinkUpgradeLevel) {
    const float s = LargerSide(device) / (Dpi(device) / 3);
    float v = s / ShrinkSpeedDivisor(device);
    // Levels 1, 2 and 3 leave about 80, 61 and 41 percent of the speed: 0.92 becomes 0.74, 0.56 or
    // 0.38. Any other level leaves it unchanged.
    switch (shrinkUpgradeLevel) {
        case 1: v = v + v / -5; break;
        case 2: v = static_cast<float>(v + v / -2.55); break;
        case 3: v = static_cast<float>(v + v / -1.7); break;
        default: break;
    }
    return v;
}

float Disadvantage::BallSpeedLevelFor(const DeviceMetrics& device) { return AdjustedBallSpeedLevel(device); }

float Disadvantage::BallSpeedStepFor(const DeviceMetrics& device, float speedLevel) {
    return device.screenProportion != 0 ? speedLevel / 5 : 0.25f;
}

float Disadvantage::TopBallSpeedLevelFor(const DeviceMetrics& device, float speedStep) {
    // Starts again from the device's base level, not the current one, so the top stays put while
    // the ball gets faster. With base 9 and step 1.8 it is round(16.2) = 16.
    const float b = AdjustedBallSpeedLevel(device);
    if (device.screenProportion != 0) return std::round(b + 4 * speedStep);
    // On small screens the base is rounded before the four steps of 0.25 are added, so the number
    // of steps needed varies: base 4.6 has top 6 and takes four, base 4.2 has top 5 and takes two.
    return std::round(b) + 4 * speedStep;
}

bool Disadvantage::IsAtTopSpeedLevel(float speedLevel, float topLevel) {
    // Rounding the level absorbs the float error of repeated steps: 9 plus four times 1.8 is about
    // 16.2, which rounds to 16 and meets a top of 16.
    return std::round(speedLevel) >= std::trunc(topLevel);
}

// ---- Lifecycle -------------------------------------------------------------

void Disadvantage::Start() {
    // The middle entry starts false, so the fewer-walls kind can apply twice per game: entry 0
    // first, then entry 2.
    m_wallsMatching = {true, false, true};
    m_paddleShort = false;
    m_darkHoleActive = false;
    m_darkHoleTimer = 0;
    m_wallShrinking.assign(AMOUNT_OF_WALLS, false);
    m_wallShrinkSpeeds.assign(AMOUNT_OF_WALLS, 0.0f);
}

void Disadvantage::Restart() {
    const DeviceMetrics device = CurrentDevice();
    m_wallStartShrinkSpeed = WallStartShrinkSpeedFor(device, UpgradeLevel(progress::WallsShrinkingSpeedUnlockLevel));
    m_wallShrinking.assign(AMOUNT_OF_WALLS, false);
    // Each wall gets an exact copy of the start speed. ShrinkFaster() compares the two with == to
    // tell which walls it has not doubled yet, so the start speed must be computed first.
    m_wallShrinkSpeeds.assign(AMOUNT_OF_WALLS, m_wallStartShrinkSpeed);

    m_wallsMatching = {true, false, true};
    m_paddleShort = false;

    m_ballSpeedLevel = BallSpeedLevelFor(device);
    // Depends on the level set just above; outside small screens the step is a fifth of it.
    m_ballSpeedStep = BallSpeedStepFor(device, m_ballSpeedLevel);

    m_ballChangingColor = false;
    m_darkHoleActive = false;
    // Zero means due now: once the hole is activated, the next Tick() places it without waiting.
    m_darkHoleTimer = 0;
    ResetDarkHole();

    // Must come last, as the requests change the state reset above. The score must already be
    // below 2, or RandomDisadvantage() returns at once. Where the ball takes four speed steps, 17
    // requests use up everything: 2 matching walls, 4 walls starting to shrink, 4 shrinking
    // faster, 1 paddle, 4 ball steps, 1 colour change and 1 dark hole.
    if (TheGame()->GetExtreme()) {
        for (int i = 0; i < HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR; ++i) RandomDisadvantage();
    }
}

void Disadvantage::ResetDarkHole() {
    DarkHole* hole = TheGame()->GetDarkHole();
    hole->SetLifeSpan(0);
    hole->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
}

// ---- Requests --------------------------------------------------------------

float Disadvantage::NewBallSpeed() const { return TopBallSpeedLevelFor(CurrentDevice(), m_ballSpeedStep); }

bool Disadvantage::IsBallAtTopSpeedLevel() const { return IsAtTopSpeedLevel(m_ballSpeedLevel, NewBallSpeed()); }

void Disadvantage::RandomDisadvantage() {
    Game* game = TheGame();
    if (game->GetExtreme() && game->GetScore() >= 2) return;

    const auto walls = game->GetWalls();
    // Refreshed before any kind is tried, so by the time a wall is marked as shrinking,
    // ShrinkWalls() has the pointers of the current game.
    m_walls.assign(walls.begin(), walls.end());

    const int lessOften = UpgradeLevel(progress::DisadvantageLessOftenUnlockLevel);
    // Each upgrade level raises the limit by 17: 88 at level 0, 105 at level 1.
    const int limit = (DISADVANTAGE_OCCUR_WHEN_MODULUS + lessOften) * HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR + 3;

    // A failed draw changes nothing, so whether any kind is left stays the
    // same for the whole request: checking it after a failed draw ends the
    // request exactly like reaching the limit does, and leaves the draws of a
    // request that can still apply something untouched. The draw budget only
    // matters to a generator that keeps drawing a kind that cannot apply (a
    // stalled state): a real sequence finds an applicable kind within a few
    // dozen draws.
    for (int draw = 0; draw < MaxDrawsPerRequest; ++draw) {
        const int kind = GameData::Instance()->randomSelection(1, 8);
        if (TryKind(kind)) return;
        // From the limit on, a request still gets its first draw but no second one, so power-downs
        // become rarer without stopping.
        if (game->GetScore() >= limit || !CanAnyKindApply()) return;
    }
}

// True ends the request. A handler that returns false must have changed nothing, because the
// caller goes on to draw again.
bool Disadvantage::TryKind(int kind) {
    switch (kind) {
        case KindFewerMatchingWalls: return FewerMatchingWalls();
        case KindWallStartsShrinking: return StartShrinkingWall();
        case KindFasterShrinking: return ShrinkFaster();
        case KindShortPaddle: return ShortenPaddle();
        case KindFasterBall: return SpeedUpBall();
        case KindChangingBallColor: return StartChangingBallColor();
        case KindDarkHole: return ActivateDarkHole();
        default: return false;
    }
}

// Must mirror the conditions in the handlers. If it said yes where a handler refuses, a request
// could run through its whole draw budget; if it said no too early, requests would end while a
// kind was still available.
bool Disadvantage::CanKindApply(int kind) const {
    switch (kind) {
        case KindFewerMatchingWalls:
            for (const bool matching : m_wallsMatching) {
                if (matching) return true;
            }
            return false;
        case KindWallStartsShrinking:
            for (const bool shrinking : m_wallShrinking) {
                if (!shrinking) return true;
            }
            return false;
        case KindFasterShrinking:
            // Walls speed up only after the ball has reached its top level, and only those already
            // shrinking at the start speed count.
            if (!IsBallAtTopSpeedLevel()) return false;
            for (size_t i = 0; i < m_wallShrinking.size(); ++i) {
                if (m_wallShrinking[i] && m_wallShrinkSpeeds[i] == m_wallStartShrinkSpeed) return true;
            }
            return false;
        case KindShortPaddle: return !m_paddleShort;
        case KindFasterBall: return !IsBallAtTopSpeedLevel();
        case KindChangingBallColor: return !m_ballChangingColor;
        case KindDarkHole: return !m_darkHoleActive;
        default: return false;
    }
}

bool Disadvantage::CanAnyKindApply() const {
    for (int kind = KindFewerMatchingWalls; kind <= KindDarkHole; ++kind) {
        if (CanKindApply(kind)) return true;
    }
    return false;
}

bool Disadvantage::FewerMatchingWalls() {
    for (size_t i = 0; i < m_wallsMatching.size(); ++i) {
        if (m_wallsMatching[i]) {
            m_wallsMatching[i] = false;
            return true;
        }
    }
    return false;
}

bool Disadvantage::StartShrinkingWall() {
    // The wall is drawn even when none is left, so the draws stay the same.
    const int drawn = GameData::Instance()->randomSelection(0, AMOUNT_OF_WALLS);
    // The draw indexes the list unchecked, so randomSelection() must exclude its upper bound: 0 to
    // 3 for four walls.
    if (!m_wallShrinking[drawn]) {
        m_wallShrinking[drawn] = true;
        return true;
    }
    // The drawn wall is taken, so the lowest free index is used instead: with 0 and 2 shrinking, a
    // draw of 2 starts wall 1.
    for (size_t i = 0; i < m_wallShrinking.size(); ++i) {
        if (!m_wallShrinking[i]) {
            m_wallShrinking[i] = true;
            return true;
        }
    }
    return false;
}

bool Disadvantage::ShrinkFaster() {
    for (size_t i = 0; i < m_wallShrinking.size(); ++i) {
        if (m_wallShrinking[i] && m_wallShrinkSpeeds[i] == m_wallStartShrinkSpeed && IsBallAtTopSpeedLevel()) {
            // Doubling also marks the wall as done, since its speed no longer equals the start
            // speed. One request changes one wall, the lowest index first.
            m_wallShrinkSpeeds[i] = 2 * m_wallStartShrinkSpeed;
            return true;
        }
    }
    return false;
}

bool Disadvantage::ShortenPaddle() {
    if (m_paddleShort) return false;
    m_paddleShort = true;
    TheGame()->GetPaddle()->SetPaddleIsShort(true);
    return true;
}

bool Disadvantage::SpeedUpBall() {
    if (IsBallAtTopSpeedLevel()) return false;
    // The level is the bookkeeping that decides when the top is reached; the ball itself gains
    // only step / 1.5. A step of 1.8 adds 1.2 to its speed.
    m_ballSpeedLevel += m_ballSpeedStep;
    Ball* ball = static_cast<Ball*>(TheGame()->getBall());
    ball->setSpeed(ball->GetSpeed() + m_ballSpeedStep / 1.5f);
    return true;
}

bool Disadvantage::StartChangingBallColor() {
    if (m_ballChangingColor) return false;
    m_ballChangingColor = true;
    return true;
}

bool Disadvantage::ActivateDarkHole() {
    if (m_darkHoleActive) return false;
    // Only the flag is set here, because a request can come from the contact rules, while the body
    // may be moved only outside the physics step. Tick() does the placing.
    m_darkHoleActive = true;
    return true;
}

// ---- Per frame -------------------------------------------------------------

void Disadvantage::Tick(float /*dt*/) {
    // Counting down before the test puts the hole in a new place exactly 1000 ticks after the last
    // one.
    if (m_darkHoleTimer > 0) m_darkHoleTimer -= 1;
    if (m_darkHoleActive && m_darkHoleTimer == 0) PlaceDarkHole();
    ShrinkWalls();
}

void Disadvantage::PlaceDarkHole() {
    Game* game = TheGame();
    DarkHole* hole = game->GetDarkHole();
    hole->SetLifeSpan(DARK_HOLE_DEFAULT_LIFE_SPAN);
    hole->getTexture()->setVisible(true);
    hole->getTextureHue()->setVisible(true);

    const eng::Size window = eng::Director::instance().getWinSize();
    const float w = window.width;
    const float h = window.height;
    GameData* data = GameData::Instance();
    // Keeps the hole in the middle half of the width: from 270 to 810 on a window 1080 wide.
    const int x = data->randomSelection(static_cast<int>(w * 0.25f), static_cast<int>(w - w * 0.25f));
    // Away from the ball: the half of the screen it is not in.
    const float ballY = game->getBall()->getBody()->GetPosition().y * PTM_RATIO;
    // On a height of 1920, a ball above 960 puts the hole between 320 and 960, otherwise between
    // 960 and 1600. The outer sixths stay free.
    const int y = ballY > h * 0.5f ? data->randomSelection(static_cast<int>(h / 6), static_cast<int>(h * 0.5f))
                                   : data->randomSelection(static_cast<int>(h * 0.5f), static_cast<int>(h - h / 6));
    physics::MoveBody(*hole->getBody(), b2Vec2(x / PTM_RATIO, y / PTM_RATIO), 0);
    // Without this the timer would stay at 0 and the hole would jump on every frame.
    m_darkHoleTimer = TIME_TO_CREATE_BAD_OBJECT;
}

void Disadvantage::ShrinkWalls() {
    // The second bound matters before the first request, when the wall list is still empty.
    for (size_t i = 0; i < m_wallShrinking.size() && i < m_walls.size(); ++i) {
        if (!m_wallShrinking[i]) continue;
        const float v = m_wallShrinkSpeeds[i];
        Wall* wall = m_walls[i];
        b2Body* body = wall->getBody();
        const b2Vec2 at = body->GetPosition();
        // Indices 0 and 1 are the horizontal walls and shrink along x; the others shrink along y.
        const bool topOrBottom = static_cast<int>(i) == kTopWall || static_cast<int>(i) == kBottomWall;
        if (topOrBottom) {
            // The band loses its right end; the body follows it.
            wall->SetXDestination(wall->GetXDestination() + v / -10);
            physics::MoveBody(*body, b2Vec2(at.x - WALL_MOVE_BODY_X_OFFSET * v, at.y), 0);
        } else {
            // The band loses its top end; the body follows it.
            wall->SetYDestination(wall->GetYDestination() + v * -2 / 10);
            // Both vertical steps are twice the horizontal ones. At speed 0.92 the destination
            // drops by about 0.18 and the body by 0.057 m, against 0.09 and 0.029 m for a
            // horizontal wall.
            physics::MoveBody(*body, b2Vec2(at.x, at.y - WALL_MOVE_BODY_Y_OFFSET * v), 0);
        }
    }
}

bool Disadvantage::IsWallShrinking(int wall) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    // Unknown walls count as not shrinking.
    return wall >= 0 && static_cast<size_t>(wall) < m_wallShrinking.size() && m_wallShrinking[wall];
}

float Disadvantage::GetWallShrinkSpeed(int wall) const {
    // An unknown wall gives 0. After Restart() a wall that is not shrinking still reports the
    // start speed, so ask IsWallShrinking() whether it moves.
    if (wall < 0 || static_cast<size_t>(wall) >= m_wallShrinkSpeeds.size()) return 0;
    return m_wallShrinkSpeeds[wall];
}
