// The colour assist's marks: one shape per game colour (and a star for the
// white ball) that the game lays over walls and balls, so a player who cannot
// tell red from green, or blue from purple, still reads every colour.
//
// A mark is a white sticker with a dark edge: white against the four band
// colours and the darker skins, the edge against the white flash and the white
// ball. Shapes differ in outline, not only in size, so they stay apart at a
// glance even when blurred by motion.
#include <cmath>

#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {

namespace {

constexpr Rgb kEdge{0.07, 0.07, 0.1};
constexpr Rgb kFill{0.98, 0.98, 0.98};

void polygonPath(cairo_t* cr, double cx, double cy, double r, int points, double startAngle, double innerRatio = 0) {
    const int corners = innerRatio > 0 ? points * 2 : points;
    for (int i = 0; i < corners; ++i) {
        const double radius = (innerRatio > 0 && i % 2 == 1) ? r * innerRatio : r;
        const double a = startAngle + i * 2 * M_PI / corners;
        const double x = cx + radius * std::cos(a);
        const double y = cy + radius * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Fills the current path as a sticker: a soft shadow to the lower right (light
// from the upper left), the white body, then the dark edge on top.
void sticker(cairo_t* cr, double edge) {
    cairo_path_t* path = cairo_copy_path(cr);
    {
        Saved s(cr);
        cairo_translate(cr, edge * 0.5, edge * 0.5);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setColour(cr, kBlack, 0.35);
        cairo_set_line_width(cr, edge * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setColour(cr, kFill);
    cairo_fill_preserve(cr);
    setColour(cr, kEdge);
    cairo_set_line_width(cr, edge);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

// Every mark fills about the same area inside a w x h box, leaving room for
// its edge and shadow.
struct Box {
    double cx, cy, r, edge;
};
Box boxIn(double w, double h) {
    const double side = std::min(w, h);
    return {w / 2, h / 2, side * 0.46, std::max(1.0, side * 0.075)};
}

}  // namespace

void addAssistPainters(PainterTable& t) {
    t["AssistTriangle"] = [](cairo_t* cr, double w, double h) {
        Box b = boxIn(w, h);
        // Point up; its centroid sits a little below the box centre so it looks centred.
        polygonPath(cr, b.cx, b.cy + b.r * 0.12, b.r * 1.08, 3, -M_PI / 2);
        sticker(cr, b.edge);
    };
    t["AssistCircle"] = [](cairo_t* cr, double w, double h) {
        Box b = boxIn(w, h);
        circlePath(cr, b.cx, b.cy, b.r * 0.86);
        sticker(cr, b.edge);
    };
    t["AssistSquare"] = [](cairo_t* cr, double w, double h) {
        Box b = boxIn(w, h);
        const double half = b.r * 0.76;
        cairo_rectangle(cr, b.cx - half, b.cy - half, 2 * half, 2 * half);
        sticker(cr, b.edge);
    };
    t["AssistDiamond"] = [](cairo_t* cr, double w, double h) {
        Box b = boxIn(w, h);
        // Taller than wide, so it never reads as a tilted square.
        cairo_move_to(cr, b.cx, b.cy - b.r * 1.05);
        cairo_line_to(cr, b.cx + b.r * 0.78, b.cy);
        cairo_line_to(cr, b.cx, b.cy + b.r * 1.05);
        cairo_line_to(cr, b.cx - b.r * 0.78, b.cy);
        cairo_close_path(cr);
        sticker(cr, b.edge);
    };
    t["AssistStar"] = [](cairo_t* cr, double w, double h) {
        Box b = boxIn(w, h);
        polygonPath(cr, b.cx, b.cy + b.r * 0.06, b.r * 1.08, 5, -M_PI / 2, 0.45);
        sticker(cr, b.edge);
    };
}

}  // namespace fw::gen
