#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Engine.h"
#include "platform/sdl/SdlBackendImpl.h"

// The backend's life (SDL, the window or the off-screen surface, the
// libraries), sound, showing the frame in the window, and input.

namespace eng {

std::atomic<unsigned> g_nextOwner{1};

namespace {

// Whether any sound output is worth asking SDL for. Without a sound server or
// a sound card (a server, a container, a virtual display) SDL would try them
// all and ALSA would print a page of errors; we say it in one line instead.
// An explicit SDL_AUDIODRIVER is always tried.
bool soundServerLikely() {
#ifdef __EMSCRIPTEN__
    return true;  // in a browser the sound device is the page's own
#endif
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(dir / socket, ec)) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(const Config& config, std::string* error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend(config));
    if (!b->start(error)) return nullptr;
    return b;
}

std::unique_ptr<SdlBackend> SdlBackend::createHeadless(int width, int height, std::string* error) {
    Config c;
    c.headless = true;
    c.width = width;
    c.height = height;
    c.audio = false;
    return create(c, error);
}

SdlBackend::SdlBackend(const Config& config) : m_impl(std::make_unique<Impl>()), m_config(config) {}

bool SdlBackend::start(std::string* error) {
    Impl& I = *m_impl;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    if (m_config.width <= 0 || m_config.height <= 0) {
        if (error) *error = "the target size must be positive";
        return false;
    }
    if (m_config.headless) {
        // No window and no sound device, whatever the environment says.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
#ifdef __GLIBC__
    // Pictures' pixels are blocks of megabytes that come and go with the
    // screens. glibc would serve them from its heap once the first one is
    // freed (it raises its threshold for mapping blocks of their own), and a
    // freed heap block stays resident; kept mapped, each is returned when
    // freed, so resident memory follows what is held.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse stays mouse; we make the touch
    const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(wanted) != 0) return fail("SDL could not start");
    I.subsystems = wanted;

    if (m_config.headless) {
        I.surface = SDL_CreateRGBSurfaceWithFormat(0, m_config.width, m_config.height, 32, SDL_PIXELFORMAT_RGB888);
        if (!I.surface) return fail("cannot create the off-screen surface");
        I.renderer = SDL_CreateSoftwareRenderer(I.surface);
        if (!I.renderer) return fail("cannot create the software renderer");
    } else {
        // Fit the profile into 90% of the desktop, never enlarging it.
        SDL_Rect usable{0, 0, 1280, 1024};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        double scale = std::min({1.0, 0.9 * usable.w / m_config.width, 0.9 * usable.h / m_config.height});
        int ww = std::max(1, static_cast<int>(std::lround(m_config.width * scale)));
        int wh = std::max(1, static_cast<int>(std::lround(m_config.height * scale)));
        I.window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!I.window) return fail("cannot open a window (use --headless, or run under a virtual display)");
        SDL_SetWindowMinimumSize(I.window, 160, 160);
        I.renderer = SDL_CreateRenderer(
            I.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!I.renderer)
            I.renderer = SDL_CreateRenderer(I.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!I.renderer) return fail("cannot create a renderer for the window");
        if (!ensureFrameTexture()) return fail("cannot create the frame texture");
    }

    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() != 0) return fail("SDL_ttf could not start");
    I.ttf = true;

    if (!m_config.headless && m_config.audio && !soundServerLikely()) {
        std::fprintf(stderr, "fourwalls: no sound device found; sound is off\n");
    } else if (!m_config.headless && m_config.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            I.subsystems |= SDL_INIT_AUDIO;
            Mix_Init(MIX_INIT_MP3);  // mp3 where the build has it; wav always works
            I.mixerInit = true;
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
                I.audioOpen = true;
                Mix_AllocateChannels(16);
            }
        }
        if (!I.audioOpen) std::fprintf(stderr, "fourwalls: no sound device (%s); sound is off\n", SDL_GetError());
    }
    // A first black frame, so the window and the screenshot surface start clean.
    SDL_SetRenderDrawColor(I.renderer, 0, 0, 0, 255);
    if (I.frame) SDL_SetRenderTarget(I.renderer, I.frame);
    SDL_RenderClear(I.renderer);
    present();
    return true;
}

