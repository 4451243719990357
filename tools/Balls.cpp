// The coloured ball skins and their halos (the character skins are in
// CharacterBalls.cpp). Every ball fills its square
// picture, so the picture's half width is the ball's physical radius.
#include <cmath>
#include <string>

#include "tools/AssetNames.h"
#include "tools/BallShape.h"
#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

// Draws the ball skins that take on a game colour, and the halos, and stores them in a painter
// table under their picture names. addBallPainters wraps each skin function so that it receives a
// Ball worked out from the picture size. A skin paints from back to front: a base, its details,
// then sphereShading so the light falls over them. Sizes are fractions of the radius, which keeps
// a skin's proportions at any resolution. The functions share only the cairo context, whose path,
// colour, line width and clip carry over from step to step, so the order of calls matters.
void plainBall(cairo_t* cr, Ball b, Rgb c) { shadedBall(cr, b.cx, b.cy, b.r, c); }

// The seams sit in their own block so that the circle clip and line settings end before the
// shading is laid over the ball.
void basketball(cairo_t* cr, Ball b, Rgb c) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, c);
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        cairo_set_line_width(cr, b.r * 0.09);
        setColour(cr, {0.08, 0.05, 0.05}, 0.9);
        cairo_move_to(cr, b.cx - b.r, b.cy);
        cairo_line_to(cr, b.cx + b.r, b.cy);
        cairo_move_to(cr, b.cx, b.cy - b.r);
        cairo_line_to(cr, b.cx, b.cy + b.r);
        cairo_stroke(cr);
        for (int side : {-1, 1}) {
            cairo_arc(cr, b.cx + side * b.r * 1.35, b.cy, b.r * 0.95, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void frostball(cairo_t* cr, Ball b, Rgb c) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, c);
    cairo_fill(cr);
    // This lives to the end of the function, so frost, snowflake and shading are all clipped to
    // the disc.
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // Frosted edge and a snowflake.
    auto rim = radial(b.cx, b.cy, b.r * 0.55, b.cx, b.cy, b.r);
    addStop(rim.get(), 0, kWhite, 0);
    addStop(rim.get(), 1, kWhite, 0.55);
    // cairo_paint covers the whole clip area; without the circle clip the white would spread into
    // the picture's corners.
    cairo_set_source(cr, rim.get());
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, b.r * 0.08);
    setColour(cr, kWhite, 0.9);
    for (int i = 0; i < 6; ++i) {
        // Arms are 60 degrees apart and turned by 30, so i = 1 gives 90 degrees and i = 4 gives
        // 270: one arm points straight down, one straight up.
        double a = i * M_PI / 3 + M_PI / 6;
        double ex = b.cx + std::cos(a) * b.r * 0.72, ey = b.cy + std::sin(a) * b.r * 0.72;
        cairo_move_to(cr, b.cx, b.cy);
        cairo_line_to(cr, ex, ey);
        for (int side : {-1, 1}) {
            // Two twigs fork from each arm at 0.45 r, 0.7 radians (about 40 degrees) to either
            // side.
            double mx = b.cx + std::cos(a) * b.r * 0.45, my = b.cy + std::sin(a) * b.r * 0.45;
            double ba = a + side * 0.7;
            cairo_move_to(cr, mx, my);
            cairo_line_to(cr, mx + std::cos(ba) * b.r * 0.2, my + std::sin(ba) * b.r * 0.2);
        }
    }
    // One stroke for the whole flake: at 0.9 opacity, separate strokes would build up a brighter
    // spot where the arms meet.
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r, 0.8);
}

void marbleball(cairo_t* cr, Ball b, Rgb c) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, c);
    cairo_fill(cr);
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // Two ribbons of glass swirling through the marble.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The second ribbon is the first turned by half a circle, darker and thinner. They are stroked
    // one at a time because colour and width differ.
    for (int k = 0; k < 2; ++k) {
        Rgb ribbon = k == 0 ? mix(c, kWhite, 0.75) : mix(c, kBlack, 0.45);
        cairo_set_line_width(cr, b.r * (k == 0 ? 0.2 : 0.14));
        setColour(cr, ribbon, 0.85);
        double phase = k * M_PI;
        // The light ribbon starts at 0.9 r and its round cap adds half its width, 0.1 r, so it
        // just reaches the edge.
        cairo_move_to(cr, b.cx + std::cos(phase) * b.r * 0.9, b.cy + std::sin(phase) * b.r * 0.9);
        cairo_curve_to(cr, b.cx + std::cos(phase + 1.4) * b.r * 0.9, b.cy + std::sin(phase + 1.4) * b.r * 0.9,
                       b.cx + std::cos(phase + 2.6) * b.r * 0.1, b.cy + std::sin(phase + 2.6) * b.r * 0.1,
                       b.cx + std::cos(phase + 3.4) * b.r * 0.55, b.cy + std::sin(phase + 3.4) * b.r * 0.55);
        cairo_stroke(cr);
    }
    // Glass: a strong specular and a light inner rim.
    sphereShading(cr, b.cx, b.cy, b.r, 1.2);
    // A second highlight at the lower right, drawn after the shading so that it is not dimmed by
    // it.
    ellipsePath(cr, b.cx + 0.35 * b.r, b.cy + 0.45 * b.r, 0.18 * b.r, 0.08 * b.r, -0.6);
    setColour(cr, kWhite, 0.35);
    cairo_fill(cr);
}

