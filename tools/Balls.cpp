// Ball skins, halos and the ball-selector pictures. Every ball fills its square
// picture, so the picture's half width is the ball's physical radius.
#include <cmath>
#include <string>

#include "tools/AssetNames.h"
#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

struct Ball {
    double cx, cy, r;
};

Ball ballIn(double w, double h) {
    // Half a pixel inside the edge so the anti-aliased rim is not cut.
    return {w / 2, h / 2, std::min(w, h) / 2 - 0.4};
}

void plainBall(cairo_t* cr, Ball b, Rgb c) { shadedBall(cr, b.cx, b.cy, b.r, c); }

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
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // Frosted edge and a snowflake.
    auto rim = radial(b.cx, b.cy, b.r * 0.55, b.cx, b.cy, b.r);
    addStop(rim.get(), 0, kWhite, 0);
    addStop(rim.get(), 1, kWhite, 0.55);
    cairo_set_source(cr, rim.get());
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, b.r * 0.08);
    setColour(cr, kWhite, 0.9);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3 + M_PI / 6;
        double ex = b.cx + std::cos(a) * b.r * 0.72, ey = b.cy + std::sin(a) * b.r * 0.72;
        cairo_move_to(cr, b.cx, b.cy);
        cairo_line_to(cr, ex, ey);
        for (int side : {-1, 1}) {
            double mx = b.cx + std::cos(a) * b.r * 0.45, my = b.cy + std::sin(a) * b.r * 0.45;
            double ba = a + side * 0.7;
            cairo_move_to(cr, mx, my);
            cairo_line_to(cr, mx + std::cos(ba) * b.r * 0.2, my + std::sin(ba) * b.r * 0.2);
        }
    }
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
    for (int k = 0; k < 2; ++k) {
        Rgb ribbon = k == 0 ? mix(c, kWhite, 0.75) : mix(c, kBlack, 0.45);
        cairo_set_line_width(cr, b.r * (k == 0 ? 0.2 : 0.14));
        setColour(cr, ribbon, 0.85);
        double phase = k * M_PI;
        cairo_move_to(cr, b.cx + std::cos(phase) * b.r * 0.9, b.cy + std::sin(phase) * b.r * 0.9);
        cairo_curve_to(cr, b.cx + std::cos(phase + 1.4) * b.r * 0.9, b.cy + std::sin(phase + 1.4) * b.r * 0.9,
                       b.cx + std::cos(phase + 2.6) * b.r * 0.1, b.cy + std::sin(phase + 2.6) * b.r * 0.1,
                       b.cx + std::cos(phase + 3.4) * b.r * 0.55, b.cy + std::sin(phase + 3.4) * b.r * 0.55);
        cairo_stroke(cr);
    }
    // Glass: a strong specular and a light inner rim.
    sphereShading(cr, b.cx, b.cy, b.r, 1.2);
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
    for (int i = 1; i <= 120; ++i) {
        double a = a0 + i * (3.2 * M_PI / 120);
        double rr = b.r * 0.9 * i / 120.0;
        cairo_line_to(cr, b.cx + std::cos(a) * rr, b.cy + std::sin(a) * rr);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, b.r * 0.05);
    setColour(cr, mix(c, kBlack, 0.5), 0.7);
    cairo_move_to(cr, b.cx, b.cy);
    for (int i = 1; i <= 120; ++i) {
        double a = a0 + i * (3.2 * M_PI / 120) + 0.5;
        double rr = b.r * 0.9 * i / 120.0 - b.r * 0.1;
        cairo_line_to(cr, b.cx + std::cos(a) * std::max(0.0, rr), b.cy + std::sin(a) * std::max(0.0, rr));
    }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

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
    circlePath(cr, b.cx, b.cy, b.r * 0.94);
    setColour(cr, c);
    cairo_stroke(cr);
    const double small[3][3] = {{0.3, 0.25, 0.2}, {-0.25, 0.35, 0.13}, {0.05, -0.1, 0.1}};
    cairo_set_line_width(cr, b.r * 0.05);
    for (const auto& s : small) {
        circlePath(cr, b.cx + s[0] * b.r, b.cy + s[1] * b.r, s[2] * b.r);
        setColour(cr, kWhite, 0.6);
        cairo_stroke(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r, 0.9);
    cairo_set_line_width(cr, b.r * 0.07);
    cairo_arc(cr, b.cx, b.cy, b.r * 0.78, 1.05 * M_PI, 1.45 * M_PI);
    setColour(cr, kWhite, 0.8);
    cairo_stroke(cr);
}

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
        cairo_curve_to(cr, px[i], py[i], px[i], py[i], (px[i] + px[j]) / 2, (py[i] + py[j]) / 2);
    }
    cairo_close_path(cr);
}

