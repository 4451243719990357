// Menu pictures: buttons (each with a pressed twin), the title, the splash
// logo, the tutorial hand and the selection marker.
#include <cmath>
#include <functional>
#include <string>

#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

using Icon = std::function<void(cairo_t*, double cx, double cy, double size, Rgb c)>;

// Picture coordinates of the visible button body. The buttons place their icons and text from this
// rectangle rather than from the whole picture, so a change to the margins moves everything
// together.
struct Face {
    double x, y, w, h;  // the plate, within the picture
};

// Leaves an equal margin on every side plus a strip of 0.06h below, the same distance the button
// painters move their content down when pressed. For a 300 by 100 picture the margin is 4 and the
// strip 6, giving a plate at (4, 4) of 292 by 86. Below a height of 37.5 the margin stops
// shrinking and stays at 1.5.
Face plateIn(double w, double h) {
    double drop = h * 0.06;
    double m = std::max(1.5, h * 0.04);
    return {m, m, w - 2 * m, h - 2 * m - drop};
}

// A radius of half the plate's height makes the ends semicircles. Both twins come from this one
// painter and differ only through the pressed flag, so they stay aligned when the game swaps one
// for the other. An empty icon is allowed and leaves the label centred on the plate.
void pillButton(cairo_t* cr, double w, double h, const std::string& label, Rgb accent, bool pressed,
                const Icon& icon = nullptr) {
    Face f = plateIn(w, h);
    plate(cr, f.x, f.y, f.w, f.h, f.h / 2, accent, pressed);
    // This shift must match the drop in plateIn, because that strip is the only space kept free
    // below the plate.
    double cy = f.y + f.h / 2 + (pressed ? h * 0.06 : 0);
    double textSize = f.h * 0.5;
    double cx = f.x + f.w / 2;
    // Keeps 0.45 of the plate's height clear at each end, so the label stays off the rounded caps.
    double room = f.w - f.h * 0.9;
    if (icon) {
        double iconSize = f.h * 0.5;
        icon(cr, f.x + f.h * 0.55, cy, iconSize, pressed ? kWhite : accent);
        // The icon covers 0.3 to 0.8 of the plate's height from the left edge. Moving the text
        // centre by 0.3 and cutting the room by twice that holds the right limit where it was and
        // brings the left limit to 1.05, a gap of 0.25 after the icon. Change the two numbers
        // together, always in that ratio.
        cx += f.h * 0.3;
        room -= f.h * 0.6;
    }
    shadowedText(cr, label, Font::Sans, true, textSize, cx, cy, kWhite, room);
}

// The disc is centred across the picture but hangs from the plate's top edge, so a picture taller
// than it is wide keeps its spare height below. Unlike in pillButton the icon is required: it is
// called without a test, and an empty std::function throws. It is handed white in both states, so
// the accent shows only on the plate.
void roundButton(cairo_t* cr, double w, double h, Rgb accent, bool pressed, const Icon& icon) {
    Face f = plateIn(w, h);
    double d = std::min(f.w, f.h);
    double x = (w - d) / 2;
    plate(cr, x, f.y, d, d, d / 2, accent, pressed);
    double cy = f.y + d / 2 + (pressed ? h * 0.06 : 0);
    icon(cr, w / 2, cy, d * 0.5, kWhite);
}

// Icons, drawn centred on (cx, cy) inside a square of the given size.
void pauseIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    // Each bar is 0.24s wide and sits 0.22s off centre, which leaves a gap of 0.2s. Both outlines
    // collect in one path and share the single fill after the loop.
    for (int side : {-1, 1})
        roundedRect(cr, cx + side * s * 0.22 - s * 0.12, cy - s * 0.4, s * 0.24, s * 0.8, s * 0.06);
    setColour(cr, c);
    cairo_fill(cr);
}

