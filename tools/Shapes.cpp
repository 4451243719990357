#include "tools/Shapes.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "tools/AssetNames.h"

namespace fw::gen {
namespace {

using fw::assets::kBarAnchorX;
using fw::assets::kBarAnchorY;

struct Point {
    double x, y;
};

struct Fixture {
    bool circle = false;
    double radius = 0;
    Point centre{0, 0};
    std::vector<std::vector<Point>> polygons;
    double friction = 0, density = 0, restitution = 0;
    bool sensor = false;
};

struct Body {
    std::string name;
    std::vector<Fixture> fixtures;
};

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    // Trim trailing zeros for readable files; keep one digit after the point.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    if (s == "-0.0") s = "0.0";
    return s;
}

std::string point(Point p) { return "{" + num(p.x) + "," + num(p.y) + "}"; }

void writeFixture(std::ostringstream& o, const Fixture& f) {
    o << "        <dict>\n"
      << "          <key>filter_categoryBits</key><integer>1</integer>\n"
      << "          <key>filter_maskBits</key><integer>65535</integer>\n"
      << "          <key>filter_groupIndex</key><integer>0</integer>\n"
      << "          <key>friction</key><real>" << num(f.friction) << "</real>\n"
      << "          <key>density</key><real>" << num(f.density) << "</real>\n"
      << "          <key>restitution</key><real>" << num(f.restitution) << "</real>\n"
      << "          <key>isSensor</key>" << (f.sensor ? "<true/>" : "<false/>") << "\n";
    if (f.circle) {
        o << "          <key>fixture_type</key><string>CIRCLE</string>\n"
          << "          <key>circle</key>\n          <dict>\n"
          << "            <key>radius</key><real>" << num(f.radius) << "</real>\n"
          << "            <key>position</key><string>" << point(f.centre) << "</string>\n"
          << "          </dict>\n";
    } else {
        o << "          <key>fixture_type</key><string>POLYGON</string>\n"
          << "          <key>polygons</key>\n          <array>\n";
        for (const auto& poly : f.polygons) {
            o << "            <array>\n";
            for (const auto& p : poly) o << "              <string>" << point(p) << "</string>\n";
            o << "            </array>\n";
        }
        o << "          </array>\n";
    }
    o << "        </dict>\n";
}

std::string plist(const std::vector<Body>& bodies) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      << "  <key>bodies</key>\n  <dict>\n";
    for (const auto& b : bodies) {
        o << "    <key>" << b.name << "</key>\n    <dict>\n"
          << "      <key>anchorpoint</key><string>{0.5,0.5}</string>\n"
          << "      <key>fixtures</key>\n      <array>\n";
        for (const auto& f : b.fixtures) writeFixture(o, f);
        o << "      </array>\n    </dict>\n";
    }
    o << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>1</integer>\n"
      << "    <key>ptm_ratio</key><real>" << num(fw::assets::kPtmRatio) << "</real>\n"
      << "  </dict>\n</dict>\n</plist>\n";
    return o.str();
}

Fixture circle(double radius, double restitution, double friction, bool sensor) {
    Fixture f;
    f.circle = true;
    f.radius = radius;
    f.restitution = restitution;
    f.friction = friction;
    f.density = 1;
    f.sensor = sensor;
    return f;
}

Fixture box(Point c, double halfW, double halfH, double restitution, double friction) {
    Fixture f;
    // Counter-clockwise, as Box2D expects.
    f.polygons = {{{c.x - halfW, c.y - halfH},
                   {c.x + halfW, c.y - halfH},
                   {c.x + halfW, c.y + halfH},
                   {c.x - halfW, c.y + halfH}}};
    f.restitution = restitution;
    f.friction = friction;
    return f;
}

// The paddle's segment pictures all hang on the pivot by their own anchors and
// turn half a turn from the body, so segment k's centre lies at
// ((ax - 0.5) w, (ay - 0.5) h) in body coordinates. Box2D lists fixtures
// newest first, so the file lists segment 4 first and segment 0 last.
Body paddle(const std::string& name, double scale) {
    Body b{name, {}};
    double w = fw::assets::kBarWidth * scale, h = fw::assets::kBarHeight * scale;
    for (int k = 4; k >= 0; --k) {
        Point c{(kBarAnchorX[k] - 0.5) * w, (kBarAnchorY[k] - 0.5) * h};
        b.fixtures.push_back(box(c, w / 2, h / 2, 1, 0));
    }
    return b;
}

}  // namespace

std::string mainShapes() {
    struct Size {
        const char* suffix;
        double scale;
    };
    const Size sizes[3] = {{"2s", 0.5}, {"", 1}, {"2x", 2}};
    std::vector<Body> bodies;
    for (const auto& s : sizes) {
        double ballR = fw::assets::kBallSize * s.scale / 2;
        // Elastic and frictionless: a bounce reflects the ball instead of letting it slide.
        bodies.push_back({std::string("ball") + s.suffix, {circle(ballR, 1, 0, false)}});
        // The dark hole's sensor matches its black-ball picture.
        bodies.push_back({std::string("ball_sensor") + s.suffix, {circle(ballR, 0, 0, true)}});
        // The pickup's picture is one size step up from the ball's.
        bodies.push_back({std::string("PowerUp") + s.suffix, {circle(2 * ballR, 0, 0, true)}});
    }
    bodies.push_back(paddle("bar2s", 0.5));
    bodies.push_back(paddle("bar_5", 1));
    bodies.push_back(paddle("bar2x", 2));
    return plist(bodies);
}

std::string classicShapes() {
    using namespace fw::assets;
    std::vector<Body> bodies;
    bodies.push_back({"ballOG", {circle(kClassicBallPx / 2.0, 1, 0, false)}});
    bodies.push_back({"barOG2x", {box({0, 0}, kClassicBarW / 2.0, kClassicBarH / 2.0, 1, 0)}});
    // The spike row is drawn stretched twice as tall; the body matches what is seen.
    bodies.push_back(
        {"realspikes12s", {box({0, 0}, kClassicSpikesW / 2.0, kClassicSpikesH * kClassicSpikesYScale / 2.0, 0, 0.2)}});
    return plist(bodies);
}

}  // namespace fw::gen
