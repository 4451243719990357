/*
 * Turns a swipe, stored as a first and a last touch point in screen points, into a paddle made of
 * five segments, each a Box2D fixture paired with a sprite. While the screen is touched, Tick
 * moves the body to the first point, turns it by the swipe's direction and makes segments solid by
 * the swipe's length. Draw then copies the body's position to the sprites and works out their
 * rotation from the same two points. Once the paddle is disabled, Tick counts down and clears it,
 * touched or not. Restart brings all of this back to its starting state and reads the saved skin
 * and upgrade level again.
 */
#include "objects/Paddle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/Constants.h"
#include "game/GB2ShapeCache.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "maths/Maths.h"
#include "objects/FieldHelpers.h"
#include "progress/Keys.h"

namespace {

constexpr int kBarZ = 0;
// Index of "Brick_Paddle" in kSkinNames; reordering that list means changing this too.
constexpr int kBrickSkin = 3;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr const char* kSkinNames[Paddle::SKIN_COUNT] = {"bar", "barCandyCane", "Wood_Paddle", "Brick_Paddle",
                                                        "barBlazzer"};

float LengthModifier(int screenProportion) {
    return field::ByScreenClass(screenProportion, PADDLE_LENGTH_MODIFIER_SMALL_SCREEN,
                                PADDLE_LENGTH_MODIFIER_NORMAL_SCREEN, PADDLE_LENGTH_MODIFIER_LARGE_SCREEN);
}

// Swipe direction from the pivot: atan2 of the x difference over the y difference.
float SwipeAtan(float firstX, float firstY, float lastX, float lastY) {
    // The angle is measured from the y axis: a swipe toward smaller y gives 0, one toward smaller
    // x a quarter turn.
    return maths::atan2(firstX - lastX, firstY - lastY);
}

}  // namespace

// Counts thresholds passed in order, stopping at the first one not exceeded or at the cap. A short
// paddle at level 1 has a cap of 3 + 1 = 4, so even the longest swipe gives 4 bars; levels below 0
// count as 0 and above 2 as 2.
int Paddle::BarsForLength(float length, int screenProportion, bool paddleIsShort, int unlockLevel) {
    const float m = LengthModifier(screenProportion);
    const float thresholds[5] = {PADDLE_FIRST_FIXTURE_LENGTH, PADDLE_SECOND_FIXTURE_LENGTH, PADDLE_THIRD_FIXTURE_LENGTH,
                                 PADDLE_FORTH_FIXTURE_LENGTH, PADDLE_FIFTH_FIXTURE_LENGTH};
    // While short, bar 4 needs level 1 and bar 5 level 2.
    const int cap = paddleIsShort ? 3 + std::min(std::max(unlockLevel, 0), 2) : 5;
    int bars = 0;
    while (bars < cap && length > thresholds[bars] / m) ++bars;
    return bars;
}

Paddle::Paddle() {
    m_barSelected = progress::Get(progress::BarSelected);
    SetPositionOutsideScreen();

    m_body = field::CreateStaticBody(*m_game->getWorld(), b2Vec2(0, 0));
    AttachTo(m_body, this);
    m_screenProportion = GameData::Instance()->GetScreenProportion();

    for (int skin = 0; skin < SKIN_COUNT; ++skin)
        m_barTextures[skin] = field::LoadTexture(PictureName(kSkinNames[skin], m_screenProportion));
    const std::string shape = field::ByScreenClass<std::string>(m_screenProportion, "bar2s", "bar_5", "bar2x");
    GB2ShapeCache::getInstance()->addFixturesToBody(m_body, shape, 1.0f);

    const std::string defaultPicture = PictureName("bar", m_screenProportion);
    for (auto& bar : m_bars) {
        bar = field::LoadSprite(defaultPicture);
        m_game->addChild(bar.get(), kBarZ);
        bar->setVisible(false);
    }
    // Needs both the textures and the sprites, so it comes after the two loops above.
    UpdateBarSelected();

    // Box2D keeps the last created fixture first; the shape file lists the
    // segments from the outermost in, so fixture k of the list lies under bar k.
    int k = 0;
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        fixture->SetSensor(true);  // a hidden segment never touches a ball
        if (k < AMOUNT_OF_BARS_FOR_PADDLE) {
            m_barFixtures[k] = fixture;
            m_bars[k]->setVisible(false);
        }
        ++k;
    }

    // Draw gives all bars one position and rotation, so only these differing anchors spread them
    // along the paddle. Bar 0 keeps the sprite's default anchor.
    const float anchorX[5] = {0.5f, PADDLE_X_FIRST_ANCHOR_OFFSET, PADDLE_X_SECOND_ANCHOR_OFFSET,
                              PADDLE_X_THIRD_ANCHOR_OFFSET, PADDLE_X_FORTH_ANCHOR_OFFSET};
    for (int bar = 1; bar < AMOUNT_OF_BARS_FOR_PADDLE; ++bar)
        m_bars[bar]->setAnchorPoint({anchorX[bar], PADDLE_Y_OFFSET});

    m_paddleIsShort = false;
    ReadUnlockLevel();
    m_destroyTimer = 0;
    m_disabled = false;
}

