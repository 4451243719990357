/*
 * Runs the player's ball from the start of a game to its end. The Box2D body holds the position:
 * Tick pulls its velocity back to a fixed diagonal speed, frees it when it is stuck, ends the game
 * when it leaves the field and counts down the dark hole's pull, and Draw then lays the sprites
 * and the trail on the body. The constructor leaves the ball hidden and its speed at 0, so Restart
 * has to run before it can play. The saved skin decides how m_color is shown: a colour skin swaps
 * the ball's picture, the others rely on the halo.
 */
#include "objects/Ball.h"

#include <algorithm>

#include "game/Constants.h"
#include "game/GB2ShapeCache.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "objects/DarkHole.h"
#include "objects/FieldHelpers.h"
#include "platform/Director.h"
#include "progress/Keys.h"

namespace {

constexpr int kParticleZ = -3;
constexpr int kHaloZ = -1;
constexpr int kBallZ = 0;
constexpr float kExplosionSpeed = 1000;
constexpr uint32_t kTrailSeed = 0x7A11u;
constexpr uint32_t kExplosionSeed = 0xB00Du;

// Colour slots inside one colour skin, and the word each picture name uses.
enum ColorSlotIndex { SlotRed = 0, SlotBlue = 1, SlotGreen = 2, SlotPurple = 3 };

// Colour skins in texture order: skin 0, then 13 to 20. The red picture of
// skin 0 has no colour word.
struct ColorSkinNames {
    int skin;
    const char* red;
    const char* blue;
    const char* green;
    const char* purple;
};
// The row order is fixed by ColorSkinTexture, which finds a row as skin - 12: skin 13 is row 1 and
// skin 20 is row 8. LoadSkinTextures fills the textures row by row from here, so both arrays need
// the same nine rows.
constexpr ColorSkinNames kColorSkins[9] = {
    {0, "ball", "ball_blue", "ball_green", "ball_purple"},
    {13, "basketballRed", "basketballBlue", "basketballGreen", "basketballPurple"},
    {14, "frostballRed", "frostballBlue", "frostballGreen", "frostballPurple"},
    {15, "marbleballRed", "marbleballBlue", "marbleballGreen", "marbleballPurple"},
    {16, "shellballRed", "shellballBlue", "shellballGreen", "shellballPurple"},
    {17, "bubbleballRed", "bubbleballBlue", "bubbleballGreen", "bubbleballPurple"},
    {18, "earthballRed", "earthballBlue", "earthballGreen", "earthballPurple"},
    {19, "flowerballRed", "flowerballBlue", "flowerballGreen", "flowerballPurple"},
    {20, "lionballRed", "lionballBlue", "lionballGreen", "lionballPurple"},
};
// In slot order, because LoadSkinTextures and SetColorSlot use the slot as the index.
constexpr const char* kHaloNames[4] = {"RedBallHueBig", "BlueBallHueBig", "GreenBallHueBig", "PurpleBallHueBig"};
// One-picture skins 2 to 12.
constexpr const char* kSingleSkins[11] = {"CowBall",     "ballCoco",  "Tire",        "skullball",
                                          "penguinBall", "mouseball", "gearball",    "checkeredball",
                                          "catball",     "Baseball",  "abstractball"};
// Skin 1 is one file on every screen class.
constexpr const char* kBlackBallFile = "ball_black.png";

// The random colour index (0 purple, 1 blue, 2 green, 3 red) as a colour slot.
constexpr int kSlotOfDrawIndex[4] = {SlotPurple, SlotBlue, SlotGreen, SlotRed};

const b2Color& ColorOfSlot(int slot) {
    switch (slot) {
        case SlotBlue: return COLOR_BLUE;
        case SlotGreen: return COLOR_GREEN;
        case SlotPurple: return COLOR_PURPLE;
        default: return COLOR_RED;
    }
}

std::string BallShapeName(int screenProportion) {
    return field::ByScreenClass<std::string>(screenProportion, "ball2s", "ball", "ball2x");
}

}  // namespace

// SetBallTexture depends on this range: a stored 25 would otherwise index its one-picture list at
// 23, past the last entry at 10.
int Ball::SkinOrDefault(int storedSkin) { return storedSkin >= 0 && storedSkin < SKIN_COUNT ? storedSkin : 0; }

