/*
 * Runs the white ball that joins the player's ball for a while after a pickup. While m_isInGame is
 * set, Tick counts up to kLaunchDelay, then moves the body to m_x, m_y and launches it. The timer
 * then stands still at or above the delay, which marks the ball as playing until it leaves the
 * field or the game ends; both put it back off screen and set the timer to 0. The speed is copied
 * from the player's ball, and Draw lays the sprite and the trail on the body.
 */
#include "objects/BallGhost.h"

#include <string>

#include "game/Constants.h"
#include "game/GB2ShapeCache.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "objects/FieldHelpers.h"
#include "objects/PowerUp.h"
#include "platform/Director.h"

namespace {

constexpr int kParticleZ = -3;
constexpr int kSpriteZ = 0;
constexpr float kLaunchDelay = 1.0f;  // seconds after the pickup

}  // namespace

BallGhost::BallGhost() {
    const int screenClass = GameData::Instance()->GetScreenProportion();
    m_screenSize = eng::Director::instance().getWinSize();

    m_trailParticles = field::MakeTrail({0, 0, 0, 1});
    if (screenClass == SCREEN_SMALL) m_trailParticles->setStartSize(m_trailParticles->getStartSize() / 2);
    if (screenClass == SCREEN_LARGE) m_trailParticles->setStartSize(m_trailParticles->getStartSize() * 2);
    m_game->addChild(m_trailParticles.get(), kParticleZ);
    // Half the scale of the ball's own splashes.
    const float splashScale = field::ByScreenClass(screenClass, 0.5f, 1.0f, 2.0f);
    for (auto& splash : m_particleHitWall) {
        splash = field::MakeSplash();
        splash->setScale(splashScale);
        m_game->addChild(splash.get(), kParticleZ);
    }

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = false;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1;
    // The body exists from the start and waits off screen, so a launch only has to move it.
    def.position.Set(POSITION_OUTSIDE_SCREEN / PTM_RATIO, POSITION_OUTSIDE_SCREEN / PTM_RATIO);
    m_body = physics::CreateBody(*m_game->getWorld(), def);
    AttachTo(m_body, this);

    const std::string shape = field::ByScreenClass<std::string>(screenClass, "ball2s", "ball", "ball2x");
    GB2ShapeCache* shapes = GB2ShapeCache::getInstance();
    shapes->addFixturesToBody(m_body, shape, 1.0f);
    m_texture = field::LoadSprite(PictureName("ball_white", screenClass));
    // Taken from the same shape as the fixtures, so that the picture covers the outline that
    // collides.
    m_texture->setAnchorPoint(shapes->anchorPointForShape(shape));
    m_texture->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    m_game->addChild(m_texture.get(), kSpriteZ);
}

BallGhost::~BallGhost() = default;

// Box2D doesn't wake a body for a zero velocity, so it is woken here first.
void BallGhost::SetVelocity(b2Vec2 v) {
    m_body->SetAwake(true);
    m_body->SetLinearVelocity(v);
}

void BallGhost::Park() {
    SetVelocity(b2Vec2(0, 0));
    physics::MoveBody(*m_body, b2Vec2(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN), 0);
}

void BallGhost::Tick(float dt) {
    if (m_isInGame) {
        m_timer += dt;
        if (m_timer >= kLaunchDelay) {
            physics::MoveBody(*m_body, b2Vec2(m_x, m_y), 0);
            m_body->SetGravityScale(0);
            SetVelocity(b2Vec2(-m_speed, -m_speed));
            // Ends the countdown, not the ball's play: the timer no longer advances and keeps its
            // value of at least kLaunchDelay.
            m_isInGame = false;
        }
    }

    if (m_timer >= kLaunchDelay) {
        // While the white ball plays, no dark hole lives and no pickup comes.
        if (DarkHole* hole = m_game->GetDarkHole()) hole->SetLifeSpan(0);
        if (PowerUp* pickup = m_game->GetPowerUp()) pickup->SetTimer(0);
    }

    b2Vec2 v = m_body->GetLinearVelocity();
    if (v.x > 0) v.x = m_speed;
    if (v.x < 0) v.x = -m_speed;
    if (v.y > 0) v.y = m_speed;
    if (v.y < 0) v.y = -m_speed;
    // Gives a resting ball a direction again, except after game over.
    if (v.x == 0 && v.y == 0 && !m_game->getGameOver()) v = b2Vec2(-m_speed, -m_speed);
    if (v.x != 0 || v.y != 0) SetVelocity(v);

    // The timer check tells a ball that has just left the field from one that is waiting outside
    // it before its launch.
    if (!field::InsideOrOnEdge(field::BodyPoint(*m_body), m_screenSize) && m_timer >= kLaunchDelay) {
        m_timer = 0;
        Park();
    }

    // Copied after the velocity was corrected, so a new speed takes effect at the next tick.
    // Without a ball the last speed stays.
    if (const Ball* ball = m_game->GetBallObject()) m_speed = ball->GetSpeed();

    // Comes after the velocity code, so that the zero velocity set by Park is the one that holds
    // for this tick.
    if (m_game->getGameOver()) {
        Park();
        m_timer = 0;
        // A launch still pending belongs to the game that just ended.
        m_isInGame = false;
    }

    // Made once, outside the draw pass: the star says this ball matches any wall.
    if (!m_assistMark && m_game->GetColourAssist()) {
        m_markTextures = assist::LoadMarkTextures();
        m_assistMark = assist::MakeMarkSprite(m_markTextures, assist::MarkStar);
        m_texture->addChild(m_assistMark.get());
    }
}

void BallGhost::Draw() {
    const eng::Vec2 at = field::BodyPoint(*m_body);
    m_texture->setPosition(at);
    m_trailParticles->setPosition(at);
    const b2Vec2 v = m_body->GetLinearVelocity();
    // The trail's gravity is the ball's velocity, so it turns with each bounce.
    m_trailParticles->setGravity({v.x, v.y});

    if (m_assistMark) {
        // Parked off screen between launches: no quad for it then.
        const bool on = m_game->GetColourAssist() && IsInPlay() && m_assistMark->getTexture();
        m_assistMark->setVisible(on);
        if (on) {
            const eng::Size size = m_texture->getContentSize();
            m_assistMark->setPosition(size.width / 2, size.height / 2);
        }
    }
}

// The splash is aimed, coloured and placed in any case; the particle setting only decides whether
// it starts.
void BallGhost::StartParticleHitWalls(int side, b2Color color) {
    eng::ParticleSystem& splash = field::PickSplash(m_particleHitWall);
    field::AimSplash(splash, side);
    // The end colour stays white: the white ball's splash fades to white.
    splash.setStartColor(field::Opaque(color));
    splash.setPosition(field::BodyPoint(*m_body));
    if (GameData::Instance()->ParticlesEnabled()) splash.resetSystem();
}

// Deals with the trail only. The body and the timer were already put back by Tick while the last
// game was over.
void BallGhost::Restart() {
    if (GameData::Instance()->ParticlesEnabled())
        m_trailParticles->resetSystem();
    else
        m_trailParticles->stopSystem();
}
