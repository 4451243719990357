// Nothing may create, destroy or move a body while the world steps: from a
// contact callback, such calls are refused with a usage error.
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "game/PhysicsLock.h"
#include "objects/Ball.h"
#include "platform/UsageCheck.h"
#include "tests/support/GameFixture.h"

namespace {

// Runs the action from inside b2World::Step, at the first contact it hears.
class ActInsideStep : public b2ContactListener {
public:
    std::function<void()> action;
    void BeginContact(b2Contact*) override {
        if (action) action();
        action = nullptr;
    }
};

class PhysicsLockTest : public fwtest::GameFixture {
protected:
    void SetUp() override {
        if (!eng::UsageChecksOn) GTEST_SKIP() << "usage checks are compiled out of this build";
        GameFixture::SetUp();
        step(150);
        StartGame();
        step(1);
        eng::SetUsageErrorHandler([this](const std::string& m) { errors.push_back(m); });
    }
    void TearDown() override {
        eng::SetUsageErrorHandler({});
        if (world()) world()->SetContactListener(&game());
        GameFixture::TearDown();
    }
    b2World* world() const { return game().getWorld(); }

    // Two overlapping bodies far off the field, so the next step reports a contact.
    b2Body* AddOverlappingPair() {
        b2Body* first = nullptr;
        for (int i = 0; i < 2; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.gravityScale = 0;
            def.position.Set(-500, -500);
            b2Body* body = world()->CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 1;
            body->CreateFixture(&circle, 1);
            if (!first) first = body;
        }
        return first;
    }
    // One step of the world alone, with `action` run inside it.
    void StepWith(std::function<void()> action) {
        ActInsideStep listener;
        listener.action = std::move(action);
        world()->SetContactListener(&listener);
        world()->Step(1 / 60.f, 4, 1);
        world()->SetContactListener(&game());
        ASSERT_FALSE(listener.action) << "the step reported no contact";
    }

    std::vector<std::string> errors;
};

}  // namespace

TEST_F(PhysicsLockTest, ChangesInsideTheStepAreRefusedWithAnError) {
    b2Body* victim = AddOverlappingPair();
    Ball& ball = *game().GetBallObject();
    const b2Vec2 ballAt(5, 5);  // metres, well away from the middle
    physics::MoveBody(*ball.getBody(), ballAt, 0);
    const int bodies = world()->GetBodyCount();
    const int ballFixtures = [&] {
        int n = 0;
        for (b2Fixture* f = ball.getBody()->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }();

    b2Body* created = nullptr;
    StepWith([&] {
        game().destroyPhysicsBody(victim);
        ball.Restart();  // moves the ball back to the middle
        b2BodyDef def;
        created = physics::CreateBody(*world(), def);
        b2CircleShape circle;
        circle.m_radius = 1;
        physics::CreateFixture(*ball.getBody(), &circle, 1);
        physics::DestroyFixture(*ball.getBody(), ball.getBody()->GetFixtureList());
    });

    const std::vector<std::string> expected = {"Game::destroyPhysicsBody", "b2Body::SetTransform",
                                               "b2World::CreateBody", "b2Body::CreateFixture",
                                               "b2Body::DestroyFixture"};
    ASSERT_EQ(errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find("inside b2World::Step"), std::string::npos) << errors[i];
    }
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(world()->GetBodyCount(), bodies);
    int fixtures = 0;
    for (b2Fixture* f = ball.getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, ballFixtures);
    // The step carries the ball on by one frame of motion; it was not put
    // back in the middle.
    const b2Vec2 middle(360 / 32.f, 640 / 32.f);
    EXPECT_LT((ball.getBody()->GetPosition() - ballAt).Length(), 0.5f);

    // Outside the step the same calls go through.
    errors.clear();
    game().destroyPhysicsBody(victim);
    ball.Restart();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(world()->GetBodyCount(), bodies - 1);
    EXPECT_LT((ball.getBody()->GetPosition() - middle).Length(), 1e-4f);
}
