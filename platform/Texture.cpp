#include "platform/Texture.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "maths/Maths.h"
#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"

namespace eng {

namespace {
unsigned g_nextTextureId = 1;

Image whiteImage() {
    Image im;
    im.width = im.height = 1;
    im.rgba = {255, 255, 255, 255};
    return im;
}

Image whiteAlpha(int w, int h, float (*alphaAt)(float x, float y)) {
    Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // -1 to 1 across the picture, sampled at pixel centres.
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            uint8_t* p = &im.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255.0f * std::clamp(alphaAt(dx, dy), 0.0f, 1.0f)));
        }
    }
    return im;
}

// A round glow: a bell-shaped fall-off that reaches nothing exactly at the
// rim, so neither a bright core nor an edge shows.
float glowAlpha(float dx, float dy) {
    const float r2 = dx * dx + dy * dy;
    if (r2 >= 1.0f) return 0.0f;
    const float window = (1.0f - r2) * (1.0f - r2);
    return maths::exp(-3.2f * r2) * window;
}

// A petal pointing along +x: a soft-edged leaf, broad towards its tip and
// narrow at the base, with a brighter middle.
float petalAlpha(float dx, float dy) {
    const float along = (dx + 1.0f) / 2.0f;  // 0 at the base, 1 at the tip
    const float halfWidth = 0.95f * maths::sin(3.14159265f * maths::pow(along, 0.8f));
    if (halfWidth <= 0.0f) return 0.0f;
    const float across = std::fabs(dy) / halfWidth;
    if (across >= 1.0f) return 0.0f;
    const float edge = std::clamp((1.0f - across) * 4.0f, 0.0f, 1.0f);
    return edge * (0.75f + 0.25f * (1.0f - across));
}

Image dotImage() { return whiteAlpha(64, 64, glowAlpha); }
Image petalImage() { return whiteAlpha(64, 36, petalAlpha); }
}  // namespace

Texture::Texture(std::shared_ptr<void> handle, int pixelWidth, int pixelHeight, std::string name)
    : m_handle(std::move(handle)),
      m_w(pixelWidth),
      m_h(pixelHeight),
      m_name(std::move(name)),
      m_id(g_nextTextureId++) {}

Size Texture::contentSize() const {
    const float f = Director::instance().getContentScaleFactor();
    const float k = f > 0 ? f : 1.0f;
    return Size(m_w / k, m_h / k);
}

TextureCache& TextureCache::instance() {
    static TextureCache c;
    return c;
}

Texture* TextureCache::addImage(const std::string& fileName) {
    if (Texture* t = find(fileName)) return t;
    const std::string full = FileUtils::instance().fullPathForFilename(fileName);
    if (full.empty()) {
        std::cerr << "fourwalls: picture \"" << fileName << "\" not found in the asset search path\n";
        return nullptr;
    }
    Backend* b = backend();
    if (!b) {
        std::cerr << "fourwalls: cannot load picture \"" << fileName << "\": no backend\n";
        return nullptr;
    }
    int w = 0, h = 0;
    std::shared_ptr<void> handle = b->loadTexture(full, w, h);
    if (!handle || w <= 0 || h <= 0) {
        std::cerr << "fourwalls: picture \"" << fileName << "\" (" << full << ") could not be decoded\n";
        return nullptr;
    }
    auto tex = make<Texture>(std::move(handle), w, h, fileName);
    m_textures[fileName] = tex;
    return tex.get();
}

Texture* TextureCache::find(const std::string& fileName) const {
    auto it = m_textures.find(fileName);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& fileName) { m_textures.erase(fileName); }

void TextureCache::removeAll() {
    m_textures.clear();
    m_white.reset();
    m_dot.reset();
    m_petal.reset();
    m_builtinOwner = nullptr;
}

Ref<Texture> TextureCache::fromImage(const Image& image, const std::string& name) {
    std::shared_ptr<void> handle;
    if (Backend* b = backend()) handle = b->createTexture(image);
    return make<Texture>(std::move(handle), image.width, image.height, name);
}

Texture* TextureCache::builtin(Ref<Texture>& slot, const char* name, Image (*makeImage)()) {
    if (m_builtinOwner != backend()) {
        // Made by another backend (or none): make them again for this one.
        m_white.reset();
        m_dot.reset();
        m_petal.reset();
        m_builtinOwner = backend();
    }
    if (!slot) slot = fromImage(makeImage(), name);
    return slot.get();
}

Texture* TextureCache::white() {
    Texture* t = builtin(m_white, "<white>", whiteImage);
    t->setPlainWhite(true);
    return t;
}
Texture* TextureCache::particleDot() { return builtin(m_dot, "<particle-dot>", dotImage); }
Texture* TextureCache::particlePetal() { return builtin(m_petal, "<particle-petal>", petalImage); }

}  // namespace eng
