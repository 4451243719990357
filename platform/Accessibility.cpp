/*
 * Measures two things on a node tree in frame pixels: the tap areas of menu buttons, and the
 * contrast of label text. Both searches go through walk, which skips hidden branches, and both
 * place nodes with boxOf and clippedTo. Contrast is read from pixels rather than declared colours:
 * the caller's render function runs four times with the labels' fill switched, and the images are
 * compared point by point. The fills are changed on the live labels, so the tree has to stay alive
 * and otherwise unchanged until MeasureTexts returns.
 */
#include "platform/Accessibility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Label.h"
#include "platform/Menu.h"

namespace eng::access {

// Each channel is scaled to 0..1 and its sRGB curve undone before weighting. The weights add up to
// 1, so black gives 0 and white gives 1.
double RelativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Sorting the two makes the argument order irrelevant, and the 0.05 keeps the divisor above zero.
// White on black gives 1.05 / 0.05 = 21; equal luminances give 1.
double ContrastRatio(double a, double b) {
    const double hi = std::max(a, b), lo = std::min(a, b);
    return (hi + 0.05) / (lo + 0.05);
}

// At 320 dpi, 96 pixels are 48 dp. With a dpi of zero or less the pixel count is returned
// unchanged.
float PixelsToDp(float pixels, int dpi) { return dpi > 0 ? pixels * 160.0f / static_cast<float>(dpi) : pixels; }
float PixelsToPt(float pixels, int dpi) { return dpi > 0 ? pixels * 72.0f / static_cast<float>(dpi) : pixels; }

namespace {

// The box in frame pixels of a node-space rectangle.
PixelBox boxOf(const Node& node, const Rect& local, const Affine& glToPixels) {
    const Affine toPixels = glToPixels * node.nodeToWorldTransform();
    const float xs[2] = {local.origin.x, local.origin.x + local.size.width};
    const float ys[2] = {local.origin.y, local.origin.y + local.size.height};
    // Starts inside out, so the first corner sets all four edges.
    PixelBox box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four corners are mapped because a rotation or a flipped y axis can make any of them the
    // lowest or highest.
    for (float x : xs)
        for (float y : ys) {
            const Vec2 p = toPixels.apply(Vec2(x, y));
            box.x0 = std::min(box.x0, p.x);
            box.y0 = std::min(box.y0, p.y);
            box.x1 = std::max(box.x1, p.x);
            box.y1 = std::max(box.y1, p.y);
        }
    return box;
}

// A box wholly outside the frame comes back inverted, which empty() reports: 810..900 in a frame
// 800 wide becomes 810..800.
PixelBox clippedTo(PixelBox b, Size frame) {
    b.x0 = std::max(b.x0, 0.0f);
    b.y0 = std::max(b.y0, 0.0f);
    b.x1 = std::min(b.x1, frame.width);
    b.y1 = std::min(b.y1, frame.height);
    return b;
}

void walk(Node* node, const std::function<void(Node*)>& visit) {
    // Returning here drops the whole branch, so a visible child of a hidden parent is not visited.
    if (node == nullptr || !node->isVisible()) return;
    visit(node);
    for (const Ref<Node>& child : node->getChildren()) walk(child.get(), visit);
}

std::string pictureName(const MenuItemImage& item) {
    const Sprite* picture = item.getNormalImage();
    const Texture* t = picture != nullptr ? picture->getTexture() : nullptr;
    return t != nullptr ? t->name() : std::string("(button)");
}

}  // namespace

std::vector<Target> CollectTargets(Node* root, const Affine& glToPixels, Size frame, int dpi) {
    std::vector<Target> targets;
    walk(root, [&](Node* node) {
        auto* menu = dynamic_cast<Menu*>(node);
        if (menu == nullptr || !menu->isEnabled() || !menu->isRunning()) return;
        for (const Ref<Node>& child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItemImage*>(child.get());
            if (item == nullptr || !item->isVisible() || !item->isEnabled() || item->getDisplayedOpacity() == 0)
                continue;
            const Size s = item->getContentSize();
            Target t;
            t.name = pictureName(*item);
            // The tap area and the picture are mapped separately, since touchRect need not match
            // the content size.
            const PixelBox area = boxOf(*item, item->touchRect(), glToPixels);
            const PixelBox picture = boxOf(*item, Rect{Vec2(0, 0), s}, glToPixels);
            t.area = clippedTo(area, frame);
            t.picture = clippedTo(picture, frame);
            // Decided by the picture, not the tap area: a button whose touch margin still reaches
            // into the frame is dropped once its picture has left it.
            if (t.picture.empty()) continue;  // scrolled out of sight
            // The sizes below are those of the part inside the frame, so this flag tells a button
            // cut by the edge from one that is really small.
            t.clipped = t.area.x0 != area.x0 || t.area.y0 != area.y0 || t.area.x1 != area.x1 || t.area.y1 != area.y1;
            t.widthDp = PixelsToDp(t.area.width(), dpi);
            t.heightDp = PixelsToDp(t.area.height(), dpi);
            targets.push_back(t);
        }
    });
    for (Target& a : targets) {
        // The frame's longer side is the starting value, and what a lone target keeps.
        a.gapDp = PixelsToDp(std::max(frame.width, frame.height), dpi);
        for (const Target& b : targets) {
            if (&a == &b) continue;
            // Each axis gives the space between the boxes, negative where they overlap. The larger
            // one is the gap: 10 pixels apart in x and overlapping by 40 in y gives 10. It is
            // below zero only when both axes overlap.
            const float gx = std::max(a.area.x0 - b.area.x1, b.area.x0 - a.area.x1);
            const float gy = std::max(a.area.y0 - b.area.y1, b.area.y0 - a.area.y1);
            a.gapDp = std::min(a.gapDp, PixelsToDp(std::max(gx, gy), dpi));
        }
    }
    return targets;
}

namespace {

struct Pixel {
    uint8_t r, g, b;
};

// Rows are packed with four bytes per pixel. There is no bounds check, so the caller keeps x and y
// inside the image.
Pixel at(const Image& im, int x, int y) {
    const uint8_t* p = im.rgba.data() + (static_cast<size_t>(y) * im.width + x) * 4;
    return {p[0], p[1], p[2]};
}

// The low end of the contrasts over the glyphs' pixels: one pixel in twenty
// may be lower (a stray rim), a patch behind part of the text may not.
double lowContrast(std::vector<double>& values) {
    // A text with no measurable glyph pixel gets 0, which is below either required contrast.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With 200 values this is index 10, the eleventh lowest; with fewer than 20 it is the minimum.
    return values[values.size() / 20];
}

}  // namespace

std::vector<Text> MeasureTexts(Node* root, const Affine& glToPixels, int dpi, const std::function<Image()>& render) {
    std::vector<Label*> labels;
    walk(root, [&](Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        if (label == nullptr || label->getString().empty() || label->getDisplayedOpacity() == 0) return;
        const Size s = label->getContentSize();
        if (s.width <= 0 || s.height <= 0) return;
        labels.push_back(label);
    });
    std::vector<Text> texts;
    if (labels.empty()) return texts;

    auto renderWith = [&](Label::Fill fill) {
        for (Label* l : labels) l->setFill(fill);
        Image im = render();
        // Restored after each render, so the labels end up Normal whichever fill was drawn.
        for (Label* l : labels) l->setFill(Label::Fill::Normal);
        return im;
    };
    const Image shown = renderWith(Label::Fill::Normal);
    const Image behind = renderWith(Label::Fill::Hidden);
    const Image white = renderWith(Label::Fill::White);
    const Image black = renderWith(Label::Fill::Black);
    const Size frame(static_cast<float>(shown.width), static_cast<float>(shown.height));

    for (Label* label : labels) {
        Text t;
        t.text = label->getString();
        const Size s = label->getContentSize();
        t.box = clippedTo(boxOf(*label, Rect{Vec2(0, 0), s}, glToPixels), frame);
        if (t.box.empty()) continue;
        const Affine toPixels = glToPixels * label->nodeToWorldTransform();
        // The length of a mapped unit step gives the label's scale on screen; subtracting the
        // mapped origin removes its position, and rotation leaves the length alone.
        const Vec2 a = toPixels.apply(Vec2(0, 0)), b = toPixels.apply(Vec2(0, 1));
        const float pixelsPerPoint = std::hypot(b.x - a.x, b.y - a.y);
        t.fontPixels = label->getFontSize() * pixelsPerPoint;
        t.bold = label->isBold();
        const float pt = PixelsToPt(t.fontPixels, dpi);
        t.large = pt >= 18.0f || (t.bold && pt >= 14.0f);

        std::vector<double> contrasts;
        // Rounded outwards so that partly covered edge pixels are included.
        const int x0 = static_cast<int>(t.box.x0), x1 = static_cast<int>(std::ceil(t.box.x1));
        const int y0 = static_cast<int>(t.box.y0), y1 = static_cast<int>(std::ceil(t.box.y1));
        for (int y = std::max(0, y0); y < std::min(shown.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shown.width, x1); ++x) {
                const Pixel w = at(white, x, y), k = at(black, x, y);
                // Where no glyph is drawn the white and black renders agree and this is 0; a fully
                // covered opaque pixel gives 255. The limit of 160 leaves out the blended rims,
                // whose colour is partly background.
                const int coverage = (int(w.r) - int(k.r) + int(w.g) - int(k.g) + int(w.b) - int(k.b)) / 3;
                if (coverage < 160) continue;  // not inside a glyph
                const Pixel f = at(shown, x, y), bg = at(behind, x, y);
                contrasts.push_back(
                    ContrastRatio(RelativeLuminance(f.r, f.g, f.b), RelativeLuminance(bg.r, bg.g, bg.b)));
            }
        t.contrast = lowContrast(contrasts);
        texts.push_back(t);
    }
    return texts;
}

}  // namespace eng::access
