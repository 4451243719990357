/*
 * Fills plain Box2D worlds and advances them by hand. A world comes either from a live one, read
 * body by body, or from screen sizes in points, which are turned into metres before any shape is
 * made. Each tick then sets the ball's velocity first and steps second. The returned pointer owns
 * the world and, through it, every body, so a ball pointer is good only while that world lives.
 */
#include "bench/RefWorld.h"

#include <vector>

namespace bench {

namespace {

// Points per metre: a 720 point width becomes 22.5 m.
constexpr float kPtm = 32.0f;

// The target world must not be in the middle of a step, since Box2D refuses to create bodies then.
// Mass isn't copied but worked out again from the fixtures' densities.
b2Body* CloneBody(b2World& world, const b2Body& src) {
    b2BodyDef def;
    def.type = src.GetType();
    def.position = src.GetPosition();
    def.angle = src.GetAngle();
    def.linearVelocity = src.GetLinearVelocity();
    def.angularVelocity = src.GetAngularVelocity();
    def.linearDamping = src.GetLinearDamping();
    def.angularDamping = src.GetAngularDamping();
    def.allowSleep = src.IsSleepingAllowed();
    def.awake = src.IsAwake();
    def.fixedRotation = src.IsFixedRotation();
    def.bullet = src.IsBullet();
    def.enabled = src.IsEnabled();
    def.gravityScale = src.GetGravityScale();
    b2Body* body = world.CreateBody(&def);
    // The source list starts with the newest fixture; walking it backwards
    // keeps the copy in the same order.
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = src.GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
        const b2Fixture* f = *it;
        b2FixtureDef fd;
        fd.shape = f->GetShape();  // CreateFixture clones it
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        body->CreateFixture(&fd);
    }
    return body;
}

// The body stays at the origin and the offset goes into the polygon's vertices. Sizes are half
// extents.
b2Body* StaticBox(b2World& world, b2Vec2 centre, float halfW, float halfH) {
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(halfW, halfH, centre, 0);
    body->CreateFixture(&box, 0);
    return body;
}

b2Body* SensorCircle(b2World& world, b2Vec2 at, float radius) {
    b2BodyDef def;
    def.position = at;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    body->CreateFixture(&fd);
    return body;
}

}  // namespace

// Contacts aren't carried over; the copy finds its own in its first step. Creation order matters
// to FirstDynamicBody, which picks by age.
std::unique_ptr<b2World> CloneWorld(const b2World& source) {
    auto world = std::make_unique<b2World>(source.GetGravity());
    world->SetAllowSleeping(source.GetAllowSleeping());
    world->SetContinuousPhysics(source.GetContinuousPhysics());
    // The source list is newest first too; keep the creation order.
    std::vector<const b2Body*> bodies;
    for (const b2Body* b = source.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) CloneBody(*world, **it);
    return world;
}

std::unique_ptr<b2World> BuildReferenceWorld(const ReferenceSetup& s) {
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    // With the defaults W is 22.5, H is 40 and t is 1.125.
    const float W = s.width / kPtm, H = s.height / kPtm, t = s.width / 20 / kPtm;
    // Full lengths are passed as half extents around 0, so this wall runs from y -40 to 40 and its
    // upper half covers the screen.
    StaticBox(*world, {t / 2, 0}, t / 2, H);          // left
    StaticBox(*world, {W - t + t / 2, 0}, t / 2, H);  // right
    StaticBox(*world, {0, t / 2}, W, t / 2);          // bottom
    StaticBox(*world, {0, H - t + t / 2}, W, t / 2);  // top

    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.fixedRotation = true;
    // Cancels the world's gravity for the ball alone.
    ballDef.gravityScale = 0;
    ballDef.position = {W / 2, H / 2};
    ballDef.linearVelocity = {-s.ballSpeed, -s.ballSpeed};
    b2Body* ball = world->CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = s.ballRadius / kPtm;
    b2FixtureDef ballFixture;
    ballFixture.shape = &circle;
    ballFixture.density = 1;
    ballFixture.restitution = 1;
    ballFixture.friction = 0;
    ball->CreateFixture(&ballFixture);

    // The paddle: five bars in a row, waiting as sensors.
    b2BodyDef paddleDef;
    b2Body* paddle = world->CreateBody(&paddleDef);
    // Bars extend right from the body's origin: half is 0.625, so centres run from 0.625 (k = 0)
    // to 5.625 (k = 4). Counting down leaves the leftmost bar first in the fixture list.
    for (int k = 4; k >= 0; --k) {
        b2PolygonShape bar;
        const float half = s.barLength / kPtm / 2;
        bar.SetAsBox(half, s.barThickness / kPtm / 2, {half + k * 2 * half, 0}, 0);
        b2FixtureDef fd;
        fd.shape = &bar;
        fd.isSensor = true;
        paddle->CreateFixture(&fd);
    }
    paddle->SetTransform({W / 2, H / 4}, 0);

    SensorCircle(*world, {W / 2, H * 0.75f}, s.ballRadius * 1.5f / kPtm);         // dark hole
    // Parked at -15625 m on both axes, out of the ball's reach but still a body in the world.
    SensorCircle(*world, {-500000 / kPtm, -500000 / kPtm}, s.ballRadius / kPtm);  // power-up
    return world;
}

// Signs are kept and a zero component turns positive: at speed 6, (-5.2, 0) becomes (-6, 6). Speed
// must not be negative, or the direction would flip on every call.
void KeepDiagonalSpeed(b2Body* ball, float speed) {
    if (!ball) return;
    b2Vec2 v = ball->GetLinearVelocity();
    v.x = v.x < 0 ? -speed : speed;
    v.y = v.y < 0 ? -speed : speed;
    ball->SetLinearVelocity(v);
}

// Four velocity iterations and one position iteration; the cost of a step depends on both.
void StepLikeTheGame(b2World& world) { world.Step(1.0f / 60.0f, 4, 1); }

b2Body* FirstDynamicBody(b2World& world) {
    b2Body* found = nullptr;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) found = b;  // list is newest first: keep the oldest
    return found;
}

}  // namespace bench
