#pragma once
// Drawing helpers shared by every picture: colours, paths, the shaded-sphere
// look of the balls, glows and centred text.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/Cairo.h"

namespace fw::gen {

struct Rgb {
    double r, g, b;
};

// The four game colours, exactly as the game compares them.
inline constexpr Rgb kRed{1, 0, 0};
inline constexpr Rgb kBlue{0, 0, 1};
inline constexpr Rgb kGreen{0, 1, 0};
inline constexpr Rgb kPurple{0.5, 0, 0.5};
inline constexpr Rgb kWhite{1, 1, 1};
inline constexpr Rgb kBlack{0, 0, 0};

// Interface accents: brighter cousins of the game colours for buttons, which do
// not stand for a game colour themselves.
inline constexpr Rgb kUiGreen{0.18, 0.85, 0.38};
inline constexpr Rgb kUiRed{1.0, 0.3, 0.32};
inline constexpr Rgb kUiBlue{0.28, 0.55, 1.0};
inline constexpr Rgb kUiPurple{0.72, 0.36, 0.95};
inline constexpr Rgb kUiGold{1.0, 0.78, 0.2};
inline constexpr Rgb kUiGrey{0.78, 0.8, 0.86};

Rgb mix(Rgb a, Rgb b, double t);
Rgb gameColour(const std::string& word);  // "Red", "Blue", "Green", "Purple"

void setColour(cairo_t* cr, Rgb c, double alpha = 1);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1);
void circlePath(cairo_t* cr, double cx, double cy, double r);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0);

// Light falls from the upper left: a darker rim, a soft highlight and a thin
// rim light that keeps dark balls visible on the black field. Call after the
// ball's own picture is painted inside the circle.
void sphereShading(cairo_t* cr, double cx, double cy, double r, double strength = 1);
// A flat ball of one colour with the shading on top.
void shadedBall(cairo_t* cr, double cx, double cy, double r, Rgb base);
// Clips to the ball's circle for the rest of the scope of a Saved.
void clipCircle(cairo_t* cr, double cx, double cy, double r);

// A radial glow fading from `alpha` at `inner` to nothing at `outer`.
void glow(cairo_t* cr, double cx, double cy, double inner, double outer, Rgb c, double alpha);

// The body of every button and panel: a dark, softly lit plate with a rim in
// its accent colour; `pressed` sinks it and lights it in the accent.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb accent, bool pressed);

enum class Font { Sans, Mono };
// Text centred on (cx, cy) by its ink extents, shrunk to fit `maxWidth` if given.
void centredText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double cx, double cy, Rgb c,
                 double alpha = 1, double maxWidth = 0);
// Text starting at x, centred on cy by its ink extents; shrunk to `maxWidth` if given.
void leftText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double x, double cy, Rgb c,
              double maxWidth = 0);
// Same with a soft dark shadow below, for text over bright shapes.
void shadowedText(cairo_t* cr, const std::string& text, Font font, bool bold, double size, double cx, double cy, Rgb c,
                  double maxWidth = 0);

// Bold display type for titles: a fill shaded from `top` to `bottom`, a thick
// outline and a drop shadow, so it reads over any colour behind it.
void outlinedText(cairo_t* cr, const std::string& text, double size, double cx, double cy, Rgb top, Rgb bottom,
                  Rgb outline, double maxWidth = 0);

// Small deterministic generator for scattered details (stars, spots).
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t m_state;
};

}  // namespace fw::gen
