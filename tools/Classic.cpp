// Classic mode pictures, in the main game's language with a retro, arcade
// voice: chunky outlined type on dark plates, the four walls as neon rails. The
// mode draws at a content scale of 2, so sizes here are twice their points.
#include <cmath>

#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

void oldBall(cairo_t* cr, double w, double h) {
    double r = std::min(w, h) / 2 - 0.4;
    shadedBall(cr, w / 2, h / 2, r, {0.97, 0.95, 0.88});
    cairo_set_line_width(cr, r * 0.1);
    circlePath(cr, w / 2, h / 2, r * 0.95);
    setColour(cr, {0.25, 0.22, 0.2}, 0.6);
    cairo_stroke(cr);
}

void oldBar(cairo_t* cr, double w, double h) {
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    auto g = linear(0, 0, 0, h);
    addStop(g.get(), 0, {1, 0.95, 0.7});
    addStop(g.get(), 1, {0.95, 0.65, 0.15});
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, {0.45, 0.25, 0.05});
    cairo_stroke(cr);
    roundedRect(cr, h * 0.4, h * 0.22, w - h * 0.8, h * 0.22, h * 0.1);
    setColour(cr, kWhite, 0.55);
    cairo_fill(cr);
}

// A steel strip with teeth on both edges: the same picture serves the top and
// the bottom row. The game stretches it twice as tall, so it is drawn squat.
void spikes(cairo_t* cr, double w, double h) {
    double mid = h / 2, strip = h * 0.14;
    const int teeth = 20;
    double tw = w / teeth;
    for (int side : {-1, 1}) {
        for (int i = 0; i < teeth; ++i) {
            double x = i * tw, tip = mid + side * (h / 2 - 0.6);
            auto tooth = [&] {
                cairo_move_to(cr, x + tw * 0.04, mid);
                cairo_line_to(cr, x + tw / 2, tip);
                cairo_line_to(cr, x + tw * 0.96, mid);
                cairo_close_path(cr);
            };
            // Lit steel on the left face, shaded on the right.
            tooth();
            setColour(cr, {0.86, 0.88, 0.92});
            cairo_fill(cr);
            Saved s(cr);
            tooth();
            cairo_clip(cr);
            cairo_rectangle(cr, x + tw / 2, 0, tw / 2, h);
            setColour(cr, {0.5, 0.52, 0.58});
            cairo_fill(cr);
            // Blood-red points warn from afar.
            double from = side < 0 ? 0 : mid + (h / 2) * 0.45, to = side < 0 ? mid - (h / 2) * 0.45 : h;
            cairo_rectangle(cr, x, from, tw, to - from);
            setColour(cr, {0.95, 0.15, 0.15}, 0.9);
            cairo_fill(cr);
            tooth();
            cairo_set_line_width(cr, 1);
            setColour(cr, {0.15, 0.15, 0.18});
            cairo_stroke(cr);
        }
    }
    cairo_rectangle(cr, 0, mid - strip, w, 2 * strip);
    setColour(cr, {0.3, 0.31, 0.35});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, mid - strip, w, strip * 0.6);
    setColour(cr, {0.6, 0.62, 0.68});
    cairo_fill(cr);
}

// A panel in the main game's button style: the dark plate with a rim in the
// panel's accent colour. Classic mode flashes bright colours behind it, so the
// plate is nearly opaque and its type is outlined.
void panel(cairo_t* cr, double w, double h, Rgb accent) {
    const double m = 6;
    plate(cr, m, m, w - 2 * m, h - 2 * m - h * 0.05, 26, accent, false);
}

// The four game colours as short neon rails, the walls of the main game.
void wallRails(cairo_t* cr, double x0, double x1, double y, double thick) {
    const Rgb rails[4] = {kRed, kBlue, kGreen, kPurple};
    const double step = (x1 - x0) / 4;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        const double a = x0 + i * step + thick, b = x0 + (i + 1) * step - thick;
        cairo_set_line_width(cr, thick * 2.2);
        setColour(cr, rails[i], 0.25);
        cairo_move_to(cr, a, y);
        cairo_line_to(cr, b, y);
        cairo_stroke(cr);
        cairo_set_line_width(cr, thick);
        setColour(cr, rails[i]);
        cairo_move_to(cr, a, y);
        cairo_line_to(cr, b, y);
        cairo_stroke(cr);
        cairo_set_line_width(cr, thick * 0.3);
        setColour(cr, mix(rails[i], kWhite, 0.55), 0.85);
        cairo_move_to(cr, a, y - thick * 0.12);
        cairo_line_to(cr, b, y - thick * 0.12);
        cairo_stroke(cr);
    }
}