bool Ball::IsColorSkin(int skin) { return skin == 0 || (skin >= 13 && skin <= 20); }

// The -1 for an unknown colour is passed on to ColorSkinTexture, which answers null, and the ball
// then keeps the picture it has.
int Ball::ColorSlot(const b2Color& color) {
    if (SameColor(color, COLOR_RED)) return SlotRed;
    if (SameColor(color, COLOR_BLUE)) return SlotBlue;
    if (SameColor(color, COLOR_PURPLE)) return SlotPurple;
    if (SameColor(color, COLOR_GREEN)) return SlotGreen;
    return -1;
}

// The pointer is borrowed from the table, which keeps its own reference. Ask IsColorSkin first:
// the row check turns away skins 1 to 11, whose rows are negative, but skin 12 comes out as row 0.
eng::Texture* Ball::ColorSkinTexture(int skin, int colorSlot) const {
    if (colorSlot < 0) return nullptr;
    const int row = skin == 0 ? 0 : skin - 12;
    if (row < 0 || row >= static_cast<int>(m_colorSkinTextures.size())) return nullptr;
    return m_colorSkinTextures[row][colorSlot].get();
}

Ball::Ball(float x, float y) {
    GameData* data = GameData::Instance();
    const int screenClass = data->GetScreenProportion();
    m_screenSize = eng::Director::instance().getWinSize();
    m_color = b2Color(1, 0, 0, 1);

    m_trailParticles = field::MakeTrail({1, 1, 1, 1});
    m_explosionParticles = eng::ParticleSystem::create(eng::ParticlePreset::Explosion);
    // Stopped at once, so that no burst shows before ExplodeBall resets the system.
    m_explosionParticles->stopSystem();
    for (auto& splash : m_particleHitWall) splash = field::MakeSplash();
    m_game->addChild(m_trailParticles.get(), kParticleZ);
    m_game->addChild(m_explosionParticles.get(), kParticleZ);
    for (auto& splash : m_particleHitWall) m_game->addChild(splash.get(), kParticleZ);

    m_texture = field::LoadSprite(PictureName("ball", screenClass));
    m_hueSprite = field::LoadSprite(PictureName("RedBallHueBig", screenClass));
    LoadSkinTextures();
    const float sizeFactor = field::ByScreenClass(screenClass, 0.5f, 1.0f, 2.0f);
    m_trailParticles->setStartSize(m_trailParticles->getStartSize() * sizeFactor);
    m_explosionParticles->setStartSize(m_explosionParticles->getStartSize() * sizeFactor);
    // The burst's reach (its speed over its drag) follows the field's size.
    m_explosionParticles->setDrag(m_explosionParticles->getDrag() / sizeFactor);
    const float splashScale = field::ByScreenClass(screenClass, 1.0f, 2.0f, 4.0f);
    for (auto& splash : m_particleHitWall) splash->setScale(splashScale);

    m_texture->setPosition(x, y);
    m_hueSprite->setPosition(x, y);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    // Sprites are placed in pixels and the body in physics units, hence the division by PTM_RATIO
    // wherever a position goes to the body.
    def.position.Set(x / PTM_RATIO, y / PTM_RATIO);
    m_body = physics::CreateBody(*m_game->getWorld(), def);
    AttachTo(m_body, this);
    m_game->addChild(m_texture.get(), kBallZ);
    m_game->addChild(m_hueSprite.get(), kHaloZ);
    const eng::Vec2 at = m_texture->getPosition();
    physics::MoveBody(*m_body, b2Vec2(at.x / PTM_RATIO, at.y / PTM_RATIO), 0);

    // Needs the body and both sprites, so it can't move further up.
    FixAchorPoint();

    // Without gravity the two velocity components change only through collisions and through this
    // class's own calls.
    m_body->SetGravityScale(0);
    SetVelocity(b2Vec2(-m_speed, -m_speed));

    // The change level is still 0 at this point, so the first colour is drawn as if no upgrade
    // were owned.
    RandomBallColor();
    m_teleport = false;
    ReadColorChangeLevel();

    m_texture->setVisible(false);
    m_hueSprite->setVisible(false);
    m_rotation = 0;
    m_darkHoleAnchor = 1.0f;
    m_hueDarkHoleAnchor = 0.5f;
    m_stuckCounter = 0;
}

