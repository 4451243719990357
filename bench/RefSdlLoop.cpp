#include "bench/RefSdlLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <stdexcept>

#include "platform/FileUtils.h"
#include "platform/Texture.h"

namespace bench {

struct RefSdlLoop::Impl {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Vertex> vertices;
    ~Impl() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
};

namespace {

SDL_Texture* LoadPicture(SDL_Renderer* r, const eng::Texture& tex, bool& fromFile) {
    const std::string path = eng::FileUtils::instance().fullPathForFilename(tex.name());
    if (!path.empty()) {
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
            SDL_FreeSurface(s);
            if (t) {
                fromFile = true;
                return t;
            }
        }
    }
    fromFile = false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, tex.pixelWidth()), std::max(1, tex.pixelHeight()),
                                                    32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

RefSdlLoop::RefSdlLoop(const eng::Renderer& list, const eng::Affine& glToPixels, int width, int height)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_impl->target) throw std::runtime_error(SDL_GetError());
    m_impl->renderer = SDL_CreateSoftwareRenderer(m_impl->target);
    if (!m_impl->renderer) throw std::runtime_error(SDL_GetError());

    std::map<const eng::Texture*, int> loaded;
    const auto& verts = list.vertices();
    for (const eng::Batch& b : list.batches()) {
        if (b.quadCount == 0) continue;
        auto [it, fresh] = loaded.try_emplace(b.texture, static_cast<int>(m_impl->textures.size()));
        if (fresh) {
            bool fromFile = false;
            SDL_Texture* t = b.texture ? LoadPicture(m_impl->renderer, *b.texture, fromFile) : nullptr;
            if (t) SDL_SetTextureBlendMode(t, b.blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            m_impl->textures.push_back(t);
            (fromFile ? m_fromFiles : m_standIns) += 1;
        }
        Batch batch{it->second, b.blend == eng::BlendMode::Additive, static_cast<unsigned>(m_impl->vertices.size()),
                    b.quadCount * 4};
        for (unsigned q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q) {
            for (int c = 0; c < 4; ++c) {
                const eng::Vertex& v = verts[q * 4 + c];
                const eng::Vec2 p = glToPixels.apply({v.x, v.y});
                SDL_Vertex out;
                out.position = {p.x, p.y};
                out.color = {v.color.r, v.color.g, v.color.b, v.color.a};
                out.tex_coord = {v.u, v.v};
                m_impl->vertices.push_back(out);
            }
        }
        m_batches.push_back(batch);
    }
    unsigned maxQuads = 0;
    for (const Batch& b : m_batches) maxQuads = std::max(maxQuads, b.vertexCount / 4);
    for (unsigned q = 0; q < maxQuads; ++q) {
        const int base = static_cast<int>(q * 4);
        for (int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + i);
    }
}

RefSdlLoop::~RefSdlLoop() = default;

void RefSdlLoop::drawFrame() {
    SDL_Renderer* r = m_impl->renderer;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Batch& b : m_batches) {
        SDL_Texture* t = m_impl->textures[b.texture];
        if (t) SDL_SetTextureBlendMode(t, b.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, t, m_impl->vertices.data() + b.firstVertex, static_cast<int>(b.vertexCount),
                           m_indices.data(), static_cast<int>(b.vertexCount / 4 * 6));
    }
    SDL_RenderPresent(r);
}

}  // namespace bench