void shellball(cairo_t* cr, Ball b, Rgb c) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, c);
    cairo_fill(cr);
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // A snail-shell spiral.
    cairo_set_line_width(cr, b.r * 0.13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, mix(c, kWhite, 0.7), 0.9);
    double a0 = 0;
    cairo_move_to(cr, b.cx, b.cy);
    // Angle and radius grow together: 120 short lines make 1.6 turns while the radius goes from 0
    // to 0.9 r. At i = 60 the point is 0.8 of a turn round, at 0.45 r.
    for (int i = 1; i <= 120; ++i) {
        double a = a0 + i * (3.2 * M_PI / 120);
        double rr = b.r * 0.9 * i / 120.0;
        cairo_line_to(cr, b.cx + std::cos(a) * rr, b.cy + std::sin(a) * rr);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, b.r * 0.05);
    setColour(cr, mix(c, kBlack, 0.5), 0.7);
    cairo_move_to(cr, b.cx, b.cy);
    // The dark groove follows the same spiral, 0.5 radians ahead and 0.1 r further in. Measured
    // along one direction it runs about 0.145 r inside the light line, clear of that line's half
    // width of 0.065 r.
    for (int i = 1; i <= 120; ++i) {
        double a = a0 + i * (3.2 * M_PI / 120) + 0.5;
        double rr = b.r * 0.9 * i / 120.0 - b.r * 0.1;
        // The radius is below zero up to i = 13, and a negative one would put the point on the
        // opposite side of the centre. Clamping holds those points at the centre until i = 14
        // gives 0.005 r.
        cairo_line_to(cr, b.cx + std::cos(a) * std::max(0.0, rr), b.cy + std::sin(a) * std::max(0.0, rr));
    }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

