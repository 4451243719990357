/*
 * Loads one document into the shape cache, then runs each shape the cache holds through a short
 * Box2D simulation. ExerciseShapeDocument creates the engine, loads, and hands the shape names to
 * Exercise one by one. Exercise fetches the same cache for the fixtures but builds its own world,
 * so bodies of one shape cannot disturb the next.
 */
#include "tests/fuzz/ShapeFuzzEntry.h"

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "game/GB2ShapeCache.h"
#include "platform/Engine.h"

namespace shapefuzz {

namespace {

void Exercise(const std::string& name) {
    GB2ShapeCache& cache = *GB2ShapeCache::getInstance();
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef floorDef;
    floorDef.position.Set(0.0f, -20.0f);
    b2Body* floor = world.CreateBody(&floorDef);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(200.0f, 1.0f);
    floor->CreateFixture(&floorShape, 0.0f);

    b2BodyDef dynamicDef;
    dynamicDef.type = b2_dynamicBody;
    dynamicDef.angularVelocity = 3.0f;
    dynamicDef.linearVelocity.Set(4.0f, -30.0f);
    b2Body* first = world.CreateBody(&dynamicDef);
    dynamicDef.position.Set(0.5f, 3.0f);
    // Set after the first body was created, so it applies to the second alone: Box2D then checks
    // it continuously against dynamic bodies too.
    dynamicDef.bullet = true;
    b2Body* second = world.CreateBody(&dynamicDef);
    b2BodyDef staticDef;
    staticDef.position.Set(-6.0f, -15.0f);
    b2Body* still = world.CreateBody(&staticDef);
    for (b2Body* body : {first, second, still}) cache.addFixturesToBody(body, name, 1.0f);
    // Falling from the origin at 30 under gravity 10, a body meets the floor's top at -19 after
    // about 0.58 s, within these 60 steps.
    for (int frame = 0; frame < 60; ++frame) world.Step(1.0f / 60.0f, 4, 1);
}

}  // namespace

int ExerciseShapeDocument(const uint8_t* data, size_t size, std::string* error) {
    eng::Engine engine;  // each input on a fresh one: an empty cache, content scale 1
    GB2ShapeCache& cache = *GB2ShapeCache::getInstance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    cache.addShapesWithDocument(text, "fuzz.plist");
    if (error != nullptr) *error = cache.lastError();
    int accepted = 0;
    // The loader keeps the bodies it read before a failure: those count too.
    for (const std::string& name : cache.shapeNames()) {
        Exercise(name);
        ++accepted;
    }
    return accepted;
}

}  // namespace shapefuzz
