// The two shape files, read with the engine's property-list reader: the bodies
// the game asks for, with physics that suit them and geometry that matches the
// pictures drawn over them.
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/FileUtils.h"
#include "platform/Value.h"
#include "tools/AssetNames.h"

namespace assets = fw::assets;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

struct P {
    double x, y;
};

// Returns 0 by 0 when the picture cannot be loaded, so a caller can stop on the width before
// comparing geometry with it.
std::pair<int, int> pictureSize(const std::string& name) {
    SDL_Surface* s = IMG_Load((std::string(FW_TEST_ASSET_DIR) + "/" + name).c_str());
    if (!s) return {0, 0};
    std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

P point(const Value& v) {
    eng::Vec2 p = eng::pointFromString(v.asString());
    return {p.x, p.y};
}

// Keeps the points in file order, which the winding check depends on.
std::vector<P> vertices(const ValueVector& poly) {
    std::vector<P> out;
    for (const auto& v : poly) out.push_back(point(v));
    return out;
}

// Extent along x and y of an axis-aligned polygon.
P extent(const std::vector<P>& poly) {
    // The starting bounds lie far outside any real coordinate, so the first point replaces all
    // four. An empty polygon would give -2e9 both ways and fail every size check.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& p : poly) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x1 - x0, y1 - y0};
}

// Takes the cross product of each pair of neighbouring edges, wrapping round at the end, and
// demands a left turn at every corner. For (0,0), (1,0), (1,1) it is 1 * 1 - 0 * 0 = 1, a left
// turn. Zero fails too, so three points in a line or a repeated point are refused.
bool convexCounterClockwise(const std::vector<P>& poly) {
    for (size_t i = 0; i < poly.size(); ++i) {
        const P& a = poly[i];
        const P& b = poly[(i + 1) % poly.size()];
        const P& c = poly[(i + 2) % poly.size()];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 0) return false;
    }
    return true;
}

class ShapeFiles : public ::testing::Test {
protected:
    // The tests load shape files by bare name, so the search path has to be set before the first
    // load.
    void SetUp() override { engine.files().setSearchPaths({FW_TEST_ASSET_DIR}); }
    eng::Engine engine;

    static ValueMap load(const std::string& file) { return eng::FileUtils::instance().getValueMapFromFile(file); }
    // Returns a reference into `root`, as fixtures does, so the caller must keep the loaded map in
    // a variable while using it. An unknown body name makes `at` throw and fails the test.
    static const ValueMap& body(const ValueMap& root, const std::string& name) {
        return root.at("bodies").asValueMap().at(name).asValueMap();
    }
    static const ValueVector& fixtures(const ValueMap& root, const std::string& name) {
        return body(root, name).at("fixtures").asValueVector();
    }
};

TEST_F(ShapeFiles, EachFileDefinesItsBodiesWithEveryKeyTheLoaderNeeds) {
    const char* keys[] = {"filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction", "density",
                          "restitution",         "isSensor",        "fixture_type"};
    for (const auto& file : assets::shapeFiles()) {
        ValueMap root = load(file.file);
        ASSERT_TRUE(root.count("metadata")) << file.file;
        const ValueMap& meta = root.at("metadata").asValueMap();
        EXPECT_TRUE(meta.count("format")) << file.file;
        EXPECT_FLOAT_EQ(meta.at("ptm_ratio").asFloat(), 32.0f) << file.file;
        std::set<std::string> names;
        for (const auto& [name, _] : root.at("bodies").asValueMap()) names.insert(name);
        // Comparing whole sets reports a body the table does not list as well as one that is
        // missing.
        EXPECT_EQ(names, std::set<std::string>(file.bodies.begin(), file.bodies.end())) << file.file;
        for (const auto& name : file.bodies) {
            const ValueMap& b = body(root, name);
            ASSERT_TRUE(b.count("anchorpoint")) << name;
            P anchor = point(b.at("anchorpoint"));
            EXPECT_DOUBLE_EQ(anchor.x, 0.5) << name;
            EXPECT_DOUBLE_EQ(anchor.y, 0.5) << name;
            ASSERT_FALSE(b.at("fixtures").asValueVector().empty()) << name;
            for (const auto& fv : b.at("fixtures").asValueVector()) {
                const ValueMap& f = fv.asValueMap();
                for (const char* k : keys) EXPECT_TRUE(f.count(k)) << name << " lacks " << k;
                std::string type = f.at("fixture_type").asString();
                ASSERT_TRUE(type == "POLYGON" || type == "CIRCLE") << name << ": " << type;
                if (type == "CIRCLE") {
                    const ValueMap& c = f.at("circle").asValueMap();
                    EXPECT_GT(c.at("radius").asFloat(), 0) << name;
                    EXPECT_TRUE(c.count("position")) << name;
                    // A circle has no "polygons" entry, so the checks below do not apply to it.
                    continue;
                }
                for (const auto& poly : f.at("polygons").asValueVector()) {
                    auto v = vertices(poly.asValueVector());
                    EXPECT_GE(v.size(), 3u) << name;
                    // Box2D's default limit, b2_maxPolygonVertices, is 8; a larger outline has to
                    // be split into several polygons.
                    EXPECT_LE(v.size(), 8u) << name;
                    EXPECT_TRUE(convexCounterClockwise(v)) << name;
                }
            }
        }
    }
}

