// The controls a player expects around the games: keys and the window's focus
// in a real window run, the sound switch, the pause dialog's Restart and
// Title, and classic mode's way back to the title.
#include <filesystem>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "platform/Controls.h"
#include "menus/MenuManager.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/sdl/Application.h"
#include "platform/sdl/SdlBackend.h"
#include "progress/Keys.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Input = eng::SdlBackend::SyntheticInput;

MenuScene* runningDialog() { return eng::Director::instance().runningLayer<MenuScene>(); }
CTClassic* runningClassic() { return eng::Director::instance().runningLayer<CTClassic>(); }

Game* theGame() { return GameData::Instance()->getGamePointer(); }

}  // namespace

// A window session driven by key presses and window events, as SDL delivers
// them: each key's effect is checked on the frame after it.
TEST(WindowSession, EveryKeyDoesWhatThePlayerExpects) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fwtest::TempDir temp("keys");
    const std::string store = (temp.path() / "store.db").string();
    eng::Engine engine;  // the run's own
    {
        // An earlier run answered the consent prompt and the tutorial question.
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        ASSERT_TRUE(kv.open(store));
        progress::Set(progress::FirstGDPRPrompt, 1);
        progress::Set(progress::ShownTutorial, true);
        kv.close();
    }
    eng::RunOptions options;
    options.device = {"small", 320, 480, 160};
    options.storePath = store;
    options.assetDir = FW_ASSET_DIR;
    GameRunOptions game;
    game.startExtreme = false;  // Play, once the splash is over
    AppDelegate app(game);

    struct Press {
        unsigned long frame;
        Input input;
        const char* what;
    };
    // What the frame after each press must show.
    enum class Then { Paused, Playing, Muted, Unmuted, Title };
    const std::vector<std::pair<Press, Then>> script = {
        {{170, Input::Escape, "Escape in a game pauses"}, Then::Paused},
        {{175, Input::KeySpace, "Space resumes"}, Then::Playing},
        {{180, Input::KeyP, "P pauses"}, Then::Paused},
        {{185, Input::KeyP, "P resumes"}, Then::Playing},
        {{190, Input::KeyM, "M mutes"}, Then::Muted},
        {{195, Input::KeyM, "M unmutes"}, Then::Unmuted},
        {{200, Input::FocusLost, "losing the focus pauses"}, Then::Paused},
        {{205, Input::Escape, "Escape closes the pause"}, Then::Playing},
        {{210, Input::KeyF11, "F11 changes nothing in the game"}, Then::Playing},
        {{215, Input::AltEnter, "nor does Alt+Enter"}, Then::Playing},
    };
    unsigned long last = 0;
    bool pressedTitle = false;
    unsigned long escapeOnTitle = 0;  // the frame Escape was pressed on the title
    std::vector<std::string> failures;
    eng::Application::instance().afterFrame = [&](unsigned long frame) {
        last = frame;
        for (const auto& [press, then] : script) {
            if (frame == press.frame) eng::SdlBackend::post(press.input);
            if (frame != press.frame + 2) continue;
            MenuScene* dialog = runningDialog();
            const bool paused = dialog != nullptr && dialog->IsPause();
            const Game* g = theGame();
            bool ok = false;
            switch (then) {
                case Then::Paused: ok = paused; break;
                case Then::Playing: ok = dialog == nullptr && g != nullptr && !g->getGameOver(); break;
                case Then::Muted:
                    ok = eng::Audio::instance().isMuted() && !progress::Get(progress::SoundEnabled);
                    break;
                case Then::Unmuted:
                    ok = !eng::Audio::instance().isMuted() && progress::Get(progress::SoundEnabled);
                    break;
                case Then::Title: break;
            }
            if (!ok) failures.push_back(press.what);
        }
        // The pause dialog's Title, then Escape on the title ends the run. A
        // window's frames follow the clock, so on a loaded machine each frame
        // covers more of the game and the untouched ball may already have
        // ended it: a lost game is restarted and P pressed again until the
        // pause shows.
        if (frame >= 220 && !pressedTitle) {
            MenuScene* dialog = runningDialog();
            Game* g = theGame();
            if (dialog != nullptr && dialog->IsPause()) {
                dialog->menuButtonTitle(nullptr);
                pressedTitle = true;
            } else if (g != nullptr && g->getGameOver() && dialog == nullptr) {
                MenuManager::Instance()->menuRestartGame(nullptr);
            } else if (dialog == nullptr && (frame - 220) % 10 == 0) {
                eng::SdlBackend::post(Input::KeyP);
            }
        }
        if (pressedTitle && escapeOnTitle == 0 && theGame() != nullptr && theGame()->GetOnTitleScreen()) {
            escapeOnTitle = frame;
            eng::SdlBackend::post(Input::Escape);
        }
        if (frame == 600) eng::Application::instance().quit();  // a run that ignored the key
    };
    testing::internal::CaptureStderr();
    const int status = eng::Application::instance().run(app, options);
    const std::string err = testing::internal::GetCapturedStderr();
    eng::Application::instance().afterFrame = nullptr;
    if (status == 1 && err.find("cannot open a window") != std::string::npos) GTEST_SKIP() << err;
    EXPECT_EQ(status, 0) << err;
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_TRUE(pressedTitle) << "the pause dialog never showed";
    EXPECT_NE(escapeOnTitle, 0u) << "Title never led to the title";
    EXPECT_EQ(last, escapeOnTitle);  // Escape on the title quits before another frame
}

