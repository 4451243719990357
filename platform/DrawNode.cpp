/*
 * Stores solid rectangles and hands them to the renderer on each draw, coloured by the node's
 * displayed tint and opacity.
 */
#include "platform/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "platform/Renderer.h"

namespace eng {

Ref<DrawNode> DrawNode::create(float lineWidth) {
    auto d = make<DrawNode>();
    d->setLineWidth(lineWidth);
    return d;
}

void DrawNode::drawSolidRect(Vec2 corner1, Vec2 corner2, Color4F color) {
    m_rects.push_back(SolidRect{corner1, corner2, color});
}

void DrawNode::draw(Renderer& renderer, const Affine& transform, uint32_t) {
    if (m_rects.empty()) return;
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    // Clamping before scaling keeps the result within 0..k, so it fits a byte.
    auto channel = [](float c, float k) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * k)); };
    for (const SolidRect& r : m_rects) {
        // The backend blends straight alpha: undo the premultiplication.
        const float a = std::clamp(r.color.a, 0.0f, 1.0f);
        // Colour (0.5, 0.5, 0.5, 0.5) is scaled by 2 to full white with alpha 128, given a white
        // tint and full opacity. Zero alpha gets factor 0 to avoid dividing by zero.
        const float unmul = a > 0.0f ? 1.0f / a : 0.0f;
        const Color4B c{channel(r.color.r * unmul, tint.r), channel(r.color.g * unmul, tint.g),
                        channel(r.color.b * unmul, tint.b), channel(a, 255.0f * opacity)};
        // The corners may come in either order, so they are sorted into minimum and maximum here.
        renderer.addRect(nullptr, transform, std::min(r.a.x, r.b.x), std::min(r.a.y, r.b.y), std::max(r.a.x, r.b.x),
                         std::max(r.a.y, r.b.y), c);
    }
}

}  // namespace eng
