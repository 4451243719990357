/*
 * Implements the shared drawing helpers: colours, paths, ball shading, glows, button plates, text
 * and a small random generator. The path helpers only append to the context's current path, so the
 * caller decides whether to fill, stroke or clip it. The picture helpers paint at once and in
 * layers, from the back forwards, so the order of their steps matters. All text goes through one
 * routine that picks a fitting size and leaves the current point where the glyphs must start.
 */
#include "tools/Paint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fw::gen {

// Linear per channel: t = 0 gives a and t = 1 gives b, with no clamping outside that range. Green
// 0.3 mixed 0.2 towards white becomes 0.3 + 0.7 * 0.2 = 0.44.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The match is exact and case-sensitive, so "red" throws just like an unknown word.
Rgb gameColour(const std::string& word) {
    if (word == "Red") return kRed;
    if (word == "Blue") return kBlue;
    if (word == "Green") return kGreen;
    if (word == "Purple") return kPurple;
    throw std::invalid_argument("no game colour named " + word);
}

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Capping the radius at half the shorter side keeps the corner arcs from overlapping: 100 x 20
    // with r = 15 uses 10, giving semicircular ends.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner; cairo joins each to the one before with a
    // straight line, which forms the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    Saved s(cr);
    // The unit circle is scaled first, then turned, then moved; scaling after the turn would skew
    // the ellipse. Neither radius may be zero, as cairo rejects a scale it cannot invert. The
    // finished path outlives the restored transform.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    circlePath(cr, 0, 0, 1);
}

void clipCircle(cairo_t* cr, double cx, double cy, double r) {
    // Any path already pending joins the circle in the clip, so start with an empty one.
    circlePath(cr, cx, cy, r);
    cairo_clip(cr);
}

void sphereShading(cairo_t* cr, double cx, double cy, double r, double strength) {
    Saved s(cr);
    clipCircle(cr, cx, cy, r);
    // Core shadow towards the lower right.
    auto shade = radial(cx - 0.35 * r, cy - 0.4 * r, 0.2 * r, cx - 0.1 * r, cy - 0.1 * r, 1.25 * r);
    addStop(shade.get(), 0, kBlack, 0);
    addStop(shade.get(), 0.55, kBlack, 0.05 * strength);
    addStop(shade.get(), 1, kBlack, 0.5 * strength);
    cairo_set_source(cr, shade.get());
    cairo_paint(cr);
    // Soft highlight, then a small specular spot.
    auto light = radial(cx - 0.38 * r, cy - 0.42 * r, 0, cx - 0.38 * r, cy - 0.42 * r, 0.75 * r);
    addStop(light.get(), 0, kWhite, 0.45 * strength);
    addStop(light.get(), 1, kWhite, 0);
    cairo_set_source(cr, light.get());
    cairo_paint(cr);
    ellipsePath(cr, cx - 0.36 * r, cy - 0.5 * r, 0.22 * r, 0.12 * r, -0.6);
    setColour(cr, kWhite, 0.55 * strength);
    cairo_fill(cr);
    // Rim light along the lower right edge, so dark skins stand off the field.
    cairo_set_line_width(cr, std::max(0.8, 0.07 * r));
    // Runs clockwise from just above the right side to the lower left. On larger balls the stroke
    // covers 0.915 r to 0.985 r, just inside the edge.
    cairo_arc(cr, cx, cy, r - 0.05 * r, -0.15 * M_PI, 0.75 * M_PI);
    setColour(cr, kWhite, 0.22 * strength);
    cairo_stroke(cr);
}

void shadedBall(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    circlePath(cr, cx, cy, r);
    setColour(cr, base);
    cairo_fill(cr);
    sphereShading(cr, cx, cy, r);
}

void glow(cairo_t* cr, double cx, double cy, double inner, double outer, Rgb c, double alpha) {
    auto g = radial(cx, cy, inner, cx, cy, outer);
    // A smooth, bell-like fall-off rather than a linear cone.
    for (int i = 0; i <= 8; ++i) {
        // Alpha reaches exactly zero at the last stop, so the disc has no visible edge. Halfway
        // out, 0.5 to the power 1.6 leaves about 33% of it.
        double t = i / 8.0;
        double a = alpha * std::pow(1 - t, 1.6);
        addStop(g.get(), t, c, a);
    }
    Saved s(cr);
    circlePath(cr, cx, cy, outer);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
}

