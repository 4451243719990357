#include "platform/Label.h"

#include <algorithm>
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

void Label::rebuild(bool rasterise) {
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
    renderer.addRect(m_texture.get(), transform, 0, 0, s.width, s.height,
                     Renderer::vertexColor(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace eng