// The direction is 1 for right and -1 for left. It scales only the horizontal offsets, so the two
// arrows are exact mirror images.
void triangleIcon(cairo_t* cr, double cx, double cy, double s, Rgb c, int direction) {
    // Nudged towards its point so it looks centred.
    double k = direction * s;
    cairo_move_to(cr, cx + 0.45 * k, cy);
    cairo_line_to(cr, cx - 0.3 * k, cy - 0.45 * s);
    cairo_line_to(cr, cx - 0.3 * k, cy + 0.45 * s);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.1);
    // Filling and then stroking the same path in the same colour rounds the corners; the stroke
    // also adds 0.05s all round, so the triangle ends up slightly larger than its points.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Points left. The path stays open, so only the two arms are stroked, with round caps and a round
// join at the tip.
void chevronIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx + s * 0.2, cy - s * 0.4);
    cairo_line_to(cr, cx - s * 0.2, cy);
    cairo_line_to(cr, cx + s * 0.2, cy + s * 0.4);
    cairo_set_line_width(cr, s * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, c);
    cairo_stroke(cr);
}

// The disc takes the caller's colour while the cross is always near black, so it needs a light
// colour behind it. The second move_to starts a separate stroke; a line_to there would join the
// two bars with a diagonal.
void plusIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    circlePath(cr, cx, cy, s * 0.5);
    setColour(cr, c);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.16);
    cairo_move_to(cr, cx - s * 0.26, cy);
    cairo_line_to(cr, cx + s * 0.26, cy);
    cairo_move_to(cr, cx, cy - s * 0.26);
    cairo_line_to(cr, cx, cy + s * 0.26);
    setColour(cr, {0.1, 0.08, 0.02});
    cairo_stroke(cr);
}

// Runs clockwise from the top point. The second curve repeats the first one's control points
// mirrored and in reverse order, so an edit to one side has to be made on the other as well.
void shieldIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx, cy - s * 0.5);
    cairo_line_to(cr, cx + s * 0.4, cy - s * 0.32);
    cairo_curve_to(cr, cx + s * 0.4, cy + s * 0.1, cx + s * 0.2, cy + s * 0.35, cx, cy + s * 0.5);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.35, cx - s * 0.4, cy + s * 0.1, cx - s * 0.4, cy - s * 0.32);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

// Ignores the colour it is given, since the tiles carry their own; the parameter is there only to
// fit the Icon signature.
void paletteIcon(cairo_t* cr, double cx, double cy, double s, Rgb) {
    // Four quarter tiles in the game colours: the background switch.
    const Rgb colours[4] = {kRed, kBlue, kGreen, kPurple};
    // The low bit of i picks the column and i / 2 the row. Tiles run from -0.44s to -0.04s and
    // from 0.04s to 0.44s, so the block is centred with a gap of 0.08s.
    for (int i = 0; i < 4; ++i) {
        double x = cx + (i % 2 ? 0.04 : -0.44) * s, y = cy + (i / 2 ? 0.04 : -0.44) * s;
        roundedRect(cr, x, y, s * 0.4, s * 0.4, s * 0.08);
        setColour(cr, mix(colours[i], kWhite, 0.15));
        cairo_fill(cr);
    }
}