Paddle::~Paddle() = default;

void Paddle::ReadUnlockLevel() {
    // Extreme games play without upgrades; the stored level stays as it is.
    m_paddleUnlockLevel = m_game->GetExtreme() ? 0 : progress::Get(progress::PaddleUnlockLevel);
}

void Paddle::setFirstTouchXandY(float x, float y) {
    m_firstXTouch = x;
    m_firstYTouch = y;
}

void Paddle::setLastTouchXandY(float x, float y) {
    m_lastXTouch = x;
    m_lastYTouch = y;
}

void Paddle::SetPositionOutsideScreen() {
    // Both points coincide, so the swipe length becomes 0 and a touched Tick shows no bar until
    // new points are set.
    m_firstXTouch = m_firstYTouch = POSITION_OUTSIDE_SCREEN;
    m_lastXTouch = m_lastYTouch = POSITION_OUTSIDE_SCREEN;
}

void Paddle::HideAllBars() {
    for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k) {
        // Sensor flag and visibility change together here and in ShowBar, so what the player sees
        // is what the ball hits. The fixture is null when the shape has fewer than five.
        if (m_barFixtures[k]) m_barFixtures[k]->SetSensor(true);
        m_bars[k]->setVisible(false);
    }
}

void Paddle::ShowBar(int index) {
    if (m_barFixtures[index]) m_barFixtures[index]->SetSensor(false);
    m_bars[index]->setVisible(true);
}

int Paddle::ShownBarCount() const {
    int shown = 0;
    for (const auto& bar : m_bars) shown += bar->isVisible() ? 1 : 0;
    return shown;
}

void Paddle::Tick(float dt) {
    if (m_game->GetScreenIsBeingTouched()) {
        const float angle = PADDLE_ANGLE_OFFSET - SwipeAtan(m_firstXTouch, m_firstYTouch, m_lastXTouch, m_lastYTouch);
        physics::MoveBody(*m_body, b2Vec2(m_firstXTouch / PTM_RATIO, m_firstYTouch / PTM_RATIO), angle);
        if (GameData::Instance()->DebugLines()) std::printf("%4.2f %s\n", angle, "paddle_angle");
        m_angle = angle;

        const float length =
            GameData::Instance()->DistanceFormula(m_firstXTouch, m_firstYTouch, m_lastXTouch, m_lastYTouch);
        // The same limit as bar 1 in BarsForLength. Pulling a four-bar swipe back to two-bar
        // length leaves four shown; only dropping to this limit clears them.
        if (length <= PADDLE_FIRST_FIXTURE_LENGTH / LengthModifier(m_screenProportion)) HideAllBars();
        // During one swipe the paddle only grows.
        const int bars = BarsForLength(length, m_screenProportion, m_paddleIsShort, m_paddleUnlockLevel);
        for (int k = 0; k < bars; ++k) ShowBar(k);
    }

    // Runs after the touch step, so when time is up the hiding overrides any bars shown in this
    // same frame.
    if (m_disabled) {
        m_destroyTimer += dt;
        if (m_destroyTimer >= PADDLE_TIME_TO_DESTROY) {
            SetPositionOutsideScreen();
            HideAllBars();
            m_destroyTimer = 0;
            m_disabled = false;
        }
    }
}

void Paddle::Draw() {
    const float rotation =
        (SwipeAtan(m_firstXTouch, m_firstYTouch, m_lastXTouch, m_lastYTouch) + PADDLE_ANGLE_OFFSET) * kDegreesPerRadian;
    const eng::Vec2 at = field::BodyPoint(*m_body);
    GameData* data = GameData::Instance();
    for (auto& bar : m_bars) {
        bar->setRotation(rotation);
        bar->setPosition(at);
        // New random tints for each bar on each frame make this skin flicker.
        if (m_barSelected == kBrickSkin) {
            const int r = data->randomSelection(0, 255);
            const int b = data->randomSelection(0, 255);
            const int g = data->randomSelection(0, 255);
            bar->setColor(eng::Color3B{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        }
    }
}

void Paddle::Restart() {
    m_paddleIsShort = false;
    SetPositionOutsideScreen();
    HideAllBars();
    ReadUnlockLevel();
    m_destroyTimer = 0;
    m_disabled = false;
    m_barSelected = progress::Get(progress::BarSelected);
    UpdateBarSelected();
    ResetColor();
}

void Paddle::UpdateBarSelected() {
    // An index outside the skin list leaves the current pictures in place.
    if (m_barSelected < 0 || m_barSelected >= SKIN_COUNT) return;
    for (auto& bar : m_bars) field::ShowTexture(*bar, m_barTextures[m_barSelected]);
}

// Changes only the index; the sprites keep their pictures until UpdateBarSelected runs.
void Paddle::SetPaddleTexture() { m_barSelected = progress::Get(progress::BarSelected); }

void Paddle::ResetColor() {
    // White leaves the picture's own colours, removing tints the brick skin left behind.
    for (auto& bar : m_bars) bar->setColor(eng::Color3B{255, 255, 255});
}
