#include "game/GB2ShapeCache.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/Director.h"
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
    auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    };
    std::vector<b2Vec2> hull(2 * corners.size());
    size_t k = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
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

}  // namespace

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

GB2ShapeCache* GB2ShapeCache::getInstance() {
    static std::unique_ptr<GB2ShapeCache> instance(new GB2ShapeCache());
    return instance.get();
}

GB2ShapeCache::~GB2ShapeCache() = default;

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

bool GB2ShapeCache::load(const eng::ValueMap& rootMap, const std::string& file) {
    m_lastError.clear();
    try {
        const eng::Value root(rootMap);
        const eng::Value& metadata = require(root, "metadata", "", file);
        (void)require(metadata, "format", "\"metadata\"", file).asInt();  // read, not used
        const float ptm = require(metadata, "ptm_ratio", "\"metadata\"", file).asFloat();
        const eng::Value& bodies = require(root, "bodies", "", file);
        const float contentScale = eng::Director::instance().getContentScaleFactor();

        for (const auto& [bodyName, bodyValue] : bodies.asValueMap()) {
            const std::string where = "body \"" + bodyName + "\"";
            auto body = std::make_unique<BodyDef>();
            body->m_anchorPoint =
                eng::pointFromString(require(bodyValue, "anchorpoint", where, file).asString(), file);

            std::unique_ptr<FixtureDef>* tail = &body->m_fixtures;
            auto append = [&tail](std::unique_ptr<FixtureDef> def) {
                *tail = std::move(def);
                tail = &(*tail)->m_next;
            };

            for (const eng::Value& fixture : require(bodyValue, "fixtures", where, file).asValueVector()) {
                b2FixtureDef params;
                params.filter.categoryBits =
                    static_cast<uint16_t>(require(fixture, "filter_categoryBits", where, file).asInt());
                params.filter.maskBits = static_cast<uint16_t>(require(fixture, "filter_maskBits", where, file).asInt());
                params.filter.groupIndex =
                    static_cast<int16_t>(require(fixture, "filter_groupIndex", where, file).asInt());
                params.friction = require(fixture, "friction", where, file).asFloat();
                params.density = require(fixture, "density", where, file).asFloat();
                params.restitution = require(fixture, "restitution", where, file).asFloat();
                params.isSensor = require(fixture, "isSensor", where, file).asBool();
                const int callbackData = fixture.has("userdataCbValue") ? fixture["userdataCbValue"].asInt() : 0;
                const std::string type = require(fixture, "fixture_type", where, file).asString();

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
                        for (const eng::Value& point : polygon.asValueVector())
                            vertices.push_back(toMetres(eng::pointFromString(point.asString(), file), ptm, contentScale));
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
                    shape->m_radius = require(circle, "radius", where + " circle", file).asFloat() / ptm / contentScale;
                    shape->m_p = toMetres(
                        eng::pointFromString(require(circle, "position", where + " circle", file).asString(), file), ptm,
                        contentScale);
                    append(makeDef(std::move(shape)));
                }
                // Any other fixture type (the match is case-sensitive) is skipped.
            }
            m_shapeObjects[bodyName] = std::move(body);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

const GB2ShapeCache::BodyDef* GB2ShapeCache::findShape(const std::string& name) const {
    const auto it = m_shapeObjects.find(name);
    return it == m_shapeObjects.end() ? nullptr : it->second.get();
}

bool GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& name, float scale) {
    const BodyDef* def = findShape(name);
    if (def == nullptr) return fail("no shape named \"" + name + "\" is loaded");
    if (body == nullptr) return fail("no body to add shape \"" + name + "\" to");

    for (const FixtureDef* f = def->m_fixtures.get(); f != nullptr; f = f->m_next.get()) {
        if (scale == 1.0f) {
            body->CreateFixture(&f->m_fixture);  // Box2D copies the shape
            continue;
        }
        b2FixtureDef scaled = f->m_fixture;
        if (f->m_shape->GetType() == b2Shape::e_polygon) {
            const auto& original = static_cast<const b2PolygonShape&>(*f->m_shape);
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (int32 i = 0; i < original.m_count; ++i) vertices[i] = scale * original.m_vertices[i];
            b2PolygonShape polygon;
            polygon.Set(vertices, original.m_count);
            scaled.shape = &polygon;
            body->CreateFixture(&scaled);
        } else {
            const auto& original = static_cast<const b2CircleShape&>(*f->m_shape);
            b2CircleShape circle;
            circle.m_radius = original.m_radius * scale;
            circle.m_p = scale * original.m_p;
            scaled.shape = &circle;
            body->CreateFixture(&scaled);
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

void GB2ShapeCache::reset() { m_shapeObjects.clear(); }
