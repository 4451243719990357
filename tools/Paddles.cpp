// Paddle skins. Each picture is one of the five segments the paddle is built
// from; the game hangs them exactly one picture width apart, so every segment
// runs edge to edge and its pattern repeats over its width: five of them read
// as one continuous bar, with only a faint joint between them. Light falls
// from above: a bright top edge, a shaded underside and a dark outline along
// the long sides.
#include <cmath>

#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

struct Block {
    double x, y, w, h;
};

// The bar fills the whole width and most of the height; what is left above
// and below holds the soft glow or shadow.
Block blockIn(double w, double h) { return {0, h * 0.14, w, h * 0.72}; }

void blockPath(cairo_t* cr, const Block& b) { cairo_rectangle(cr, b.x, b.y, b.w, b.h); }

// A soft dark shadow under the bar, so light skins stand off light backgrounds.
void underShadow(cairo_t* cr, const Block& b) {
    auto g = linear(0, b.y + b.h * 0.5, 0, b.y + b.h * 1.35);
    addStop(g.get(), 0, kBlack, 0.45);
    addStop(g.get(), 1, kBlack, 0);
    cairo_rectangle(cr, b.x, b.y + b.h * 0.5, b.w, b.h * 0.85);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
}

// Top light, bottom shade, the outline along the long sides and a faint joint
// at both ends, over whatever the block holds.
void blockShading(cairo_t* cr, const Block& b) {
    Saved s(cr);
    blockPath(cr, b);
    cairo_clip(cr);
    auto g = linear(0, b.y, 0, b.y + b.h);
    addStop(g.get(), 0, kWhite, 0.5);
    addStop(g.get(), 0.3, kWhite, 0.08);
    addStop(g.get(), 0.55, kBlack, 0);
    addStop(g.get(), 1, kBlack, 0.4);
    cairo_set_source(cr, g.get());
    cairo_paint(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, b.x, b.y + 0.6);
    cairo_line_to(cr, b.x + b.w, b.y + 0.6);
    cairo_move_to(cr, b.x, b.y + b.h - 0.6);
    cairo_line_to(cr, b.x + b.w, b.y + b.h - 0.6);
    setColour(cr, kBlack, 0.4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, b.x + 0.4, b.y);
    cairo_line_to(cr, b.x + 0.4, b.y + b.h);
    cairo_move_to(cr, b.x + b.w - 0.4, b.y);
    cairo_line_to(cr, b.x + b.w - 0.4, b.y + b.h);
    setColour(cr, kBlack, 0.12);
    cairo_stroke(cr);
}

// The plain skin: a bright rail of light with a cool glow around it.
void plainBar(cairo_t* cr, double w, double h) {
    {
        auto g = linear(0, 0, 0, h);
        addStop(g.get(), 0, {0.55, 0.85, 1.0}, 0);
        addStop(g.get(), 0.22, {0.55, 0.85, 1.0}, 0.35);
        addStop(g.get(), 0.5, {0.55, 0.85, 1.0}, 0.5);
        addStop(g.get(), 0.78, {0.55, 0.85, 1.0}, 0.35);
        addStop(g.get(), 1, {0.55, 0.85, 1.0}, 0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, g.get());
        cairo_fill(cr);
    }
    Block b{0, h * 0.27, w, h * 0.46};
    auto core = linear(0, b.y, 0, b.y + b.h);
    addStop(core.get(), 0, kWhite);
    addStop(core.get(), 0.6, {0.93, 0.97, 1.0});
    addStop(core.get(), 1, {0.7, 0.84, 0.98});
    blockPath(cr, b);
    cairo_set_source(cr, core.get());
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, 0, b.y + b.h - 0.4);
    cairo_line_to(cr, w, b.y + b.h - 0.4);
    setColour(cr, {0.25, 0.45, 0.7}, 0.5);
    cairo_stroke(cr);
}

