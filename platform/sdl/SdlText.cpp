#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlBackendImpl.h"

namespace eng {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

// --- text ------------------------------------------------------------------

// A font's bold face is the file beside it named "NAME Bold.ext".
static std::string boldFacePath(const std::string& path) {
    const size_t dot = path.rfind('.'), slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + " Bold";
    return path.substr(0, dot) + " Bold" + path.substr(dot);
}

// Bold text comes from the bold face where the font has one. SDL_ttf's
// synthetic bold widens every advance by an overhang, or not, depending on
// whether it was built with HarfBuzz, so the same label would be laid out
// differently on another target; only a font without a bold face gets it.
static TTF_Font* openFont(std::map<std::string, TTF_Font*>& cache, const std::string& path, int size, bool bold) {
    const std::string key = path + '|' + std::to_string(size) + (bold ? "|b" : "|r");
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TTF_Font* font = bold ? TTF_OpenFont(boldFacePath(path).c_str(), size) : nullptr;
    if (!font) {
        font = TTF_OpenFont(path.c_str(), size);
        if (!font) return nullptr;
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    cache.emplace(key, font);
    return font;
}

bool SdlBackend::measureText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                             int& width, int& height) {
    const int size = std::max(1, static_cast<int>(std::lround(pointSize)));
    TTF_Font* font = openFont(m_impl->fonts, fontPath, size, bold);
    if (!font) return false;
    // The sizes renderText gives its image: SDL_ttf sizes a rendered line as
    // it measures it.
    const std::vector<std::string> lines = splitLines(text);
    width = 0;
    for (const std::string& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
    }
    height = TTF_FontLineSkip(font) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
    return true;
}

bool SdlBackend::renderText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                            Image& out) {
    const int size = std::max(1, static_cast<int>(std::lround(pointSize)));
    TTF_Font* font = openFont(m_impl->fonts, fontPath, size, bold);
    if (!font) return false;

    const std::vector<std::string> lines = splitLines(text);
    const int skip = TTF_FontLineSkip(font);
    const int lineHeight = TTF_FontHeight(font);
    std::vector<SurfacePtr> rendered;
    int width = 0;
    for (const std::string& line : lines) {
        SurfacePtr s;
        if (!line.empty()) {
            SurfacePtr raw(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
            if (raw) s.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
        if (s) width = std::max(width, s->w);
        rendered.push_back(std::move(s));
    }
    out.width = width;
    out.height = skip * static_cast<int>(lines.size() - 1) + lineHeight;
    // White everywhere, coverage in alpha: the label's colour tints it, and
    // filtering never pulls dark fringes in.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
    for (size_t n = 0; n < rendered.size(); ++n) {
        SDL_Surface* s = rendered[n].get();
        if (!s) continue;
        const int top = skip * static_cast<int>(n);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && top + y < out.height; ++y) {
            const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            uint8_t* dst = out.rgba.data() + (static_cast<size_t>(top + y) * out.width) * 4;
            for (int x = 0; x < s->w; ++x) dst[x * 4 + 3] = std::max(dst[x * 4 + 3], src[x * 4 + 3]);
        }
        SDL_UnlockSurface(s);
    }
    return true;
}

}  // namespace eng