// No opaque disc is laid down first, unlike in the other skins, so whatever is behind the ball
// shows through its middle.
void bubbleball(cairo_t* cr, Ball b, Rgb c) {
    // See-through body, a bright ring in the ball's colour and little bubbles.
    auto body = radial(b.cx, b.cy, 0, b.cx, b.cy, b.r);
    addStop(body.get(), 0, c, 0.45);
    addStop(body.get(), 0.75, c, 0.6);
    addStop(body.get(), 1, c, 1);
    circlePath(cr, b.cx, b.cy, b.r);
    cairo_set_source(cr, body.get());
    cairo_fill(cr);
    cairo_set_line_width(cr, b.r * 0.12);
    // At 0.94 r with a width of 0.12 r the ring covers 0.88 r to 1.0 r, so it ends exactly at the
    // ball's edge without a clip.
    circlePath(cr, b.cx, b.cy, b.r * 0.94);
    setColour(cr, c);
    cairo_stroke(cr);
    // Each row is x offset, y offset and radius, in units of the ball's radius.
    const double small[3][3] = {{0.3, 0.25, 0.2}, {-0.25, 0.35, 0.13}, {0.05, -0.1, 0.1}};
    cairo_set_line_width(cr, b.r * 0.05);
    for (const auto& s : small) {
        circlePath(cr, b.cx + s[0] * b.r, b.cy + s[1] * b.r, s[2] * b.r);
        setColour(cr, kWhite, 0.6);
        cairo_stroke(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r, 0.9);
    cairo_set_line_width(cr, b.r * 0.07);
    // Angles run clockwise because y points down, so 1.05 to 1.45 pi is an arc at the upper left.
    // It comes after the shading to stay bright.
    cairo_arc(cr, b.cx, b.cy, b.r * 0.78, 1.05 * M_PI, 1.45 * M_PI);
    setColour(cr, kWhite, 0.8);
    cairo_stroke(cr);
}

void earthball(cairo_t* cr, Ball b, Rgb c) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, c);
    cairo_fill(cr);
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // A fixed seed gives the same coastlines on every run and for every colour. The four lands
    // share one generator, so reordering the rows or adding one in front changes the shapes that
    // follow.
    Rng rng(77);
    // Land is a paler tint of the ball's own colour, so the ball still reads as that colour.
    Rgb land = mix(c, kWhite, 0.55);
    const double lands[4][4] = {
        {-0.35, -0.3, 0.38, 0.3}, {0.4, 0.05, 0.3, 0.42}, {-0.2, 0.55, 0.3, 0.18}, {0.15, -0.65, 0.22, 0.12}};
    // Rows are x, y, x radius and y radius. blob only adds outlines to the path; the single fill
    // below paints all the lands.
    for (const auto& l : lands) blob(cr, b.cx + l[0] * b.r, b.cy + l[1] * b.r, l[2] * b.r, l[3] * b.r, rng);
    setColour(cr, land);
    cairo_fill(cr);
    // Cloud wisps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, b.r * 0.08);
    setColour(cr, kWhite, 0.75);
    cairo_move_to(cr, b.cx - 0.7 * b.r, b.cy + 0.15 * b.r);
    cairo_curve_to(cr, b.cx - 0.4 * b.r, b.cy + 0.05 * b.r, b.cx - 0.1 * b.r, b.cy + 0.25 * b.r, b.cx + 0.1 * b.r,
                   b.cy + 0.12 * b.r);
    cairo_move_to(cr, b.cx + 0.05 * b.r, b.cy - 0.35 * b.r);
    cairo_curve_to(cr, b.cx + 0.3 * b.r, b.cy - 0.45 * b.r, b.cx + 0.5 * b.r, b.cy - 0.3 * b.r, b.cx + 0.75 * b.r,
                   b.cy - 0.38 * b.r);
    cairo_stroke(cr);
    // Atmosphere.
    auto air = radial(b.cx, b.cy, b.r * 0.8, b.cx, b.cy, b.r);
    addStop(air.get(), 0, kWhite, 0);
    addStop(air.get(), 1, kWhite, 0.35);
    cairo_set_source(cr, air.get());
    // The paint fills everything inside the clip, which is what keeps the haze within the ball.
    cairo_paint(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void flowerball(cairo_t* cr, Ball b, Rgb c) {
    // Petals in the ball's colour on a pale disc, a golden heart.
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, mix(c, kWhite, 0.8));
    cairo_fill(cr);
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        // Each petal is turned by its own angle so that its long axis points outwards, reaching
        // from 0.06 r to 0.98 r.
        ellipsePath(cr, b.cx + std::cos(a) * b.r * 0.52, b.cy + std::sin(a) * b.r * 0.52, b.r * 0.46, b.r * 0.26, a);
        setColour(cr, c);
        // The path is kept so that the same petal can be outlined. Fill and outline are finished
        // petal by petal, so each one overlaps the one before it.
        cairo_fill_preserve(cr);
        setColour(cr, mix(c, kBlack, 0.35), 0.6);
        cairo_set_line_width(cr, b.r * 0.04);
        cairo_stroke(cr);
    }
    circlePath(cr, b.cx, b.cy, b.r * 0.27);
    setColour(cr, {1.0, 0.82, 0.15});
    cairo_fill(cr);
    Rng rng(5);
    for (int i = 0; i < 7; ++i) {
        // The seeds stay on the heart: at most 0.17 r out plus their own 0.035 r is 0.205 r,
        // inside its 0.27 r.
        double a = rng.range(0, 2 * M_PI), d = rng.range(0, 0.17) * b.r;
        circlePath(cr, b.cx + std::cos(a) * d, b.cy + std::sin(a) * d, b.r * 0.035);
        setColour(cr, {0.6, 0.35, 0.05});
        cairo_fill(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r, 0.8);
}