void candyCane(cairo_t* cr, double w, double h) {
    Block b = blockIn(w, h);
    underShadow(cr, b);
    blockPath(cr, b);
    setColour(cr, kWhite);
    cairo_fill(cr);
    {
        Saved s(cr);
        blockPath(cr, b);
        cairo_clip(cr);
        // Stripes repeat every third of the segment, so neighbours line up.
        double step = w / 3;
        for (int i = -2; i < 5; ++i) {
            double x = i * step;
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + step * 0.5, h);
            cairo_line_to(cr, x + step * 0.5 + h, 0);
            cairo_line_to(cr, x + h, 0);
            cairo_close_path(cr);
        }
        setColour(cr, {0.9, 0.08, 0.12});
        cairo_fill(cr);
    }
    blockShading(cr, b);
}

void wood(cairo_t* cr, double w, double h) {
    Block b = blockIn(w, h);
    underShadow(cr, b);
    blockPath(cr, b);
    setColour(cr, {0.66, 0.42, 0.2});
    cairo_fill(cr);
    {
        Saved s(cr);
        blockPath(cr, b);
        cairo_clip(cr);
        Rng rng(9);
        cairo_set_line_width(cr, h * 0.07);
        for (int i = 0; i < 5; ++i) {
            double y = b.y + b.h * (0.15 + 0.18 * i);
            cairo_move_to(cr, 0, y);
            cairo_curve_to(cr, w * 0.3, y + rng.range(-1.5, 1.5) * h / 16, w * 0.6, y + rng.range(-1.5, 1.5) * h / 16,
                           w, y);
            setColour(cr, i % 2 ? Rgb{0.48, 0.28, 0.12} : Rgb{0.8, 0.56, 0.3}, 0.8);
            cairo_stroke(cr);
        }
        ellipsePath(cr, w * 0.62, h * 0.5, w * 0.07, h * 0.16);  // a knot
        setColour(cr, {0.42, 0.24, 0.1}, 0.8);
        cairo_fill(cr);
    }
    blockShading(cr, b);
}

void brick(cairo_t* cr, double w, double h) {
    // Light bricks, since the game tints this skin with a new colour every frame.
    Block b = blockIn(w, h);
    underShadow(cr, b);
    blockPath(cr, b);
    setColour(cr, {0.62, 0.62, 0.62});  // mortar
    cairo_fill(cr);
    {
        Saved s(cr);
        blockPath(cr, b);
        cairo_clip(cr);
        double rowH = b.h / 2, gap = h * 0.07;
        for (int row = 0; row < 2; ++row) {
            double offset = row == 0 ? 0 : w / 4;
            for (int i = -1; i < 3; ++i) {
                double x = offset + i * w / 2;
                roundedRect(cr, x + gap, b.y + row * rowH + gap, w / 2 - 2 * gap, rowH - 2 * gap, gap);
            }
        }
        setColour(cr, {0.97, 0.95, 0.92});
        cairo_fill(cr);
    }
    blockShading(cr, b);
}

void blazer(cairo_t* cr, double w, double h) {
    // A blazing bar: a hot core with flame tongues licking along it.
    Block b = blockIn(w, h);
    underShadow(cr, b);
    blockPath(cr, b);
    auto g = linear(0, b.y, 0, b.y + b.h);
    addStop(g.get(), 0, {1.0, 0.25, 0.05});
    addStop(g.get(), 0.5, {1.0, 0.6, 0.08});
    addStop(g.get(), 1, {1.0, 0.95, 0.45});
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    {
        Saved s(cr);
        blockPath(cr, b);
        cairo_clip(cr);
        for (int i = 0; i < 4; ++i) {
            double x = b.x + (i + 0.5) * b.w / 4;
            cairo_move_to(cr, x - w * 0.08, b.y + b.h);
            cairo_curve_to(cr, x - w * 0.1, b.y + b.h * 0.4, x + w * 0.02, b.y + b.h * 0.4, x, b.y);
            cairo_curve_to(cr, x + w * 0.06, b.y + b.h * 0.45, x + w * 0.1, b.y + b.h * 0.6, x + w * 0.08, b.y + b.h);
            cairo_close_path(cr);
        }
        setColour(cr, {1.0, 0.9, 0.3}, 0.75);
        cairo_fill(cr);
    }
    blockShading(cr, b);
}

}  // namespace

void addPaddlePainters(PainterTable& t) {
    t["bar"] = plainBar;
    t["barCandyCane"] = candyCane;
    t["Wood_Paddle"] = wood;
    t["Brick_Paddle"] = brick;
    t["barBlazzer"] = blazer;
}

}  // namespace fw::gen