// The colour assist's switch: four tiles in the game colours; switched on, each
// carries its colour's mark (triangle, circle, square, diamond) in white.
void colourAssistIcon(cairo_t* cr, double cx, double cy, double s, bool on) {
    // The order is tied to the switch below, which chooses the mark by index: red gets the
    // triangle, green the circle, blue the square and purple the diamond. It differs from the
    // order in paletteIcon, so the two arrays cannot be swapped for each other.
    const Rgb colours[4] = {kRed, kGreen, kBlue, kPurple};
    for (int i = 0; i < 4; ++i) {
        const double x = cx + (i % 2 ? 0.04 : -0.48) * s, y = cy + (i / 2 ? 0.04 : -0.48) * s;
        const double t = s * 0.44;
        roundedRect(cr, x, y, t, t, s * 0.08);
        setColour(cr, on ? mix(colours[i], kWhite, 0.1) : mix(colours[i], kUiGrey, 0.55), on ? 1 : 0.6);
        cairo_fill(cr);
        // Switched off, a tile is only greyed and faded, and no mark path is begun. The state
        // therefore shows in shape as well as in colour.
        if (!on) continue;
        const double mx = x + t / 2, my = y + t / 2, r = t * 0.3;
        switch (i) {
            case 0:
                cairo_move_to(cr, mx, my - r);
                cairo_line_to(cr, mx + r * 0.95, my + r * 0.7);
                cairo_line_to(cr, mx - r * 0.95, my + r * 0.7);
                cairo_close_path(cr);
                break;
            case 1: circlePath(cr, mx, my, r * 0.85); break;
            case 2: cairo_rectangle(cr, mx - r * 0.75, my - r * 0.75, r * 1.5, r * 1.5); break;
            default:
                cairo_move_to(cr, mx, my - r);
                cairo_line_to(cr, mx + r * 0.75, my);
                cairo_line_to(cr, mx, my + r);
                cairo_line_to(cr, mx - r * 0.75, my);
                cairo_close_path(cr);
                break;
        }
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
}

// Angles grow clockwise on screen because y points down. The arc covers 1.75 pi, or 315 degrees,
// from the upper right round to just left of the top, and the remaining 45 degrees form the gap.
void restartIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_set_line_width(cr, s * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, cx, cy, s * 0.36, -0.3 * M_PI, 1.45 * M_PI);
    setColour(cr, c);
    cairo_stroke(cr);
    // The arrowhead is placed on the arc's starting point, so this angle and radius must follow
    // those passed to cairo_arc. The stroke has already cleared the path but kept the source
    // colour, which the fill then reuses.
    double ax = cx + std::cos(-0.3 * M_PI) * s * 0.36, ay = cy + std::sin(-0.3 * M_PI) * s * 0.36;
    cairo_move_to(cr, ax + s * 0.22, ay - s * 0.05);
    cairo_line_to(cr, ax - s * 0.05, ay - s * 0.25);
    cairo_line_to(cr, ax - s * 0.08, ay + s * 0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A loudspeaker; on, with two sound waves, off, crossed out.
void speakerIcon(cairo_t* cr, double cx, double cy, double s, Rgb c, bool on) {
    // The speaker is moved left of centre to make room for the waves or the cross. Its body spans
    // -0.48s to -0.08s, the waves reach 0.28s and the cross 0.4s.
    const double x = cx - s * 0.18;
    cairo_move_to(cr, x - s * 0.3, cy - s * 0.14);
    cairo_line_to(cr, x - s * 0.12, cy - s * 0.14);
    cairo_line_to(cr, x + s * 0.1, cy - s * 0.36);
    cairo_line_to(cr, x + s * 0.1, cy + s * 0.36);
    cairo_line_to(cr, x - s * 0.12, cy + s * 0.14);
    cairo_line_to(cr, x - s * 0.3, cy + s * 0.14);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        for (double r : {0.2, 0.36}) {
            // cairo_arc draws a line from the current point to the start of the arc. Without a new
            // sub-path the second wave would be tied to the end of the first.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + s * 0.1, cy, s * r, -0.3 * M_PI, 0.3 * M_PI);
        }
        cairo_stroke(cr);
    } else {
        const double mx = cx + s * 0.26;
        cairo_move_to(cr, mx - s * 0.14, cy - s * 0.14);
        cairo_line_to(cr, mx + s * 0.14, cy + s * 0.14);
        cairo_move_to(cr, mx + s * 0.14, cy - s * 0.14);
        cairo_line_to(cr, mx - s * 0.14, cy + s * 0.14);
        // The cross stays red whatever colour the caller passes; only the speaker body follows c.
        setColour(cr, kUiRed);
        cairo_stroke(cr);
    }
}

// A house: back to the title.
void homeIcon(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.4);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.4);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.3, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.45, cy - s * 0.02);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