SdlBackend::~SdlBackend() {
    // Cached textures die with the renderer that made them (a backend may
    // also outlive the engine it drew for).
    if (Engine* engine = Engine::find()) {
        if (engine->backend() == this) engine->setBackend(nullptr);
        engine->textures().removeAll();
    }
    Impl& I = *m_impl;
    for (auto& [key, font] : I.fonts) TTF_CloseFont(font);
    I.fonts.clear();
    if (I.audioOpen) {
        Mix_HaltChannel(-1);
        for (auto& [key, chunk] : I.chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    I.chunks.clear();
    if (I.mixerInit) Mix_Quit();
    if (I.ttf) TTF_Quit();
    I.alive.reset();
    if (I.frame) SDL_DestroyTexture(I.frame);
    if (I.capture) SDL_DestroyTexture(I.capture);
    if (I.renderer) SDL_DestroyRenderer(I.renderer);
    if (I.window) SDL_DestroyWindow(I.window);
    if (I.surface) SDL_FreeSurface(I.surface);
    if (I.subsystems) SDL_QuitSubSystem(I.subsystems);
}

// --- sound -----------------------------------------------------------------

bool SdlBackend::hasAudio() const { return m_impl->audioOpen; }

bool SdlBackend::preloadSound(const std::string& fullPath) {
    Impl& I = *m_impl;
    if (!I.audioOpen) {
        // Silent run: the file only has to be there.
        SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
        if (!rw) return false;
        SDL_RWclose(rw);
        return true;
    }
    if (I.chunks.count(fullPath)) return true;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) return false;
    I.chunks.emplace(fullPath, chunk);
    return true;
}

void SdlBackend::playSound(const std::string& fullPath, float volume0to100) {
    Impl& I = *m_impl;
    if (!I.audioOpen) return;
    if (!preloadSound(fullPath)) return;
    Mix_Chunk* chunk = I.chunks.at(fullPath);
    const float v = std::clamp(volume0to100, 0.0f, 100.0f);
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(v * MIX_MAX_VOLUME / 100.0f)));
    Mix_PlayChannel(-1, chunk, 0);
}

