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
    bool isBold() const { return m_bold; }

    // A dark edge around every glyph, `width` points wide, drawn under the
    // text: it keeps the text readable over the ball and over any background.
    // A width of 0 removes it.
    void setOutline(float width, Color3B colour = Color3B{0, 0, 0});
    float getOutlineWidth() const { return m_outlineWidth; }
    Color3B getOutlineColor() const { return m_outlineColour; }

    // How the glyphs themselves are drawn (the outline is always drawn as
    // set). Measuring contrast draws a frame without them, to see what is
    // behind the text, and with them flat white and flat black, to find which
    // pixels they cover; the game always draws them normally.
    enum class Fill { Normal, Hidden, White, Black };
    void setFill(Fill fill) { m_fill = fill; }
    Fill getFill() const { return m_fill; }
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
    Ref<Texture> m_outlineTexture;  // m_texture's glyphs grown by the outline width
    float m_outlineWidth = 0;
    Color3B m_outlineColour{0, 0, 0};
    float m_outlinePixels = 0;  // the outline's width in m_outlineTexture's pixels
    Fill m_fill = Fill::Normal;
    const void* m_madeBy = nullptr;  // backend that rasterised m_texture
};

}  // namespace eng