Ball::~Ball() = default;

// Loads the pictures of every skin and colour up front, so that a change of colour or skin later
// only swaps a texture.
void Ball::LoadSkinTextures() {
    const int screenClass = GameData::Instance()->GetScreenProportion();
    for (size_t row = 0; row < m_colorSkinTextures.size(); ++row) {
        const ColorSkinNames& names = kColorSkins[row];
        m_colorSkinTextures[row][SlotRed] = field::LoadTexture(PictureName(names.red, screenClass));
        m_colorSkinTextures[row][SlotBlue] = field::LoadTexture(PictureName(names.blue, screenClass));
        m_colorSkinTextures[row][SlotGreen] = field::LoadTexture(PictureName(names.green, screenClass));
        m_colorSkinTextures[row][SlotPurple] = field::LoadTexture(PictureName(names.purple, screenClass));
    }
    for (int slot = 0; slot < 4; ++slot)
        m_hueTextures[slot] = field::LoadTexture(PictureName(kHaloNames[slot], screenClass));
    m_blackBallTexture = field::LoadTexture(kBlackBallFile);
    // Emptied first so that a second call can't shift the list: skin n has to stay at index n - 2.
    m_singleSkinTextures.clear();
    for (const char* base : kSingleSkins)
        m_singleSkinTextures.push_back(field::LoadTexture(PictureName(base, screenClass)));
}

// The lower limit of 0 keeps the range that RandomBallColor draws from at least one number wide; a
// stored -1 would make it empty.
void Ball::ReadColorChangeLevel() {
    // Extreme games play without upgrades; the stored level stays as it is.
    m_colorChangeLevel = m_game->GetExtreme() ? 0 : std::max(0, progress::Get(progress::BallColorFreqUnlockLevel));
}

// Wakes the body explicitly because Box2D doesn't do so for a zero velocity. m_lastDirection keeps
// what was set here, while a collision may have changed the body's own velocity since.
void Ball::SetVelocity(b2Vec2 v) {
    m_body->SetAwake(true);
    m_body->SetLinearVelocity(v);
    m_lastDirection = m_body->GetLinearVelocity();
}

// The anchor comes from the same shape as the fixtures, so the picture covers the outline that
// collides. An unknown screen class returns before the old fixtures are destroyed, so the body is
// never stripped without a replacement.
void Ball::FixAchorPoint() {
    const int screenClass = GameData::Instance()->GetScreenProportion();
    if (screenClass < SCREEN_SMALL || screenClass > SCREEN_LARGE) return;
    const std::string shape = BallShapeName(screenClass);
    // The shape replaces whatever the body had: adding it again at every
    // teleport would pile up identical fixtures, each reporting its own contacts.
    while (b2Fixture* fixture = m_body->GetFixtureList()) physics::DestroyFixture(*m_body, fixture);
    GB2ShapeCache* shapes = GB2ShapeCache::getInstance();
    shapes->addFixturesToBody(m_body, shape, 1.0f);
    const eng::Vec2 anchor = shapes->anchorPointForShape(shape);
    m_texture->setAnchorPoint(anchor);
    m_hueSprite->setAnchorPoint(anchor);
}

