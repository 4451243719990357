// Writes headless screenshots of the game's screens and moments on one device
// profile, for review: the consent prompt, splash, title, the tutorial
// question and its first steps, a running game with a paddle, the pause
// screen, play on each background, each power-down that shows in a picture,
// the dark hole, the pick-up, the white ball, the extreme notice and extreme
// mode, the interstitial, the ball-lost burst, game over, the title after a
// game, the unlock screen's nodes and classic mode; then one sheet with every
// frame and its file name. Games are played by the autoplay player;
// power-downs are applied through Disadvantage, one kind at a time.
//
//   fw_gallery --profile phone --out build/gallery [--colour-assist]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <algorithm>

#include <box2d/box2d.h>

#include "autoplay/ClassicPlayer.h"
#include "harness/HeadlessGame.h"
#include "bench/BenchSetup.h"
#include "autoplay/Session.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "menus/MenuManager.h"
#include "progress/Keys.h"
#include "game/GameHooks.h"
#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "objects/Paddle.h"
#include "objects/PowerUp.h"
#include "objects/Wall.h"
#include "platform/Ads.h"
#include "platform/Director.h"
#include "platform/sdl/SdlBackend.h"

namespace {

class Gallery {
public:
    Gallery(const eng::DeviceProfile& device, std::string outDir, bool colourAssist)
        : m_device(device), m_out(std::move(outDir)) {
        harness::HeadlessOptions options;
        options.device = device;
        options.seed = 3;
        options.assetDir = FW_ASSET_DIR;
        options.debugLines = false;  // only the file names
        m_headless = std::make_unique<harness::HeadlessGame>(options);
        // The menus, the prompt dialog and its consent question come with the
        // hooks the application entry installs.
        GameHooks::Install(MenuManager::Instance());
        m_game = &m_headless->CreateGame();
        m_colourAssist = colourAssist;
        if (colourAssist) m_game->SetColourAssist(true, Game::Remember::No);
        m_player = std::make_unique<autoplay::AutoPlayer>(*m_game);
    }

