#pragma once
// The SDL2 backend: textures (SDL2_image), text (SDL2_ttf), sound
// (SDL2_mixer) and the drawing of the core's draw list, one SDL_RenderGeometry
// call per batch.
//
// Two modes share every line of drawing code:
//   - Window: a resizable window scaled to fit the desktop. The frame is drawn
//     at the window's own pixel size, letterboxed (the game still works in the
//     profile's points; only the pixels drawn change), and kept in a texture
//     so it can be shown again while the game is stopped.
//   - Headless: no window, no sound device. The frame is drawn by SDL's
//     software renderer into a surface of the profile's pixel size, which
//     readPixels / savePNG turn into screenshots.
//
// This header holds no SDL types, so tests and the game may include it.
#include <memory>
#include <string>

#include "platform/Backend.h"

namespace eng {

class Texture;

class SdlBackend : public Backend {
public:
    struct Config {
        bool headless = true;
        int width = 720;  // target size in pixels (the device profile)
        int height = 1280;
        std::string title = "Four Walls";
        bool audio = true;  // window mode only; headless never opens a device
    };

    // Null (and `error` set) when SDL cannot start in the requested mode.
    static std::unique_ptr<SdlBackend> create(const Config& config, std::string* error = nullptr);
    static std::unique_ptr<SdlBackend> createHeadless(int width, int height, std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Backend.
    std::shared_ptr<void> loadTexture(const std::string& fullPath, int& width, int& height) override;
    bool pictureSize(const std::string& fullPath, int& width, int& height) override;
    std::shared_ptr<void> createTexture(const Image& image) override;
    bool renderText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                    Image& out) override;
    bool measureText(const std::string& fontPath, float pointSize, bool bold, const std::string& text, int& width,
                     int& height) override;
    bool preloadSound(const std::string& fullPath) override;
    void playSound(const std::string& fullPath, float volume0to100) override;
    void drawFrame(const Renderer& list, const Affine& glToPixels) override;
    int lastDrawCalls() const override { return m_lastDrawCalls; }
    // Reads the last frame at the profile's pixel size. A window redraws the
    // list last given to drawFrame for it, so that list must still be alive.
    bool readPixels(Image& out) override;

    // The SDL objects behind the backend (SDL_Renderer*, SDL_Texture*), for
    // code that draws with SDL itself beside it: the benchmarks' reference
    // loops. A texture not made by this backend gives null.
    void* sdlRenderer() const;
    void* sdlTexture(const Texture& texture) const;

    // Off: drawFrame touches no pixel (it counts one draw call per batch),
    // for runs nobody looks at; readPixels then gives the last frame drawn.
    // On by default.
    void setRasterizing(bool on) { m_rasterizing = on; }
    bool isRasterizing() const { return m_rasterizing; }
    bool openURL(const std::string& url) override;
    // Off: large pictures drawn at another size are scaled on every frame
    // instead of from a copy scaled once (to compare the two). On by default.
    void setScalingOnce(bool on);

    // Mode and sizes.
    bool isHeadless() const { return m_config.headless; }
    int targetWidth() const { return m_config.width; }
    int targetHeight() const { return m_config.height; }
    bool hasAudio() const;
    // Window mode: shows the last drawn frame again (after an expose, or while
    // the frame loop is stopped). Headless: nothing.
    void presentAgain();
    void setWindowTitle(const std::string& title);
    // Window mode: full screen (on the desktop's own size) or back to the
    // window; the frame keeps its letterbox. Headless: nothing.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Window coordinates (as in SDL mouse events) to target pixels, top-left
    // origin; `inside` tells whether the point falls on the letterboxed frame.
    void windowToTarget(float wx, float wy, float& tx, float& ty, bool* inside = nullptr) const;
    // Normalised window coordinates (SDL finger events, 0..1) to target pixels.
    void normalizedToTarget(float nx, float ny, float& tx, float& ty) const;
    // Window size in window coordinates (the target size when headless).
    void windowSize(int& w, int& h) const;

    // Queues input as if the window system had sent it, for tests and
    // automation (safe from any thread; the runner's event loop handles it).
    // Mouse positions are window coordinates; finger positions are 0..1 of
    // the window, as SDL reports them, with `finger` naming the finger.
    enum class SyntheticInput {
        MouseDown,
        MouseMove,
        MouseUp,
        FingerDown,
        FingerMove,
        FingerUp,
        Minimise,
        Restore,
        Escape,
        KeyP,
        KeySpace,
        KeyM,
        KeyF11,
        AltEnter,
        FocusLost,
        Close
    };
    static void post(SyntheticInput what, float x = 0, float y = 0, long finger = 0);

private:
    explicit SdlBackend(const Config& config);
    bool start(std::string* error);
    bool ensureFrameTexture();
    void present();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Config m_config;
    int m_lastDrawCalls = 0;
    bool m_rasterizing = true;
    bool m_toldOfURL = false;  // headless: the first address not opened was said
};

// Writes an RGBA image as a PNG file (SDL2_image). False on failure, with a
// message on standard error naming the file.
bool savePNG(const Image& image, const std::string& path);
// Reads a PNG (or any SDL2_image format) into RGBA, rows top to bottom.
bool loadImageFile(const std::string& path, Image& out);

}  // namespace eng
