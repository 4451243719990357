// The application runner: sets the engine up from the run options, launches
// the game's delegate and drives the frame loop, in a window or headless.
#include "platform/sdl/Application.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Controls.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/sdl/RunOptions.h"
#include "platform/sdl/RunSignals.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/TouchInput.h"
#include "platform/sdl/TouchScript.h"
#include "platform/sdl/WindowInput.h"

#ifndef FW_DEFAULT_ASSET_DIR
#define FW_DEFAULT_ASSET_DIR "assets"
#endif

namespace eng {

namespace {

constexpr float kHeadlessDt = 1.0f / 60.0f;

std::string storePathFor(const RunOptions& o) { return o.storePath.empty() ? defaultStorePath() : o.storePath; }

// A window needs a display. Without one SDL may still find a video driver
// that shows nothing (a console's), so a run would go on unseen; the user is
// told at once instead. A driver asked for by name (tests use "dummy") is
// taken as meant.
bool displayLikely() {
#if defined(__linux__) || defined(__FreeBSD__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
#else
    return true;
#endif
}

}  // namespace

Application& Application::instance() {
    static Application app;
    return app;
}

// What one run keeps between its frames.
struct Application::Run {
    AppDelegate* app = nullptr;
    std::unique_ptr<SdlBackend> backend;
    TouchInput touches;
    std::unique_ptr<WindowInput> window;
    Renderer renderer;
    std::vector<ScriptedTouch> script;
    size_t nextScripted = 0;
    size_t nextShot = 0;
    unsigned long frame = 0;
    bool background = false;
    bool headless = false;
    int status = 0;
    int stopSignal = 0;  // the SIGINT or SIGTERM that ended the run
    Uint64 ticksPerSecond = 1;
    std::unique_ptr<StopSignals> signals;
    std::unique_ptr<FatalSignalReport> fatalSignals;
    std::vector<Image> shots;       // kept for the contact sheet
    std::vector<Image> shotLabels;  // their file names, written under them
    Uint64 lastTick = 0;
    double nextFrameAt = 0;  // seconds on the performance clock (window pacing)

    double now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond; }
    void handle(const SDL_Event& e, bool& quit);
    void enterBackground();
    void enterForeground();
    void key(const SDL_KeyboardEvent& k, bool& quit);
};

Application::Application() = default;
Application::~Application() = default;

// The build's asset folder first, then the installed one beside the binary
// (<prefix>/bin/fourwalls reads <prefix>/share/fourwalls/assets).
static std::vector<std::string> assetSearchPaths(const RunOptions& options) {
    if (!options.assetDir.empty()) return {options.assetDir};
    std::vector<std::string> paths{FW_DEFAULT_ASSET_DIR};
    if (char* base = SDL_GetBasePath()) {
        paths.push_back(
            (std::filesystem::path(base) / ".." / "share" / "fourwalls" / "assets").lexically_normal().string());
        SDL_free(base);
    }
    return paths;
}

