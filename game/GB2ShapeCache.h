#pragma once
// Physics shapes drawn in a shape editor, read from property-list files
// ("shapedefs.plist") and added to bodies by name. Coordinates in the file are
// divided by its ptm ratio and by the content scale factor.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_fixture.h>

#include "platform/Types.h"
#include "platform/Value.h"

class b2Body;
namespace eng {
class Engine;
}

class GB2ShapeCache {
public:
    // One fixture of a body, in a singly linked list (file order).
    struct FixtureDef {
        FixtureDef() = default;
        ~FixtureDef();
        FixtureDef(const FixtureDef&) = delete;
        FixtureDef& operator=(const FixtureDef&) = delete;

        std::unique_ptr<FixtureDef> m_next;
        b2FixtureDef m_fixture;  // its shape is owned by m_shape
        std::unique_ptr<b2Shape> m_shape;
        int m_callbackData = 0;  // "userdataCbValue"; kept, not used
    };

    struct BodyDef {
        std::unique_ptr<FixtureDef> m_fixtures;
        eng::Vec2 m_anchorPoint;
        int fixtureCount() const;
    };

    static GB2ShapeCache* getInstance();
    virtual ~GB2ShapeCache();

    // Loads every body of the file; a body already loaded under the same name
    // is replaced. A malformed file stops loading with a message naming the
    // file, the body and the key (lastError(), and standard error): the bodies
    // read before it stay loaded. A convex polygon of more than eight vertices
    // is split into a fan of pieces Box2D accepts.
    //
    // Numbers Box2D cannot take make the file malformed too, so that a shape
    // the loader accepts never stops the program inside Box2D when it is
    // added to a body and stepped:
    // - every number must be finite, and "ptm_ratio" above 0;
    // - vertex and circle-centre coordinates, in metres (after the ptm ratio
    //   and the content scale), within +-MaxCoordinate;
    // - circle radii, in metres, from MinRadius to MaxCoordinate;
    // - "friction" from 0 to MaxFriction, "density" from 0 to MaxDensity,
    //   "restitution" from 0 to 1 (above 1 a bounce adds speed without end);
    // - a body's mass, when it has any, from MinMass to MaxMass, and its
    //   rotational inertia about its centre of mass not lost to float
    //   rounding (a small shape far from the body's origin: Box2D would stop).
    static constexpr float MaxCoordinate = 1000.0f;  // metres; Box2D is tuned for worlds of a few km at most
    static constexpr float MinRadius = 0.005f;       // metres, Box2D's linear slop
    static constexpr float MaxFriction = 100.0f;
    static constexpr float MaxDensity = 1.0e6f;  // kg/m2
    static constexpr float MinMass = 1.0e-9f;    // kg
    static constexpr float MaxMass = 1.0e15f;    // kg
    bool addShapesWithFile(const std::string& plist);
    // The same for a document in memory; `name` appears in messages.
    bool addShapesWithDocument(const std::string& xml, const std::string& name);

    // Adds the stored fixtures of `name` to `body`, in file order. An unknown
    // name adds nothing, reports it and returns false.
    bool addFixturesToBody(b2Body* body, const std::string& name, float scale = 1.0f);
    // The picture anchor stored for `name`; (0.5, 0.5) with a message when unknown.
    eng::Vec2 anchorPointForShape(const std::string& name);

    void reset();

    bool hasShape(const std::string& name) const { return m_shapeObjects.count(name) != 0; }
    std::vector<std::string> shapeNames() const;
    const BodyDef* findShape(const std::string& name) const;
    const std::string& lastError() const { return m_lastError; }

private:
    GB2ShapeCache() = default;
    friend class eng::Engine;  // the engine in being holds the one cache
    bool load(const eng::ValueMap& root, const std::string& name);
    bool fail(const std::string& message);

    std::map<std::string, std::unique_ptr<BodyDef>> m_shapeObjects;
    std::string m_lastError;
};