// Binds the direction so that triangleIcon fits the Icon signature. It is captured by value
// because the returned function outlives this call.
Icon triangle(int direction) {
    return
        [direction](cairo_t* cr, double cx, double cy, double s, Rgb c) { triangleIcon(cr, cx, cy, s, c, direction); };
}

using Table = PainterTable;

// Registers both twins under their exact picture names. The lambdas copy the label, accent and
// icon, since they run after the arguments are gone; capturing by reference would leave them
// dangling. Assigning through the table's index means a repeated name replaces the earlier
// painter.
void addPill(Table& t, const std::string& normal, const std::string& pressed, const std::string& label, Rgb accent,
             Icon icon = nullptr) {
    t[normal] = [=](cairo_t* cr, double w, double h) { pillButton(cr, w, h, label, accent, false, icon); };
    t[pressed] = [=](cairo_t* cr, double w, double h) { pillButton(cr, w, h, label, accent, true, icon); };
}

// Same scheme as addPill, but the icon has no default because roundButton always calls it.
void addRound(Table& t, const std::string& normal, const std::string& pressed, Rgb accent, Icon icon) {
    t[normal] = [=](cairo_t* cr, double w, double h) { roundButton(cr, w, h, accent, false, icon); };
    t[pressed] = [=](cairo_t* cr, double w, double h) { roundButton(cr, w, h, accent, true, icon); };
}

// "FOUR WALLS" inside four walls, one per game colour.
void title(cairo_t* cr, double w, double h) {
    // These are fixed pixel sizes that do not scale with the picture. The margin has to hold the
    // glow: the top wall's centre line lies at 14 + 6 = 20 and the glow reaches 13.2 either side,
    // which leaves 6.8 to the edge.
    double m = 14, thick = 12, gap = 10;
    double x0 = m, y0 = m, x1 = w - m, y1 = h - m;
    struct Wall {
        double ax, ay, bx, by;
        Rgb c;
    };
    // Centre lines sit half a thickness inside the margin. The ends stop 22 short of each corner
    // and the round caps win back 6, so neighbouring walls never touch.
    const Wall walls[4] = {{x0 + gap + thick, y0 + thick / 2, x1 - gap - thick, y0 + thick / 2, kRed},
                           {x1 - thick / 2, y0 + gap + thick, x1 - thick / 2, y1 - gap - thick, kBlue},
                           {x0 + gap + thick, y1 - thick / 2, x1 - gap - thick, y1 - thick / 2, kGreen},
                           {x0 + thick / 2, y0 + gap + thick, x0 + thick / 2, y1 - gap - thick, kPurple}};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& wl : walls) {
        // A soft glow, then the wall itself with a lighter core.
        cairo_set_line_width(cr, thick * 2.2);
        setColour(cr, wl.c, 0.18);
        cairo_move_to(cr, wl.ax, wl.ay);
        cairo_line_to(cr, wl.bx, wl.by);
        cairo_stroke(cr);
        cairo_set_line_width(cr, thick);
        setColour(cr, wl.c);
        cairo_move_to(cr, wl.ax, wl.ay);
        cairo_line_to(cr, wl.bx, wl.by);
        cairo_stroke(cr);
        cairo_set_line_width(cr, thick * 0.3);
        setColour(cr, mix(wl.c, kWhite, 0.55), 0.8);
        // The upward offset puts the core above the middle of the horizontal walls, like light
        // from above. On the vertical walls it merely slides the core along its own length.
        cairo_move_to(cr, wl.ax, wl.ay - thick * 0.12);
        cairo_line_to(cr, wl.bx, wl.by - thick * 0.12);
        cairo_stroke(cr);
    }
    // The width limit keeps the lettering 30 clear of the inner faces of the side walls.
    outlinedText(cr, "FOUR WALLS", 72, w / 2, h / 2, kWhite, {0.72, 0.78, 0.9}, {0.04, 0.05, 0.09},
                 w - 2 * (m + thick + 30));
    // A small ball caught mid-bounce in the corner.
    shadedBall(cr, x1 - 40, y0 + 36, 10, kRed);
}

