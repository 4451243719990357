// The runner's own rule, under a game whose menus take no keys (no control
// handler installed): Escape or closing the window ends the app, whatever
// dialog shows. With the menus, Escape is "back" (tests/game/SessionControlsTest).
#include <filesystem>

#include <gtest/gtest.h>

#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/Application.h"
#include "platform/sdl/Application.h"
#include "platform/Director.h"
#include "platform/sdl/SdlBackend.h"
#include "progress/Keys.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The application entry's part that matters here: the prompt hooks, then the game.
struct GameApp : eng::AppDelegate {
    bool applicationDidFinishLaunching() override {
        GameHooks::Install(&hooks);
        eng::Director::instance().runWithScene(Game::scene().get());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    PromptHooks hooks;
};

}  // namespace

TEST(QuitFromDialog, WithoutTheMenusEscapeOrClosingTheWindowEndsTheApp) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fwtest::TempDir temp("quit");
    const std::filesystem::path dir = temp.path();
    const struct {
        const char* what;
        eng::SdlBackend::SyntheticInput input;
        bool restartNotice;  // on top of the consent prompt
    } cases[] = {{"Escape, consent prompt", eng::SdlBackend::SyntheticInput::Escape, false},
                 {"Escape, restart notice", eng::SdlBackend::SyntheticInput::Escape, true},
                 {"Close, restart notice", eng::SdlBackend::SyntheticInput::Close, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "store.db");
        eng::RunOptions options;
        options.device = {"small", 320, 480, 160};
        options.storePath = (dir / "store.db").string();
        options.assetDir = FW_ASSET_DIR;
        eng::Engine engine;  // each run in a fresh one
        GameApp app;
        unsigned long last = 0;
        bool sawDialog = false;
        eng::Application::instance().afterFrame = [&](unsigned long frame) {
            last = frame;
            sawDialog = sawDialog || dialogtest::RunningDialog() != nullptr;
            if (frame == 20 && c.restartNotice) {
                app.hooks.SetMenuSceneMainText("Please restart the app\nnow to update settings.");
                progress::Set(progress::WhatToUnlock, MenuScene::RestartNoticeRequest);
                app.hooks.PushPromptDialog();
            }
            if (frame == 30) eng::SdlBackend::post(c.input);
            if (frame == 300) eng::Application::instance().quit();  // a run that ignored the key
        };
        testing::internal::CaptureStderr();
        const int status = eng::Application::instance().run(app, options);
        const std::string err = testing::internal::GetCapturedStderr();
        eng::Application::instance().afterFrame = nullptr;
        if (status == 1 && err.find("cannot open a window") != std::string::npos) GTEST_SKIP() << err;
        EXPECT_EQ(status, 0) << err;
        EXPECT_TRUE(sawDialog);
        EXPECT_LE(last, 31u);
    }
}