namespace {

class SessionTest : public fwtest::GameFixture {
protected:
    fwtest::FixtureOptions Options() const override {
        fwtest::FixtureOptions o;
        o.createGame = false;
        return o;
    }
    void BeforeGame() override {
        progress::Set(progress::FirstGDPRPrompt, 1);
        progress::Set(progress::ShownTutorial, true);
    }
    void Launch(GameRunOptions options = {}) {
        app = std::make_unique<AppDelegate>(options);
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        step(Game::SplashFrameCount + 1);
    }
    void TearDown() override {
        app.reset();
        fwtest::GameFixture::TearDown();
    }
    void tap(eng::Menu* menu) {
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->getChildren().empty());
        const eng::Vec2 p = menu->getChildren().front()->convertToWorldSpace(
            {menu->getChildren().front()->getContentSize().width / 2,
             menu->getChildren().front()->getContentSize().height / 2});
        touchBegan(p.x, p.y);
        touchEnded(p.x, p.y);
        step(1);
    }
    std::unique_ptr<AppDelegate> app;
};

}  // namespace

TEST_F(SessionTest, TheSoundSwitchSilencesEverySoundAndIsRemembered) {
    Launch();
    MenuManager* m = MenuManager::Instance();
    EXPECT_EQ(m->GetSoundLabel()->getString(), "Sound: on");
    tap(m->GetSoundButton());
    EXPECT_EQ(m->GetSoundLabel()->getString(), "Sound: off");
    EXPECT_FALSE(progress::Get(progress::SoundEnabled));
    const int before = eng::Audio::instance().totalPlays();
    tap(m->GetPlayButton());  // a button sound, a game's wall sounds
    step(600);
    EXPECT_EQ(eng::Audio::instance().totalPlays(), before);
    m->menuBack(nullptr);
    tap(m->GetSoundButton());
    EXPECT_TRUE(progress::Get(progress::SoundEnabled));
    EXPECT_EQ(eng::Audio::instance().totalPlays(), before + 1);  // the switch's own click, now heard
}

TEST(SoundSetting, AStoredOffIsReadAtStartAndMuteForARunKeepsTheStoredSetting) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        fwtest::FixtureOptions o;
        o.createGame = false;
        fwtest::GameHarness harness(o);  // a fresh engine for each start
        progress::Set(progress::FirstGDPRPrompt, 1);
        progress::Set(progress::SoundEnabled, stored);
        GameRunOptions options;
        options.mute = stored;  // --mute on a store that says on
        AppDelegate app(options);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        harness.step(Game::SplashFrameCount + 1);
        EXPECT_TRUE(eng::Audio::instance().isMuted());
        EXPECT_EQ(MenuManager::Instance()->GetSoundLabel()->getString(), "Sound: off");
        EXPECT_EQ(progress::Get(progress::SoundEnabled), stored);
    }
}

TEST_F(SessionTest, ThePauseDialogRestartsOrLeavesForTheTitleKeepingTheBounces) {
    Launch();
    MenuManager* m = MenuManager::Instance();
    for (const bool title : {false, true}) {
        SCOPED_TRACE(title ? "Title" : "Restart");
        m->StartGame(false);
        step(5);
        theGame()->SetScore(7);
        const int total = progress::Get(progress::TotalScore);
        tap(static_cast<eng::Menu*>(m->GetPauseButton()));
        MenuScene* dialog = runningDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsPause());
        tap(title ? dialog->GetTitleMenu() : dialog->GetRestartMenu());
        EXPECT_EQ(runningDialog(), nullptr);
        if (title) {
            EXPECT_TRUE(theGame()->GetOnTitleScreen());
            EXPECT_TRUE(m->GetPlayButton()->isVisible());
            EXPECT_FALSE(m->GetPauseButton()->isVisible());
            EXPECT_EQ(progress::Get(progress::TotalScore), total + 7);
        } else {
            EXPECT_EQ(theGame()->GetScore(), 0);
            EXPECT_FALSE(theGame()->getGameOver());
            EXPECT_TRUE(m->GetPauseButton()->isVisible());
        }
    }
}