    void Run() {
        // The consent question comes a tenth of a second in, over the splash.
        PlayUntil([] { return false; }, 30);
        if (MenuScene* dialog = Dialog()) {
            Shot("consent-prompt", false);
            dialog->menuButtonYes(nullptr);
        }
        PlayUntil([] { return false; }, 2);
        // The colour assist's question follows the first consent answer.
        if (MenuScene* dialog = Dialog()) {
            if (m_colourAssist)
                dialog->menuButtonYes(nullptr);
            else
                dialog->menuButtonNo(nullptr);
            PlayUntil([] { return false; }, 2);
        }
        Shot("splash", false);
        Frames(Game::SplashFrameCount - 30 + 5, false);
        Shot("title");

        // The first game asks whether to show the tutorial; yes shows its first step.
        Start(false);
        DrawFrames(3);
        if (MenuScene* dialog = Dialog()) {
            Shot("tutorial-question", false);
            dialog->menuButtonYes(nullptr);
        }
        DrawFrames(90);
        Shot("tutorial-first-step", false);
        // Through to its end, so the later games play without it.
        MenuManager::Instance()->Tutorial(1);
        DrawFrames(60);
        Shot("tutorial-second-step", false);
        MenuManager::Instance()->Tutorial(7);
        progress::Set(progress::ShownTutorial, true);

        Start(false);
        Frames(240, true);
        PlayUntil([] { return false; }, 120);
        PlayUntil([&] { return m_game->GetPaddle()->ShownBarCount() >= 3; }, 1200);
        Shot("game-running-paddle", false);

        // The pause screen, as the pause button opens it.
        MenuManager::Instance()->menuPauseGame(nullptr);
        PlayUntil([] { return false; }, 3);
        if (MenuScene* dialog = Dialog()) {
            Shot("pause-dialog", false);
            dialog->menuCloseCallback(nullptr);
        }
        PlayUntil([] { return false; }, 2);

        // Each background in play, as the background switch cycles them.
        for (int index = 1; index <= 4; ++index) {
            Start(false);
            UseBackground(index);
            Frames(60, true);
            Shot("background-bg" + std::to_string(index + 2));
        }
        UseBackground(1);

        Start(false);
        ApplyOnly(
            [](Disadvantage& d) {
                const auto m = d.GetWallsMatching();
                return !m[0] && !m[1] && !m[2];
            },
            2);  // the first request clears M0; M1 starts clear
        m_game->RandomWallColors();
        Frames(30, true);
        Shot("powerdown-one-matching-wall");

        Start(false);
        ApplyOnly([](Disadvantage& d) { return d.IsWallShrinking(0) || d.IsWallShrinking(1); }, 1);
        Frames(50, true);
        Shot("powerdown-wall-shrinking");

        Start(false);
        ApplyOnly([](Disadvantage& d) { return d.IsPaddleShort(); }, 1);
        PlayUntil([] { return false; }, kFramesDrawnBeforeShot);
        Swipe();
        Shot("powerdown-short-paddle", false);

        Start(false);
        PlayUntil([] { return false; }, kFramesDrawnBeforeShot);
        Swipe();
        Shot("paddle-full-length", false);

        Start(false);
        UseBackground(3);
        ApplyOnly([](Disadvantage& d) { return d.IsDarkHoleActive(); }, 1);
        Frames(90, true);
        Shot("darkhole");

        Start(false);
        UseBackground(2);
        m_game->GetPowerUp()->SetTimer(39.9f);
        Frames(60, true);
        Shot("pickup");

        // The ball takes the pick-up: the white ball comes a second later.
        bench::LaunchWhiteBall(*m_game);
        Frames(90, true);
        Shot("white-ball");

        // A wall's flash a few frames after a scored bounce, and the ball
        // just after a new colour.
        Start(false);
        Frames(60, true);
        m_game->GetWalls()[2]->SetBrightness(1.0f);
        m_game->GetBallObject()->RandomBallColor();
        DrawFrames(4);
        Shot("wall-flash-new-colour", false);

        // The first extreme game warns that it buys nothing.
        Start(true);
        DrawFrames(3);
        if (MenuScene* dialog = Dialog()) {
            Shot("extreme-notice", false);
            dialog->menuButtonYes(nullptr);
        }
        UseBackground(4);
        Frames(60, true);
        Shot("extreme-after-3s");

        // Let the ball run into a wrong wall.
        Start(false);
        for (int i = 0; i < 6000 && !m_game->getGameOver(); ++i) m_headless->Frame(false);
        // Game over asks for an interstitial at once; closed, it shows the
        // ball's burst and then the game-over controls.
        DrawFrames(2);
        if (eng::AdPlugin::instance().isShowing()) {
            Shot("game-over-interstitial", false);
            eng::AdPlugin::instance().closeShownAd();
        }
        DrawFrames(10);
        Shot("ball-lost-burst", false);
        Frames(20, false);
        Shot("game-over");

        // Back to the title, then the unlock screen.
        MenuManager::Instance()->menuBack(nullptr);
        Frames(60, false);
        Shot("title-after-a-game");
        // The unlock screen, through its button's handler and out by Back, as a player goes.
        MenuManager::Instance()->menuUnlocks(nullptr);
        DrawFrames(30);
        Shot("unlock-screen", false);
        MenuManager::Instance()->menuBack(nullptr);
        Frames(30, false);
        Classic();
        WriteContactSheet();
    }

private:
    // The prompt dialog when it is the running scene.
    MenuScene* Dialog() const { return eng::Director::instance().runningLayer<MenuScene>(); }
    // Classic mode, entered as the title's Classic button does (it stays for
    // the rest of the run): waiting, playing after a few points, the
    // flashing background from 51 points, game over.
    void Classic() {
        CTClassic::EnterClassicMode();
        m_headless->Frame(false);  // the pushed scene runs from the next frame
        CTClassic* classic = eng::Director::instance().runningLayer<CTClassic>();
        if (!classic) {
            std::fprintf(stderr, "fw_gallery: classic mode did not start\n");
            return;
        }
        for (int i = 0; i < 3; ++i) m_headless->Frame(true);
        Shot("classic-waiting", false);
        autoplay::ClassicPlayer player(*classic);
        for (int i = 0; i < 3600 && CTClassic::getScore() < 4 && !classic->getGameOver(); ++i) {
            player.Step();
            m_headless->Frame(true);
        }
        Shot("classic-playing", false);
        CTClassic::SetScore(51);
        for (int i = 0; i < 20; ++i) {
            player.Step();
            m_headless->Frame(true);
        }
        Shot("classic-flashing-51", false);
        for (int i = 0; i < 3600 && !classic->getGameOver(); ++i) m_headless->Frame(false);
        for (int i = 0; i < 10; ++i) m_headless->Frame(true);
        // Every classic ending asks for an interstitial; closed, it shows the game over.
        if (eng::AdPlugin::instance().isShowing()) {
            Shot("classic-interstitial", false);
            eng::AdPlugin::instance().closeShownAd();
            DrawFrames(10);
        }
        Shot("classic-game-over", false);
    }

