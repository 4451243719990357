#include "platform/Renderer.h"

#include "platform/Texture.h"

namespace eng {

void Renderer::addQuad(Texture* texture, const Vertex (&corners)[4], BlendMode blend) {
    // Fully transparent quads change no pixel in either blend mode, yet would
    // cost a backend as much as visible ones (a faded splash logo, a label at
    // opacity 0).
    if ((corners[0].color.a | corners[1].color.a | corners[2].color.a | corners[3].color.a) == 0) return;
    if (texture && texture->isPlainWhite()) texture = nullptr;
    // Dated now, before the backend decodes anything for this frame, so that
    // making room never lets go of a picture this frame is about to draw.
    if (texture) texture->noteUse();
    if (m_forceBreak || m_batches.empty() || m_batches.back().texture != texture || m_batches.back().blend != blend) {
        m_batches.push_back(Batch{texture, blend, static_cast<unsigned>(quadCount()), 0});
        m_forceBreak = false;
    }
    m_vertices.insert(m_vertices.end(), corners, corners + 4);
    ++m_batches.back().quadCount;
}

void Renderer::clear() {
    m_vertices.clear();
    m_batches.clear();
    m_forceBreak = true;
}

}  // namespace eng

namespace eng {

void Renderer::addRect(Texture* texture, const Affine& t, float x0, float y0, float x1, float y1, Color4B color,
                       BlendMode blend, float u0, float v0, float u1, float v1) {
    const Vec2 bl = t.apply({x0, y0}), br = t.apply({x1, y0}), tr = t.apply({x1, y1}), tl = t.apply({x0, y1});
    const Vertex q[4] = {{bl.x, bl.y, u0, v1, color},
                         {br.x, br.y, u1, v1, color},
                         {tr.x, tr.y, u1, v0, color},
                         {tl.x, tl.y, u0, v0, color}};
    addQuad(texture, q, blend);
}

}  // namespace eng
