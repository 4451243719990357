#include "platform/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <iostream>

#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Renderer.h"

namespace eng {

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, bool bold) {
    const std::string full = FileUtils::instance().fullPathForFilename(fontFile);
    if (full.empty()) {
        std::cerr << "fourwalls: font \"" << fontFile << "\" not found in the asset search path\n";
        return nullptr;
    }
    auto label = make<Label>();
    label->m_fontFile = fontFile;
    label->m_fontPath = full;
    label->m_fontSize = fontSize;
    label->m_bold = bold;
    label->m_text = text;
    label->rebuild();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == m_text && (!m_dirty || m_measured)) return;
    m_text = text;
    m_dirty = true;
    rebuild();
}

void Label::setBold(bool bold) {
    if (bold == m_bold) return;
    m_bold = bold;
    m_dirty = true;
    rebuild();
}

void Label::setOutline(float width, Color3B colour) {
    width = std::max(0.0f, width);
    if (width == m_outlineWidth && colour == m_outlineColour) return;
    const bool rasterise = width != m_outlineWidth;
    m_outlineWidth = width;
    m_outlineColour = colour;
    if (rasterise) {
        m_dirty = true;
        rebuild();
    }
}

namespace {

// The glyphs' coverage grown by `radius` pixels in every direction (a disc,
// with a soft rim), on an image `radius` pixels larger on each side.
Image grownCoverage(const Image& glyphs, int radius) {
    Image out;
    out.width = glyphs.width + 2 * radius;
    out.height = glyphs.height + 2 * radius;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            const float w = std::clamp(static_cast<float>(radius) + 0.5f - d, 0.0f, 1.0f);
            if (w > 0) taps.push_back({dx, dy, w});
        }
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float a = 0;
            for (const Tap& t : taps) {
                const int sx = x - radius + t.dx, sy = y - radius + t.dy;
                if (sx < 0 || sy < 0 || sx >= glyphs.width || sy >= glyphs.height) continue;
                a = std::max(a, t.weight * glyphs.rgba[(static_cast<size_t>(sy) * glyphs.width + sx) * 4 + 3]);
                if (a >= 255) break;
            }
            out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a));
        }
    return out;
}

}  // namespace

void Label::rebuild(bool rasterise) {
    m_outlineTexture.reset();
    if (m_text.empty()) {
        m_texture.reset();
        setContentSize({});
        m_dirty = false;
        m_measured = false;
        return;
    }
    Backend* b = backend();
    if (!b) {
        // No rasteriser: keep an estimate of the block size so layout code
        // still gets sensible numbers; try again when drawn.
        size_t lines = 1, longest = 0, current = 0;
        for (char ch : m_text) {
            if (ch == '\n') {
                ++lines;
                current = 0;
            } else {
                longest = std::max(longest, ++current);
            }
        }
        setContentSize({0.6f * m_fontSize * longest, 1.2f * m_fontSize * lines});
        m_texture.reset();
        return;
    }
    // Sizes are in points: rasterise at the content scale so the text keeps
    // its size (and stays sharp) when pictures are drawn at 2x.
    const float contentScale = Director::instance().getContentScaleFactor();
    const float pixelSize = m_fontSize * (contentScale > 0 ? contentScale : 1.0f);
    int w = 0, h = 0;
    if (!rasterise && b->measureText(m_fontPath, pixelSize, m_bold, m_text, w, h) && w > 0 && h > 0) {
        // Layout needs the size alone; the text is rasterised when first
        // drawn (many labels wait on screens not shown yet).
        m_texture.reset();
        const float k = contentScale > 0 ? contentScale : 1.0f;
        setContentSize({w / k, h / k});
        m_measured = true;
        return;
    }
    Image image;
    if (!b->renderText(m_fontPath, pixelSize, m_bold, m_text, image) || image.width <= 0 || image.height <= 0) {
        std::cerr << "fourwalls: font \"" << m_fontFile << "\" could not render text\n";
        m_texture.reset();
        setContentSize({});
        m_dirty = false;  // do not retry every frame
        return;
    }
    m_texture = TextureCache::fromImage(image, "<label:" + m_fontFile + ">");
    if (m_outlineWidth > 0) {
        const int radius = std::max(1, static_cast<int>(std::lround(m_outlineWidth * pixelSize / m_fontSize)));
        m_outlineTexture = TextureCache::fromImage(grownCoverage(image, radius), "<label outline:" + m_fontFile + ">");
        m_outlinePixels = static_cast<float>(radius);
    }
    m_madeBy = b;
    setContentSize(m_texture->contentSize());
    m_dirty = false;
    m_measured = false;
}

void Label::draw(Renderer& renderer, const Affine& transform, uint32_t) {
    // Rasterise again when the text changed or the backend did (its textures
    // belong to it).
    if (getDisplayedOpacity() == 0) return;  // shows nothing: not worth rasterising
    if (m_dirty || (m_texture && m_madeBy != backend())) rebuild(true);
    if (!m_texture) return;
    const Size s = getContentSize();
    const uint8_t opacity = getDisplayedOpacity();
    if (m_outlineTexture) {
        // Its extra pixels hang out around the content rectangle, so the
        // outline moves no text.
        const float pad = m_outlinePixels * s.width / static_cast<float>(std::max(1, m_texture->pixelWidth()));
        renderer.addRect(m_outlineTexture.get(), transform, -pad, -pad, s.width + pad, s.height + pad,
                         Renderer::vertexColor(m_outlineColour, opacity));
    }
    switch (m_fill) {
        case Fill::Hidden: return;
        case Fill::White:
            renderer.addRect(m_texture.get(), transform, 0, 0, s.width, s.height,
                             Renderer::vertexColor(Color3B{255, 255, 255}, 255));
            return;
        case Fill::Black:
            renderer.addRect(m_texture.get(), transform, 0, 0, s.width, s.height,
                             Renderer::vertexColor(Color3B{0, 0, 0}, 255));
            return;
        case Fill::Normal: break;
    }
    renderer.addRect(m_texture.get(), transform, 0, 0, s.width, s.height,
                     Renderer::vertexColor(getDisplayedColor(), opacity));
}

}  // namespace eng
