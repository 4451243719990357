#include "tests/support/GameFixture.h"

#include <stdexcept>

#include "game/GB2ShapeCache.h"
#include "game/GDRandom.h"
#include "game/GameHooks.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Device.h"
#include "platform/FileUtils.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/Touch.h"
#include "platform/sdl/SdlBackend.h"

namespace fwtest {

struct GameHarness::BackendHolder {
    std::unique_ptr<eng::SdlBackend> backend;
    eng::Renderer renderer;
};

GameHarness::GameHarness(const FixtureOptions& options) : m_options(options) {
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.setFrameSize(eng::Size(options.width, options.height));
    director.setContentScaleFactor(1.0f);
    eng::Device::setDPI(options.dpi);
    eng::KeyValueStore::instance().openInMemory();
    eng::FileUtils::instance().setSearchPaths({FW_ASSET_DIR});
    const unsigned seed = options.seed;
    GDRandom::SetClock([seed] { return seed; });
    // Textures belong to the backend that loaded them.
    eng::TextureCache::instance().removeAll();
    eng::Audio::instance().resetCounters();
    eng::AdPlugin::instance().resetForTests();
    GB2ShapeCache::getInstance()->reset();
    GameHooks::Install(nullptr);

    m_backend = std::make_unique<BackendHolder>();
    if (options.backend) {
        std::string error;
        m_backend->backend = eng::SdlBackend::createHeadless(static_cast<int>(options.width),
                                                             static_cast<int>(options.height), &error);
        if (!m_backend->backend) throw std::runtime_error("headless backend: " + error);
        eng::setBackend(m_backend->backend.get());
    } else {
        eng::setBackend(nullptr);
    }
}

GameHarness::~GameHarness() {
    m_game = nullptr;
    eng::Director::instance().reset();
    m_scene.reset();
    eng::TextureCache::instance().removeAll();
    GameHooks::Install(nullptr);
    GDRandom::SetClock({});
    eng::setBackend(nullptr);
}

Game& GameHarness::CreateGame() {
    m_scene = Game::scene();
    m_game = dynamic_cast<Game*>(m_scene->getChildByTag(0));
    if (m_game == nullptr) throw std::runtime_error("Game::scene() holds no Game");
    eng::Director::instance().runWithScene(m_scene.get());
    return *m_game;
}

void GameHarness::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        if (m_backend->backend) {
            eng::Director::instance().mainLoop(dt, &m_backend->renderer);
            m_backend->backend->drawFrame(m_backend->renderer, eng::Director::instance().glToFramePixels());
        } else {
            eng::Director::instance().mainLoop(dt, nullptr);
        }
    }
}

void GameHarness::StartGame(bool extreme) {
    game().SetOnTitleScreen(false);
    game().SetExtreme(extreme);
    game().Restart();
    game().SetScore(0);
    game().SetGameOver(false);
}

eng::Vec2 GameHarness::toView(float x, float y) const {
    // No design resolution: points are frame pixels, the view's origin is top-left.
    return eng::Vec2(x, eng::Director::instance().getFrameSize().height - y);
}

void GameHarness::touchBegan(float x, float y, int id) {
    eng::EventDispatcher::instance().touchesBegan({eng::Touch{id, toView(x, y)}});
}
void GameHarness::touchMoved(float x, float y, int id) {
    eng::EventDispatcher::instance().touchesMoved({eng::Touch{id, toView(x, y)}});
}
void GameHarness::touchEnded(float x, float y, int id) {
    eng::EventDispatcher::instance().touchesEnded({eng::Touch{id, toView(x, y)}});
}

void GameHarness::touchesBegan(const std::vector<eng::Vec2>& points) {
    std::vector<eng::Touch> touches;
    for (size_t i = 0; i < points.size(); ++i) touches.push_back({static_cast<int>(i), toView(points[i].x, points[i].y)});
    eng::EventDispatcher::instance().touchesBegan(touches);
}

void GameHarness::touchesEnded(const std::vector<eng::Vec2>& points) {
    std::vector<eng::Touch> touches;
    for (size_t i = 0; i < points.size(); ++i) touches.push_back({static_cast<int>(i), toView(points[i].x, points[i].y)});
    eng::EventDispatcher::instance().touchesEnded(touches);
}

bool GameHarness::readFrame(eng::Image& out) { return m_backend->backend && m_backend->backend->readPixels(out); }

bool GameHarness::screenshot(const std::string& path) {
    if (!m_backend->backend) return false;
    eng::Image image;
    return m_backend->backend->readPixels(image) && eng::savePNG(image, path);
}

void GameFixture::SetUp() {
    m_harness = std::make_unique<GameHarness>(Options());
    BeforeGame();
    if (m_harness->options().createGame) m_harness->CreateGame();
}

void GameFixture::TearDown() { m_harness.reset(); }

}  // namespace fwtest