void logo(cairo_t* cr, double w, double h) {
    // A tessellated hexagon emblem beside the studio's name.
    double cx = h * 0.5, cy = h / 2, r = h * 0.36;
    const Rgb tiles[6] = {kRed, mix(kRed, kBlue, 0.5), kBlue, mix(kBlue, kGreen, 0.5), kGreen, kPurple};
    // Wedges go clockwise from the top point, 60 degrees each. Every wedge is filled and outlined
    // before the next, so a later fill covers half of the shared line and its own stroke then
    // restores it.
    for (int i = 0; i < 6; ++i) {
        double a0 = i * M_PI / 3 - M_PI / 2, a1 = a0 + M_PI / 3;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * r, cy + std::sin(a0) * r);
        cairo_line_to(cr, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
        cairo_close_path(cr);
        setColour(cr, mix(tiles[i], kWhite, 0.1));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        setColour(cr, kBlack);
        cairo_stroke(cr);
    }
    // The name, letter by letter for even spacing.
    const std::string name = "TESSALY";
    // Set the face and size before measuring: both loops depend on them, and different settings
    // between the two would put the name off centre. The loops take one byte at a time, so the
    // name must stay plain ASCII.
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = h * 0.36;
    cairo_set_font_size(cr, size);
    double spacing = size * 0.18, total = 0;
    for (char ch : name) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, std::string(1, ch).c_str(), &e);
        total += e.x_advance + spacing;
    }
    // Spacing goes between letters only. With h = 100 the size is 36 and the spacing 6.48, so
    // seven letters carry six gaps, 38.88 in all. Nothing scales the name down, so a longer one
    // needs a wider picture.
    total -= spacing;
    double left = h * 0.98, room = w - left - h * 0.1;
    double x = left + (room - total) / 2;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double baseline = cy + size * 0.36;
    for (char ch : name) {
        std::string s(1, ch);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        cairo_move_to(cr, x, baseline);
        setColour(cr, kWhite);
        cairo_show_text(cr, s.c_str());
        x += e.x_advance + spacing;
    }
    cairo_set_line_width(cr, 2);
    setColour(cr, kWhite, 0.35);
    // Worked out again from the left edge because x has moved past the last letter by now. Using
    // the trimmed total makes the rule exactly as wide as the name.
    cairo_move_to(cr, left + (room - total) / 2, baseline + size * 0.22);
    cairo_line_to(cr, left + (room + total) / 2, baseline + size * 0.22);
    cairo_stroke(cr);
}