void lionball(cairo_t* cr, Ball b, Rgb c) {
    // A mane in the ball's colour around a golden face.
    cairo_new_path(cr);
    const int tufts = 14;
    // Even points are tips on the ball's edge and odd ones are notches at 0.84 r, giving 14 tips.
    // The last step, i = 28, comes back to the first point.
    for (int i = 0; i <= tufts * 2; ++i) {
        double a = i * M_PI / tufts;
        double rr = (i % 2 == 0) ? b.r : b.r * 0.84;
        double x = b.cx + std::cos(a) * rr, y = b.cy + std::sin(a) * rr;
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
    // Slightly larger than the notch radius, so it rounds off the bottoms of the notches in the
    // same colour.
    circlePath(cr, b.cx, b.cy, b.r * 0.86);
    setColour(cr, c);
    cairo_fill(cr);
    Rgb face{0.98, 0.78, 0.38};
    circlePath(cr, b.cx, b.cy + b.r * 0.05, b.r * 0.58);
    setColour(cr, face);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        // The ears overlap the face disc and share its colour, so they merge with it.
        circlePath(cr, b.cx + side * b.r * 0.4, b.cy - b.r * 0.45, b.r * 0.15);  // ears
        setColour(cr, face);
        cairo_fill(cr);
        circlePath(cr, b.cx + side * b.r * 0.22, b.cy - b.r * 0.08, b.r * 0.08);  // eyes
        setColour(cr, {0.15, 0.08, 0.02});
        cairo_fill(cr);
    }
    ellipsePath(cr, b.cx, b.cy + b.r * 0.28, b.r * 0.24, b.r * 0.17);  // muzzle
    setColour(cr, {1, 0.92, 0.75});
    cairo_fill(cr);
    cairo_move_to(cr, b.cx - b.r * 0.1, b.cy + b.r * 0.13);
    cairo_line_to(cr, b.cx + b.r * 0.1, b.cy + b.r * 0.13);
    cairo_line_to(cr, b.cx, b.cy + b.r * 0.25);
    cairo_close_path(cr);
    setColour(cr, {0.35, 0.18, 0.1});
    cairo_fill(cr);
    sphereShading(cr, b.cx, b.cy, b.r, 0.7);
}

void halo(cairo_t* cr, double w, double h, Rgb c) {
    // Full strength up to the ball's own edge, so the ring that shows around a
    // one-picture skin carries the whole colour before it fades.
    glow(cr, w / 2, h / 2, w * 0.25, w / 2, c, 1.0);
    // A bright ring of the colour hugging the ball: for a one-picture skin the
    // halo is the only sign of the ball's colour, so it must read at a glance.
    (void)h;
    cairo_set_line_width(cr, w * 0.035);
    // The stroke covers 0.2505 w to 0.2855 w, starting just outside the 0.25 w where the glow
    // begins to fade. Both centre coordinates come from w, so the picture has to be square.
    circlePath(cr, w / 2, w / 2, w * 0.268);
    setColour(cr, c, 0.95);
    cairo_stroke(cr);
}

}  // namespace

// Adds to the current path only; the caller sets the colour and fills, and can collect several
// blobs first. It takes seven numbers from rng, so the order of calls decides the shapes. The
// outline stays within 1.15 times the radii.
void blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rng& rng) {
    // An irregular closed outline through jittered points, smoothed with curves.
    const int n = 7;
    double px[n], py[n];
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * M_PI / n;
        double k = rng.range(0.7, 1.15);
        px[i] = cx + std::cos(a) * rx * k;
        py[i] = cy + std::sin(a) * ry * k;
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, (px[0] + px[n - 1]) / 2, (py[0] + py[n - 1]) / 2);
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Both control points are the jittered corner and the curve ends halfway to the next
        // corner. Neighbouring curves therefore meet along the same straight line, which leaves no
        // kink.
        cairo_curve_to(cr, px[i], py[i], px[i], py[i], (px[i] + px[j]) / 2, (py[i] + py[j]) / 2);
    }
    cairo_close_path(cr);
}

// This also registers the character skins, so one call fills in all the ball pictures.
void addBallPainters(PainterTable& t) {
    const auto ball = [](auto draw) { return ballPainter(draw); };
    t["ball"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kRed); });
    t["ball_blue"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kBlue); });
    t["ball_green"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kGreen); });
    t["ball_purple"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kPurple); });
    t["ball_white"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, {0.97, 0.97, 0.97}); });

    using ColourSkin = void (*)(cairo_t*, Ball, Rgb);
    const std::pair<const char*, ColourSkin> colourSkins[] = {
        {"basketball", basketball}, {"frostball", frostball}, {"marbleball", marbleball}, {"shellball", shellball},
        {"bubbleball", bubbleball}, {"earthball", earthball}, {"flowerball", flowerball}, {"lionball", lionball}};
    for (const auto& [stem, draw] : colourSkins)
        for (const auto& word : fw::assets::colourWords()) {
            Rgb c = gameColour(word);
            // The key is the stem followed directly by the colour word. The painter is called
            // after the loop has ended, so it holds copies; `draw = draw` is needed because C++17
            // does not let a lambda capture a structured binding by name.
            t[std::string(stem) + word] = ball([draw = draw, c](cairo_t* cr, Ball b) { draw(cr, b, c); });
        }

    addCharacterBallPainters(t);

    // Halos skip the ball wrapper because they are measured from the picture's width, not from a
    // ball filling it.
    t["RedBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kRed); };
    t["BlueBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kBlue); };
    t["GreenBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kGreen); };
    t["PurpleBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kPurple); };
}

}  // namespace fw::gen
