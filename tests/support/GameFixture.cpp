/*
 * Turns fixture options into a headless engine, then drives it with frames and touches. SetUp
 * makes the harness, runs the test's preparation and builds the Game if asked; TearDown drops it
 * all. Touches go through the engine's global director and dispatcher, not through a harness
 * member, so they act on whichever engine is current.
 */
#include "tests/support/GameFixture.h"

#include "platform/Backend.h"
#include "platform/Touch.h"
#include "platform/sdl/SdlBackend.h"

namespace fwtest {

namespace {

harness::HeadlessOptions HeadlessOptionsFor(const FixtureOptions& options) {
    harness::HeadlessOptions h;
    // The casts drop any fraction: a width of 720.9 gives a 720 pixel device.
    h.device = {"test", static_cast<int>(options.width), static_cast<int>(options.height), options.dpi};
    h.seed = options.seed;
    h.assetDir = FW_ASSET_DIR;
    h.backend = options.backend;
    h.storePath = options.storePath;  // empty: an in-memory store
    return h;
}

}  // namespace

// Each harness is a fresh engine: nothing an earlier test did is left.
GameHarness::GameHarness(const FixtureOptions& options)
    : m_options(options), m_headless(std::make_unique<harness::HeadlessGame>(HeadlessOptionsFor(options))) {}

GameHarness::~GameHarness() = default;

void GameHarness::step(int frames, float dt) {
    // A count of zero or less runs no frame.
    for (int i = 0; i < frames; ++i) m_headless->Step(dt, true);
}

void GameHarness::StartGame(bool extreme) {
    // Both calls need a Game, so with createGame off, CreateGame() comes first.
    game().SetOnTitleScreen(false);
    game().BeginGame(extreme);
}

eng::Vec2 GameHarness::toView(float x, float y) const {
    // GL points to the view's frame pixels (top-left origin), through the
    // design resolution when one is set (classic mode).
    return eng::Director::instance().glToFramePixels().apply(eng::Vec2(x, y));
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
    // The index becomes the touch id, so touchesEnded must list points in the order touchesBegan
    // had: after beginning {A, B}, ending {B} alone sends id 0, which is A's.
    for (size_t i = 0; i < points.size(); ++i)
        touches.push_back({static_cast<int>(i), toView(points[i].x, points[i].y)});
    eng::EventDispatcher::instance().touchesBegan(touches);
}

void GameHarness::touchesEnded(const std::vector<eng::Vec2>& points) {
    std::vector<eng::Touch> touches;
    for (size_t i = 0; i < points.size(); ++i)
        touches.push_back({static_cast<int>(i), toView(points[i].x, points[i].y)});
    eng::EventDispatcher::instance().touchesEnded(touches);
}

bool GameHarness::readFrame(eng::Image& out) { return m_headless->backend() && m_headless->backend()->readPixels(out); }

bool GameHarness::screenshot(const std::string& path) { return m_headless->Screenshot(path); }

void GameFixture::SetUp() {
    // Options() is virtual, so it is read here rather than in a constructor, where an override
    // would not be reached.
    m_harness = std::make_unique<GameHarness>(Options());
    BeforeGame();
    if (m_harness->options().createGame) m_harness->CreateGame();
}

// Runs before any destructor, so members of a derived fixture outlive the engine.
void GameFixture::TearDown() { m_harness.reset(); }

}  // namespace fwtest
