#pragma once
// Draw-list building. Nodes add textured quads in GL points; consecutive quads
// that share a texture and blend mode form one batch, and a particle system
// always forms its own batch, so one frame costs one backend draw call per run
// of the same texture. The list is handed to a RenderDevice (Backend.h).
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
    Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    unsigned firstQuad = 0;
    unsigned quadCount = 0;
};

class Renderer {
public:
    // Four corners: bottom-left, bottom-right, top-right, top-left.
    void addQuad(Texture* texture, const Vertex (&corners)[4], BlendMode blend = BlendMode::Alpha);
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
