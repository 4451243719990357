#pragma once
// A backend without SDL for the engine-core tests: "pictures" are small text
// files holding "WIDTH HEIGHT"; text renders as 8x16 pixels per character;
// drawFrame keeps a copy of the batches it was given.
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/Texture.h"
#include "platform/Touch.h"
#include "tests/support/TempDir.h"

namespace fwtest {

class FakeBackend : public eng::Backend {
public:
    std::shared_ptr<void> loadTexture(const std::string& fullPath, int& width, int& height) override {
        std::ifstream in(fullPath);
        int w = 0, h = 0;
        if (!(in >> w >> h) || w <= 0 || h <= 0) return nullptr;
        width = w;
        height = h;
        ++loads;
        return std::make_shared<int>(w * 10000 + h);
    }
    bool pictureSize(const std::string& fullPath, int& width, int& height) override {
        std::ifstream in(fullPath);
        int w = 0, h = 0;
        if (!(in >> w >> h) || w <= 0 || h <= 0) return false;
        width = w;
        height = h;
        ++sizeReads;
        return true;
    }
    std::shared_ptr<void> createTexture(const eng::Image& image) override {
        ++created;
        lastCreated = image;
        return std::make_shared<int>(image.width);
    }
    bool renderText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                    eng::Image& out) override {
        lastFont = fontPath;
        lastBold = bold;
        ++texts;
        size_t lines = 1, longest = 0, cur = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                cur = 0;
            } else if (++cur > longest) {
                longest = cur;
            }
        }
        out.width = static_cast<int>(longest * 8 * pointSize / 16);
        out.height = static_cast<int>(lines * pointSize);
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
        return out.width > 0;
    }
    bool preloadSound(const std::string& path) override {
        preloaded.push_back(path);
        return true;
    }
    void playSound(const std::string& path, float volume) override {
        played.push_back(path);
        lastVolume = volume;
    }
    void drawFrame(const eng::Renderer& list, const eng::Affine&) override {
        batches = list.batches();
        // As a real backend does: a texture's handle is what it draws with.
        for (const eng::Batch& b : batches)
            if (b.texture) b.texture->handle();
        drawCalls = static_cast<int>(batches.size());
    }
    int lastDrawCalls() const override { return drawCalls; }
    bool readPixels(eng::Image&) override { return false; }
    bool openURL(const std::string& url) override {
        urls.push_back(url);
        return true;
    }

    int loads = 0, sizeReads = 0, created = 0, texts = 0, drawCalls = 0;
    eng::Image lastCreated;
    std::string lastFont;
    bool lastBold = false;
    float lastVolume = 0;
    std::vector<std::string> preloaded, played, urls;
    std::vector<eng::Batch> batches;
};

// A temporary asset folder with fake pictures and fonts in it.
class AssetDir {
public:
    void picture(const std::string& name, int w, int h) const {
        write(name, std::to_string(w) + " " + std::to_string(h));
    }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(m_dir.path() / name, std::ios::binary) << content;
    }
    std::string path() const { return m_dir.path().string(); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir{"platform-test"};
};

// A fresh engine drawing on a fake backend, with the asset folder as its
// only search path. The backend outlives the engine, as a real one does.
struct EngineFixtureState {
    FakeBackend backend;
    AssetDir assets;
    eng::Engine engine;
    EngineFixtureState() {
        engine.setBackend(&backend);
        eng::FileUtils::instance().setSearchPaths({assets.path()});
        assets.picture("ball.png", 64, 32);
        assets.picture("button.png", 100, 40);
        assets.picture("button_pressed.png", 100, 40);
        assets.picture("other.png", 10, 10);
        assets.write("font.ttf", "not really a font");
    }
};

}  // namespace fwtest