// Order matters here: the speed is worked out before RandomDirection uses it, and the change level
// and the skin are read before RandomBallColor depends on them.
void Ball::Restart() {
    const eng::Size window = eng::Director::instance().getWinSize();
    const float w = window.width;
    const float h = window.height;
    m_texture->setPosition(w / 2, h / 2);
    physics::MoveBody(*m_body, b2Vec2(w / 2 / PTM_RATIO, h / 2 / PTM_RATIO), 0);

    GameData* data = GameData::Instance();
    const float dpi = static_cast<float>(data->GetDpi());
    const bool large = data->GetScreenProportion() == SCREEN_LARGE;
    // The longer side in pixels over the density gives the speed along each axis. A 1280 by 720
    // window at 240 dpi gives 1280 / 160 = 8, before the adjustments below halve it or raise it by
    // half.
    m_speed = std::max(w, h) / (dpi / 1.5f);
    if (dpi <= BALL_REDUCE_SPEED_IF_THIS_DPI && !large) {
        if (h >= BALL_REDUCE_SPEED_IF_SCREEN_SIZE || w >= BALL_REDUCE_SPEED_IF_SCREEN_SIZE) m_speed /= 2;
    } else if (dpi >= BALL_INCREASE_SPEED_IF_THIS_DPI && large) {
        m_speed *= 1.5f;
    }

    RandomDirection(-1);
    // Read again for every game, since the saved level and the extreme mode may differ from the
    // last one.
    ReadColorChangeLevel();

    m_texture->setVisible(true);
    if (!IsColorSkin(m_ballSkin)) m_hueSprite->setVisible(true);
    SetBallTexture();

    // The trail and the explosion start their sequences afresh every game, so
    // a game played back draws them as it did, whatever came before it.
    m_trailParticles->setRandomSeed(kTrailSeed);
    m_explosionParticles->setRandomSeed(kExplosionSeed);
    if (data->ParticlesEnabled()) m_trailParticles->resetSystem();
    m_rotation = 0;
    m_darkHoleAnchor = 1.0f;
    m_hueDarkHoleAnchor = 0.5f;
    m_explosionParticles->stopSystem();
    m_stuckCounter = 0;

    // Comes after SetBallTexture because it sets the halo's visibility from m_ballSkin, which that
    // call has just updated.
    RandomBallColor();
}

// Only -1 uses up a random number. A value outside -1 to 3 leaves the velocity alone and just
// refreshes m_lastDirection.
void Ball::RandomDirection(int direction) {
    if (direction == -1) direction = GameData::Instance()->randomSelection(0, 4);
    switch (direction) {
        case 0: SetVelocity(b2Vec2(m_speed, -m_speed)); break;
        case 1: SetVelocity(b2Vec2(-m_speed, m_speed)); break;
        case 2: SetVelocity(b2Vec2(-m_speed, -m_speed)); break;
        case 3: SetVelocity(b2Vec2(m_speed, m_speed)); break;
        default: break;
    }
    m_lastDirection = m_body->GetLinearVelocity();
}