bool Application::start(AppDelegate& app, const RunOptions& options) {
    m_options = options;
    m_quit = false;
    m_run.reset();
    m_startStatus = 0;
    const DeviceProfile& device = options.device;

    // Everything that can be wrong with the options is found before a window opens.
    std::vector<ScriptedTouch> script;
    if (!options.touchScript.empty()) {
        try {
            script = loadTouchScript(options.touchScript);
        } catch (const TouchScriptError& e) {
            std::cerr << "fourwalls: " << e.what() << "\n";
            m_startStatus = 2;
            return false;
        }
    }
    if (!options.headless && !displayLikely()) {
        std::cerr << "fourwalls: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "use --headless --frames N (or --autoplay --games N), or run under a virtual display "
                     "(bash scripts/play.sh does)\n";
        m_startStatus = 2;
        return false;
    }
    // The game cannot be played without its pictures, sounds, fonts and
    // shapes: all that is missing is said in one message, before a window opens.
    const std::vector<std::string> assetFolders = assetSearchPaths(options);
    if (missingAssets) {
        std::error_code ec;
        bool anyFolder = false;
        for (const std::string& f : assetFolders) anyFolder = anyFolder || std::filesystem::is_directory(f, ec);
        std::string where;
        for (const std::string& f : assetFolders) where += (where.empty() ? "" : " or ") + f;
        if (!anyFolder) {
            std::cerr << "fourwalls: no asset folder at " << where << " (--assets DIR names one)\n";
            m_startStatus = 2;
            return false;
        }
        const std::vector<std::string> missing = missingAssets(assetFolders);
        if (!missing.empty()) {
            std::string list;
            for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
            std::cerr << "fourwalls: the assets in " << where << " lack " << missing.size()
                      << (missing.size() == 1 ? " file" : " files") << " the game needs: " << list << "\n";
            m_startStatus = 2;
            return false;
        }
    }

    // The engine's ad plugin is as fresh as the engine; a configuration that
    // cannot be used is reported by the plugin and the game runs with its
    // defaults. The asset folders first: the configuration's privacy page is
    // looked up in them.
    FileUtils::instance().setSearchPaths(assetFolders);
    if (!options.adConfig.empty()) AdPlugin::instance().loadConfig(options.adConfig);

    SdlBackend::Config config;
    config.headless = options.headless;
    config.width = device.width;
    config.height = device.height;
    config.audio = !options.headless;
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(config, &error);
    if (!backend) {
        std::cerr << "fourwalls: " << error << "\n";
        m_startStatus = 1;
        return false;
    }
    setBackend(backend.get());

    m_run = std::make_unique<Run>();
    Run& R = *m_run;
    R.app = &app;
    R.backend = std::move(backend);
    R.script = std::move(script);
    R.headless = options.headless;
    R.window = std::make_unique<WindowInput>(*R.backend, R.touches);
    R.ticksPerSecond = SDL_GetPerformanceFrequency();

    Director& director = Director::instance();
    director.setFrameSize(Size(static_cast<float>(device.width), static_cast<float>(device.height)));
    Device::setDPI(device.dpi);
    R.signals = std::make_unique<StopSignals>();
    {
        const std::filesystem::path folder = std::filesystem::path(storePathFor(options)).parent_path();
        R.fatalSignals = std::make_unique<FatalSignalReport>((folder / "crash.replay").string(), &crashText);
    }

    KeyValueStore& store = KeyValueStore::instance();
    const std::string storePath = storePathFor(options);
    std::error_code ec;
    // The default store's folder is made on first use; a named one must exist.
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    if (options.storePath.empty() && !folder.empty()) std::filesystem::create_directories(folder, ec);
    if (options.memoryStore) {
        store.openInMemory();
    } else if (!store.open(storePath)) {
        std::cerr << "fourwalls: cannot open the progress store " << storePath
                  << "; progress of this run will not be kept\n";
        store.openInMemory();
    }

    if (!app.applicationDidFinishLaunching()) {
        std::cerr << "fourwalls: the game did not start\n";
        R.status = 1;
        m_quit = true;
    }
    if (!director.viewName().empty()) R.backend->setWindowTitle(director.viewName());
    R.lastTick = SDL_GetPerformanceCounter();
    return true;
}

void Application::Run::enterBackground() {
    Run& R = *this;
    if (R.background) return;
    R.background = true;
    R.touches.cancelAll();
    R.window->lost();
    app->applicationDidEnterBackground();
}

void Application::Run::enterForeground() {
    Run& R = *this;
    if (!R.background) return;
    R.background = false;
    app->applicationWillEnterForeground();
    R.lastTick = SDL_GetPerformanceCounter();  // no giant dt after a long pause
    R.nextFrameAt = 0;
}

// The keys a player expects of a desktop or browser game. Escape (the phone's
// back key) means back: the game takes it where there is somewhere to go
// back to; where there is not (the title), the app ends.
void Application::Run::key(const SDL_KeyboardEvent& k, bool& quit) {
    Controls& controls = Controls::instance();
    const SDL_Keycode sym = k.keysym.sym;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        if (background || !controls.press(Control::Back)) quit = true;
        return;
    }
    if (k.repeat) return;  // a held key acts once
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT))) {
        backend->toggleFullscreen();
    } else if (sym == SDLK_p || sym == SDLK_SPACE) {
        controls.press(Control::Pause);
    } else if (sym == SDLK_m) {
        controls.press(Control::Mute);
    }
}