// A pointing hand, tilted a little: the index finger leads the swipe, the
// other fingers curl into the palm beside it and the thumb folds across.
void hand(cairo_t* cr, double w, double /*h*/) {
    // All coordinates below are in a design 96 units wide. The height is ignored, and the tilted
    // cuff reaches down to about 117 units, so the picture must be at least roughly 1.2 times as
    // tall as it is wide.
    double s = w / 96;
    struct Part {
        double x, y, w, h, r;
    };
    const Part parts[] = {
        {30, 8, 20, 60, 10},                                                // index finger
        {28, 50, 50, 50, 15},                                               // palm
        {46, 50, 34, 15, 7.5},                                              // curled fingers, top to bottom
        {46, 63, 36, 15, 7.5}, {46, 76, 34, 15, 7.5}, {12, 66, 34, 16, 8},  // thumb
    };
    Rgb ink{0.16, 0.18, 0.26};
    // Growing moves every side out and enlarges the radius by the same amount, which keeps the
    // outline even around corners. The index finger {30, 8, 20, 60, 10} grown by 2.5 becomes
    // {27.5, 5.5, 25, 65, 12.5}. The parts overlap on purpose and are filled as one path, so the
    // translucent shadow does not darken where they cross.
    auto shape = [&](double grow) {
        for (const auto& p : parts)
            roundedRect(cr, (p.x - grow) * s, (p.y - grow) * s, (p.w + 2 * grow) * s, (p.h + 2 * grow) * s,
                        (p.r + grow) * s);
    };
    Saved tilt(cr);
    // Turns the hand about (48, 60) instead of the picture's corner; the negative angle leans the
    // fingertip left by about 12.6 degrees. Everything drawn afterwards uses the tilted axes.
    cairo_translate(cr, 48 * s, 60 * s);
    cairo_rotate(cr, -0.22);
    cairo_translate(cr, -48 * s, -60 * s);
    // Shadow, then a dark outline grown around the union, then the white fill on top.
    {
        Saved sv(cr);
        cairo_translate(cr, 2.5 * s, 3.5 * s);
        shape(2.5);
        setColour(cr, kBlack, 0.35);
        cairo_fill(cr);
    }
    shape(2.5);
    setColour(cr, ink);
    cairo_fill(cr);
    shape(0);
    setColour(cr, {0.99, 0.99, 1.0});
    cairo_fill(cr);
    // Creases between the curled fingers and along the thumb.
    cairo_set_line_width(cr, 2.2 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, ink);
    // These heights are the middles of the overlaps between the curled fingers: 63 to 65 gives 64,
    // and 76 to 78 gives 77. Move them along with the parts table.
    for (double y : {64.0, 77.0}) {
        cairo_move_to(cr, 56 * s, y * s);
        cairo_line_to(cr, 78 * s, y * s);
    }
    cairo_move_to(cr, 30 * s, 74 * s);
    cairo_line_to(cr, 42 * s, 74 * s);
    cairo_stroke(cr);
    // Soft shading on the palm side.
    roundedRect(cr, 60 * s, 52 * s, 16 * s, 44 * s, 8 * s);
    setColour(cr, {0.55, 0.6, 0.75}, 0.18);
    cairo_fill(cr);
    // Sleeve cuff.
    roundedRect(cr, 30 * s, 98 * s, 46 * s, 16 * s, 4 * s);
    setColour(cr, ink);
    cairo_fill(cr);
    // Inset by 2.5 on each side, the same width as the outline grown around the hand.
    roundedRect(cr, 32.5 * s, 100.5 * s, 41 * s, 11 * s, 3 * s);
    setColour(cr, kUiBlue);
    cairo_fill(cr);
    // A touch ripple at the fingertip.
    cairo_set_line_width(cr, 2.2 * s);
    // Centred on the index finger's axis at x = 40. With y pointing down, 1.1 pi to 1.9 pi is the
    // upper part of the circle, so the ripple arches over the tip.
    cairo_arc(cr, 40 * s, 12 * s, 14 * s, M_PI * 1.1, M_PI * 1.9);
    setColour(cr, kWhite, 0.75);
    cairo_stroke(cr);
}

// Corner brackets with a faint glow: frames a ball or a paddle button.
void marker(cairo_t* cr, double w, double h) {
    double m = 3, len = w * 0.28, r = w * 0.12;
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
    setColour(cr, kUiGold, 0.12);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The wide translucent pass finishes all four corners before the narrow bright one starts, so
    // no glow falls over a finished bracket.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass == 0 ? w * 0.09 : w * 0.045);
        setColour(cr, pass == 0 ? kUiGold : Rgb{1, 0.97, 0.85}, pass == 0 ? 0.35 : 1);
        for (int corner = 0; corner < 4; ++corner) {
            // The low bit of the index means right and the high bit bottom; sx and sy point from
            // that corner into the picture.
            double sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
            double x = corner % 2 ? w - m - 1 : m + 1, y = corner / 2 ? h - m - 1 : m + 1;
            cairo_move_to(cr, x, y + sy * len);
            // Both control points lie on the corner, which gives a tight bend that never quite
            // reaches it. With w = 100 the arms are 28 long and the middle of the curve passes 3.5
            // inside the corner on each axis.
            cairo_curve_to(cr, x, y, x, y, x + sx * len, y);
            cairo_stroke(cr);
        }
    }
}