void Ball::Tick(float dt) {
    // Collisions may change the size of each component, and only its sign is kept. At speed 8, a
    // bounce that leaves (3.2, -7.9) becomes (8, -8).
    b2Vec2 v = m_body->GetLinearVelocity();

    // Constant diagonal speed; a component that is exactly zero stays zero.
    if (v.x > 0) v.x = m_speed;
    if (v.x < 0) v.x = -m_speed;
    if (v.y > 0) v.y = m_speed;
    if (v.y < 0) v.y = -m_speed;
    if (v.x != 0 || v.y != 0) SetVelocity(v);

    // A ball sliding along one axis is stuck; the frames add up over the game.
    if ((v.x == 0) != (v.y == 0)) {
        ++m_stuckCounter;
        // Restarting from the middle with both components set breaks the slide, which the speed
        // correction above can't do because it keeps a zero at zero.
        if (m_stuckCounter >= STUCK_TIMER_MAX) {
            const eng::Vec2 middle{m_screenSize.width / 2, m_screenSize.height / 2};
            m_texture->setPosition(middle);
            physics::MoveBody(*m_body, b2Vec2(middle.x / PTM_RATIO, middle.y / PTM_RATIO), 0);
            v = b2Vec2(-m_speed, -m_speed);
            SetVelocity(v);
            m_stuckCounter = 0;
        }
    }

    // A ball at rest has no signs to restore, so it is sent off down and to the left. After game
    // over it has to stay where it stopped.
    if (v.x == 0 && v.y == 0 && !m_game->getGameOver()) {
        v = b2Vec2(-m_speed, -m_speed);
        SetVelocity(v);
    }

    if (!field::InsideOrOnEdge(field::BodyPoint(*m_body), m_screenSize) && !m_game->getGameOver() &&
        m_game->GetGameStartedAtLeastOnce()) {
        // The burst is placed at the body, so it shows where the ball left the field. The
        // conditions above keep this from running again once the game is over, or before a first
        // game has started.
        ExplodeBall(true);
        m_game->PlayRandomSound(1);
        m_game->InitGameOver();
        SetVelocity(b2Vec2(0, 0));
    }

    if (m_teleport) {
        // The anchor is the point of the picture that lies on the hole and that the picture turns
        // about. It slides by a fixed step per tick, not scaled by dt, so the length of the pull
        // is counted in ticks.
        m_darkHoleAnchor -= DARK_HOLE_SUCKING_SPEED;
        m_hueDarkHoleAnchor -= DARK_HOLE_SUCKING_SPEED / 10;
        // Has to follow the relaunch of a resting ball above, which would otherwise set the held
        // ball moving again every tick.
        SetVelocity(b2Vec2(0, 0));
        // Without a hole the picture isn't moved, but the countdown goes on, so the ball still
        // comes out.
        if (DarkHole* hole = m_game->GetDarkHole()) {
            const eng::Vec2 at = field::BodyPoint(*hole->getBody());
            m_texture->setPosition(at);
            m_texture->setAnchorPoint({m_darkHoleAnchor, m_darkHoleAnchor});
            if (m_ballSkin != 0) {
                m_hueSprite->setPosition(at);
                m_hueSprite->setAnchorPoint({m_hueDarkHoleAnchor, m_hueDarkHoleAnchor});
            }
        }
        if (m_darkHoleAnchor <= DARK_HOLE_TIME_TO_TELEPORT) Teleport();
    }

    m_rotation += (m_teleport ? BALL_ROTATION_SPEED_WHEN_SUCKEDIN : BALL_CONSTANT_ROTATION_SPEED) * dt;

    // SetColorSlot doesn't touch the trail; the trail picks up a new colour here at the next tick.
    const eng::Color4F trail = m_trailParticles->getStartColor();
    if (trail.r != m_color.r || trail.g != m_color.g || trail.b != m_color.b)
        m_trailParticles->setStartColor(field::Opaque(m_color));

    // Made once, outside the draw pass; a child of the ball's picture, so it
    // goes where the picture goes (the dark hole's pull too) and hides with it.
    if (!m_assistMark && m_game->GetColourAssist()) {
        m_markTextures = assist::LoadMarkTextures();
        m_assistMark = assist::MakeMarkSprite(m_markTextures, assist::MarkOf(m_color));
        m_texture->addChild(m_assistMark.get());
    }
}

// Keeps the new place away from the walls: in an 800 by 480 window x is drawn from 200 to 600 and
// y from 80 to 400.
void Ball::Teleport() {
    const eng::Size window = eng::Director::instance().getWinSize();
    const float w = window.width;
    const float h = window.height;
    GameData* data = GameData::Instance();
    const int x = data->randomSelection(static_cast<int>(w * 0.25f), static_cast<int>(w - w * 0.25f));
    const int y = data->randomSelection(static_cast<int>(h / 6), static_cast<int>(h - h / 6));
    physics::MoveBody(*m_body, b2Vec2(x / PTM_RATIO, y / PTM_RATIO), 0);
    RandomDirection(-1);
    m_teleport = false;
    if (DarkHole* hole = m_game->GetDarkHole()) {
        hole->SetLifeSpan(0);
        hole->SetTimerForCollision(0);
    }
    // Undoes the anchors that Tick moved during the pull.
    FixAchorPoint();
    // The body has already moved, so this burst marks the place where the ball comes out.
    ExplodeBall(false);
}

// During the pull the picture and the halo stay where Tick put them, on the hole, while the trail
// still follows the body.
void Ball::Draw() {
    const eng::Vec2 p = field::BodyPoint(*m_body);
    if (!m_teleport) m_texture->setPosition(p);
    m_texture->setRotation(m_rotation);
    m_hueSprite->setRotation(m_rotation);
    // Skipped after game over, so the halo stays outside the screen where ExplodeBall put it.
    if (m_ballSkin != 0 && !m_game->getGameOver() && !m_teleport) m_hueSprite->setPosition(p);
    m_trailParticles->setPosition(p);
    const b2Vec2 v = m_body->GetLinearVelocity();
    m_trailParticles->setGravity({v.x, v.y});

    if (m_assistMark) {
        const bool on = m_game->GetColourAssist();
        m_assistMark->setVisible(on);
        if (on) {
            assist::ShowMarkOf(*m_assistMark, m_markTextures, m_color);
            // Measured at each draw because the picture, and with it perhaps the size, changes
            // with the skin.
            const eng::Size size = m_texture->getContentSize();
            m_assistMark->setPosition(size.width / 2, size.height / 2);
            // The ball spins; its mark stays upright (a turning square reads as a diamond).
            m_assistMark->setRotation(-m_rotation);
        }
    }
}