struct CircleCase {
    const char* body;
    const char* picture;  // the picture drawn over it, whose half width is the radius
    bool sensor;
};

TEST_F(ShapeFiles, CirclesMatchTheirPicturesAndBallsBounceCleanly) {
    // The PowerUp bodies are paired with the black ball one size up: "PowerUp" goes with
    // ball_black2x.png, while "ball_sensor" goes with ball_black.png.
    const CircleCase cases[] = {
        {"ball2s", "ball2s.png", false},          {"ball", "ball.png", false},
        {"ball2x", "ball2x.png", false},          {"ball_sensor2s", "ball_black2s.png", true},
        {"ball_sensor", "ball_black.png", true},  {"ball_sensor2x", "ball_black2x.png", true},
        {"PowerUp2s", "ball_black.png", true},    {"PowerUp", "ball_black2x.png", true},
        {"PowerUp2x", "ball_black2xx.png", true},
    };
    ValueMap root = load("shapedefs.plist");
    for (const auto& c : cases) {
        const auto& fx = fixtures(root, c.body);
        ASSERT_EQ(fx.size(), 1u) << c.body;
        const ValueMap& f = fx[0].asValueMap();
        ASSERT_EQ(f.at("fixture_type").asString(), "CIRCLE") << c.body;
        EXPECT_EQ(f.at("isSensor").asBool(), c.sensor) << c.body;
        auto [w, h] = pictureSize(c.picture);
        ASSERT_GT(w, 0) << c.picture;
        const ValueMap& circle = f.at("circle").asValueMap();
        // The division is in floating point, so a picture 25 wide needs a radius of 12.5.
        EXPECT_FLOAT_EQ(circle.at("radius").asFloat(), w / 2.0f) << c.body;
        // With the circle at the body's origin, a picture centred on the body stays over it at any
        // rotation.
        P centre = point(circle.at("position"));
        EXPECT_DOUBLE_EQ(centre.x, 0) << c.body;
        EXPECT_DOUBLE_EQ(centre.y, 0) << c.body;
        if (!c.sensor) {
            // Elastic and frictionless, so walls and the paddle reflect the ball.
            EXPECT_FLOAT_EQ(f.at("restitution").asFloat(), 1.0f) << c.body;
            EXPECT_FLOAT_EQ(f.at("friction").asFloat(), 0.0f) << c.body;
        }
    }
}

// Where the game draws bar k of the paddle, for a swipe from `first` to
// `last`: the picture hangs on the pivot by its anchor and is turned by the
// game's own rotation rule (clockwise degrees).
P drawnBarCentre(int k, P first, P last, double w, double h) {
    // atan2 gets x before y, so the angle is measured from the vertical axis: a swipe to the
    // right, from (300,500) to (500,500), gives atan2(-200, 0), or -90 degrees, before the offset
    // is added. The trip through degrees uses the rounded factor 57.29578, and the tiny error
    // stays far below the test's tolerance.
    double rot = (std::atan2(first.x - last.x, first.y - last.y) + assets::kPaddleAngleOffset) * 57.29578;
    double phi = rot * M_PI / 180;
    // Vector from the pivot to the picture's centre before turning. An anchor of 0.5 puts the
    // centre on the pivot, and one of 1.5 puts it a whole width to the left.
    double lx = (0.5 - assets::kBarAnchorX[k]) * w, ly = (0.5 - assets::kBarAnchorY[k]) * h;
    // Clockwise turn in a y-up frame.
    return {first.x + lx * std::cos(phi) + ly * std::sin(phi), first.y - lx * std::sin(phi) + ly * std::cos(phi)};
}

struct PaddleCase {
    const char* body;
    const char* picture;
};

