#pragma once
// What the menu suites share: a running Game with the real menus installed and
// the consent already answered, taps on buttons, the dialog on top.
#include <box2d/b2_body.h>

#include "dialog/MenuScene.h"
#include "game/Game.h"
#include "menus/MenuManager.h"
#include "objects/Ball.h"
#include "platform/Ads.h"
#include "platform/Director.h"
#include "progress/Keys.h"
#include "tests/support/GameFixture.h"

namespace menutest {

class MenuTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override {
        GameHooks::Install(menus());
        // Consent answered in an earlier run: no prompt covers the title.
        progress::Set(progress::FirstGDPRPrompt, 2);
        Prepare();
    }
    // Runs before the Game (and with it Start) is built: fill the store here.
    virtual void Prepare() {}
    static MenuManager* menus() { return MenuManager::Instance(); }

    // The centre of a button container's one button, in GL points.
    static eng::Vec2 centreOf(eng::Menu* menu) {
        const auto& kids = menu->getChildren();
        return kids.empty() ? eng::Vec2{-1, -1} : kids.front()->getPosition();
    }
    void tap(eng::Menu* menu) {
        const eng::Vec2 p = centreOf(menu);
        touchBegan(p.x, p.y);
        touchEnded(p.x, p.y);
    }
    // Dismisses a prompt dialog if one was pushed, as its button would.
    void closeDialog() {
        auto& director = eng::Director::instance();
        if (director.sceneCount() > 1) director.popScene();
        step(1);
    }
    // Past the splash, with the tutorial question already answered.
    void toTitle(bool tutorialAnswered = true) {
        if (tutorialAnswered) progress::Set(progress::ShownTutorial, true);
        step(Game::SplashFrameCount);
    }
    b2Body* ballBody() { return game().GetBallObject()->getBody(); }
    // Ends the game; an interstitial that shows is closed, as the player's tap would.
    void gameOver() {
        game().InitGameOver();
        if (eng::AdPlugin::instance().isShowing()) eng::AdPlugin::instance().closeShownAd();
    }
    // Frames without drawing, for the long waits.
    static void run(int frames) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().mainLoop(1.0f / 60.0f, nullptr);
    }
};

// The prompt dialog on top, or null when none is shown.
inline MenuScene* shownDialog() { return eng::Director::instance().runningLayer<MenuScene>(); }

}  // namespace menutest