    // Draws frames without the player, as while a dialog is up.
    void DrawFrames(int n) {
        for (int i = 0; i < n; ++i) m_headless->Frame(true);
    }
    void Frames(int n, bool play) {
        m_playing = play;
        for (int i = 0; i < n; ++i) {
            m_headless->Frame(false);
            if (play) m_player->Step();
        }
    }
    // Plays, drawing every frame, until `done` holds.
    void PlayUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            m_headless->Frame(true);
            m_player->Step();
        }
    }
    // Starts a game as the title's buttons do. A game that ended on its own
    // first has its interstitial closed and goes back to the title, as a
    // player would.
    void Start(bool extreme) {
        m_player->Reset();
        if (eng::AdPlugin::instance().isShowing()) eng::AdPlugin::instance().closeShownAd();
        if (m_game->getGameOver() && m_game->GetGameStartedAtLeastOnce()) {
            MenuManager::Instance()->menuBack(nullptr);
            m_headless->Frame(false);
        }
        MenuManager::Instance()->StartGame(extreme);
        m_headless->Frame(false);
    }
    // Steps the background switch until background `index` (1 to 4) shows.
    void UseBackground(int index) {
        for (int i = 0; i < 5 && m_game->GetBackgroundSelected() != index; ++i) m_game->SetBackground(true);
    }
    // Restarts the power-downs until `count` requests have applied the wanted
    // state and nothing else.
    void ApplyOnly(const std::function<bool(Disadvantage&)>& wanted, int count) {
        Disadvantage& d = *Disadvantage::Instance();
        Ball* ball = m_game->GetBallObject();
        const float ballSpeed = ball->GetSpeed();
        auto clearedWalls = [&] {
            const auto m = d.GetWallsMatching();
            return !m[0] + !m[1] + !m[2];
        };
        for (int attempt = 0; attempt < 5000; ++attempt) {
            d.Restart();
            ball->setSpeed(ballSpeed);  // a faster-ball draw speeds the ball itself up
            const float speedLevel = d.GetBallSpeedLevel();
            const int clearedAtStart = clearedWalls();
            for (int i = 0; i < count; ++i) d.RandomDisadvantage();
            const int cleared = clearedWalls() - clearedAtStart;
            const int shrinking =
                d.IsWallShrinking(0) + d.IsWallShrinking(1) + d.IsWallShrinking(2) + d.IsWallShrinking(3);
            const int applied = cleared + shrinking + d.IsPaddleShort() + d.IsBallChangingColor() +
                                d.IsDarkHoleActive() + (d.GetBallSpeedLevel() != speedLevel);
            if (applied == count && wanted(d)) return;
        }
        std::fprintf(stderr, "fw_gallery: could not apply the power-down alone\n");
    }
    // A long swipe across the lower middle of the screen, held.
    void Swipe() {
        const eng::Size win = eng::Director::instance().getWinSize();
        const float y = win.height * 0.3f;
        auto view = [&](float x, float yy) { return eng::Vec2(x, win.height - yy); };
        auto& dispatcher = eng::EventDispatcher::instance();
        dispatcher.touchesBegan({eng::Touch{90, view(win.width * 0.2f, y)}});
        dispatcher.touchesMoved({eng::Touch{90, view(win.width * 0.8f, y + 1)}});
        m_headless->Frame(true);
        m_headless->Frame(true);
        m_pendingLift = true;
    }
    void Shot(const std::string& name, bool drawFirst = true) {
        // Some effects follow rendered frames (a wall's flash fades over 20,
        // the trail follows the ball as it is drawn): draw the last two
        // seconds the way a player would have seen them.
        for (int i = 0; drawFirst && i < kFramesDrawnBeforeShot; ++i) {
            m_headless->Frame(true);
            if (m_playing) m_player->Step();
        }
        // A game lost during the moment shows its interstitial; the moment is
        // what this frame is for, so the ad is closed as a player would.
        if (name.find("interstitial") == std::string::npos && eng::AdPlugin::instance().isShowing()) {
            eng::AdPlugin::instance().closeShownAd();
            m_headless->Frame(true);
        }
        char index[16];
        std::snprintf(index, sizeof index, "%02d", ++m_count);
        const std::string path = m_out + "/" + m_device.name + "-" + index + "-" + name + ".png";
        if (m_headless->Screenshot(path)) m_paths.push_back(path);
        if (!m_paths.empty() && m_paths.back() == path)
            std::printf("%s (%d draw calls)\n", path.c_str(), m_headless->lastDrawCalls());
        else
            std::fprintf(stderr, "fw_gallery: could not write %s\n", path.c_str());
        if (m_pendingLift) {
            eng::EventDispatcher::instance().touchesEnded({eng::Touch{90, eng::Vec2(0, 0)}});
            m_pendingLift = false;
        }
    }

    // All shots side by side, scaled down, in one picture, each with its file
    // name underneath.
    void WriteContactSheet() const {
        constexpr int kTileWidth = 240, kColumns = 5, kLabel = 22, kGap = 6;
        const int factor = std::max(1, m_device.width / kTileWidth);
        const int tw = m_device.width / factor, th = m_device.height / factor;
        const int cellW = tw + kGap, cellH = th + kLabel + kGap;
        const int rows = (static_cast<int>(m_paths.size()) + kColumns - 1) / kColumns;
        eng::Image sheet;
        sheet.width = kColumns * cellW + kGap;
        sheet.height = rows * cellH + kGap;
        sheet.rgba.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);
        for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
            sheet.rgba[i] = 34, sheet.rgba[i + 1] = 36, sheet.rgba[i + 2] = 42, sheet.rgba[i + 3] = 255;
        }
        const std::string font = std::string(FW_ASSET_DIR) + "/fonts/arial.ttf";
        for (size_t i = 0; i < m_paths.size(); ++i) {
            eng::Image shot;
            if (!eng::loadImageFile(m_paths[i], shot)) continue;
            const int ox = static_cast<int>(i % kColumns) * cellW + kGap,
                      oy = static_cast<int>(i / kColumns) * cellH + kGap;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    // Box filter over factor x factor source pixels.
                    int sum[4] = {0, 0, 0, 0};
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx) {
                            const size_t at = (static_cast<size_t>(y * factor + dy) * shot.width + x * factor + dx) * 4;
                            for (int c = 0; c < 4; ++c) sum[c] += shot.rgba[at + c];
                        }
                    const size_t to = (static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4;
                    for (int c = 0; c < 4; ++c) sheet.rgba[to + c] = static_cast<uint8_t>(sum[c] / (factor * factor));
                }
            const std::string name = std::filesystem::path(m_paths[i]).filename().string();
            eng::Image text;
            if (m_headless->backend()->renderText(font, 12, false, name, text)) {
                const int tx = ox + std::max(0, (tw - text.width) / 2), ty = oy + th + (kLabel - text.height) / 2;
                for (int y = 0; y < text.height; ++y)
                    for (int x = 0; x < text.width && tx + x < ox + tw; ++x) {
                        const int sy = ty + y, sx = tx + x;
                        if (sy < 0 || sy >= sheet.height) continue;
                        const uint8_t* src = &text.rgba[(static_cast<size_t>(y) * text.width + x) * 4];
                        uint8_t* dst = &sheet.rgba[(static_cast<size_t>(sy) * sheet.width + sx) * 4];
                        const int a = src[3];
                        for (int c = 0; c < 3; ++c)
                            dst[c] = static_cast<uint8_t>((src[c] * a + dst[c] * (255 - a)) / 255);
                    }
            }
        }
        const std::string path = m_out + "/" + m_device.name + "-sheet.png";
        if (eng::savePNG(sheet, path)) std::printf("%s\n", path.c_str());
    }

    eng::DeviceProfile m_device;
    std::vector<std::string> m_paths;
    std::string m_out;
    bool m_colourAssist = false;
    std::unique_ptr<harness::HeadlessGame> m_headless;
    Game* m_game = nullptr;
    std::unique_ptr<autoplay::AutoPlayer> m_player;
    int m_count = 0;
    bool m_pendingLift = false;
    bool m_playing = false;
    static constexpr int kFramesDrawnBeforeShot = 120;
};

}  // namespace

int main(int argc, char** argv) {
    std::string profile = "phone", out = "gallery";
    bool colourAssist = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--colour-assist")
            colourAssist = true;
        else if (a == "--profile" && i + 1 < argc)
            profile = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
    }
    const eng::DeviceProfile* device = harness::ProfileNamed(profile);
    if (!device) {
        std::fprintf(stderr, "usage: fw_gallery --profile NAME --out DIR [--colour-assist]\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    Gallery gallery(*device, out, colourAssist);
    gallery.Run();
    return 0;
}
