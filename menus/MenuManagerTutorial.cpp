// The tutorial: eight steps shown in the tutorial label while a normal game
// runs. Step 0 freezes the ball and moves the hand until the first swipe;
// steps 1 to 6 show a hint each for 750 frames; step 7 ends it.
#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include "game/Game.h"
#include "menus/MenuManager.h"
#include "menus/MenuManagerShared.h"
#include "game/GameObject.h"
#include "objects/Ball.h"
#include "platform/Director.h"

using namespace menus;

namespace {

const char* const TutorialTexts[] = {
    "Swipe your finger to\n create a paddle",
    "Bounce the ball off\n the paddle onto the\n same colored wall.",
    "Every once in a\n while a random power\n down will occur making \n the game harder",
    "Don't touch the \n darkhole!",
    "If you see rainbow\n particles, enter them\n with your ball to get\n an extra ball!",
    "The extra white\n ball can hit any\n colored wall!",
    "Try to avoid hitting\n corners. It's a bad move\n because each wall\n will change color",
    "",
};
constexpr int LastTutorialStep = 7;
constexpr float HandCycleFrames = 100.0f;
constexpr float HandMoveFrames = 50.0f;
constexpr float HandStep = 2.5f;
constexpr float HintFrames = 750.0f;

b2Body* ballBody() {
    Game* g = game();
    if (g == nullptr || g->GetBallObject() == nullptr) return nullptr;
    return g->GetBallObject()->getBody();
}

// The nearest solid part of the paddle along a ray, as a fraction of it.
class PaddleRay : public b2RayCastCallback {
public:
    float nearest = 2.0f;
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
        if (fixture->IsSensor()) return -1.0f;  // segments the swipe did not reach
        GameObject* object = GameObject::FromBody(fixture->GetBody());
        if (object == nullptr || !GameObject::IsType(object->getType(), "Paddle")) return -1.0f;
        nearest = std::min(nearest, fraction);
        return fraction;
    }
};

// The diagonal (x and y signs) on which the ball, leaving its place, meets the
// paddle the player has just drawn soonest; lower left when none does. Three
// rays a ball's width apart stand for the ball.
b2Vec2 DiagonalTowardPaddle(b2Body& ball) {
    b2World* world = ball.GetWorld();
    const eng::Size win = eng::Director::instance().getWinSize();
    const float reach = (win.width + win.height) / PTM_RATIO;
    float radius = 0;
    for (b2Fixture* f = ball.GetFixtureList(); f != nullptr; f = f->GetNext())
        radius = std::max(radius, f->GetAABB(0).GetExtents().x);
    const b2Vec2 from = ball.GetPosition();
    b2Vec2 best(-1, -1);
    float bestFraction = 2.0f;
    for (const b2Vec2 d : {b2Vec2(-1, -1), b2Vec2(1, -1), b2Vec2(-1, 1), b2Vec2(1, 1)}) {
        const b2Vec2 across(-d.y * 0.7071f * radius, d.x * 0.7071f * radius);
        for (const float side : {-0.8f, 0.0f, 0.8f}) {
            PaddleRay ray;
            const b2Vec2 start = from + side * across;
            world->RayCast(&ray, start, start + reach * d);
            if (ray.nearest < bestFraction) {
                bestFraction = ray.nearest;
                best = d;
            }
        }
    }
    return best;
}

}  // namespace

void MenuManager::AddTutorialHand() {
    m_handSprite = eng::Sprite::create("Hand" + m_layout.assetSuffix);
    if (!m_handSprite) m_handSprite = eng::make<eng::Sprite>();
    m_handSprite->setPosition(m_layout.HandStart());
    if (Game* layer = game()) layer->addChild(m_handSprite.get(), TitleZOrder);
    m_handSprite->setVisible(false);
}

void MenuManager::ResetTutorial() {
    m_showTutorial = false;
    m_tutorialTimer = 0;
    m_tutorialIndex = -1;
}

void MenuManager::SetShowTutorial(bool on) { m_showTutorial = on; }

void MenuManager::Tutorial(int step) {
    if (step < 0 || step > LastTutorialStep) return;
    if (step == 0) {
        // The timer is kept: a restart mid-tutorial puts the hand back on its next frame.
        setShown(m_handSprite.get(), true);
        setShown(m_tutorialLabel.get(), true);
        m_tutorialIndex = 0;
        // The ball waits, frozen, until the first swipe.
        if (b2Body* body = ballBody()) {
            body->SetAwake(false);
            body->SetEnabled(false);
        }
    } else if (step == 1) {
        m_tutorialTimer = 0;
        setShown(m_handSprite.get(), false);
        m_tutorialIndex = 1;
        if (b2Body* body = ballBody()) {
            body->SetAwake(true);
            body->SetEnabled(true);
            const float s = game()->GetBallObject()->GetSpeed();
            // Off toward the paddle just drawn, so the first lesson's bounce
            // happens; lower left when the paddle lies on no diagonal.
            const b2Vec2 d = DiagonalTowardPaddle(*body);
            body->SetLinearVelocity(b2Vec2(d.x * s, d.y * s));
        }
    } else {
        m_tutorialTimer = 0;
        m_tutorialIndex = step;
        if (step == LastTutorialStep) {
            m_showTutorial = false;
            m_tutorialIndex = -1;
        }
    }
    if (m_tutorialLabel) m_tutorialLabel->setString(TutorialTexts[step]);
}

bool MenuManager::TutorialForgivesWrongWalls() {
    // While the first two hints show, a beginner learns to aim: a wrong wall
    // sends the ball back instead of ending the game.
    return m_showTutorial && (m_tutorialIndex == 0 || m_tutorialIndex == 1);
}

void MenuManager::HideTutorialHint() {
    // Game over shows the best score where the hint stood; the next game
    // brings the hint back if the tutorial goes on (Tutorial(0)).
    setShown(m_tutorialLabel.get(), false);
    setShown(m_handSprite.get(), false);
}

void MenuManager::TutorialTick() {
    if (!m_showTutorial) return;
    if (m_tutorialIndex == 0) {
        m_tutorialTimer += 1;
        if (m_tutorialTimer < HandMoveFrames) {
            if (m_handSprite) {
                m_handSprite->setPositionY(m_handSprite->getPositionY() - HandStep);
                m_handSprite->setPositionX(m_handSprite->getPositionX() + HandStep);
            }
        } else if (m_tutorialTimer >= HandCycleFrames) {
            if (m_handSprite) m_handSprite->setPosition(m_layout.HandStart());
            m_tutorialTimer = 0;
        }
    } else if (m_tutorialIndex >= 1) {
        m_tutorialTimer += 1;
        if (m_tutorialTimer >= HintFrames) Tutorial(m_tutorialIndex + 1);
    }
}