void earthball(cairo_t* cr, Ball b, Rgb c) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, c);
    cairo_fill(cr);
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    Rng rng(77);
    Rgb land = mix(c, kWhite, 0.55);
    const double lands[4][4] = {
        {-0.35, -0.3, 0.38, 0.3}, {0.4, 0.05, 0.3, 0.42}, {-0.2, 0.55, 0.3, 0.18}, {0.15, -0.65, 0.22, 0.12}};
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
        ellipsePath(cr, b.cx + std::cos(a) * b.r * 0.52, b.cy + std::sin(a) * b.r * 0.52, b.r * 0.46, b.r * 0.26, a);
        setColour(cr, c);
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
    for (int i = 0; i <= tufts * 2; ++i) {
        double a = i * M_PI / tufts;
        double rr = (i % 2 == 0) ? b.r : b.r * 0.84;
        double x = b.cx + std::cos(a) * rr, y = b.cy + std::sin(a) * rr;
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
    circlePath(cr, b.cx, b.cy, b.r * 0.86);
    setColour(cr, c);
    cairo_fill(cr);
    Rgb face{0.98, 0.78, 0.38};
    circlePath(cr, b.cx, b.cy + b.r * 0.05, b.r * 0.58);
    setColour(cr, face);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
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

void cowball(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.97, 0.97, 0.95});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        Rng rng(11);
        const double spots[4][3] = {{-0.45, -0.4, 0.32}, {0.5, -0.35, 0.25}, {0.55, 0.45, 0.3}, {-0.6, 0.35, 0.2}};
        for (const auto& p : spots) blob(cr, b.cx + p[0] * b.r, b.cy + p[1] * b.r, p[2] * b.r, p[2] * b.r * 0.85, rng);
        setColour(cr, {0.08, 0.08, 0.08});
        cairo_fill(cr);
        // Muzzle with nostrils, and two eyes: a friendly cow face.
        ellipsePath(cr, b.cx, b.cy + b.r * 0.38, b.r * 0.42, b.r * 0.26);
        setColour(cr, {1.0, 0.66, 0.72});
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            ellipsePath(cr, b.cx + side * b.r * 0.16, b.cy + b.r * 0.38, b.r * 0.06, b.r * 0.09);
            setColour(cr, {0.55, 0.25, 0.3});
            cairo_fill(cr);
            circlePath(cr, b.cx + side * b.r * 0.25, b.cy - b.r * 0.05, b.r * 0.09);
            setColour(cr, {0.05, 0.05, 0.05});
            cairo_fill(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void coconut(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.45, 0.28, 0.14});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        // Fibres.
        Rng rng(3);
        cairo_set_line_width(cr, b.r * 0.035);
        for (int i = 0; i < 60; ++i) {
            double x = b.cx + rng.range(-1, 1) * b.r, y = b.cy + rng.range(-1, 1) * b.r;
            double a = rng.range(-0.6, 0.6) + M_PI / 4, len = rng.range(0.15, 0.35) * b.r;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + std::cos(a) * len, y + std::sin(a) * len);
            setColour(cr, i % 2 ? Rgb{0.62, 0.42, 0.22} : Rgb{0.3, 0.17, 0.07}, 0.8);
            cairo_stroke(cr);
        }
        // The three eyes of a coconut.
        const double eyes[3][2] = {{-0.22, -0.12}, {0.22, -0.12}, {0, 0.22}};
        for (const auto& e : eyes) {
            circlePath(cr, b.cx + e[0] * b.r, b.cy + e[1] * b.r, b.r * 0.12);
            setColour(cr, {0.16, 0.09, 0.04});
            cairo_fill(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void tire(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.17, 0.17, 0.19});
    cairo_fill(cr);
    // Tread blocks around the edge.
    cairo_set_line_width(cr, b.r * 0.14);
    setColour(cr, {0.36, 0.36, 0.4});
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_move_to(cr, b.cx + std::cos(a) * b.r * 0.74, b.cy + std::sin(a) * b.r * 0.74);
        cairo_line_to(cr, b.cx + std::cos(a + 0.12) * b.r * 0.96, b.cy + std::sin(a + 0.12) * b.r * 0.96);
    }
    cairo_stroke(cr);
    // Silver rim and hub.
    circlePath(cr, b.cx, b.cy, b.r * 0.55);
    setColour(cr, {0.78, 0.8, 0.84});
    cairo_fill(cr);
    circlePath(cr, b.cx, b.cy, b.r * 0.42);
    setColour(cr, {0.55, 0.57, 0.62});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5 - M_PI / 2;
        circlePath(cr, b.cx + std::cos(a) * b.r * 0.26, b.cy + std::sin(a) * b.r * 0.26, b.r * 0.06);
        setColour(cr, {0.25, 0.25, 0.28});
        cairo_fill(cr);
    }
    circlePath(cr, b.cx, b.cy, b.r * 0.12);
    setColour(cr, {0.85, 0.86, 0.9});
    cairo_fill(cr);
    sphereShading(cr, b.cx, b.cy, b.r, 0.7);
}