TEST_F(ShapeFiles, PaddleFixtureKLiesUnderBarK) {
    const PaddleCase cases[] = {{"bar2s", "bar2s.png"}, {"bar_5", "bar.png"}, {"bar2x", "bar2x.png"}};
    // Swipes to the right, straight up, down to the left, and left with a slight rise, so the turn
    // is tried with both signs and off the axes.
    const P swipes[][2] = {
        {{300, 500}, {500, 500}}, {{300, 500}, {300, 700}}, {{300, 500}, {160, 380}}, {{300, 500}, {120, 540}}};
    ValueMap root = load("shapedefs.plist");
    for (const auto& c : cases) {
        auto [w, h] = pictureSize(c.picture);
        ASSERT_GT(w, 0) << c.picture;
        const auto& fx = fixtures(root, c.body);
        ASSERT_EQ(fx.size(), 5u) << c.body;

        // Build the body as the game does and read the fixtures back in the
        // order Box2D lists them: entry k of that list is bar k's fixture.
        b2World world({0, -10});
        b2BodyDef def;
        b2Body* bodyPtr = world.CreateBody(&def);
        std::vector<std::vector<P>> polys;
        for (const auto& fv : fx) {
            const ValueMap& f = fv.asValueMap();
            ASSERT_EQ(f.at("fixture_type").asString(), "POLYGON") << c.body;
            const auto& list = f.at("polygons").asValueVector();
            // One polygon per fixture keeps Box2D's fixture list in step with the bars; a second
            // one would shift every index after it.
            ASSERT_EQ(list.size(), 1u) << c.body << ": one box per bar";
            auto v = vertices(list[0].asValueVector());
            std::vector<b2Vec2> bv;
            // Pixels become metres at 32 to one, the ptm_ratio the files declare. The centres are
            // multiplied by 32 again before they are compared.
            for (const auto& p : v) bv.push_back({static_cast<float>(p.x / 32), static_cast<float>(p.y / 32)});
            b2PolygonShape shape;
            shape.Set(bv.data(), static_cast<int>(bv.size()));
            // Box2D puts each new fixture at the head of the body's list, so the list runs
            // backwards through the file: of five fixtures, the last one in the file is bar 0 and
            // the first is bar 4. Reordering the file swaps the bars.
            bodyPtr->CreateFixture(&shape, 0);
            polys.push_back(v);
            // A box as big as one bar's picture.
            P size = extent(v);
            EXPECT_NEAR(size.x, w, 0.01) << c.body;
            EXPECT_NEAR(size.y, h, 0.01) << c.body;
        }
        for (const auto& swipe : swipes) {
            P first = swipe[0], last = swipe[1];
            // Box2D angles are counter-clockwise radians, so the swipe angle is subtracted here,
            // where drawnBarCentre adds it to a clockwise one. The offset keeps its sign in both,
            // which leaves the two frames apart by twice kPaddleAngleOffset; the fixtures'
            // positions have to make up for that.
            float theta =
                assets::kPaddleAngleOffset - static_cast<float>(std::atan2(first.x - last.x, first.y - last.y));
            // Places the body directly. The world is never stepped, so gravity and collisions do
            // not move it between swipes.
            bodyPtr->SetTransform({static_cast<float>(first.x / 32), static_cast<float>(first.y / 32)}, theta);
            int k = 0;
            for (b2Fixture* f = bodyPtr->GetFixtureList(); f; f = f->GetNext(), ++k) {
                // The cast relies on every fixture having been asserted to be a POLYGON above. The
                // centroid is in body coordinates, hence GetWorldPoint on the next line.
                const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
                b2Vec2 centre = bodyPtr->GetWorldPoint(shape->m_centroid);
                P drawn = drawnBarCentre(k, first, last, w, h);
                // The tolerance grows with the picture: a bar 100 pixels wide may be off by 2.5
                // pixels.
                EXPECT_NEAR(centre.x * 32, drawn.x, 0.02 * w + 0.5) << c.body << " bar " << k;
                EXPECT_NEAR(centre.y * 32, drawn.y, 0.02 * w + 0.5) << c.body << " bar " << k;
            }
            // The loop ends with k equal to the length of the list, so this confirms that all five
            // bars were compared.
            EXPECT_EQ(k, 5);
        }
    }
}

TEST_F(ShapeFiles, ClassicBodiesMatchTheClassicPictures) {
    // Classic mode runs at content scale 2, so its file is in the pictures' pixels.
    ValueMap root = load("shapedefs2.plist");
    auto [ballW, ballH] = pictureSize("ballOld@2x.png");
    const ValueMap& ball = fixtures(root, "ballOG")[0].asValueMap();
    ASSERT_EQ(ball.at("fixture_type").asString(), "CIRCLE");
    EXPECT_FLOAT_EQ(ball.at("circle").asValueMap().at("radius").asFloat(), ballW / 2.0f);
    EXPECT_FALSE(ball.at("isSensor").asBool());

    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // lambda that returns one.
    auto boxOf = [&](const char* name) {
        const auto& fx = fixtures(root, name);
        EXPECT_EQ(fx.size(), 1u) << name;
        return extent(vertices(fx[0].asValueMap().at("polygons").asValueVector()[0].asValueVector()));
    };
    auto [barW, barH] = pictureSize("barOld@2x.png");
    P bar = boxOf("barOG2x");
    // The small tolerance allows for coordinates that went through text and floating point.
    EXPECT_NEAR(bar.x, barW, 0.01);
    EXPECT_NEAR(bar.y, barH, 0.01);
    // The spike row is shown stretched to twice its picture's height.
    auto [spikeW, spikeH] = pictureSize("realspikes1.png");
    P spikes = boxOf("realspikes12s");
    EXPECT_NEAR(spikes.x, spikeW, 0.01);
    EXPECT_NEAR(spikes.y, 2.0 * spikeH, 0.01);
}

}  // namespace
