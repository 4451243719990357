// Play-field backgrounds: four calm, dark patterns. They stay dim and low in
// colour so every ball skin and all four wall colours keep their contrast, and
// they fade to black at the border so a screen larger than the picture shows
// no hard edge.
#include <cmath>

#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

void vignette(cairo_t* cr, double w, double h) {
    double r = std::hypot(w, h) / 2;
    auto g = radial(w / 2, h / 2, r * 0.35, w / 2, h / 2, r);
    addStop(g.get(), 0, kBlack, 0);
    addStop(g.get(), 0.75, kBlack, 0.4);
    addStop(g.get(), 1, kBlack, 1);
    cairo_set_source(cr, g.get());
    cairo_paint(cr);
}

void verticalWash(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    (void)w;
    auto g = linear(0, 0, 0, h);
    addStop(g.get(), 0, top);
    addStop(g.get(), 1, bottom);
    cairo_set_source(cr, g.get());
    cairo_paint(cr);
}

// Night sky: a deep wash with a sparse scatter of faint stars.
void nightSky(cairo_t* cr, double w, double h) {
    verticalWash(cr, w, h, {0.06, 0.075, 0.16}, {0.025, 0.03, 0.06});
    Rng rng(303);
    for (int i = 0; i < 140; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(0.6, 1.8);
        double a = rng.range(0.15, 0.45);
        circlePath(cr, x, y, r);
        setColour(cr, {0.8, 0.85, 1.0}, a);
        cairo_fill(cr);
    }
    vignette(cr, w, h);
}

// Slate pinstripes on the diagonal.
void pinstripes(cairo_t* cr, double w, double h) {
    verticalWash(cr, w, h, {0.1, 0.105, 0.12}, {0.055, 0.06, 0.07});
    cairo_set_line_width(cr, 6);
    setColour(cr, kWhite, 0.035);
    for (double x = -h; x < w + h; x += 36) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + h, h);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, kWhite, 0.06);
    for (double x = -h + 18; x < w + h; x += 36) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + h, h);
    }
    cairo_stroke(cr);
    vignette(cr, w, h);
}

// A fine honeycomb over a teal-grey wash.
void honeycomb(cairo_t* cr, double w, double h) {
    verticalWash(cr, w, h, {0.04, 0.1, 0.1}, {0.02, 0.05, 0.055});
    double r = 34, dx = r * std::sqrt(3.0), dy = r * 1.5;
    cairo_set_line_width(cr, 1.5);
    int row = 0;
    for (double y = -r; y < h + r; y += dy, ++row) {
        for (double x = (row % 2) * dx / 2 - dx; x < w + dx; x += dx) {
            for (int i = 0; i <= 6; ++i) {
                double a = M_PI / 6 + i * M_PI / 3;
                double px = x + std::cos(a) * r * 0.92, py = y + std::sin(a) * r * 0.92;
                i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
            }
        }
    }
    setColour(cr, {0.4, 0.9, 0.85}, 0.09);
    cairo_stroke(cr);
    vignette(cr, w, h);
}

// Soft ripples spreading from the middle, in warm grey.
void ripples(cairo_t* cr, double w, double h) {
    verticalWash(cr, w, h, {0.12, 0.095, 0.08}, {0.055, 0.045, 0.04});
    for (int i = 1; i < 40; ++i) {
        double r = i * 34;
        cairo_set_line_width(cr, i % 3 == 0 ? 3 : 1.2);
        circlePath(cr, w / 2, h / 2, r);
        setColour(cr, {1.0, 0.85, 0.7}, i % 3 == 0 ? 0.07 : 0.04);
        cairo_stroke(cr);
    }
    vignette(cr, w, h);
}

}  // namespace

void addBackgroundPainters(PainterTable& t) {
    t["bg3"] = nightSky;
    t["bg4"] = pinstripes;
    t["bg5"] = honeycomb;
    t["bg6"] = ripples;
}

}  // namespace fw::gen
