#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Texture.h"
#include "platform/sdl/SdlBackendImpl.h"

// The frame: the draw list's batches as SDL copies, fills and geometry.

namespace eng {

// --- drawing ---------------------------------------------------------------

bool SdlBackend::ensureFrameTexture() {
    Impl& I = *m_impl;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(I.renderer, &ow, &oh);
    ow = std::max(1, ow);
    oh = std::max(1, oh);
    if (I.frame && I.frameW == ow && I.frameH == oh) return true;
    if (I.frame) SDL_DestroyTexture(I.frame);
    // The window's own format where the renderer takes it, so showing the
    // frame is a straight copy.
    I.frame = SDL_CreateTexture(I.renderer, SDL_GetWindowPixelFormat(I.window), SDL_TEXTUREACCESS_TARGET, ow, oh);
    if (!I.frame) I.frame = SDL_CreateTexture(I.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    I.frameW = I.frame ? ow : 0;
    I.frameH = I.frame ? oh : 0;
    if (I.frame) SDL_SetTextureBlendMode(I.frame, SDL_BLENDMODE_NONE);
    return I.frame != nullptr;
}

void SdlBackend::drawFrame(const Renderer& list, const Affine& glToPixels) {
    Impl& I = *m_impl;
    SDL_Renderer* r = I.renderer;
    I.lastList = &list;
    I.lastGlToPixels = glToPixels;
    if (!m_rasterizing) {
        m_lastDrawCalls = 0;
        for (const Batch& batch : list.batches()) m_lastDrawCalls += batch.quadCount > 0;
        return;
    }
    if (!I.window) {
        m_lastDrawCalls = I.drawList(list, glToPixels, nullptr);
    } else {
        // Drawn at the size the window shows it, not at the profile's size
        // and then scaled: crisp at any window size, and no pixels are drawn
        // that the window throws away. The game still sees the profile's points.
        if (!ensureFrameTexture()) return;
        SDL_SetRenderTarget(r, I.frame);
        const float W = static_cast<float>(m_config.width), H = static_cast<float>(m_config.height);
        const float scale = std::min(I.frameW / W, I.frameH / H);
        const float w = W * scale, h = H * scale;
        I.frameBox = SDL_FRect{std::floor((I.frameW - w) / 2), std::floor((I.frameH - h) / 2), w, h};
        I.letterbox = I.frameBox;
        Affine toWindow;
        toWindow.a = toWindow.d = scale;
        toWindow.tx = I.frameBox.x;
        toWindow.ty = I.frameBox.y;
        m_lastDrawCalls = I.drawList(list, toWindow * glToPixels, &I.frameBox);
    }
    present();
}

// Clears the current target to black and draws the list through `toPixels`;
// with `clip` (a window's letterbox) nothing is drawn outside it. Returns the
// draw calls made.
int SdlBackend::Impl::drawList(const Renderer& list, const Affine& toPixels, const SDL_FRect* clip) {
    Impl& I = *this;
    SDL_Renderer* r = renderer;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // What can show: the clip, else the whole target.
    SDL_Rect target{0, 0, 0, 0};
    SDL_RenderGetViewport(r, &target);
    target.x = target.y = 0;
    if (clip) {
        const SDL_Rect box{static_cast<int>(clip->x), static_cast<int>(clip->y), static_cast<int>(std::lround(clip->w)),
                           static_cast<int>(std::lround(clip->h))};
        SDL_RenderSetClipRect(r, &box);
        target = box;
    }

    const std::vector<Vertex>& src = list.vertices();
    I.vertices.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const Vertex& v = src[i];
        const Vec2 p = toPixels.apply(Vec2(v.x, v.y));
        I.vertices[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                   SDL_FPoint{v.u, v.v}};
    }
    // Rectangles go to SDL's copies and fills, which cut a fractional edge
    // down to the pixel; moved first to ceil(e - 0.5), an edge covers the
    // pixels whose centres it covers, as when the rectangle was drawn as
    // triangles: a centre on the left or top edge is in, on the right or
    // bottom edge out (plain rounding sends half-way edges to the even pixel).
    for (size_t q = 0; q + 4 <= I.vertices.size(); q += 4) {
        SDL_FRect rect;
        if (!asRect(&I.vertices[q], rect)) continue;
        for (size_t c = q; c < q + 4; ++c) {
            I.vertices[c].position.x = std::ceil(I.vertices[c].position.x - 0.5f);
            I.vertices[c].position.y = std::ceil(I.vertices[c].position.y - 0.5f);
        }
    }

    int calls = 0;
    for (const Batch& batch : list.batches()) {
        if (batch.quadCount == 0 || (static_cast<size_t>(batch.firstQuad) + batch.quadCount) * 4 > src.size()) continue;
        const SDL_Vertex* v = I.vertices.data() + static_cast<size_t>(batch.firstQuad) * 4;
        const int count = static_cast<int>(batch.quadCount);
        if (!batch.texture) {
            calls += drawSolid(v, count, batch.blend);
            continue;
        }
        auto* h = static_cast<TextureHandle*>(batch.texture->handle());
        if (!h || h->owner != I.owner) continue;  // not ours, or from a renderer that is gone
        if (count == 1 && batch.blend == BlendMode::Alpha && drawScaled(*h, v, target)) {
            ++calls;
            continue;
        }
        if (!ensureOriginal(*h)) continue;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (batch.blend == BlendMode::Additive) {
            mode = SDL_BLENDMODE_ADD;
        } else if (h->opaque) {
            // An opaque picture at full opacity covers what is below: copied, not blended.
            bool solid = true;
            for (int i = 0; i < count * 4 && solid; ++i) solid = v[i].color.a == 255;
            if (solid) mode = SDL_BLENDMODE_NONE;
        }
        SDL_SetTextureBlendMode(h->texture, mode);
        I.indices.clear();
        for (int q = 0; q < count; ++q) appendQuad(I.indices, v, q);
        SDL_RenderGeometry(r, h->texture, v, count * 4, I.indices.data(), static_cast<int>(I.indices.size()));
        ++calls;
    }
    SDL_RenderSetClipRect(r, nullptr);
    return calls;
}

// An untextured batch: axis-aligned quads of one colour become rectangle
// fills (consecutive ones of the same colour in one call, opaque ones without
// blending); anything else is drawn as coloured triangles. Returns the calls made.
int SdlBackend::Impl::drawSolid(const SDL_Vertex* v, int count, BlendMode blend) {
    Impl& I = *this;
    SDL_Renderer* r = renderer;
    int calls = 0;
    I.indices.clear();
    I.fills.clear();
    SDL_Color fillColour{0, 0, 0, 0};
    auto flushFills = [&] {
        if (I.fills.empty()) return;
        const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                   : fillColour.a == 255        ? SDL_BLENDMODE_NONE
                                                                : SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawBlendMode(r, mode);
        SDL_SetRenderDrawColor(r, fillColour.r, fillColour.g, fillColour.b, fillColour.a);
        SDL_RenderFillRectsF(r, I.fills.data(), static_cast<int>(I.fills.size()));
        I.fills.clear();
        ++calls;
    };
    auto flushTriangles = [&] {
        if (I.indices.empty()) return;
        SDL_SetRenderDrawBlendMode(r, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, v, count * 4, I.indices.data(), static_cast<int>(I.indices.size()));
        I.indices.clear();
        ++calls;
    };
    for (int q = 0; q < count; ++q) {
        const SDL_Vertex* c = v + q * 4;
        SDL_FRect rect;
        if (oneColour(c) && asRect(c, rect)) {
            flushTriangles();
            if (!I.fills.empty() && !sameColour(fillColour, c[0].color)) flushFills();
            fillColour = c[0].color;
            I.fills.push_back(rect);
        } else {
            flushFills();
            appendQuad(I.indices, v, q);
        }
    }
    flushFills();
    flushTriangles();
    return calls;
}

}  // namespace eng
