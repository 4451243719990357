// Classic mode pictures, in the same style with a retro, monospaced voice. The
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

void framedPanel(cairo_t* cr, double w, double h, Rgb accent) {
    roundedRect(cr, 4, 4, w - 8, h - 8, 24);
    setColour(cr, {0.05, 0.05, 0.08}, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColour(cr, accent);
    cairo_stroke(cr);
}

void gameOver(cairo_t* cr, double w, double h) {
    framedPanel(cr, w, h, kUiRed);
    shadowedText(cr, "GAME OVER", Font::Mono, true, 86, w / 2, h * 0.4, kUiRed, w - 60);
    centredText(cr, "DOUBLE TAP TO PLAY AGAIN", Font::Mono, true, 28, w / 2, h * 0.76, kWhite, 1, w - 60);
}

void classicTitle(cairo_t* cr, double w, double h) {
    // The four walls again, as two coloured side lines around the name.
    centredText(cr, "FOUR WALLS", Font::Sans, true, 44, w / 2, h * 0.24, kWhite, 0.85, w - 80);
    shadowedText(cr, "CLASSIC", Font::Mono, true, 104, w / 2, h * 0.6, kUiGold, w - 100);
    const Rgb bars[4] = {kRed, kBlue, kGreen, kPurple};
    for (int i = 0; i < 4; ++i) {
        roundedRect(cr, 40 + i * (w - 80) / 4 + 6, h * 0.86, (w - 80) / 4 - 12, 10, 5);
        setColour(cr, mix(bars[i], kWhite, 0.1));
        cairo_fill(cr);
    }
}

void howTo(cairo_t* cr, double w, double h) {
    framedPanel(cr, w, h, kUiBlue);
    struct Line {
        const char* text;
        Rgb c;
    };
    const Line lines[4] = {{"TAP TO PLACE A BAR", kWhite},
                           {"BOUNCE THE BALL OFF IT", kWhite},
                           {"HIT THE SIDES TO SCORE", kUiGold},
                           {"AVOID THE SPIKES!", kUiRed}};
    for (int i = 0; i < 4; ++i)
        centredText(cr, lines[i].text, Font::Mono, true, 34, w / 2, 58 + i * 68, lines[i].c, 1, w - 60);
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