void skull(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.93, 0.91, 0.84});
    cairo_fill(cr);
    Rgb dark{0.12, 0.1, 0.1};
    for (int side : {-1, 1}) {
        ellipsePath(cr, b.cx + side * b.r * 0.33, b.cy - b.r * 0.08, b.r * 0.22, b.r * 0.25, side * 0.2);
        setColour(cr, dark);
        cairo_fill(cr);
    }
    cairo_move_to(cr, b.cx, b.cy + b.r * 0.12);
    cairo_line_to(cr, b.cx - b.r * 0.1, b.cy + b.r * 0.3);
    cairo_line_to(cr, b.cx + b.r * 0.1, b.cy + b.r * 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Teeth.
    cairo_set_line_width(cr, b.r * 0.05);
    roundedRect(cr, b.cx - b.r * 0.42, b.cy + b.r * 0.45, b.r * 0.84, b.r * 0.26, b.r * 0.06);
    setColour(cr, dark);
    cairo_stroke(cr);
    for (int i = 1; i < 5; ++i) {
        double x = b.cx - b.r * 0.42 + i * b.r * 0.168;
        cairo_move_to(cr, x, b.cy + b.r * 0.45);
        cairo_line_to(cr, x, b.cy + b.r * 0.71);
    }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void penguin(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.1, 0.12, 0.2});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        // White face mask: two lobes over the eyes joined into a belly.
        for (int side : {-1, 1}) circlePath(cr, b.cx + side * b.r * 0.27, b.cy - b.r * 0.18, b.r * 0.33);
        ellipsePath(cr, b.cx, b.cy + b.r * 0.35, b.r * 0.55, b.r * 0.6);
        setColour(cr, {0.97, 0.97, 0.97});
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            circlePath(cr, b.cx + side * b.r * 0.25, b.cy - b.r * 0.2, b.r * 0.1);
            setColour(cr, {0.05, 0.05, 0.08});
            cairo_fill(cr);
            circlePath(cr, b.cx + side * b.r * 0.22, b.cy - b.r * 0.24, b.r * 0.035);
            setColour(cr, kWhite);
            cairo_fill(cr);
        }
        cairo_move_to(cr, b.cx - b.r * 0.16, b.cy + b.r * 0.02);
        cairo_line_to(cr, b.cx + b.r * 0.16, b.cy + b.r * 0.02);
        cairo_line_to(cr, b.cx, b.cy + b.r * 0.26);
        cairo_close_path(cr);
        setColour(cr, {1.0, 0.6, 0.1});
        cairo_fill(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void mouse(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.66, 0.67, 0.72});
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        circlePath(cr, b.cx + side * b.r * 0.5, b.cy - b.r * 0.5, b.r * 0.32);
        setColour(cr, {0.5, 0.5, 0.56});
        cairo_fill(cr);
        circlePath(cr, b.cx + side * b.r * 0.5, b.cy - b.r * 0.5, b.r * 0.2);
        setColour(cr, {1.0, 0.7, 0.78});
        cairo_fill(cr);
        circlePath(cr, b.cx + side * b.r * 0.22, b.cy, b.r * 0.09);
        setColour(cr, {0.05, 0.05, 0.05});
        cairo_fill(cr);
    }
    circlePath(cr, b.cx, b.cy + b.r * 0.25, b.r * 0.1);
    setColour(cr, {1.0, 0.45, 0.6});
    cairo_fill(cr);
    cairo_set_line_width(cr, b.r * 0.035);
    setColour(cr, {0.2, 0.2, 0.22}, 0.8);
    for (int side : {-1, 1})
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, b.cx + side * b.r * 0.15, b.cy + b.r * 0.3);
            cairo_line_to(cr, b.cx + side * b.r * 0.75, b.cy + b.r * (0.3 + 0.13 * k));
        }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void gear(cairo_t* cr, Ball b) {
    // Teeth reach the edge of the ball; the body sits a little inside.
    const int teeth = 10;
    cairo_new_path(cr);
    for (int i = 0; i < teeth; ++i) {
        double a = i * 2 * M_PI / teeth, half = M_PI / teeth;
        double rIn = b.r * 0.8, rOut = b.r;
        cairo_line_to(cr, b.cx + std::cos(a - half) * rIn, b.cy + std::sin(a - half) * rIn);
        cairo_line_to(cr, b.cx + std::cos(a - half * 0.55) * rOut, b.cy + std::sin(a - half * 0.55) * rOut);
        cairo_line_to(cr, b.cx + std::cos(a + half * 0.55) * rOut, b.cy + std::sin(a + half * 0.55) * rOut);
        cairo_line_to(cr, b.cx + std::cos(a + half) * rIn, b.cy + std::sin(a + half) * rIn);
    }
    cairo_close_path(cr);
    setColour(cr, {0.72, 0.74, 0.78});
    cairo_fill(cr);
    circlePath(cr, b.cx, b.cy, b.r * 0.58);
    setColour(cr, {0.58, 0.6, 0.65});
    cairo_fill(cr);
    circlePath(cr, b.cx, b.cy, b.r * 0.22);
    setColour(cr, {0.2, 0.21, 0.24});
    cairo_fill(cr);
    cairo_set_line_width(cr, b.r * 0.05);
    circlePath(cr, b.cx, b.cy, b.r * 0.58);
    setColour(cr, {0.9, 0.91, 0.94}, 0.6);
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r * 0.8, 0.6);
}