void SdlBackend::present() {
    Impl& I = *m_impl;
    if (!I.window) {
        SDL_RenderFlush(I.renderer);
        return;
    }
    SDL_SetRenderTarget(I.renderer, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(I.renderer, &ow, &oh);
    if (ow == I.frameW && oh == I.frameH) {
        SDL_RenderCopy(I.renderer, I.frame, nullptr, nullptr);
    } else {
        // The window changed size since the frame was drawn (shown again
        // while the game is stopped): fit the old frame until the next one.
        SDL_SetRenderDrawBlendMode(I.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(I.renderer, 0, 0, 0, 255);
        SDL_RenderClear(I.renderer);
        if (I.frameW > 0 && I.frameH > 0) {
            const float scale = std::min(static_cast<float>(ow) / I.frameW, static_cast<float>(oh) / I.frameH);
            const float w = I.frameW * scale, h = I.frameH * scale;
            const SDL_FRect dst{(ow - w) / 2, (oh - h) / 2, w, h};
            SDL_RenderCopyF(I.renderer, I.frame, nullptr, &dst);
            // Where the picture now sits, for the mouse.
            I.letterbox = SDL_FRect{dst.x + I.frameBox.x * scale, dst.y + I.frameBox.y * scale, I.frameBox.w * scale,
                                    I.frameBox.h * scale};
        }
    }
    SDL_RenderPresent(I.renderer);
}

void SdlBackend::presentAgain() {
    if (m_impl->window) present();
}

void SdlBackend::setWindowTitle(const std::string& title) {
    if (m_impl->window) SDL_SetWindowTitle(m_impl->window, title.c_str());
}

void SdlBackend::toggleFullscreen() {
    if (!m_impl->window) return;
    const bool full = isFullscreen();
    SDL_SetWindowFullscreen(m_impl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlBackend::isFullscreen() const {
    return m_impl->window && (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::windowToTarget(float wx, float wy, float& tx, float& ty, bool* inside) const {
    const Impl& I = *m_impl;
    if (!I.window || I.letterbox.w <= 0) {
        tx = wx;
        ty = wy;
    } else {
        // Window coordinates to output pixels (they differ on high-dpi screens), then out of the letterbox.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(I.window, &ww, &wh);
        SDL_GetRendererOutputSize(I.renderer, &ow, &oh);
        const float px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
        tx = (px - I.letterbox.x) * m_config.width / I.letterbox.w;
        ty = (py - I.letterbox.y) * m_config.height / I.letterbox.h;
    }
    if (inside) *inside = tx >= 0 && ty >= 0 && tx < m_config.width && ty < m_config.height;
}

void SdlBackend::normalizedToTarget(float nx, float ny, float& tx, float& ty) const {
    if (!m_impl->window) {
        tx = nx * m_config.width;
        ty = ny * m_config.height;
        return;
    }
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_impl->window, &ww, &wh);
    windowToTarget(nx * ww, ny * wh, tx, ty);
}

void SdlBackend::windowSize(int& w, int& h) const {
    w = m_config.width;
    h = m_config.height;
    if (m_impl->window) SDL_GetWindowSize(m_impl->window, &w, &h);
}

void SdlBackend::post(SyntheticInput what, float wx, float wy, long finger) {
    SDL_Event e;
    SDL_zero(e);
    const Uint32 windowId = 0;
    switch (what) {
        case SyntheticInput::MouseDown:
        case SyntheticInput::MouseUp:
            e.type = what == SyntheticInput::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = what == SyntheticInput::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(std::lround(wx));
            e.button.y = static_cast<Sint32>(std::lround(wy));
            break;
        case SyntheticInput::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<Sint32>(std::lround(wx));
            e.motion.y = static_cast<Sint32>(std::lround(wy));
            break;
        case SyntheticInput::FingerDown:
        case SyntheticInput::FingerMove:
        case SyntheticInput::FingerUp:
            e.type = what == SyntheticInput::FingerDown ? SDL_FINGERDOWN
                     : what == SyntheticInput::FingerUp ? SDL_FINGERUP
                                                        : SDL_FINGERMOTION;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = finger;
            e.tfinger.x = wx;
            e.tfinger.y = wy;
            e.tfinger.pressure = 1;
            break;
        case SyntheticInput::Minimise:
        case SyntheticInput::Restore:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event = what == SyntheticInput::Minimise ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
            break;
        case SyntheticInput::Escape:
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = SDLK_ESCAPE;
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            break;
        case SyntheticInput::KeyP:
        case SyntheticInput::KeySpace:
        case SyntheticInput::KeyM:
        case SyntheticInput::KeyF11:
        case SyntheticInput::AltEnter:
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = what == SyntheticInput::KeyP       ? SDLK_p
                               : what == SyntheticInput::KeySpace ? SDLK_SPACE
                               : what == SyntheticInput::KeyM     ? SDLK_m
                               : what == SyntheticInput::KeyF11   ? SDLK_F11
                                                                  : SDLK_RETURN;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            if (what == SyntheticInput::AltEnter) e.key.keysym.mod = KMOD_LALT;
            break;
        case SyntheticInput::FocusLost:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case SyntheticInput::Close: e.type = SDL_QUIT; break;
    }
    SDL_PushEvent(&e);
}

void* SdlBackend::sdlRenderer() const { return m_impl->renderer; }

bool SdlBackend::openURL(const std::string& url) {
    if (m_config.headless) {
        // Recorded by Device, never opened; said once so a scripted run shows it happened.
        if (!m_toldOfURL) std::fprintf(stderr, "fourwalls: headless: not opening %s\n", url.c_str());
        m_toldOfURL = true;
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the shipped pages are also served beside the game's page
    // (the data package's file:///assets/NAME is NAME there); each opens in a
    // new tab. Device has already checked the address.
    static const std::string shipped = "file:///assets/";
    const std::string target = url.rfind(shipped, 0) == 0 ? url.substr(shipped.size()) : url;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, target.c_str());
    return true;
#else
    // SDL starts the desktop's opener directly (no shell sees the address).
    return SDL_OpenURL(url.c_str()) == 0;
#endif
}

}  // namespace eng
