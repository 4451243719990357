#pragma once
// What a player can reach and read on the frame the director shows: every
// tappable area with its size, and every text with its contrast against what
// is drawn behind it, measured on the frame itself. The numbers follow
// Android's accessibility guidance and WCAG 2.2: targets at least 48 x 48 dp
// and 8 dp apart, text at least 4.5:1 (3:1 from 18 pt, or 14 pt bold), with
// dp = px * 160 / dpi and pt = px * 72 / dpi.
#include <functional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Node.h"
#include "platform/Types.h"

namespace eng::access {

constexpr float MinTargetDp = 48.0f;
constexpr float MinTargetGapDp = 8.0f;
constexpr double MinTextContrast = 4.5;
constexpr double MinLargeTextContrast = 3.0;

// An axis-aligned box in frame pixels (top-left origin, y down).
struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct Target {
    std::string name;      // the picture the button shows
    PixelBox area;         // what a tap hits
    PixelBox picture;      // what the player sees
    bool clipped = false;  // partly outside the frame (a scrolled row's edge)
    float widthDp = 0, heightDp = 0;
    float gapDp = 0;  // to the nearest other target (negative: they overlap); large when alone
};

struct Text {
    std::string text;
    PixelBox box;
    float fontPixels = 0;
    bool bold = false;
    bool large = false;   // 18 pt, or 14 pt bold
    double contrast = 0;  // the glyphs against what is behind them (low end)
    double required() const { return large ? MinLargeTextContrast : MinTextContrast; }
};

// WCAG relative luminance of an sRGB colour, and the contrast of two.
double RelativeLuminance(uint8_t r, uint8_t g, uint8_t b);
double ContrastRatio(double luminanceA, double luminanceB);

float PixelsToDp(float pixels, int dpi);
float PixelsToPt(float pixels, int dpi);

// The buttons that take taps now: visible, enabled, not transparent, under an
// enabled running menu, in the tree of `root`. Sizes and gaps in dp.
std::vector<Target> CollectTargets(Node* root, const Affine& glToPixels, Size frame, int dpi);

// Every shown label in the tree of `root` with its contrast. `render` draws the
// current state of the tree and returns the frame; it is called four times
// (as is, without the glyphs, with them flat white and flat black).
std::vector<Text> MeasureTexts(Node* root, const Affine& glToPixels, int dpi, const std::function<Image()>& render);

}  // namespace eng::access
