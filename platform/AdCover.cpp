/*
 * Builds the picture of a simulated ad from ordinary nodes: one draw node with the backdrop, card
 * and close box, then a label for each text. Sizes follow the visible area, with lower limits for
 * small windows. The draw node is moved to the origin and its shapes are relative to it, while
 * each label adds the origin to its own position.
 */
#include "platform/AdCover.h"

#include <algorithm>

#include "platform/DrawNode.h"
#include "platform/Label.h"

namespace eng {

namespace {

const char* const CoverFont = "fonts/arial.ttf";

Color4F rgb(int r, int g, int b) { return Color4F{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// An outline as four solid bars.
void frame(DrawNode& d, Vec2 a, Vec2 b, float width, Color4F c) {
    // The bars lie inside the rectangle and overlap at the corners. This needs a as the lower-left
    // corner and b as the upper-right.
    d.drawSolidRect(a, {b.x, a.y + width}, c);
    d.drawSolidRect({a.x, b.y - width}, b, c);
    d.drawSolidRect(a, {a.x + width, b.y}, c);
    d.drawSolidRect({b.x - width, a.y}, b, c);
}

}  // namespace

Ref<AdCover> AdCover::create(const AdConfig& config, Vec2 origin, Size visible) {
    auto cover = make<AdCover>();
    cover->m_origin = origin;
    cover->m_size = visible;
    const float W = visible.width, H = visible.height;
    const float line = std::max(1.0f, W / 320);

    auto shapes = DrawNode::create();
    shapes->setPosition(origin);
    shapes->drawSolidRect({0, 0}, {W, H}, rgb(16, 18, 26));
    const Vec2 cardLow{W / 12, H / 4}, cardHigh{W - W / 12, H * 3 / 4};
    shapes->drawSolidRect(cardLow, cardHigh, rgb(44, 50, 72));
    frame(*shapes, cardLow, cardHigh, line, rgb(120, 130, 170));
    // The close box in the top-right corner.
    const float box = std::max(16.0f, W / 12), margin = box / 3;
    const Vec2 boxLow{W - margin - box, H - margin - box}, boxHigh{W - margin, H - margin};
    frame(*shapes, boxLow, boxHigh, line, rgb(120, 130, 170));
    cover->addChild(shapes.get());

    auto text = [&](const std::string& s, float size, bool bold, Vec2 at) {
        // A label that cannot be created is left out, and the rest of the cover is still built.
        if (auto label = Label::createWithTTF(s, CoverFont, std::max(8.0f, size), bold)) {
            label->setPosition(origin + at);
            cover->addChild(label.get());
        }
    };
    const float cardH = cardHigh.y - cardLow.y;
    text("Advertisement", W / 10, false, {W / 2, cardHigh.y - cardH * 3 / 10});
    text(config.appId + " / " + config.interstitialId, W / 28, false, {W / 2, cardLow.y + cardH / 2});
    text("Tap or click anywhere to close", W / 22, false, {W / 2, cardLow.y + cardH / 4});
    text("\xC3\x97", box * 0.8f, false,
         {(boxLow.x + boxHigh.x) / 2, (boxLow.y + boxHigh.y) / 2});  // a multiplication sign
    return cover;
}

}  // namespace eng
