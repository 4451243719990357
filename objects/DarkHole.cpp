#include "objects/DarkHole.h"

#include <box2d/box2d.h>

#include <string>

#include "game/Constants.h"
#include "game/GB2ShapeCache.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "objects/FieldHelpers.h"
#include "platform/Director.h"

namespace {

constexpr int kSwirlZ = -3;
constexpr int kPictureZ = 0;
// With particles off the hole blinks in on its third alive frame.
constexpr int kBlinkInFrames = 2;

}  // namespace

DarkHole::DarkHole() {
    m_particleSystem = eng::ParticleSystem::create(eng::ParticlePreset::Galaxy);
    m_game->addChild(m_particleSystem.get(), kSwirlZ);
    m_particleSystem->stopSystem();

    m_body = field::CreateStaticBody(*m_game->getWorld(),
                                     b2Vec2(POSITION_OUTSIDE_SCREEN / PTM_RATIO, POSITION_OUTSIDE_SCREEN / PTM_RATIO));
    AttachTo(m_body, this);

    const int screenClass = GameData::Instance()->GetScreenProportion();
    const std::string shape =
        field::ByScreenClass<std::string>(screenClass, "ball_sensor2s", "ball_sensor", "ball_sensor2x");
    m_texture = field::LoadSprite(PictureName("ball_black", screenClass));
    GB2ShapeCache* shapes = GB2ShapeCache::getInstance();
    shapes->addFixturesToBody(m_body, shape, 1.0f);
    // Taking the anchor from the sensor's own shape keeps the black ball centred where the
    // contacts are tested.
    m_texture->setAnchorPoint(shapes->anchorPointForShape(shape));
    if (screenClass == SCREEN_LARGE) m_particleSystem->setScale(2);
    if (screenClass == SCREEN_SMALL) {
        // The small field is half the size: so is the swirl around the half-size hole.
        eng::ParticleSystem& swirl = *m_particleSystem;
        // The radii and sizes are halved one by one here, while the large class scales the whole
        // system by 2.
        swirl.setOrbitRadii(swirl.getStartRadius() / 2, 4, swirl.getEndRadius() / 2);
        swirl.setStartSize(swirl.getStartSize() / 2);
        swirl.setEndSize(swirl.getEndSize() / 2);
    }
    m_textureHue = field::LoadSprite(PictureName("BlueBallHueBig", screenClass));

    m_textureHue->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    m_texture->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    // The glow first, so the black ball is drawn over it.
    m_game->addChild(m_textureHue.get(), kPictureZ);
    m_game->addChild(m_texture.get(), kPictureZ);

    m_lifeSpan = 0;
    setVisible(false);
    m_screenSize = eng::Director::instance().getWinSize();
    m_timerForCollision = 0;
    m_particlesEnabled = GameData::Instance()->ParticlesEnabled();
}

DarkHole::~DarkHole() = default;

void DarkHole::Retire() {
    m_texture->setVisible(false);
    m_textureHue->setVisible(false);
    // Moving the body out of the window also keeps Tick from retiring the hole again, since Tick
    // retires only a hole strictly inside.
    physics::MoveBody(*m_body, b2Vec2(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN), 0);
    m_particleSystem->stopSystem();
    m_timerForCollision = 0;
}

void DarkHole::Tick(float /*dt*/) {
    // Life is counted in Ticks, not seconds, so dt is unused. A span of 3 gives two live Ticks and
    // retires the hole on the third; while the hole is inactive the count simply runs on below
    // zero.
    m_lifeSpan -= 1;
    if (m_lifeSpan <= 0) {
        // An inactive hole waits outside the window; only a placed one retires.
        if (field::StrictlyInside(field::BodyPoint(*m_body), m_screenSize)) Retire();
    } else if (m_particlesEnabled) {
        // The swirl is started and positioned only when it has no particles left. After a quick
        // new placement, leftovers of the last swirl must therefore die out before it restarts at
        // the new spot.
        if (m_particleSystem->getParticleCount() == 0) {
            m_particleSystem->resetSystem();
            m_particleSystem->setPosition(field::BodyPoint(*m_body));
        }
    } else {
        // Setting the counter to 0 while the hole is shown makes it blink: this Tick hides it and
        // counts to 1, the next counts to 2, and the one after shows it again.
        const bool shown = m_texture->isVisible();
        if (!shown && m_timerForCollision >= kBlinkInFrames) {
            m_texture->setVisible(true);
            m_textureHue->setVisible(true);
        } else if (shown && m_timerForCollision <= 0) {
            m_texture->setVisible(false);
            m_textureHue->setVisible(false);
        }
        ++m_timerForCollision;
    }

    // With particles the black ball shows while the swirl does.
    if (m_particlesEnabled) m_texture->setVisible(m_particleSystem->getParticleCount() > 0);
}

void DarkHole::Draw() {
    const eng::Vec2 at = field::BodyPoint(*m_body);
    m_texture->setPosition(at);
    m_textureHue->setPosition(at);
}

namespace {
constexpr uint32_t SwirlSeed = 0x5EED5u;
}

void DarkHole::Restart() {
    m_lifeSpan = 0;
    m_texture->setVisible(false);
    m_textureHue->setVisible(false);
    physics::MoveBody(*m_body, b2Vec2(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN), 0);
    m_texture->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    m_textureHue->setPosition(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    // Reset then stop: clears the live particles and leaves the swirl idle.
    m_particleSystem->resetSystem();
    m_particleSystem->stopSystem();
    // How many particles the swirl holds decides when it swallows the ball,
    // so every game starts its sequence afresh: a game's course is its seed's
    // and its touches', not what earlier games left in the swirl.
    m_particleSystem->setRandomSeed(SwirlSeed);
    m_timerForCollision = 0;
    m_particlesEnabled = GameData::Instance()->ParticlesEnabled();
}
