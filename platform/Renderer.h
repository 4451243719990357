#pragma once
// Draw-list building. Nodes add textured quads in GL points; consecutive quads
// that share a texture and blend mode form one batch, and a particle system
// always forms its own batch, so one frame costs one backend draw call per run
// of the same texture. Quads that cannot show (alpha 0 at every corner) are
// left out, and quads of one solid colour carry no texture (a null batch
// texture), so a backend can fill them. The list is handed to a Backend.
#include <cstddef>
#include <vector>

#include "platform/Types.h"

namespace eng {

class Texture;

struct Vertex {
    float x, y;     // GL points, origin bottom-left
    float u, v;     // texture coordinates, (0,0) top-left of the picture
    Color4B color;  // tint times opacity
};

enum class BlendMode : uint8_t { Alpha, Additive };

struct Batch {
    Texture* texture = nullptr;  // null: untextured, the vertex colour alone
    BlendMode blend = BlendMode::Alpha;
    unsigned firstQuad = 0;
    unsigned quadCount = 0;
};

class Renderer {
public:
    // Four corners: bottom-left, bottom-right, top-right, top-left.
    void addQuad(Texture* texture, const Vertex (&corners)[4], BlendMode blend = BlendMode::Alpha);
    // A rectangle (x0,y0)-(x1,y1) in node space, mapped by `transform`, with
    // texture coordinates (u0,v0) at its top-left corner and (u1,v1) at its
    // bottom-right one.
    void addRect(Texture* texture, const Affine& transform, float x0, float y0, float x1, float y1, Color4B color,
                 BlendMode blend = BlendMode::Alpha, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    // Tint and opacity as a vertex colour.
    static Color4B vertexColor(Color3B tint, uint8_t opacity) { return Color4B{tint.r, tint.g, tint.b, opacity}; }
    // Ends the current batch so the next quad starts a new one.
    void breakBatch() { m_forceBreak = true; }
    void clear();
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<Batch>& batches() const { return m_batches; }
    size_t quadCount() const { return m_vertices.size() / 4; }

private:
    std::vector<Vertex> m_vertices;
    std::vector<Batch> m_batches;
    bool m_forceBreak = true;
};

}  // namespace eng