void checkered(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.96, 0.96, 0.96});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        double cell = b.r / 2;
        for (int i = -2; i < 2; ++i)
            for (int j = -2; j < 2; ++j)
                if ((i + j) % 2 == 0) cairo_rectangle(cr, b.cx + i * cell, b.cy + j * cell, cell, cell);
        setColour(cr, {0.12, 0.12, 0.14});
        cairo_fill(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void cat(cairo_t* cr, Ball b) {
    Rgb fur{1.0, 0.6, 0.2};
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, fur);
    cairo_fill(cr);
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // Ears as darker triangles at the top of the ball.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, b.cx + side * b.r * 0.15, b.cy - b.r * 0.75);
        cairo_line_to(cr, b.cx + side * b.r * 0.72, b.cy - b.r * 0.85);
        cairo_line_to(cr, b.cx + side * b.r * 0.6, b.cy - b.r * 0.3);
        cairo_close_path(cr);
        setColour(cr, {1.0, 0.72, 0.78});
        cairo_fill(cr);
    }
    // Stripes on the forehead.
    cairo_set_line_width(cr, b.r * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, {0.75, 0.35, 0.08});
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, b.cx + k * b.r * 0.18, b.cy - b.r * 0.6);
        cairo_line_to(cr, b.cx + k * b.r * 0.14, b.cy - b.r * 0.38);
    }
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        ellipsePath(cr, b.cx + side * b.r * 0.3, b.cy - b.r * 0.05, b.r * 0.13, b.r * 0.16);
        setColour(cr, {0.4, 0.85, 0.3});
        cairo_fill(cr);
        ellipsePath(cr, b.cx + side * b.r * 0.3, b.cy - b.r * 0.05, b.r * 0.04, b.r * 0.13);
        setColour(cr, {0.05, 0.05, 0.05});
        cairo_fill(cr);
    }
    cairo_move_to(cr, b.cx - b.r * 0.09, b.cy + b.r * 0.2);
    cairo_line_to(cr, b.cx + b.r * 0.09, b.cy + b.r * 0.2);
    cairo_line_to(cr, b.cx, b.cy + b.r * 0.3);
    cairo_close_path(cr);
    setColour(cr, {1.0, 0.5, 0.6});
    cairo_fill(cr);
    cairo_set_line_width(cr, b.r * 0.035);
    setColour(cr, {0.3, 0.15, 0.05});
    for (int side : {-1, 1})
        for (int k = 0; k < 2; ++k) {
            cairo_move_to(cr, b.cx + side * b.r * 0.2, b.cy + b.r * (0.3 + 0.08 * k));
            cairo_line_to(cr, b.cx + side * b.r * 0.85, b.cy + b.r * (0.22 + 0.18 * k));
        }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void baseball(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.98, 0.97, 0.93});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        Rgb stitch{0.85, 0.1, 0.12};
        for (int side : {-1, 1}) {
            double ccx = b.cx + side * b.r * 1.3;
            double rr = b.r * 0.85;
            cairo_set_line_width(cr, b.r * 0.05);
            cairo_arc(cr, ccx, b.cy, rr, 0, 2 * M_PI);
            setColour(cr, stitch);
            cairo_stroke(cr);
            // Stitches across the seam.
            cairo_set_line_width(cr, b.r * 0.04);
            for (int i = -5; i <= 5; ++i) {
                double a = (side < 0 ? 0 : M_PI) + i * 0.13;
                double x0 = ccx + std::cos(a) * (rr - b.r * 0.09), y0 = b.cy + std::sin(a) * (rr - b.r * 0.09);
                double x1 = ccx + std::cos(a + 0.05) * (rr + b.r * 0.09),
                       y1 = b.cy + std::sin(a + 0.05) * (rr + b.r * 0.09);
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
            }
            cairo_stroke(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void abstractBall(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.12, 0.1, 0.2});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        const Rgb colours[5] = {{1, 0.8, 0.1}, {0.1, 0.9, 0.9}, {1, 0.3, 0.7}, {1, 0.5, 0.1}, {0.6, 1, 0.3}};
        Rng rng(21);
        for (int i = 0; i < 5; ++i) {
            double x = b.cx + rng.range(-0.6, 0.6) * b.r, y = b.cy + rng.range(-0.6, 0.6) * b.r;
            switch (i % 3) {
                case 0: circlePath(cr, x, y, rng.range(0.25, 0.45) * b.r); break;
                case 1:
                    cairo_move_to(cr, x, y - 0.5 * b.r);
                    cairo_line_to(cr, x + 0.45 * b.r, y + 0.35 * b.r);
                    cairo_line_to(cr, x - 0.45 * b.r, y + 0.35 * b.r);
                    cairo_close_path(cr);
                    break;
                default: cairo_rectangle(cr, x - 0.3 * b.r, y - 0.2 * b.r, 0.6 * b.r, 0.4 * b.r);
            }
            setColour(cr, colours[i], 0.85);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, b.r * 0.07);
        setColour(cr, kWhite, 0.85);
        cairo_move_to(cr, b.cx - b.r, b.cy + b.r * 0.3);
        cairo_curve_to(cr, b.cx - b.r * 0.3, b.cy - b.r * 0.6, b.cx + b.r * 0.3, b.cy + b.r * 0.9, b.cx + b.r,
                       b.cy - b.r * 0.2);
        cairo_stroke(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void blackBall(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.04, 0.04, 0.06});
    cairo_fill(cr);
    // A cool rim so the black ball stays visible on the black field.
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    auto rim = radial(b.cx, b.cy, b.r * 0.7, b.cx, b.cy, b.r);
    addStop(rim.get(), 0, {0.4, 0.5, 1}, 0);
    addStop(rim.get(), 1, {0.45, 0.55, 1}, 0.55);
    cairo_set_source(cr, rim.get());
    cairo_paint(cr);
    sphereShading(cr, b.cx, b.cy, b.r, 0.8);
}

