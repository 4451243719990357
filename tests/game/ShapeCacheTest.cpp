/*
 * Builds property-list documents as strings, feeds them to the shape cache, and checks what it
 * stored or what Box2D bodies receive from it. The text grows from the inside out: fixture() makes
 * a dictionary, body() wraps a list of them under a name with an anchor, and document() adds the
 * metadata that holds the point-to-metre ratio. Tests of good input then walk the stored
 * definitions or attach them to bodies in a Box2D world. Tests of bad input expect a false return,
 * a telling lastError(), and the bodies read earlier still in place. The cache is reached through
 * a single instance, so a test that loads several independent cases resets it between them.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "game/GB2ShapeCache.h"
#include "platform/Engine.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"

namespace {

// Small builders for shape documents in the editor's property-list format.
std::string key(const std::string& k) { return "<key>" + k + "</key>"; }

// The defaults describe a valid fixture apart from its geometry, so a test sets just what it is
// about. Type and geometry are independent: nothing here stops a polygon type from having no
// polygons.
struct FixtureText {
    std::string type = "POLYGON";
    // Outer list: polygons; inner list: corners in the "{x,y}" form, in points. The corners stay
    // text so that a test can also write values that are not valid numbers.
    std::vector<std::vector<std::string>> polygons;
    std::string circle;  // inner dictionary text
    float friction = 0.2f, density = 1.5f, restitution = 0.7f;
    bool sensor = false;
    // The mask 65535 sets all 16 bits of Box2D's mask field. Box2D never collides two fixtures
    // that share a negative group, so fixtures left at -3 pass through each other.
    int category = 1, mask = 65535, group = -3;
    std::string callback;  // empty: no "userdataCbValue"
    std::string omit;      // a key left out
};

// Appends the keys one by one to a single dictionary string. Polygons and circle are written
// whenever they are filled in, whatever the type says, and are left out when empty.
std::string fixture(const FixtureText& f) {
    std::string s = "<dict>";
    // The fixture's own keys all pass through here, which is what makes omit work for any of them.
    // It does not look inside the circle text: to leave out a radius, a test writes the circle
    // without it.
    auto add = [&](const std::string& k, const std::string& v) {
        if (k != f.omit) s += key(k) + v;
    };
    add("filter_categoryBits", "<integer>" + std::to_string(f.category) + "</integer>");
    add("filter_maskBits", "<integer>" + std::to_string(f.mask) + "</integer>");
    add("filter_groupIndex", "<integer>" + std::to_string(f.group) + "</integer>");
    // std::to_string prints six decimals, so 0.2f becomes "0.200000". The test that swaps in bad
    // numbers rebuilds this same text to find its place, so a change of format here must be made
    // there too.
    add("friction", "<real>" + std::to_string(f.friction) + "</real>");
    add("density", "<real>" + std::to_string(f.density) + "</real>");
    add("restitution", "<real>" + std::to_string(f.restitution) + "</real>");
    add("isSensor", f.sensor ? "<true/>" : "<false/>");
    if (!f.callback.empty()) add("userdataCbValue", "<integer>" + f.callback + "</integer>");
    add("fixture_type", "<string>" + f.type + "</string>");
    if (!f.polygons.empty()) {
        std::string polys = "<array>";
        for (const auto& polygon : f.polygons) {
            polys += "<array>";
            for (const auto& p : polygon) polys += "<string>" + p + "</string>";
            polys += "</array>";
        }
        add("polygons", polys + "</array>");
    }
    if (!f.circle.empty()) add("circle", "<dict>" + f.circle + "</dict>");
    return s + "</dict>";
}

// Joins finished fixture texts in the order given, which is the order the cache is expected to
// keep. The name becomes the key of the entry and is not escaped, so it must hold no XML special
// characters.
std::string body(const std::string& name, const std::vector<std::string>& fixtures,
                 const std::string& anchor = "{0.5,0.25}") {
    std::string s =
        key(name) + "<dict>" + key("anchorpoint") + "<string>" + anchor + "</string>" + key("fixtures") + "<array>";
    for (const auto& f : fixtures) s += f;
    return s + "</array></dict>";
}

std::string document(const std::vector<std::string>& bodies, const std::string& ptm = "32",
                     const std::string& metadataExtra = "") {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + key("bodies") + "<dict>";
    for (const auto& b : bodies) s += b;
    s += "</dict>" + key("metadata") + "<dict>" + key("format") + "<integer>1</integer>";
    // An empty ratio drops the whole key rather than writing an empty number, which is how a test
    // gets a document without ptm_ratio.
    if (!ptm.empty()) s += key("ptm_ratio") + "<real>" + ptm + "</real>";
    return s + metadataExtra + "</dict></dict></plist>";
}

// At ratio 32 and content scale 1 these corners become (0,0), (1,-2) and (2,0) in metres, the
// values that the tests below look for.
const std::vector<std::string> Triangle = {"{0,0}", "{32,-64}", "{64,0}"};

class ShapeCacheTest : public ::testing::Test {
protected:
    eng::Engine engine;  // fresh for each test: an empty cache, content scale 1
    static GB2ShapeCache& cache() { return *GB2ShapeCache::getInstance(); }

    // The world owns the body and frees it along with its fixtures when the fixture class is torn
    // down, so tests never destroy one themselves.
    b2Body* newBody() {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        return world.CreateBody(&def);
    }
    // Inserting at the front turns Box2D's newest-first list round again, so index k here matches
    // the k-th definition in the cache's list.
    static std::vector<b2Fixture*> fixturesInCreationOrder(b2Body* b) {
        std::vector<b2Fixture*> out;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) out.insert(out.begin(), f);  // Box2D prepends
        return out;
    }
    // Looks at all corners instead of one index because Box2D builds a convex hull from the points
    // and may start it at a different corner. The tolerance absorbs float rounding in the division
    // to metres.
    static bool hasVertex(const b2PolygonShape& p, b2Vec2 v) {
        for (int i = 0; i < p.m_count; ++i)
            if (std::abs(p.m_vertices[i].x - v.x) < 1e-5f && std::abs(p.m_vertices[i].y - v.y) < 1e-5f) return true;
        return false;
    }
    // The cast is unchecked: use it on definitions known to hold a polygon, never on one made from
    // a circle.
    static const b2PolygonShape& polygonOf(const GB2ShapeCache::FixtureDef& f) {
        return static_cast<const b2PolygonShape&>(*f.m_fixture.shape);
    }

    b2World world{b2Vec2(0, -10)};
};

}  // namespace

TEST_F(ShapeCacheTest, PolygonVerticesAreDividedByPtmRatioAndContentScale) {
    FixtureText f;
    f.polygons = {Triangle};
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("tri", {fixture(f)})}), "one.plist"))
        << cache().lastError();
    const auto* def = cache().findShape("tri");
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(hasVertex(polygonOf(*def->m_fixtures), b2Vec2(1, -2)));
    EXPECT_TRUE(hasVertex(polygonOf(*def->m_fixtures), b2Vec2(2, 0)));

    // The scale is set before the second load because the conversion happens while loading. The
    // corner {32,-64} is now divided by 32 x 2 = 64, giving (0.5,-1).
    eng::Director::instance().setContentScaleFactor(2.0f);
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("tri", {fixture(f)})}), "two.plist"));
    // The shape is looked up again, not read through def, since loading the same name replaces the
    // earlier definition.
    EXPECT_TRUE(hasVertex(polygonOf(*cache().findShape("tri")->m_fixtures), b2Vec2(0.5f, -1)));

    // The anchor point is stored as written.
    EXPECT_FLOAT_EQ(cache().anchorPointForShape("tri").x, 0.5f);
    EXPECT_FLOAT_EQ(cache().anchorPointForShape("tri").y, 0.25f);
}

TEST_F(ShapeCacheTest, CircleRadiusAndCentreAreConverted) {
    FixtureText f;
    f.type = "CIRCLE";
    // With ratio 32 the radius 16 becomes 0.5 m and the centre {32,64} becomes (1,2).
    f.circle = key("radius") + "<real>16</real>" + key("position") + "<string>{32,64}</string>";
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("ball", {fixture(f)})}), "c.plist"))
        << cache().lastError();
    const auto& shape = static_cast<const b2CircleShape&>(*cache().findShape("ball")->m_fixtures->m_fixture.shape);
    EXPECT_FLOAT_EQ(shape.m_radius, 0.5f);
    EXPECT_FLOAT_EQ(shape.m_p.x, 1.0f);
    EXPECT_FLOAT_EQ(shape.m_p.y, 2.0f);
}

TEST_F(ShapeCacheTest, FixtureTypeIsCaseSensitive) {
    FixtureText lower;
    lower.type = "polygon";
    lower.polygons = {Triangle};
    FixtureText upper;
    upper.polygons = {Triangle};
    FixtureText other;
    other.type = "EDGE";
    // Types the cache does not know are skipped without failing the load: of the three fixtures
    // just the upper-case "POLYGON" one is counted.
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("b", {fixture(lower), fixture(upper), fixture(other)})}),
                                              "case.plist"));
    EXPECT_EQ(cache().findShape("b")->fixtureCount(), 1);
}

TEST_F(ShapeCacheTest, EveryPolygonBecomesAFixtureWithTheSameParameters) {
    FixtureText f;
    f.polygons = {{"{0,0}", "{32,0}", "{0,32}"}, {"{64,0}", "{96,0}", "{64,32}"}, {"{128,0}", "{160,0}", "{128,32}"}};
    f.sensor = true;
    f.callback = "7";
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("three", {fixture(f)})}), "three.plist"));
    const auto* def = cache().findShape("three");
    ASSERT_EQ(def->fixtureCount(), 3);

    // The polygons start at x = 0, 64 and 128 points, which is 0, 2 and 4 m. The three values
    // differ so that a reversed or shuffled list would be noticed.
    const float firstX[] = {0.0f, 2.0f, 4.0f};
    int i = 0;
    for (const auto* d = def->m_fixtures.get(); d; d = d->m_next.get(), ++i) {
        EXPECT_FLOAT_EQ(d->m_fixture.friction, 0.2f);
        EXPECT_FLOAT_EQ(d->m_fixture.density, 1.5f);
        EXPECT_FLOAT_EQ(d->m_fixture.restitution, 0.7f);
        EXPECT_TRUE(d->m_fixture.isSensor);
        EXPECT_EQ(d->m_fixture.filter.categoryBits, 1);
        EXPECT_EQ(d->m_fixture.filter.maskBits, 65535);
        EXPECT_EQ(d->m_fixture.filter.groupIndex, -3);
        // The callback number is kept beside the Box2D definition in m_callbackData; Box2D's own
        // user data stays zero.
        EXPECT_EQ(d->m_fixture.userData.pointer, 0u);
        EXPECT_EQ(d->m_callbackData, 7);
        EXPECT_TRUE(hasVertex(polygonOf(*d), b2Vec2(firstX[i], 0))) << "polygon " << i << " out of order";
    }

    // Both bodies get the same fixtures; the stored definitions stay as they were.
    b2Body* a = newBody();
    b2Body* b = newBody();
    ASSERT_TRUE(cache().addFixturesToBody(a, "three", 1.0f));
    ASSERT_TRUE(cache().addFixturesToBody(b, "three", 1.0f));
    const auto fa = fixturesInCreationOrder(a);
    const auto fb = fixturesInCreationOrder(b);
    ASSERT_EQ(fa.size(), 3u);
    ASSERT_EQ(fb.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const auto& pa = *static_cast<b2PolygonShape*>(fa[k]->GetShape());
        EXPECT_TRUE(hasVertex(pa, b2Vec2(firstX[k], 0)));
        EXPECT_TRUE(hasVertex(*static_cast<b2PolygonShape*>(fb[k]->GetShape()), b2Vec2(firstX[k], 0)));
        EXPECT_TRUE(fa[k]->IsSensor());
        EXPECT_NE(fa[k]->GetShape(), fb[k]->GetShape());  // Box2D owns a copy per fixture
    }
    // Reading the stored definition after both bodies were built shows that attaching did not move
    // or consume it.
    EXPECT_TRUE(hasVertex(polygonOf(*def->m_fixtures), b2Vec2(0, 0)));
}

TEST_F(ShapeCacheTest, MissingCallbackValueIsZero) {
    FixtureText f;
    f.polygons = {Triangle};
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("b", {fixture(f)})}), "cb.plist"));
    EXPECT_EQ(cache().findShape("b")->m_fixtures->m_callbackData, 0);
}

TEST_F(ShapeCacheTest, SecondFileReplacesOnlyTheBodiesItDefines) {
    FixtureText one;
    one.polygons = {Triangle};
    FixtureText two = one;
    two.polygons = {Triangle, Triangle};
    ASSERT_TRUE(
        cache().addShapesWithDocument(document({body("a", {fixture(one)}), body("b", {fixture(one)})}), "1.plist"));
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("b", {fixture(two)}, "{0.1,0.9}")}), "2.plist"));
    EXPECT_EQ(cache().findShape("a")->fixtureCount(), 1);
    // Two fixtures, not three: the new definition of "b" takes the place of the old one and is not
    // added to it. The anchor is replaced along with it.
    EXPECT_EQ(cache().findShape("b")->fixtureCount(), 2);
    EXPECT_FLOAT_EQ(cache().anchorPointForShape("b").x, 0.1f);
}

TEST_F(ShapeCacheTest, MissingKeyNamesTheFileAndKeepsEarlierBodies) {
    FixtureText good;
    good.polygons = {Triangle};
    FixtureText bad = good;
    bad.omit = "density";
    // Bodies are read in name order: "a" before "b" before "c".
    const std::string doc =
        document({body("a", {fixture(good)}), body("b", {fixture(bad)}), body("c", {fixture(good)})});
    // Loading is not all or nothing. It stops at the first bad body, so "a" is kept, "b" is not
    // stored half-built, and "c" is never reached.
    EXPECT_FALSE(cache().addShapesWithDocument(doc, "broken.plist"));
    EXPECT_NE(cache().lastError().find("broken.plist"), std::string::npos) << cache().lastError();
    EXPECT_NE(cache().lastError().find("density"), std::string::npos) << cache().lastError();
    EXPECT_TRUE(cache().hasShape("a"));
    EXPECT_FALSE(cache().hasShape("b"));
    EXPECT_FALSE(cache().hasShape("c"));
}

TEST_F(ShapeCacheTest, MissingMetadataKeysAreReported) {
    FixtureText good;
    good.polygons = {Triangle};
    EXPECT_FALSE(cache().addShapesWithDocument(document({body("a", {fixture(good)})}, ""), "noptm.plist"));
    EXPECT_NE(cache().lastError().find("ptm_ratio"), std::string::npos) << cache().lastError();
    EXPECT_FALSE(cache().hasShape("a"));

    FixtureText circle;
    circle.type = "CIRCLE";
    // The circle has a position but no radius, so the error has to come from the inner dictionary
    // and not from a missing circle key.
    circle.circle = key("position") + "<string>{0,0}</string>";
    EXPECT_FALSE(cache().addShapesWithDocument(document({body("r", {fixture(circle)})}), "noradius.plist"));
    EXPECT_NE(cache().lastError().find("radius"), std::string::npos) << cache().lastError();
}

TEST_F(ShapeCacheTest, MissingFileIsReportedNotThrown) {
    // With no search paths, the lookup cannot succeed by accident through a directory left over
    // from elsewhere.
    eng::FileUtils::instance().setSearchPaths({});
    EXPECT_FALSE(cache().addShapesWithFile("no-such-shapes.plist"));
    EXPECT_NE(cache().lastError().find("no-such-shapes.plist"), std::string::npos) << cache().lastError();
}

TEST_F(ShapeCacheTest, LargePolygonIsSplitIntoPiecesWithTheSameArea) {
    // A regular 12-gon of radius 64 points (2 m).
    std::vector<std::string> points;
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * M_PI * i / 12;
        points.push_back("{" + std::to_string(64 * std::cos(a)) + "," + std::to_string(64 * std::sin(a)) + "}");
    }
    FixtureText f;
    f.polygons = {points};
    f.density = 1.0f;
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("dodecagon", {fixture(f)})}), "big.plist"))
        << cache().lastError();
    const auto* def = cache().findShape("dodecagon");
    // Twelve corners exceed Box2D's usual limit of 8 per polygon, so one shape cannot hold them
    // and at least two pieces are needed.
    ASSERT_GE(def->fixtureCount(), 2);

    float area = 0;
    for (const auto* d = def->m_fixtures.get(); d; d = d->m_next.get()) {
        EXPECT_LE(polygonOf(*d).m_count, b2_maxPolygonVertices);
        b2MassData mass;
        // Mass is area times density, so passing density 1 makes each mass equal to the piece's
        // area. A gap between pieces would make the sum too small, and an overlap too large.
        d->m_fixture.shape->ComputeMass(&mass, 1.0f);
        area += mass.mass;
    }
    // Area of a regular n-gon: n/2 x R x R x sin(2 pi / n). Here that is 0.5 x 12 x 2 x 2 x sin(30
    // degrees) = 12 square metres.
    const float expected = 0.5f * 12 * 2 * 2 * std::sin(2 * static_cast<float>(M_PI) / 12);
    EXPECT_NEAR(area, expected, 1e-3f);
}

TEST_F(ShapeCacheTest, PolygonWithoutAreaIsReportedNotBuilt) {
    FixtureText good;
    good.polygons = {Triangle};
    struct Case {
        const char* what;
        std::vector<std::string> polygon;
    };
    // All three reach the cache as well-formed text and fail on geometry alone. In the second,
    // 0.01 points is about 0.0003 m, well under Box2D's linear slop of 0.005 m, so its corners
    // collapse into one.
    const Case cases[] = {
        {"corners in a line", {"{0,0}", "{32,0}", "{64,0}"}},
        {"corners closer than Box2D merges", {"{0,0}", "{0.01,0}", "{0,0.01}"}},
        {"one corner repeated", {"{5,5}", "{5,5}", "{5,5}", "{5,5}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, "a" from the previous round would still be cached and the check that it
        // was kept would prove nothing.
        cache().reset();
        FixtureText flat;
        flat.polygons = {c.polygon};
        EXPECT_FALSE(cache().addShapesWithDocument(document({body("a", {fixture(good)}), body("b", {fixture(flat)})}),
                                                   "flat.plist"));
        EXPECT_NE(cache().lastError().find("flat.plist"), std::string::npos) << cache().lastError();
        EXPECT_NE(cache().lastError().find("\"b\""), std::string::npos) << cache().lastError();
        EXPECT_TRUE(cache().hasShape("a"));
        EXPECT_FALSE(cache().hasShape("b"));
    }

    // A big polygon with a corner in line with its first one: the fan piece
    // that would be a sliver is left out, the rest keeps the full area.
    std::vector<std::string> points;
    // Eight corners plus the one added below make nine, one over the limit, so the polygon must be
    // split. The added point is the midpoint between the corner at 315 degrees and the one at 0.
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * M_PI * i / 8;
        points.push_back("{" + std::to_string(64 * std::cos(a)) + "," + std::to_string(64 * std::sin(a)) + "}");
    }
    points.push_back("{54.627417,-22.627417}");  // on the edge from the last corner back to the first
    FixtureText big;
    big.polygons = {points};
    big.density = 1.0f;
    cache().reset();
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("octagon", {fixture(big)})}), "big.plist"))
        << cache().lastError();
    float area = 0;
    for (const auto* d = cache().findShape("octagon")->m_fixtures.get(); d; d = d->m_next.get()) {
        b2MassData mass;
        d->m_fixture.shape->ComputeMass(&mass, 1.0f);
        area += mass.mass;
    }
    // The extra corner lies on an edge, so it adds no area and the octagon formula still holds:
    // 0.5 x 8 x 2 x 2 x sin(45 degrees), about 11.31.
    EXPECT_NEAR(area, 0.5f * 8 * 2 * 2 * std::sin(2 * static_cast<float>(M_PI) / 8), 1e-3f);
}

TEST_F(ShapeCacheTest, UnknownBodyIsAnErrorNotACrash) {
    b2Body* b = newBody();
    EXPECT_FALSE(cache().addFixturesToBody(b, "nothing", 1.0f));
    EXPECT_EQ(b->GetFixtureList(), nullptr);
    EXPECT_NE(cache().lastError().find("nothing"), std::string::npos);
    // An unknown name gives a usable anchor with 0.5 as its x, not an error value, so callers that
    // need to tell the difference must ask hasShape().
    EXPECT_FLOAT_EQ(cache().anchorPointForShape("nothing").x, 0.5f);
}

TEST_F(ShapeCacheTest, OtherScalesMultiplyTheVertices) {
    FixtureText f;
    f.polygons = {Triangle};
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("tri", {fixture(f)})}), "s.plist"));
    b2Body* b = newBody();
    ASSERT_TRUE(cache().addFixturesToBody(b, "tri", 2.0f));
    // The scale applies to the copy made for the body: (1,-2) becomes (2,-4). The next check
    // confirms that the cached corner is still (1,-2), so scales do not build up over repeated
    // use.
    EXPECT_TRUE(hasVertex(*static_cast<b2PolygonShape*>(b->GetFixtureList()->GetShape()), b2Vec2(2, -4)));
    EXPECT_TRUE(hasVertex(polygonOf(*cache().findShape("tri")->m_fixtures), b2Vec2(1, -2)));
}

TEST_F(ShapeCacheTest, ResetEmptiesTheCache) {
    FixtureText f;
    f.polygons = {Triangle};
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("tri", {fixture(f)})}), "r.plist"));
    cache().reset();
    EXPECT_FALSE(cache().hasShape("tri"));
}

TEST_F(ShapeCacheTest, GameShapeFileDefinesEveryBodyTheObjectsAskFor) {
    eng::FileUtils::instance().setSearchPaths({FW_ASSET_DIR});
    // The shape file is a generated asset, so a checkout without it skips this test instead of
    // failing it.
    if (!eng::FileUtils::instance().isFileExist("shapedefs.plist")) GTEST_SKIP() << "assets not generated";
    ASSERT_TRUE(cache().addShapesWithFile("shapedefs.plist")) << cache().lastError();
    // Expectations rather than assertions, so that one run lists all the missing names.
    for (const char* name : {"ball2s", "ball", "ball2x", "ball_sensor2s", "ball_sensor", "ball_sensor2x", "PowerUp2s",
                             "PowerUp", "PowerUp2x", "bar2s", "bar_5", "bar2x"})
        EXPECT_TRUE(cache().hasShape(name)) << name;
}

// Numbers Box2D cannot take are refused before they reach it, with the file,
// the body and the key named; the bodies before the bad one stay.
TEST_F(ShapeCacheTest, NumbersBox2DCannotTakeAreRefusedByFileBodyAndKey) {
    FixtureText good;
    good.polygons = {Triangle};
    // Each case takes a good body, replaces one piece of its text and names what the error must
    // mention. Building the bad value as text lets it hold things a float field could not carry
    // through, such as "nan" or 1e39.
    struct Case {
        const char* what;
        std::string from, to;  // a replacement in the bad body's fixture text
        FixtureText fixture;
        std::string key;  // named in the message
    };
    FixtureText circle;
    circle.type = "CIRCLE";
    circle.circle = key("radius") + "<real>16</real>" + key("position") + "<string>{0,0}</string>";
    const std::string realFriction = "<real>" + std::to_string(0.2f) + "</real>";
    // Lengths are in points at ratio 32: 32001 is just over 1000 m and a radius of 40000 is 1250
    // m. The far circle sits at 937.5 m, inside the distance limit, so it is refused for its 0.5 m
    // radius at that distance. 1e39 and 1e40 are past the largest float, about 3.4e38.
    const Case cases[] = {
        {"friction as the text nan", realFriction, "<string>nan</string>", good, "\"friction\""},
        {"negative friction", realFriction, "<real>-0.5</real>", good, "\"friction\""},
        {"friction far beyond any material", realFriction, "<real>1e30</real>", good, "\"friction\""},
        {"restitution above 1", "<real>" + std::to_string(0.7f) + "</real>", "<real>1.5</real>", good,
         "\"restitution\""},
        {"negative density", "<real>" + std::to_string(1.5f) + "</real>", "<real>-1</real>", good, "\"density\""},
        {"density beyond float", "<real>" + std::to_string(1.5f) + "</real>", "<real>1e39</real>", good, "\"density\""},
        {"a vertex beyond 1000 m", "{64,0}", "{32001,0}", good, "\"polygons\""},
        {"a vertex as the text inf", "{64,0}", "{inf,0}", good, "\"polygons\""},
        {"a zero radius", "<real>16</real>", "<real>0</real>", circle, "\"radius\""},
        {"a negative radius", "<real>16</real>", "<real>-16</real>", circle, "\"radius\""},
        {"a radius as the text nan", "<real>16</real>", "<string>nan</string>", circle, "\"radius\""},
        {"a radius beyond 1000 m", "<real>16</real>", "<real>40000</real>", circle, "\"radius\""},
        {"a small circle far from the origin", "<string>{0,0}</string>", "<string>{30000,0}</string>", circle,
         "too small for their distance"},
        {"an anchor beyond float", "{0.5,0.25}", "{1e40,0}", good, "\"anchorpoint\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache().reset();
        std::string bad = body("b", {fixture(c.fixture)});
        // The search covers the whole body text, anchor included, and takes the first match. The
        // default friction, density and restitution differ from one another, so each replacement
        // lands on the intended key.
        const auto at = bad.find(c.from);
        // Stops the test if the text to replace has changed; otherwise replace() would throw on
        // the missing position.
        ASSERT_NE(at, std::string::npos) << c.from << " in " << bad;
        bad.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(cache().addShapesWithDocument(document({body("a", {fixture(good)}), bad}), "odd.plist"));
        const std::string& error = cache().lastError();
        // rfind with start 0 can match only at the very beginning, so this checks that the message
        // opens with the file and body names.
        EXPECT_EQ(error.rfind("odd.plist: body \"b\": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        EXPECT_TRUE(cache().hasShape("a"));
        EXPECT_FALSE(cache().hasShape("b"));
    }
    // ptm_ratio: above 0 and finite.
    for (const char* ptm : {"0", "-32", "1e-30"}) {
        // The first two ratios break the rule directly. 1e-30 is above 0, but dividing 64 points
        // by it gives about 6.4e31 m, far past the 1000 m limit.
        cache().reset();
        EXPECT_FALSE(cache().addShapesWithDocument(document({body("a", {fixture(good)})}, ptm), "ptm.plist")) << ptm;
        EXPECT_NE(cache().lastError().find("ptm.plist"), std::string::npos) << cache().lastError();
    }
}

// What the loader accepts at the edges of its ranges, Box2D takes and steps.
TEST_F(ShapeCacheTest, ShapesAtTheEdgesOfTheRangesWorkInBox2D) {
    FixtureText edge;
    // 32000 points are exactly 1000 m, the last accepted coordinate; the refusal test above uses
    // 32001.
    edge.polygons = {{"{-32000,-32000}", "{32000,-32000}", "{32000,32000}"}};  // corners at 1000 m
    edge.friction = 100;
    edge.restitution = 1;
    FixtureText tiny;
    tiny.type = "CIRCLE";
    tiny.circle = key("radius") + "<real>0.16</real>" + key("position") + "<string>{0,0}</string>";  // 5 mm
    ASSERT_TRUE(cache().addShapesWithDocument(document({body("edge", {fixture(edge)}), body("tiny", {fixture(tiny)})}),
                                              "edges.plist"))
        << cache().lastError();
    for (const char* name : {"edge", "tiny"}) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* b = world.CreateBody(&def);
        ASSERT_TRUE(cache().addFixturesToBody(b, name, 1.0f));
        // Positive mass and inertia matter most for the tiny circle: at 5 mm and density 1.5 its
        // mass is about 0.00012 kg, and its inertia, which shrinks with the square of the radius,
        // is near 1.5e-9.
        EXPECT_GT(b->GetMass(), 0.0f);
        EXPECT_GT(b->GetInertia(), 0.0f);
    }
    // Half a second of simulated time. Nothing is compared afterwards: the test passes if Box2D
    // gets through the steps without tripping one of its assertions.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60, 4, 1);
}
