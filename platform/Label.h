#pragma once
// TrueType text. Multi-line text (lines separated by '\n') is laid out with
// left-aligned lines; the content size is the size of the whole block.
#include <string>

#include "platform/Node.h"
#include "platform/Texture.h"

namespace eng {

class Label : public Node {
public:
    // fontFile is found through the asset search path. Null when the font
    // cannot be opened.
    static Ref<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                    bool bold = false);
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setBold(bool bold);
    float getFontSize() const { return m_fontSize; }
    const std::string& getFontFile() const { return m_fontFile; }

    void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

    Label();

private:
    // Measures the text (layout needs its size) and leaves the rasterising
    // to the first draw; `rasterise` renders it now.
    void rebuild(bool rasterise = false);
    std::string m_text, m_fontFile;
    std::string m_fontPath;  // m_fontFile found through the search path
    float m_fontSize = 12;
    bool m_bold = false;
    bool m_dirty = true;      // the texture does not show the text yet
    bool m_measured = false;  // the content size is measured, not rasterised
    Ref<Texture> m_texture;
    const void* m_madeBy = nullptr;  // backend that rasterised m_texture
};

}  // namespace eng