// The body of every button: a dark, softly lit plate with a coloured rim. The
// pressed twin sinks by a few pixels, loses its drop shadow and lights up in
// its accent colour, so a press is plain to see.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb accent, bool pressed) {
    // One distance serves as both shadow offset and sink depth, so a pressed face lands exactly
    // where its shadow lay: 6 down for a height of 100.
    double drop = h * 0.06;
    double top = pressed ? y + drop : y;
    if (!pressed) {
        roundedRect(cr, x, y + drop, w, h, radius);
        setColour(cr, kBlack, 0.45);
        cairo_fill(cr);
    }
    roundedRect(cr, x, top, w, h, radius);
    auto fill = linear(0, top, 0, top + h);
    if (pressed) {
        addStop(fill.get(), 0, mix(accent, kWhite, 0.2));
        addStop(fill.get(), 1, mix(accent, kBlack, 0.35));
    } else {
        addStop(fill.get(), 0, {0.2, 0.21, 0.27});
        addStop(fill.get(), 1, {0.07, 0.07, 0.1});
    }
    cairo_set_source(cr, fill.get());
    // Keeps the path so that the rim can be stroked along the same edge.
    cairo_fill_preserve(cr);
    // A rim in proportion on a button, but no heavier than 5 on a big panel.
    cairo_set_line_width(cr, std::clamp(h * 0.06, 1.5, 5.0));
    setColour(cr, pressed ? mix(accent, kWhite, 0.45) : accent);
    cairo_stroke(cr);
    // Glossy top half.
    double inset = h * 0.1;
    // The inset stops growing once the height passes 80, which keeps the gloss close to the rim on
    // big panels.
    inset = std::min(inset, 8.0);
    roundedRect(cr, x + inset, top + inset * 0.7, w - 2 * inset, std::min(h * 0.42, 30.0),
                std::min(radius * 0.8, 15.0));
    setColour(cr, kWhite, pressed ? 0.12 : 0.07);
    cairo_fill(cr);
}

static void selectFont(cairo_t* cr, Font font, bool bold, double size) {
    cairo_select_font_face(cr, font == Font::Mono ? "Liberation Mono" : "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Draws nothing: it selects the font and moves to the pen origin that centres the ink on (cx, cy).
// Callers rely on both staying set.
static void placeText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double cx, double cy,
                      double maxWidth) {
    selectFont(cr, font, bold, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // A maxWidth of 0 means no limit. Text 200 wide with a limit of 100 drops from size 40 to 20,
    // and is measured again because its bearings change too.
    if (maxWidth > 0 && ext.width > maxWidth) {
        selectFont(cr, font, bold, size * maxWidth / ext.width);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // The bearings lead from the pen origin to the ink's corner. With width 40, x_bearing 2 and cx
    // 100 the pen starts at 78, so the ink spans 80 to 120.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
}

void centredText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double cx, double cy, Rgb c,
                 double alpha, double maxWidth) {
    Saved s(cr);
    placeText(cr, text, font, bold, size, cx, cy, maxWidth);
    setColour(cr, c, alpha);
    cairo_show_text(cr, text.c_str());
}

void leftText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double x, double cy, Rgb c,
              double maxWidth) {
    Saved s(cr);
    // Only the font and the baseline height are kept from this call; the horizontal position is
    // replaced below.
    placeText(cr, text, font, bold, size, 0, cy, maxWidth);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double px = 0, py = 0;
    cairo_get_current_point(cr, &px, &py);
    // Subtracting the bearing puts the ink itself, not the pen origin, at x.
    cairo_move_to(cr, x - ext.x_bearing, py);
    setColour(cr, c);
    cairo_show_text(cr, text.c_str());
}

void shadowedText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double cx, double cy, Rgb c,
                  double maxWidth) {
    double d = std::max(1.0, size * 0.06);
    // Both passes get the same size and maxWidth, so shadow and text shrink alike.
    centredText(cr, text, font, bold, size, cx, cy + d, kBlack, 0.45, maxWidth);
    centredText(cr, text, font, bold, size, cx, cy, c, 1, maxWidth);
}

void outlinedText(cairo_t* cr, const std::string& text, double size, double cx, double cy, Rgb top, Rgb bottom,
                  Rgb outline, double maxWidth) {
    Saved s(cr);
    placeText(cr, text, Font::Sans, true, size, cx, cy, maxWidth);
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    // Taken from the requested size, even if the text was shrunk to fit.
    const double line = std::max(1.5, size * 0.08);
    // Drop shadow, then a thick outline, then the fill lit from above.
    cairo_move_to(cr, x, y + line);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * line);
    setColour(cr, kBlack, 0.45);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    // cairo_text_path left the current point after the last glyph, so return to the saved origin.
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // The stroke is centred on the glyph edge and the fill then hides its inner half: at size 50
    // it is 8 wide and 4 remain visible.
    cairo_set_line_width(cr, 2 * line);
    setColour(cr, outline);
    cairo_stroke_preserve(cr);
    auto g = linear(0, y - size * 0.75, 0, y);
    addStop(g.get(), 0, top);
    addStop(g.get(), 1, bottom);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
}

uint32_t Rng::next() {
    // xorshift32: tiny, fast and the same on every machine.
    m_state ^= m_state << 13;
    // The shifts and their order fix the sequence, so changing them moves every scattered detail.
    // A zero state would stay zero, which is why the constructor replaces seed 0 with 1.
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

// Keeps the upper 24 bits and divides by 2^24, so the largest result is 16777215 / 16777216, still
// below 1.
double Rng::uniform() { return (next() >> 8) / 16777216.0; }

}  // namespace fw::gen