// The unlock screen's price tags. A padlock on a dark disc, pinned to a
// locked skin's corner; the disc keeps it readable over any ball.
void lockBadge(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5;
    circlePath(cr, cx, cy, r);
    setColour(cr, {0.06, 0.06, 0.1}, 0.92);
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.12);
    // A ring of width 0.12r centred at 0.94r ends exactly at r, flush with the edge of the disc.
    circlePath(cr, cx, cy, r * 0.94);
    setColour(cr, kUiGold, 0.8);
    cairo_stroke(cr);
    // Shackle, then the body over its feet, then the keyhole.
    cairo_set_line_width(cr, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The upper half circle ends on the right, so the next line_to continues into the right leg;
    // the left leg needs its own move_to. Both legs run 0.1r below the top of the body, which is
    // drawn later and hides their ends.
    cairo_arc(cr, cx, cy - r * 0.12, r * 0.3, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r * 0.3, cy + r * 0.05);
    cairo_move_to(cr, cx - r * 0.3, cy - r * 0.12);
    cairo_line_to(cr, cx - r * 0.3, cy + r * 0.05);
    setColour(cr, {0.88, 0.9, 0.95});
    cairo_stroke(cr);
    roundedRect(cr, cx - r * 0.46, cy - r * 0.05, r * 0.92, r * 0.66, r * 0.12);
    setColour(cr, kUiGold);
    cairo_fill(cr);
    circlePath(cr, cx, cy + r * 0.2, r * 0.1);
    setColour(cr, {0.1, 0.08, 0.02});
    cairo_fill(cr);
}

// The two currencies beside a price: a plain white ball for bounces, a red
// one struck by a white bolt for extreme bounces (the EXTREME button's red),
// so they differ in shape as well as colour.
void currencyBall(cairo_t* cr, double w, double h, bool extreme) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    // A dark rim 0.8 wide separates the pale ball from a light background and still stays 0.2
    // inside the picture.
    circlePath(cr, cx, cy, r + 0.8);
    setColour(cr, kBlack, 0.8);
    cairo_fill(cr);
    shadedBall(cr, cx, cy, r, extreme ? Rgb{0.92, 0.16, 0.14} : Rgb{0.95, 0.95, 0.97});
    if (!extreme) return;
    cairo_move_to(cr, cx + r * 0.18, cy - r * 0.78);
    cairo_line_to(cr, cx - r * 0.38, cy + r * 0.1);
    cairo_line_to(cr, cx - r * 0.02, cy + r * 0.1);
    cairo_line_to(cr, cx - r * 0.2, cy + r * 0.78);
    cairo_line_to(cr, cx + r * 0.4, cy - r * 0.14);
    cairo_line_to(cr, cx + r * 0.04, cy - r * 0.14);
    cairo_close_path(cr);
    setColour(cr, kWhite);
    cairo_fill(cr);
}

}  // namespace

