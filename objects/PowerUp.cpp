/*
 * Runs a repeating timer that brings a pickup onto the field and takes it away again. Tick adds up
 * the time, calls Place once when the creation time is reached, and at the destroy time hides the
 * pickup and starts the cycle over. The node's visibility is the state that tells a waiting pickup
 * from a placed one. While it is placed, Tick keeps ending the life of any dark hole.
 */
#include "objects/PowerUp.h"

#include <box2d/box2d.h>

#include <string>

#include "game/Constants.h"
#include "game/GB2ShapeCache.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "objects/DarkHole.h"
#include "objects/FieldHelpers.h"
#include "platform/Director.h"

namespace {

constexpr int kEffectZ = 0;
constexpr int kSpriteZ = 0;

}  // namespace

PowerUp::PowerUp() {
    const int screenClass = GameData::Instance()->GetScreenProportion();
    // One size step above the usual picture scheme.
    m_texture = field::LoadSprite(
        field::ByScreenClass<std::string>(screenClass, "ball_black.png", "ball_black2x.png", "ball_black2xx.png"));
    const std::string shape = field::ByScreenClass<std::string>(screenClass, "PowerUp2s", "PowerUp", "PowerUp2x");

    m_body = field::CreateStaticBody(*m_game->getWorld(),
                                     b2Vec2(POSITION_OUTSIDE_SCREEN / PTM_RATIO, POSITION_OUTSIDE_SCREEN / PTM_RATIO));
    AttachTo(m_body, this);
    GB2ShapeCache* shapes = GB2ShapeCache::getInstance();
    shapes->addFixturesToBody(m_body, shape, 1.0f);

    // The sprite only parks off-screen: on the field the pickup is its particles.
    m_texture->setAnchorPoint(shapes->anchorPointForShape(shape));
    m_texture->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    m_game->addChild(m_texture.get(), kSpriteZ);

    m_particlesEffect = eng::ParticleSystem::create(eng::ParticlePreset::Flower);
    m_particlesEffect->setScale(field::ByScreenClass(screenClass, 0.5f, 1.0f, 2.0f));
    m_particlesEffect->stopSystem();
    m_game->addChild(m_particlesEffect.get(), kEffectZ);

    m_timer = 0;
    m_screenSize = eng::Director::instance().getWinSize();
    // The pickup must start hidden: Tick would take a visible one for already placed and skip
    // Place.
    setVisible(false);
}

PowerUp::~PowerUp() = default;

void PowerUp::Place() {
    const float w = m_screenSize.width;
    const float h = m_screenSize.height;
    GameData* data = GameData::Instance();
    // Keeps to the middle half of the width: on a field 320 wide, x is drawn between 80 and 240.
    // For a height of 480 and a ball at 300, y is drawn between 80 and 240; a ball at 240 or lower
    // gives 240 to 400.
    const int x = data->randomSelection(static_cast<int>(w / 4), static_cast<int>(w - w / 4));
    // The half of the height the ball is not in.
    const float ballY = m_game->getBall()->getBody()->GetPosition().y * PTM_RATIO;
    const int y = ballY > h / 2 ? data->randomSelection(static_cast<int>(h / 6), static_cast<int>(h / 2))
                                : data->randomSelection(static_cast<int>(h / 2), static_cast<int>(h - h / 6));
    physics::MoveBody(*m_body, b2Vec2(x / PTM_RATIO, y / PTM_RATIO), 0);
    // Reads the body's position back, so it has to come after the move.
    m_particlesEffect->setPosition(field::BodyPoint(*m_body));

    if (DarkHole* hole = m_game->GetDarkHole()) hole->SetLifeSpan(0);
    m_particlesEffect->resetSystem();
    setVisible(true);
}

void PowerUp::Tick(float dt) {
    m_timer += dt;
    if (m_timer < TIME_TO_CREATE_POWERUP) {
        // Expiry and Restart leave the body on the field, and the next Tick takes it off here.
        // Once it is outside, the test fails and the move is not repeated.
        if (field::StrictlyInside(field::BodyPoint(*m_body), m_screenSize))
            physics::MoveBody(*m_body, b2Vec2(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN), 0);
    } else if (IsActive()) {
        // No dark hole lives while the pickup is on the field.
        if (DarkHole* hole = m_game->GetDarkHole()) hole->SetLifeSpan(0);
    } else {
        Place();
    }

    // Checked after the branches above, so a timer set straight past this limit places the pickup
    // and removes it within one Tick.
    if (m_timer >= TIME_TO_DESTROY_POWERUP) {
        m_timer = 0;
        setVisible(false);
        // The particles are a child of the game, not of this node, so hiding the node does not
        // stop them.
        m_particlesEffect->stopSystem();
    }
}

void PowerUp::Restart() {
    m_timer = 0;
    setVisible(false);
    m_particlesEffect->stopSystem();
}