void Application::Run::handle(const SDL_Event& e, bool& quit) {
    Run& R = *this;
    const bool headless = R.headless;
    switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_KEYDOWN: key(e.key, quit); break;
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
        // The system is short of memory (a phone): pictures not on screen go,
        // to be decoded again when shown.
        case SDL_APP_LOWMEMORY: TextureCache::instance().releaseUnused(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Not SHOWN / HIDDEN: SDL sends those while it sets a window up.
                case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
                case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                // Another window took the keyboard: the game waits, paused, as
                // it does in the background.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (!headless) Controls::instance().press(Control::FocusLost);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!R.background && !Director::instance().isAnimating()) R.backend->presentAgain();
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!headless && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                R.window->mouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (!headless && e.motion.which != SDL_TOUCH_MOUSEID)
                R.window->mouseMoved(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (!headless && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                R.window->mouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!headless) {
                const auto phase = e.type == SDL_FINGERDOWN ? TouchEvent::Phase::Began
                                   : e.type == SDL_FINGERUP ? TouchEvent::Phase::Ended
                                                            : TouchEvent::Phase::Moved;
                R.window->finger(phase, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            }
            break;
        default: break;
    }
}

bool Application::step() {
    if (!m_run || m_quit) return false;
    Run& R = *m_run;
    const RunOptions& options = m_options;
    if (options.frames >= 0 && R.frame >= static_cast<unsigned long>(options.frames)) return false;

    SDL_Event e;
    while (SDL_PollEvent(&e)) R.handle(e, m_quit);
    if (const int caught = StopSignals::caught()) {
        std::cerr << "fourwalls: " << (caught == SIGINT ? "interrupted" : "terminated") << "; progress kept\n";
        R.stopSignal = caught;
        m_quit = true;
    }
    if (m_quit) return false;
    if (R.background && !R.headless) {
        // Minimised: no frames until the window comes back.
        R.touches.flush();
        return true;
    }

    ++R.frame;
    while (R.nextScripted < R.script.size() && R.script[R.nextScripted].frame <= static_cast<long>(R.frame)) {
        const ScriptedTouch& s = R.script[R.nextScripted++];
        if (s.key.empty()) {
            R.touches.change(s.phase, s.id, s.point);
            continue;
        }
        R.touches.flush();  // the touches before it reach the game first
        Controls& controls = Controls::instance();
        if (s.key == "back") {
            if (!controls.press(Control::Back)) m_quit = true;
        } else {
            controls.press(s.key == "pause" ? Control::Pause : s.key == "mute" ? Control::Mute : Control::FocusLost);
        }
    }
    R.touches.flush();

    Director& director = Director::instance();
    float dt = kHeadlessDt;
    if (!R.headless) {
        const Uint64 t = SDL_GetPerformanceCounter();
        dt = R.frame == 1 ? director.getAnimationInterval()
                          : static_cast<float>(static_cast<double>(t - R.lastTick) / R.ticksPerSecond);
        dt = std::min(dt, 0.25f);  // after a stall, do not jump the world ahead
        R.lastTick = t;
    }

    // Headless, only the frames something looks at are rasterised (the
    // screenshots); the draw list is still built every frame, since some draw
    // callbacks advance what they show.
    if (R.headless) {
        const bool shot = R.nextShot < options.screenshotFrames.size() &&
                          options.screenshotFrames[R.nextShot] == static_cast<long>(R.frame);
        R.backend->setRasterizing(shot || !options.skipUnseenFrames);
    }
    if (director.isAnimating()) {
        R.renderer.clear();
        director.mainLoop(dt, &R.renderer);
        R.backend->drawFrame(R.renderer, director.glToFramePixels());
    } else {
        R.backend->presentAgain();
    }

    while (R.nextShot < options.screenshotFrames.size() &&
           options.screenshotFrames[R.nextShot] <= static_cast<long>(R.frame)) {
        const long shotFrame = options.screenshotFrames[R.nextShot++];
        if (shotFrame != static_cast<long>(R.frame)) continue;
        const std::string path = screenshotFileName(options.screenshotPattern, shotFrame);
        std::error_code ec;
        if (const auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent, ec);
        Image image;
        if (R.backend->readPixels(image) && savePNG(image, path)) {
            std::cerr << "fourwalls: frame " << shotFrame << " written to " << path << "\n";
            if (!options.contactSheet.empty()) {
                R.shots.push_back(shrunk(image, 240));
                // Each frame named under it, as in the gallery's sheets; a
                // font that cannot be found leaves the frame unnamed.
                Image label;
                const std::string font = FileUtils::instance().fullPathForFilename("fonts/arial.ttf");
                if (font.empty() ||
                    !R.backend->renderText(font, 12, false, std::filesystem::path(path).filename().string(), label))
                    label = Image{};
                R.shotLabels.push_back(std::move(label));
            }
        } else {
            R.status = 1;
        }
    }
    if (afterFrame) afterFrame(R.frame);
    return !m_quit;
}

void Application::waitForNextFrame() {
    if (!m_run || m_run->headless || m_quit) return;
    Run& R = *m_run;
    if (R.background) {
        // Minimised: sleep until something happens (the event stays queued for step()).
        SDL_WaitEventTimeout(nullptr, 250);
        return;
    }
    // 60 frames per second (the director's interval) on top of vsync, which
    // may be absent or faster. Frames are due on a fixed schedule; a frame
    // that ran late is followed at once by the next, and one more than a
    // whole interval late starts the schedule again from now.
    const float interval = Director::instance().getAnimationInterval();
    const double step = interval > 0 ? interval : 1.0 / 60;
    const double wait = framePacingWait(R.nextFrameAt, R.now(), step);
    if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

double framePacingWait(double& nextFrameAt, double now, double interval) {
    if (nextFrameAt == 0) nextFrameAt = now;
    nextFrameAt += interval;
    if (now >= nextFrameAt) {
        if (now - nextFrameAt > interval) nextFrameAt = now;
        return 0;
    }
    return nextFrameAt - now;
}

int Application::finish() {
    if (!m_run) return m_startStatus;
    if (beforeFinish) {
        // Once per run: the hook belongs to the run that set it.
        const std::function<void()> hook = std::move(beforeFinish);
        beforeFinish = nullptr;
        hook();
    }
    if (!m_options.contactSheet.empty() && !m_run->shots.empty()) {
        // The frames taken, which a run ended early has fewer of than asked.
        const size_t taken = m_run->shots.size();
        const Image sheet = contactSheet(m_run->shots, m_run->shotLabels);
        m_run->shots.clear();
        m_run->shotLabels.clear();
        if (savePNG(sheet, m_options.contactSheet))
            std::cerr << "fourwalls: contact sheet of " << taken << (taken == 1 ? " frame" : " frames")
                      << " written to " << m_options.contactSheet << "\n";
        else
            m_run->status = 1;
    }
    if (!m_options.finalShot.empty()) {
        // The state the run ended on, drawn once more without advancing it.
        Director& director = Director::instance();
        m_run->backend->setRasterizing(true);
        m_run->renderer.clear();
        if (Scene* scene = director.getRunningScene()) scene->visit(m_run->renderer, Affine::identity(), 0);
        m_run->backend->drawFrame(m_run->renderer, director.glToFramePixels());
        Image image;
        if (m_run->backend->readPixels(image) && savePNG(image, m_options.finalShot))
            std::cerr << "fourwalls: the last frame written to " << m_options.finalShot << "\n";
        else
            m_run->status = 1;
    }
    // The report's source goes with the scenes.
    m_run->fatalSignals.reset();
    // Keep every value first, then take the scenes down while the renderer lives.
    KeyValueStore& store = KeyValueStore::instance();
    store.flush();
    Director::instance().end();
    TextureCache::instance().removeAll();
    store.close();
    setBackend(nullptr);
    // The shell's convention, 128 + the signal: "fourwalls ... && next" does
    // not go on after an interrupted run.
    const int status = m_run->stopSignal ? 128 + m_run->stopSignal : m_run->status;
    m_run->signals.reset();
    m_run.reset();
    return status;
}

void Application::setExitStatus(int status) {
    if (m_run) m_run->status = status;
}

int Application::run(AppDelegate& app, const RunOptions& options) {
    if (start(app, options)) {
        while (step()) waitForNextFrame();
    }
    return finish();
}

}  // namespace eng
