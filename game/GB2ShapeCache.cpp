/*
 * Turns property-list documents into Box2D fixture definitions, keeps them by body name, and
 * creates fixtures on a body from them later. Both loading entries parse their input and hand the
 * map to load, which checks and converts one body at a time and stores it only once it is
 * complete. The helpers throw on bad input; load catches and passes the message to fail, so
 * callers see a bool and a stored message. Sizes become metres at load time, so stored shapes keep
 * the content scale in force then.
 */
#include "game/GB2ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "game/PhysicsLock.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/FileUtils.h"

namespace {

// A malformed shape file; the message names the file and what is missing.
struct MalformedShapeFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const eng::Value& require(const eng::Value& dict, const std::string& key, const std::string& where,
                          const std::string& file) {
    if (!dict.has(key))
        throw MalformedShapeFile(file + ": missing key \"" + key + "\"" + (where.empty() ? "" : " in " + where));
    return dict[key];
}

// A convex polygon Box2D cannot take in one piece (more than
// b2_maxPolygonVertices corners) becomes a fan of pieces around its first
// corner; neighbouring pieces share an edge, so the outline is unchanged.
std::vector<std::vector<b2Vec2>> splitIntoFan(const std::vector<b2Vec2>& polygon) {
    if (polygon.size() <= static_cast<size_t>(b2_maxPolygonVertices)) return {polygon};
    std::vector<std::vector<b2Vec2>> pieces;
    const size_t n = polygon.size();
    // Every piece holds corner 0 plus at most step + 1 others, which makes b2_maxPolygonVertices.
    // With the limit at 8, step is 6: ten corners give 0,1..7 and then 0,7,8,9. Corner 7 is in
    // both because the next piece starts on the last corner of the one before, giving them a
    // common edge.
    const size_t step = b2_maxPolygonVertices - 2;
    for (size_t first = 1; first + 1 < n; first += step) {
        std::vector<b2Vec2> piece{polygon[0]};
        const size_t last = std::min(first + step, n - 1);
        for (size_t i = first; i <= last; ++i) piece.push_back(polygon[i]);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Box2D cannot build a polygon whose corners, once it has merged those closer
// than half its linear slop, span no area (all on one line, or fewer than
// three distinct corners): it stops the program. Such a polygon is caught here.
bool spansArea(const std::vector<b2Vec2>& polygon) {
    // Half the slop, squared, to compare with b2DistanceSquared without a root. With a slop of
    // 0.005 m, corners closer than 0.0025 m count as one.
    const float weldSquared = 0.25f * b2_linearSlop * b2_linearSlop;
    std::vector<b2Vec2> corners;
    for (const b2Vec2& p : polygon) {
        const bool merged = std::any_of(corners.begin(), corners.end(),
                                        [&](const b2Vec2& q) { return b2DistanceSquared(p, q) < weldSquared; });
        if (!merged) corners.push_back(p);
    }
    if (corners.size() < 3) return false;

    // Area of the convex hull (monotone chain), which is what Box2D keeps.
    std::sort(corners.begin(), corners.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left, zero when they are in line. Working in double stops the
    // differences and products of close floats from rounding away a small area.
    auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    };
    std::vector<b2Vec2> hull(2 * corners.size());
    size_t k = 0;
    // Lower half of the hull. The test <= 0 also drops corners in the middle of a straight edge,
    // so a polygon with all corners in line shrinks to its two ends.
    for (size_t i = 0; i < corners.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    // Upper half, walked back from the corner before last. lower keeps the loop from removing the
    // end of the lower half, and the walk finishes on the first corner again, which is why one
    // entry is cut off afterwards.
    for (size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3) return false;
    double twiceArea = 0;
    for (size_t i = 1; i + 1 < hull.size(); ++i) twiceArea += cross(hull[0], hull[i], hull[i + 1]);
    // A margin over Box2D's own smallest area keeps float rounding on our side.
    return 0.5 * twiceArea > 4.0 * b2_epsilon;
}

b2Vec2 toMetres(eng::Vec2 p, float ptm, float contentScale) {
    return b2Vec2(p.x / ptm / contentScale, p.y / ptm / contentScale);
}

std::string describe(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Where a value sits, for messages: `file: body "ball": "radius"`.
struct Place {
    // Both strings are held by reference and must outlive the Place; a temporary string here would
    // dangle.
    const std::string& file;
    const std::string& body;
    std::string prefix() const { return file + ": " + (body.empty() ? std::string() : "body \"" + body + "\": "); }
    [[noreturn]] void refuse(const std::string& key, const std::string& what) const {
        throw MalformedShapeFile(prefix() + "\"" + key + "\" " + what);
    }
};

// A scalar as a float within [lo, hi]; anything else makes the file malformed.
float number(const eng::Value& value, const std::string& key, const Place& at, float lo, float hi) {
    const double wide = value.asDouble();
    const float v = static_cast<float>(wide);
    // A value such as 1e300 is finite as a double but not as a float, so both forms are tested.
    if (!std::isfinite(wide) || !std::isfinite(v)) at.refuse(key, "is " + describe(wide) + ", not a finite number");
    if (!(v >= lo && v <= hi))
        at.refuse(key, "is " + describe(wide) + ", outside " + describe(lo) + " to " + describe(hi));
    return v;
}

b2Vec2 point(const eng::Value& value, const std::string& key, const Place& at, float ptm, float contentScale) {
    const std::string text = value.asString();
    const std::optional<eng::Vec2> p = eng::tryPointFromString(text);
    if (!p) at.refuse(key, "holds \"" + text + "\", not a point {x,y} of finite numbers");
    const b2Vec2 m = toMetres(*p, ptm, contentScale);
    const float limit = GB2ShapeCache::MaxCoordinate;
    // Tested after the conversion, because a very small ratio can push a finite coordinate to
    // infinity or out of range.
    if (!(std::isfinite(m.x) && std::isfinite(m.y) && std::fabs(m.x) <= limit && std::fabs(m.y) <= limit))
        at.refuse(key,
                  "holds \"" + text + "\", beyond " + describe(limit) + " m from the body's origin once converted");
    return m;
}

// Box2D's own mass sum for a dynamic body made of these fixtures (walked in
// the order Box2D keeps them, newest first, so the float sums are the same),
// then the centring of the inertia that Box2D asserts on.
void checkMass(const GB2ShapeCache::BodyDef& body, const Place& at) {
    std::vector<const GB2ShapeCache::FixtureDef*> fixtures;
    for (const auto* f = body.m_fixtures.get(); f != nullptr; f = f->m_next.get()) fixtures.push_back(f);
    float mass = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
        const b2FixtureDef& def = (*it)->m_fixture;
        if (def.density == 0.0f) continue;
        b2MassData data;
        def.shape->ComputeMass(&data, def.density);
        mass += data.mass;
        centre += data.mass * data.center;
        inertia += data.I;
    }
    // No fixtures, or only ones of zero density: there is no mass to divide by, and the mass
    // limits do not apply.
    if (mass == 0.0f) return;
    if (!(mass >= GB2ShapeCache::MinMass && mass <= GB2ShapeCache::MaxMass))
        throw MalformedShapeFile(at.prefix() + "its mass, " + describe(mass) + " kg, is outside " +
                                 describe(GB2ShapeCache::MinMass) + " to " + describe(GB2ShapeCache::MaxMass) + " kg");
    centre *= 1.0f / mass;
    // Parallel axis theorem: the inertia about the body's origin less mass times squared distance
    // gives that about the centre of mass. A lone circle of radius 0.01 m placed 1 m out has
    // 1.00005 times its mass about the origin and only 0.00005 times about its centre, below the
    // 1.0e-4 share demanded next, so it is refused.
    const float centred = inertia - mass * b2Dot(centre, centre);
    // A wide margin over rounding: Box2D's own sums may differ in the last bits.
    if (!(inertia > 0.0f) || !(centred > 1.0e-4f * inertia))
        throw MalformedShapeFile(at.prefix() +
                                 "its shapes are too small for their distance from the body's origin (Box2D loses "
                                 "their rotational inertia to rounding)");
}

}  // namespace

// Each node dies with an empty m_next, because the move has taken its successor out before the
// node is deleted; the nested destructor therefore returns at once.
GB2ShapeCache::FixtureDef::~FixtureDef() {
    // Unlink iteratively so a long fixture list cannot exhaust the stack.
    std::unique_ptr<FixtureDef> next = std::move(m_next);
    while (next) next = std::move(next->m_next);
}

int GB2ShapeCache::BodyDef::fixtureCount() const {
    int count = 0;
    for (const FixtureDef* f = m_fixtures.get(); f != nullptr; f = f->m_next.get()) ++count;
    return count;
}

GB2ShapeCache* GB2ShapeCache::getInstance() { return &eng::Engine::current().single<GB2ShapeCache>(); }

GB2ShapeCache::~GB2ShapeCache() = default;

// Returns false so that callers can report and leave in one statement. load alone clears the
// message, so a successful addFixturesToBody leaves an older one in place; judge a call by its
// result, not by lastError.
bool GB2ShapeCache::fail(const std::string& message) {
    m_lastError = message;
    std::cerr << "shape loader: " << message << '\n';
    return false;
}

bool GB2ShapeCache::addShapesWithFile(const std::string& plist) {
    eng::ValueMap root;
    try {
        root = eng::FileUtils::instance().getValueMapFromFile(plist);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return load(root, plist);
}

bool GB2ShapeCache::addShapesWithDocument(const std::string& xml, const std::string& name) {
    eng::ValueMap root;
    try {
        root = eng::FileUtils::parsePlist(xml, name);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return load(root, name);
}

// Reads the metadata first because each length below needs the ratio. A body is built and checked
// in a local BodyDef and enters the map last, so a throw halfway discards it and leaves an older
// body of the same name untouched.
bool GB2ShapeCache::load(const eng::ValueMap& rootMap, const std::string& file) {
    m_lastError.clear();
    try {
        // The references returned by require point into this value, so it has to live through the
        // whole block.
        const eng::Value root(rootMap);
        const std::string noBody;
        const Place top{file, noBody};
        const eng::Value& metadata = require(root, "metadata", "", file);
        (void)require(metadata, "format", "\"metadata\"", file).asInt();  // read, not used
        // min() of a float is its smallest normal positive value, so zero and negative ratios are
        // refused before anything is divided by them.
        const float ptm = number(require(metadata, "ptm_ratio", "\"metadata\"", file), "ptm_ratio", top,
                                 std::numeric_limits<float>::min(), std::numeric_limits<float>::max());
        const eng::Value& bodies = require(root, "bodies", "", file);
        const float contentScale = eng::Director::instance().getContentScaleFactor();

        for (const auto& [bodyName, bodyValue] : bodies.asValueMap()) {
            const std::string where = "body \"" + bodyName + "\"";
            const Place at{file, bodyName};
            auto body = std::make_unique<BodyDef>();
            const std::string anchor = require(bodyValue, "anchorpoint", where, file).asString();
            const std::optional<eng::Vec2> anchorPoint = eng::tryPointFromString(anchor);
            if (!anchorPoint) at.refuse("anchorpoint", "holds \"" + anchor + "\", not a point {x,y} of finite numbers");
            body->m_anchorPoint = *anchorPoint;

            // tail points at the empty pointer the next fixture goes into: first m_fixtures, then
            // the m_next of the last node. Appending needs no walk and keeps the file order.
            std::unique_ptr<FixtureDef>* tail = &body->m_fixtures;
            auto append = [&tail](std::unique_ptr<FixtureDef> def) {
                *tail = std::move(def);
                tail = &(*tail)->m_next;
            };

            for (const eng::Value& fixture : require(bodyValue, "fixtures", where, file).asValueVector()) {
                b2FixtureDef params;
                // The casts keep the low 16 bits, so -1 and 65535 both give a mask with every bit
                // set.
                params.filter.categoryBits =
                    static_cast<uint16_t>(require(fixture, "filter_categoryBits", where, file).asInt());
                params.filter.maskBits =
                    static_cast<uint16_t>(require(fixture, "filter_maskBits", where, file).asInt());
                params.filter.groupIndex =
                    static_cast<int16_t>(require(fixture, "filter_groupIndex", where, file).asInt());
                params.friction = number(require(fixture, "friction", where, file), "friction", at, 0.0f, MaxFriction);
                params.density = number(require(fixture, "density", where, file), "density", at, 0.0f, MaxDensity);
                params.restitution =
                    number(require(fixture, "restitution", where, file), "restitution", at, 0.0f, 1.0f);
                params.isSensor = require(fixture, "isSensor", where, file).asBool();
                const int callbackData = fixture.has("userdataCbValue") ? fixture["userdataCbValue"].asInt() : 0;
                const std::string type = require(fixture, "fixture_type", where, file).asString();

                // Each piece gets its own copy of params and its own shape. The raw pointer is
                // taken before the move and stays good, since the shape itself stays where it is
                // on the heap while m_shape takes over ownership.
                auto makeDef = [&](std::unique_ptr<b2Shape> shape) {
                    auto def = std::make_unique<FixtureDef>();
                    def->m_fixture = params;
                    def->m_fixture.shape = shape.get();
                    def->m_shape = std::move(shape);
                    def->m_callbackData = callbackData;
                    return def;
                };

                if (type == "POLYGON") {
                    for (const eng::Value& polygon : require(fixture, "polygons", where, file).asValueVector()) {
                        std::vector<b2Vec2> vertices;
                        for (const eng::Value& vertex : polygon.asValueVector())
                            vertices.push_back(point(vertex, "polygons", at, ptm, contentScale));
                        if (vertices.size() < 3)
                            throw MalformedShapeFile(file + ": a polygon of " + where + " has fewer than 3 vertices");
                        if (!spansArea(vertices))
                            throw MalformedShapeFile(file + ": a polygon of " + where + " has no area");
                        for (const auto& piece : splitIntoFan(vertices)) {
                            // A sliver between corners in line with the first one adds nothing.
                            if (!spansArea(piece)) continue;
                            auto shape = std::make_unique<b2PolygonShape>();
                            shape->Set(piece.data(), static_cast<int32>(piece.size()));
                            append(makeDef(std::move(shape)));
                        }
                    }
                } else if (type == "CIRCLE") {
                    const eng::Value& circle = require(fixture, "circle", where, file);
                    auto shape = std::make_unique<b2CircleShape>();
                    const float radius = number(require(circle, "radius", where + " circle", file), "radius", at,
                                                -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
                    shape->m_radius = radius / ptm / contentScale;
                    if (!(shape->m_radius >= MinRadius && shape->m_radius <= MaxCoordinate))
                        at.refuse("radius", "is " + describe(radius) + ", " + describe(shape->m_radius) +
                                                " m once converted, outside " + describe(MinRadius) + " to " +
                                                describe(MaxCoordinate) + " m");
                    shape->m_p =
                        point(require(circle, "position", where + " circle", file), "position", at, ptm, contentScale);
                    append(makeDef(std::move(shape)));
                }
                // Any other fixture type (the match is case-sensitive) is skipped.
            }
            // Runs on the finished list, as the limits concern the sum of all fixtures. A body
            // left without fixtures passes and is stored, so its name is found but adds nothing.
            checkMass(*body, at);
            // Replacing an entry frees the old BodyDef, and pointers findShape gave out for this
            // name go stale.
            m_shapeObjects[bodyName] = std::move(body);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

// The cache keeps ownership; the pointer holds until the name is loaded again or reset runs.
const GB2ShapeCache::BodyDef* GB2ShapeCache::findShape(const std::string& name) const {
    const auto it = m_shapeObjects.find(name);
    return it == m_shapeObjects.end() ? nullptr : it->second.get();
}

// The stored shapes stay unchanged: any scale but 1 works on temporary copies. load checked its
// limits at scale 1, so the caller must choose a scale that keeps the shape within what Box2D
// accepts. The name is looked up before the body is tested, so with both wrong the message is
// about the name.
bool GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& name, float scale) {
    const BodyDef* def = findShape(name);
    if (def == nullptr) return fail("no shape named \"" + name + "\" is loaded");
    if (body == nullptr) return fail("no body to add shape \"" + name + "\" to");

    for (const FixtureDef* f = def->m_fixtures.get(); f != nullptr; f = f->m_next.get()) {
        if (scale == 1.0f) {
            physics::CreateFixture(*body, f->m_fixture);  // Box2D copies the shape
            continue;
        }
        b2FixtureDef scaled = f->m_fixture;
        if (f->m_shape->GetType() == b2Shape::e_polygon) {
            const auto& original = static_cast<const b2PolygonShape&>(*f->m_shape);
            b2Vec2 vertices[b2_maxPolygonVertices];
            // The corners come from a shape Set already accepted, so m_count never exceeds the
            // array.
            for (int32 i = 0; i < original.m_count; ++i) vertices[i] = scale * original.m_vertices[i];
            b2PolygonShape polygon;
            polygon.Set(vertices, original.m_count);
            scaled.shape = &polygon;
            physics::CreateFixture(*body, scaled);
        } else {
            // load stores polygons and circles only, so whatever is not a polygon can be cast to a
            // circle.
            const auto& original = static_cast<const b2CircleShape&>(*f->m_shape);
            b2CircleShape circle;
            circle.m_radius = original.m_radius * scale;
            circle.m_p = scale * original.m_p;
            scaled.shape = &circle;
            physics::CreateFixture(*body, scaled);
        }
    }
    return true;
}

eng::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& name) {
    const BodyDef* def = findShape(name);
    if (def == nullptr) {
        fail("no shape named \"" + name + "\" is loaded");
        return eng::Vec2(0.5f, 0.5f);
    }
    return def->m_anchorPoint;
}

std::vector<std::string> GB2ShapeCache::shapeNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_shapeObjects) names.push_back(entry.first);
    return names;
}

void GB2ShapeCache::reset() { m_shapeObjects.clear(); }