void gameOver(cairo_t* cr, double w, double h) {
    panel(cr, w, h, kUiRed);
    outlinedText(cr, "GAME OVER", 84, w / 2, h * 0.38, {1.0, 0.78, 0.74}, kUiRed, {0.22, 0.02, 0.04}, w - 80);
    centredText(cr, "DOUBLE TAP TO PLAY AGAIN", Font::Sans, true, 26, w / 2, h * 0.72, {0.9, 0.92, 0.97}, 1, w - 90);
}

void classicTitle(cairo_t* cr, double w, double h) {
    panel(cr, w, h, kUiGold);
    centredText(cr, "FOUR WALLS", Font::Sans, true, 34, w / 2, h * 0.2, {0.88, 0.9, 0.96}, 1, w - 120);
    outlinedText(cr, "CLASSIC", 110, w / 2, h * 0.52, {1.0, 0.95, 0.62}, {0.98, 0.62, 0.1}, {0.26, 0.14, 0.02}, w - 90);
    wallRails(cr, 60, w - 60, h * 0.8, 9);
}

// One line of the instructions: a small picture of what it says, then the
// text, left-aligned after it.
void howLine(cairo_t* cr, int line, double y, double x, const char* text, Rgb c) {
    const double s = 22;  // icon half-size
    const double ix = x + s;
    switch (line) {
        case 0:  // a tap: a fingertip ring
            cairo_set_line_width(cr, 4);
            circlePath(cr, ix, y, s * 0.75);
            setColour(cr, kWhite, 0.9);
            cairo_stroke(cr);
            circlePath(cr, ix, y, s * 0.3);
            cairo_fill(cr);
            break;
        case 1: {  // the bar with the ball above it
            roundedRect(cr, ix - s, y + s * 0.25, 2 * s, s * 0.45, s * 0.22);
            setColour(cr, {0.98, 0.75, 0.25});
            cairo_fill(cr);
            shadedBall(cr, ix, y - s * 0.4, s * 0.4, {0.97, 0.95, 0.88});
            break;
        }
        case 2: {  // the side walls
            const Rgb sides[2] = {kBlue, kGreen};
            for (int i = 0; i < 2; ++i) {
                roundedRect(cr, ix - s + i * (2 * s - 7), y - s, 7, 2 * s, 3.5);
                setColour(cr, sides[i]);
                cairo_fill(cr);
            }
            shadedBall(cr, ix, y, s * 0.4, {0.97, 0.95, 0.88});
            break;
        }
        default:  // spikes
            for (int i = 0; i < 3; ++i) {
                const double bx = ix - s + i * (2 * s / 3);
                cairo_move_to(cr, bx, y + s * 0.7);
                cairo_line_to(cr, bx + s / 3, y - s * 0.7);
                cairo_line_to(cr, bx + 2 * s / 3, y + s * 0.7);
                cairo_close_path(cr);
            }
            setColour(cr, {0.86, 0.88, 0.92});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            setColour(cr, kUiRed);
            cairo_stroke(cr);
            break;
    }
    leftText(cr, text, Font::Sans, true, 30, x + 2 * s + 22, y, c, 0);
}

void howTo(cairo_t* cr, double w, double h) {
    panel(cr, w, h, kUiBlue);
    struct Line {
        const char* text;
        Rgb c;
    };
    const Line lines[4] = {{"TAP TO PLACE A BAR", kWhite},
                           {"BOUNCE THE BALL OFF IT", kWhite},
                           {"HIT THE SIDES TO SCORE", kUiGold},
                           // Lighter than the UI red: that one reads at only 4:1 on the panel.
                           {"AVOID THE SPIKES!", {1.0, 0.47, 0.47}}};
    const double top = 52, step = (h * 0.95 - 2 * top) / 3;
    for (int i = 0; i < 4; ++i) howLine(cr, i, top + i * step, 48, lines[i].text, lines[i].c);
}

void leaderboard(cairo_t* cr, double w, double h) {
    roundedRect(cr, 3, 3, w - 6, h - 6, 18);
    setColour(cr, {0.12, 0.12, 0.16});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kUiGold);
    cairo_stroke(cr);
    // A three-step podium.
    const double steps[3][2] = {{0.22, 0.5}, {0.4, 0.3}, {0.58, 0.62}};
    for (const auto& s : steps) {
        cairo_rectangle(cr, w * s[0], h * s[1], w * 0.18, h * (0.82 - s[1]));
        setColour(cr, kUiGold);
        cairo_fill(cr);
    }
}

}  // namespace

void addClassicPainters(PainterTable& t) {
    t["ballOld@2x.png"] = oldBall;
    t["barOld@2x.png"] = oldBar;
    t["realspikes1.png"] = spikes;
    t["gameover.png"] = gameOver;
    t["tittle.png"] = classicTitle;
    t["how.png"] = howTo;
    t["Button_Leaderboard.png"] = leaderboard;
}

}  // namespace fw::gen