// Classic mode's Back button and the back key both lead to the title, with
// classic mode's scene and view settings gone and the game's back.
TEST_F(SessionTest, ClassicModeLeadsBackToTheTitle) {
    Launch();
    eng::Director& director = eng::Director::instance();
    const eng::Size frame = director.getFrameSize();
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "the back key" : "the Back button");
        tap(MenuManager::Instance()->GetClassicButton());
        CTClassic* classic = runningClassic();
        ASSERT_NE(classic, nullptr);
        EXPECT_EQ(director.getWinSize().width, 320.0f);
        if (byKey)
            EXPECT_TRUE(eng::Controls::instance().press(eng::Control::Back));
        else
            tap(classic->getBackButton());
        step(1);
        EXPECT_EQ(runningClassic(), nullptr);
        EXPECT_EQ(director.sceneCount(), 1u);
        EXPECT_EQ(director.getWinSize().width, frame.width);
        EXPECT_EQ(director.getContentScaleFactor(), 1.0f);
        ASSERT_NE(theGame(), nullptr);
        EXPECT_EQ(director.getRunningScene(), theGame()->getScene());
        EXPECT_TRUE(MenuManager::Instance()->GetClassicButton()->isVisible());
    }
    // On the title the back key is not taken: the app may end.
    EXPECT_FALSE(eng::Controls::instance().press(eng::Control::Back));
}

// Classic mode pauses as the game does, while its ball is in flight: P,
// Space, a lost focus and the background pause it, P or a tap play on, and
// the tap that wakes it places no bar. Back closes the pause before it leaves.
TEST_F(SessionTest, ClassicModePausesWhileItsBallIsInFlight) {
    Launch();
    tap(MenuManager::Instance()->GetClassicButton());
    CTClassic* classic = runningClassic();
    ASSERT_NE(classic, nullptr);
    eng::Controls& keys = eng::Controls::instance();
    // Waiting for the first tap: the ball stands still already.
    EXPECT_FALSE(keys.press(eng::Control::FocusLost));
    keys.press(eng::Control::Pause);
    EXPECT_FALSE(classic->IsPaused());

    touchBegan(280, 340);
    touchEnded(280, 340);  // releases the ball
    step(5);
    ASSERT_TRUE(classic->IsRunning());
    b2Body* ball = classic->getBallBody();
    for (const eng::Control way : {eng::Control::Pause, eng::Control::FocusLost}) {
        SCOPED_TRACE(way == eng::Control::Pause ? "P" : "focus lost");
        EXPECT_TRUE(keys.press(way));
        ASSERT_TRUE(classic->IsPaused());
        EXPECT_TRUE(classic->getPausedLabel()->isVisible());
        const b2Vec2 at = ball->GetPosition(), velocity = ball->GetLinearVelocity();
        const b2Vec2 bar = classic->getBarBody()->GetPosition();
        step(60);
        EXPECT_EQ(ball->GetPosition(), at);
        EXPECT_EQ(ball->GetLinearVelocity(), velocity);
        if (way == eng::Control::Pause) {
            keys.press(eng::Control::Pause);
        } else {
            touchBegan(60, 120);
            touchEnded(60, 120);
            EXPECT_EQ(classic->getBarBody()->GetPosition(), bar);  // no bar under the waking tap
        }
        EXPECT_FALSE(classic->IsPaused());
        EXPECT_FALSE(classic->getPausedLabel()->isVisible());
        step(3);
        EXPECT_NE(ball->GetPosition(), at);
    }

    // Going to the background pauses it too; Back closes that pause.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(classic->IsPaused());
    EXPECT_TRUE(keys.press(eng::Control::Back));
    EXPECT_FALSE(classic->IsPaused());
    EXPECT_EQ(runningClassic(), classic);
    // A lost game stands still and is not paused; Back then leaves.
    classic->HandleContact(ball, classic->getSpikeBodies().front());
    step(2);
    EXPECT_FALSE(keys.press(eng::Control::FocusLost));
    EXPECT_FALSE(classic->IsPaused());
    EXPECT_TRUE(keys.press(eng::Control::Back));
    step(1);
    EXPECT_EQ(runningClassic(), nullptr);
}

// The back key on each screen.
TEST_F(SessionTest, TheBackKeyLeadsTowardTheTitle) {
    Launch();
    MenuManager* m = MenuManager::Instance();
    eng::Controls& keys = eng::Controls::instance();
    tap(m->GetUnlockablesButton());
    ASSERT_TRUE(m->GetIsOnUnlockScreen());
    EXPECT_TRUE(keys.press(eng::Control::Back));
    EXPECT_FALSE(m->GetIsOnUnlockScreen());
    EXPECT_TRUE(theGame()->GetOnTitleScreen());

    m->StartGame(false);
    step(2);
    theGame()->InitGameOver();
    EXPECT_TRUE(keys.press(eng::Control::Back));  // game over: to the title
    EXPECT_TRUE(theGame()->GetOnTitleScreen());

    // The consent prompt waits for its answer.
    m->menuParticlesEnabled(nullptr);
    step(1);
    ASSERT_NE(runningDialog(), nullptr);
    EXPECT_TRUE(keys.press(eng::Control::Back));
    step(1);
    EXPECT_NE(runningDialog(), nullptr);
}