void Ball::ExplodeBall(bool hide) {
    if (hide) {
        m_texture->setVisible(false);
        m_hueSprite->setVisible(false);
        // Hiding alone wouldn't last: RandomBallColor makes the halo of a one-picture skin visible
        // again.
        m_hueSprite->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
        m_trailParticles->stopSystem();
    }
    if (GameData::Instance()->ParticlesEnabled()) {
        m_explosionParticles->setStartColor(field::Opaque(m_color));
        m_explosionParticles->setPosition(field::BodyPoint(*m_body));
        m_explosionParticles->setSpeed(kExplosionSpeed);
        m_explosionParticles->resetSystem();
    }
}

void Ball::StartParticleHitWalls(int side, b2Color color) {
    if (!GameData::Instance()->ParticlesEnabled()) return;
    eng::ParticleSystem& splash = field::PickSplash(m_particleHitWall);
    field::AimSplash(splash, side);
    // Both ends get the same colour, so the splash keeps it for its whole life.
    splash.setStartColor(field::Opaque(color));
    splash.setEndColor(field::Opaque(color));
    splash.setPosition(field::BodyPoint(*m_body));
    splash.resetSystem();
}

// Both numbers are drawn even when the colour stays, so each call uses up the same amount of
// randomness. The upper bound is left out, as in RandomDirection: level 0 can only draw 0 and
// always picks a colour, level 3 draws 0 to 3 and does so one time in four.
void Ball::RandomBallColor() {
    GameData* data = GameData::Instance();
    const int keep = data->randomSelection(0, m_colorChangeLevel + 1);
    const int drawn = data->randomSelection(0, AMOUNT_OF_DIFF_COLORS);

    const bool colorSkin = IsColorSkin(m_ballSkin);
    // Settled before the early return, since the skin may have changed even when the colour is
    // kept.
    if (colorSkin && m_hueSprite->isVisible()) m_hueSprite->setVisible(false);
    if (!colorSkin && !m_hueSprite->isVisible()) m_hueSprite->setVisible(true);

    if (keep != 0) return;
    // The table has four entries, so AMOUNT_OF_DIFF_COLORS must not exceed 4. A drawn 0 gives
    // purple, slot 3.
    SetColorSlot(kSlotOfDrawIndex[drawn]);
}

// Ignores slots outside 0 to 3, including the -1 that GetColorSlot can return. The halo's texture
// is set for colour skins too, so it already matches if a one-picture skin is chosen next.
void Ball::SetColorSlot(int slot) {
    if (slot < 0 || slot > 3) return;
    const bool colorSkin = IsColorSkin(m_ballSkin);
    m_color = ColorOfSlot(slot);
    if (colorSkin) {
        if (eng::Texture* texture = ColorSkinTexture(m_ballSkin, slot)) m_texture->setTexture(texture);
    }
    field::ShowTexture(*m_hueSprite, m_hueTextures[slot]);
}

void Ball::SetBallTexture() {
    m_ballSkin = SkinOrDefault(progress::Get(progress::BallSelected));
    if (IsColorSkin(m_ballSkin)) {
        if (eng::Texture* texture = ColorSkinTexture(m_ballSkin, ColorSlot(m_color))) m_texture->setTexture(texture);
        m_hueSprite->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    } else if (m_ballSkin == 1) {
        field::ShowTexture(*m_texture, m_blackBallTexture);
    } else {
        // Skins 2 to 12 map to indices 0 to 10.
        field::ShowTexture(*m_texture, m_singleSkinTextures[m_ballSkin - 2]);
    }
}