void addMenuPainters(PainterTable& t) {
    addPill(t, "Play_Default", "Play_Selected", "PLAY", kUiGreen, triangle(1));
    addPill(t, "ExtremeMode_Default", "ExtremeMode_Selected", "EXTREME", kUiRed);
    addPill(t, "Classic_Default", "Classic_Selected", "CLASSIC", kUiBlue);
    addPill(t, "Unlockables_Default", "Unlockables_Selected", "UNLOCKABLES", kUiPurple);
    addPill(t, "Restart_Default", "Restart_Selected", "RESTART", kUiGreen, restartIcon);
    addPill(t, "Watch_Default", "Watch_Selected", "WATCH BEST", kUiBlue, triangle(1));
    addPill(t, "RestartNormal", "RestartSelected", "BACKGROUND", kUiBlue, paletteIcon);
    addPill(t, "Back_Default", "Back_Selected", "BACK", kUiRed, chevronIcon);
    addPill(t, "ParticlesButton_Default", "ParticlesButton_Selected", "AD PRIVACY", kUiPurple, shieldIcon);
    // The colour assist's switch, one pair of pictures per state.
    auto assistIcon = [](bool on) {
        // Adapts colourAssistIcon to the Icon signature, dropping the colour it does not use. The
        // flag is copied because the outer call has returned by the time the icon is drawn.
        return [on](cairo_t* cr, double cx, double cy, double s, Rgb) { colourAssistIcon(cr, cx, cy, s, on); };
    };
    addRound(t, "ColourAssistOff_Default", "ColourAssistOff_Selected", kUiGrey, assistIcon(false));
    addRound(t, "ColourAssistOn_Default", "ColourAssistOn_Selected", kUiGold, assistIcon(true));
    addPill(t, "LessPaddleShrinking_Default", "LessPaddleShrinking_Selected", "LONGER PADDLE", kUiGold, plusIcon);
    addPill(t, "LessBallColourChanges_Default", "LessBallColourChanges_Selected", "FEWER COLOUR CHANGES", kUiGold,
            plusIcon);
    addPill(t, "LessWallShrinking_Default", "LessWallShrinking_Selected", "SLOWER WALL SHRINK", kUiGold, plusIcon);
    addPill(t, "LessPowerDowns_Default", "LessPowerDowns_Selected", "FEWER POWER-DOWNS", kUiGold, plusIcon);
    addPill(t, "ButtonYes", "ButtonYes_Selected", "YES", kUiGreen);
    addPill(t, "ButtonNo", "ButtonNo_Selected", "NO", kUiRed);
    addPill(t, "ButtonPrivacy", "ButtonPrivacy_Selected", "PRIVACY", kUiBlue);

    addPill(t, "ButtonOK", "ButtonOK_Selected", "OK", kUiGreen);
    addPill(t, "ButtonRestartGame", "ButtonRestartGame_Selected", "RESTART", kUiGreen);
    addPill(t, "ButtonTitle", "ButtonTitle_Selected", "TITLE", kUiRed, homeIcon);
    // The .png ending is part of these two keys, as it is in the classic painters' table.
    addRound(t, "BackClassic_Default.png", "BackClassic_Selected.png", kUiRed, chevronIcon);
    auto speaker = [](bool on) {
        return [on](cairo_t* cr, double cx, double cy, double s, Rgb c) { speakerIcon(cr, cx, cy, s, c, on); };
    };
    // The icon is white in both states apart from the red cross, so the plate's accent also tells
    // them apart: green for on, grey for off.
    addRound(t, "SoundOn_Default", "SoundOn_Selected", kUiGreen, speaker(true));
    addRound(t, "SoundOff_Default", "SoundOff_Selected", kUiGrey, speaker(false));

    addRound(t, "Pause_Default", "Pause_Selected", kUiGrey, pauseIcon);
    addRound(t, "ButtonLeftArrow", "ButtonLeftArrow_Selected", kUiGrey, triangle(-1));
    addRound(t, "ButtonRightArrow", "ButtonRightArrow_Selected", kUiGrey, triangle(1));
    addRound(t, "PlayArrow_Default", "PlayArrow_Selected", kUiGreen, triangle(1));

    t["Title"] = title;
    t["tessaly_logo"] = logo;
    t["Hand"] = hand;
    t["BallSelect"] = marker;
    t["PriceLock"] = lockBadge;
    // The lambdas fix the extra flag so that one function serves both currencies; the painters
    // above already have the table's signature and are stored directly.
    t["PriceBounces"] = [](cairo_t* cr, double w, double h) { currencyBall(cr, w, h, false); };
    t["PriceExtremeBounces"] = [](cairo_t* cr, double w, double h) { currencyBall(cr, w, h, true); };
}

}  // namespace fw::gen
