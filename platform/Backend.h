#pragma once
// The narrow interface between the portable engine core and a backend
// (platform/sdl/). The core never includes SDL; it asks the backend for
// textures, text, sound and the drawing of a finished draw list.
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Types.h"

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width*height*4, rows top to bottom
};

class Backend {
public:
    virtual ~Backend() = default;

    // Pictures. Null handle when the file cannot be decoded.
    virtual std::shared_ptr<void> loadTexture(const std::string& fullPath, int& width, int& height) = 0;
    // A picture's size without decoding it (from the file's header); false
    // when the backend cannot tell, and the picture is then decoded at once.
    virtual bool pictureSize(const std::string& /*fullPath*/, int& /*width*/, int& /*height*/) { return false; }
    virtual std::shared_ptr<void> createTexture(const Image& image) = 0;
    // Renders text (lines separated by '\n', left-aligned) to an image.
    virtual bool renderText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                            Image& out) = 0;
    // The size renderText's image would have, without rasterising; false when
    // the backend cannot tell (the text is then rendered at once).
    virtual bool measureText(const std::string& /*fontPath*/, float /*pointSize*/, bool /*bold*/,
                             const std::string& /*text*/, int& /*width*/, int& /*height*/) {
        return false;
    }

    // Sound.
    virtual bool preloadSound(const std::string& fullPath) = 0;
    virtual void playSound(const std::string& fullPath, float volume0to100) = 0;

    // Draws one frame's list (cleared to black first) and presents it. The
    // transform maps GL points to target pixels (top-left origin).
    virtual void drawFrame(const Renderer& list, const Affine& glToPixels) = 0;
    // Draw calls issued by the last drawFrame.
    virtual int lastDrawCalls() const = 0;
    // Reads the last frame back (headless screenshots).
    virtual bool readPixels(Image& out) = 0;

    virtual bool openURL(const std::string& url) = 0;
};

// The backend in use (set by the application runner or a test fixture).
Backend* backend();
void setBackend(Backend* b);

}  // namespace eng
