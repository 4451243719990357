#pragma once
// Solid shapes in node space. The shapes stay until clear().
#include <vector>

#include "platform/Node.h"

namespace eng {

class DrawNode : public Node {
public:
    // The line width applies to outlines; solid rectangles ignore it.
    static Ref<DrawNode> create(float lineWidth = 1.0f);
    void setLineWidth(float w) { m_lineWidth = w; }
    float getLineWidth() const { return m_lineWidth; }
    void clear() { m_rects.clear(); }
    // Solid axis-aligned rectangle between two opposite corners. The colour is
    // premultiplied by its alpha, so (b, b, b, b) is white at strength b: a
    // flash that fades towards the colour underneath rather than to black.
    void drawSolidRect(Vec2 corner1, Vec2 corner2, Color4F color);
    size_t shapeCount() const { return m_rects.size(); }
    void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

private:
    struct SolidRect {
        Vec2 a, b;
        Color4F color;
    };
    std::vector<SolidRect> m_rects;
    float m_lineWidth = 1.0f;
};

}  // namespace eng