void halo(cairo_t* cr, double w, double h, Rgb c) {
    // Full strength up to the ball's own edge, so the ring that shows around a
    // one-picture skin carries the whole colour before it fades.
    glow(cr, w / 2, h / 2, w * 0.25, w / 2, c, 1.0);
    // A bright ring of the colour hugging the ball: for a one-picture skin the
    // halo is the only sign of the ball's colour, so it must read at a glance.
    (void)h;
    cairo_set_line_width(cr, w * 0.035);
    circlePath(cr, w / 2, w / 2, w * 0.268);
    setColour(cr, c, 0.95);
    cairo_stroke(cr);
}

}  // namespace

void addBallPainters(PainterTable& t) {
    using P = PainterTable::mapped_type;
    auto ball = [](auto draw) -> P { return [draw](cairo_t* cr, double w, double h) { draw(cr, ballIn(w, h)); }; };
    t["ball"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kRed); });
    t["ball_blue"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kBlue); });
    t["ball_green"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kGreen); });
    t["ball_purple"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, kPurple); });
    t["ball_white"] = ball([](cairo_t* cr, Ball b) { plainBall(cr, b, {0.97, 0.97, 0.97}); });
    t["ball_black"] = ball(blackBall);

    using ColourSkin = void (*)(cairo_t*, Ball, Rgb);
    const std::pair<const char*, ColourSkin> colourSkins[] = {
        {"basketball", basketball}, {"frostball", frostball}, {"marbleball", marbleball}, {"shellball", shellball},
        {"bubbleball", bubbleball}, {"earthball", earthball}, {"flowerball", flowerball}, {"lionball", lionball}};
    for (const auto& [stem, draw] : colourSkins)
        for (const auto& word : fw::assets::colourWords()) {
            Rgb c = gameColour(word);
            t[std::string(stem) + word] = ball([draw = draw, c](cairo_t* cr, Ball b) { draw(cr, b, c); });
        }

    t["CowBall"] = ball(cowball);
    t["ballCoco"] = ball(coconut);
    t["Tire"] = ball(tire);
    t["skullball"] = ball(skull);
    t["penguinBall"] = ball(penguin);
    t["mouseball"] = ball(mouse);
    t["gearball"] = ball(gear);
    t["checkeredball"] = ball(checkered);
    t["catball"] = ball(cat);
    t["Baseball"] = ball(baseball);
    t["abstractball"] = ball(abstractBall);
    t["SkullBallUnlock"] = ball(skull);
    t["AbstractBallUnlock"] = ball(abstractBall);
    // The dark-hole skin's button: the black ball inside its blue glow.
    t["DarkHoleUnlock"] = [](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, h / 2, w * 0.3, w / 2, {0.2, 0.45, 1}, 0.9);
        Ball b = ballIn(w, h);
        b.r *= 0.72;
        blackBall(cr, b);
    };

    t["RedBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kRed); };
    t["BlueBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kBlue); };
    t["GreenBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kGreen); };
    t["PurpleBallHueBig"] = [](cairo_t* cr, double w, double h) { halo(cr, w, h, kPurple); };
}

}  // namespace fw::gen
