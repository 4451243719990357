// The prompt dialog's layout and buttons for each request it owns.
#include <gtest/gtest.h>

#include "game/GameData.h"
#include "objects/Paddle.h"
#include "platform/Texture.h"
#include "progress/Keys.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/GameFixture.h"

using dialogtest::ButtonCentre;
using dialogtest::RunningDialog;
using dialogtest::Shown;

namespace {

const char* const ConsentText = "Can we use your data to tailor\nads for you? (Age 16+ required)";
// The tables below use code -1 with both this text and "PAUSED" and expect different buttons, so
// the text, not the code, tells the two dialogs apart.
const char* const ExtremeText = "Advantageous unlocks\n can't be used in\n extreme mode";

// Records what the dialog tells the menu manager, on top of the real prompt hooks.
struct MenuRecorder : PromptHooks {
    // Both overrides only append to a list. Nothing clears the lists during a test, so later
    // checks count from the start of that test.
    void SetShowTutorial(bool on) override { showTutorial.push_back(on); }
    void Tutorial(int step) override { tutorialSteps.push_back(step); }
    std::vector<bool> showTutorial;
    std::vector<int> tutorialSteps;
};

// Installs the recording hooks, then lets a test put up a dialog with Open and answer it with Tap.
// Results are read from the recorder, the progress store and the director's running scene.
class MenuSceneTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override {
        GameHooks::Install(&hooks);
        progress::Set(progress::FirstGDPRPrompt, 1);  // no consent prompt of its own
    }
    // Prepares a request as a requester does and pushes the dialog.
    MenuScene* Open(const std::string& text, int code, int consent = 1) {
        // MenuScene::scene() takes no arguments, so consent, text and code must all be stored
        // before the push for the new dialog to find them. The consent value stays stored after
        // the dialog closes.
        progress::Set(progress::FirstGDPRPrompt, consent);
        hooks.SetMenuSceneMainText(text);
        progress::Set(progress::WhatToUnlock, code);
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns a pointer. Callers check the returned dialog for null instead.
        EXPECT_TRUE(hooks.PushPromptDialog());
        step(1);
        return RunningDialog();
    }
    // Presses and lifts at the same point. For a menu without a button ButtonCentre gives (-1,
    // -1), so the tap lands just outside the screen and the checks after it show that nothing was
    // answered.
    void Tap(eng::Vec2 p) {
        touchBegan(p.x, p.y);
        touchEnded(p.x, p.y);
    }
    MenuRecorder hooks;
};

}  // namespace

// The pause layout depends on an exact text match: "PAUSED" keeps its arrow under codes 0, -1, 3
// and 2030303, while one extra character, even a trailing space, turns it into a Yes/No question.
// The last row expects all four buttons hidden because the restart notice has an OK menu, which
// has a test of its own.
TEST_F(MenuSceneTest, EachRequestShowsItsButtons) {
    const struct {
        const char* text;
        int code;
        int consent;
        bool arrow, yes, no, privacy;
    } cases[] = {
        {"PAUSED", 0, 1, true, false, false, false},
        {"PAUSED", -1, 1, true, false, false, false},       // a stale code changes nothing
        {"PAUSED", 2030303, 2, true, false, false, false},  // nor does this one
        {"PAUSED", 3, 1, true, false, false, false},
        {"PAUSED", 0, 0, true, false, false, true},   // Privacy while consent is unanswered
        {"PAUSED!", 0, 1, false, true, true, false},  // not the pause screen
        {"PAUSED ", 0, 1, false, true, true, false},
        {ConsentText, 3030303, 0, false, true, true, true},
        {"Turn on tutorial?", 22, 1, false, true, true, false},
        {ExtremeText, -1, 1, false, true, false, false},
        {"Please restart the app\nnow to update settings.", 2030303, 2, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.code) + " / consent " + std::to_string(c.consent));
        MenuScene* dialog = Open(c.text, c.code, c.consent);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Shown(dialog->GetPlayArrowMenu()), c.arrow);
        EXPECT_EQ(Shown(dialog->GetYesMenu()), c.yes);
        EXPECT_EQ(Shown(dialog->GetNoMenu()), c.no);
        EXPECT_EQ(Shown(dialog->GetPrivacyMenu()), c.privacy);
        ASSERT_NE(dialog->GetMainLabel(), nullptr);
        EXPECT_EQ(dialog->GetMainLabel()->getString(), c.text);
        // Popping the scene directly leaves the dialog without running a button's handler, so no
        // answer is stored, and the next row again starts with the game on top.
        eng::Director::instance().popScene();
    }
}

// Opens three dialogs in turn on one window size. Positions are in GL points with the origin at
// the bottom left, so a smaller y is lower on the screen.
TEST_F(MenuSceneTest, ButtonsTextAndBackgroundSitWhereTheyBelong) {
    // phone: 720 x 1280, size class 1, larger side above 800: the ".png" buttons.
    MenuScene* dialog = Open(ConsentText, 3030303, 0);
    ASSERT_NE(dialog, nullptr);
    const float W = 720, H = 1280;
    // On this window Yes is centred at (216, 384) and No at (504, 384), mirrored about the middle.
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetYesMenu()).x, 0.3f * W);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetYesMenu()).y, 0.3f * H);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetNoMenu()).x, 0.7f * W);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetNoMenu()).y, 0.3f * H);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetPrivacyMenu()).x, 0.5f * W);
    // This is 640 - 426.67, about 213.3, which puts Privacy below the Yes and No row at 384.
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetPrivacyMenu()).y, 0.5f * H - H / 3);
    // ButtonCentre works in world space and would not notice an offset shared out between a menu
    // and its item. Checking the menus at the origin pins the whole offset on the items.
    for (eng::Menu* menu : {dialog->GetYesMenu(), dialog->GetNoMenu(), dialog->GetPrivacyMenu()})
        EXPECT_EQ(menu->getPosition(), eng::Vec2(0, 0));
    const std::string yesPicture = dialogtest::ButtonOf(dialog->GetYesMenu())->getNormalImage()->getTexture()->name();
    EXPECT_EQ(yesPicture, "ButtonYes.png");

    eng::Label* label = dialog->GetMainLabel();
    // The font follows the window height: 1280 / 35 is about 36.6.
    EXPECT_FLOAT_EQ(label->getFontSize(), H / 35);
    EXPECT_EQ(label->getPosition(), eng::Vec2(W / 2, H / 2));
    EXPECT_EQ(label->getFontFile(), "fonts/arial.ttf");

    eng::Node* background = dialog->getChildByTag(MenuScene::BackgroundTag);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getLocalZOrder(), -4);
    EXPECT_EQ(background->getPosition(), eng::Vec2(W / 2, H / 2));
    EXPECT_FLOAT_EQ(background->getScale(), 1.0f);
    EXPECT_EQ(dialog->GetBackgroundFile(), "bg3.png");
    eng::Director::instance().popScene();

    // The pause screen's arrow sits in the bottom-right corner.
    dialog = Open("PAUSED", 0);
    eng::MenuItemImage* arrow = dialogtest::ButtonOf(dialog->GetPlayArrowMenu());
    ASSERT_NE(arrow, nullptr);
    // The arrow's centre is half its own size away from both edges, so its picture touches the
    // corner. A 100 by 100 picture would be centred at (670, 50).
    const eng::Size a = arrow->getContentSize();
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetPlayArrowMenu()).x, W - a.width / 2);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetPlayArrowMenu()).y, a.height / 2);
    EXPECT_EQ(arrow->getNormalImage()->getTexture()->name(), "PlayArrow_Default.png");

    // The extreme-mode notice centres its one Yes.
    eng::Director::instance().popScene();
    // With no second button to balance it, Yes moves from x 216 to 360 and keeps the same height.
    dialog = Open(ExtremeText, -1);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetYesMenu()).x, 0.5f * W);
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetYesMenu()).y, 0.3f * H);
}

// The window size is fixed when a harness is built, so each row builds its own instead of using
// the fixture. Yes, arrow and background choose their files separately: at 480 x 800 Yes takes the
// "2s" picture while the other two take the plain one. The last three rows bracket the 1.35 scale,
// which needs both a width of 1668 and a height of 2224; one point less on either side leaves it
// at 1.
TEST(MenuSceneSizes, PicturesAndBackgroundScaleFollowTheWindow) {
    const struct {
        float w, h;
        const char* yes;
        const char* arrow;
        const char* background;
        float scale;
    } cases[] = {
        {320, 480, "ButtonYes2s.png", "PlayArrow_Default.png", "bg32s.png", 1.0f},
        {480, 800, "ButtonYes2s.png", "PlayArrow_Default.png", "bg3.png", 1.0f},  // normal, at most 800
        {720, 1280, "ButtonYes.png", "PlayArrow_Default.png", "bg3.png", 1.0f},
        {1080, 1920, "ButtonYes2x.png", "PlayArrow_Default2x.png", "bg32x.png", 1.0f},
        {1667, 2224, "ButtonYes2x.png", "PlayArrow_Default2x.png", "bg32x.png", 1.0f},
        {1668, 2223, "ButtonYes2x.png", "PlayArrow_Default2x.png", "bg32x.png", 1.0f},
        {1668, 2224, "ButtonYes2x.png", "PlayArrow_Default2x.png", "bg32x.png", 1.35f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + " x " + std::to_string(int(c.h)));
        fwtest::FixtureOptions options;
        options.width = c.w;
        options.height = c.h;
        fwtest::GameHarness harness(options);
        PromptHooks hooks;
        GameHooks::Install(&hooks);
        // Stored before CreateGame so that the game does not put up its own consent prompt over
        // the dialog under test.
        progress::Set(progress::FirstGDPRPrompt, 1);
        harness.CreateGame();
        hooks.SetMenuSceneMainText("Turn on tutorial?");
        progress::Set(progress::WhatToUnlock, 22);
        hooks.PushPromptDialog();
        // No frame is stepped here: a pushed scene is already the running one when pushScene
        // returns.
        MenuScene* dialog = RunningDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialogtest::ButtonOf(dialog->GetYesMenu())->getNormalImage()->getTexture()->name(), c.yes);
        // The tutorial question hides its arrow, but the button still exists. ButtonOf ignores
        // visibility, unlike Shown, so the picture can be checked here as well.
        EXPECT_EQ(dialogtest::ButtonOf(dialog->GetPlayArrowMenu())->getNormalImage()->getTexture()->name(), c.arrow);
        EXPECT_EQ(dialog->GetBackgroundFile(), c.background);
        eng::Node* background = dialog->getChildByTag(MenuScene::BackgroundTag);
        ASSERT_NE(background, nullptr);
        EXPECT_FLOAT_EQ(background->getScale(), c.scale);
        // The hooks object is declared after the harness and is destroyed before it, so it must be
        // uninstalled while it still exists; otherwise the harness would shut down with a dangling
        // hooks pointer.
        GameHooks::Install(nullptr);
    }
}

// Class 0 gives "2s" at both sizes tried, however large. Class 1 goes by the larger side in three
// bands: up to 480 plain, 481 to 800 "2s", above 800 plain again. The pairs 480/481 and 800/801
// hold the edges of those bands.
TEST(MenuSceneSuffix, BySizeClassAndTheLargerSide) {
    EXPECT_EQ(MenuScene::ButtonSuffix(0, 320, 480), "2s.png");
    EXPECT_EQ(MenuScene::ButtonSuffix(0, 2000, 2000), "2s.png");
    EXPECT_EQ(MenuScene::ButtonSuffix(1, 320, 480), ".png");  // not above 480
    EXPECT_EQ(MenuScene::ButtonSuffix(1, 320, 481), "2s.png");
    EXPECT_EQ(MenuScene::ButtonSuffix(1, 800, 480), "2s.png");  // the larger side, either way round
    EXPECT_EQ(MenuScene::ButtonSuffix(1, 480, 801), ".png");
    EXPECT_EQ(MenuScene::ButtonSuffix(2, 480, 800), "2x.png");
}

TEST_F(MenuSceneTest, TutorialQuestionYesTurnsItOnAndNoDeclines) {
    const eng::Scene* gameScene = eng::Director::instance().getRunningScene();
    MenuScene* dialog = Open("Turn on tutorial?", 22);
    Tap(ButtonCentre(dialog->GetYesMenu()));
    EXPECT_EQ(eng::Director::instance().getRunningScene(), gameScene);
    // Yes must both switch the tutorial on and start it at step 0, once each.
    EXPECT_EQ(hooks.showTutorial, std::vector<bool>{true});
    EXPECT_EQ(hooks.tutorialSteps, std::vector<int>{0});
    EXPECT_TRUE(progress::Get(progress::ShownTutorial));

    // Yes has just set this flag, so it is cleared to prove that No sets it too. A declined
    // tutorial counts as shown.
    progress::Set(progress::ShownTutorial, false);
    dialog = Open("Turn on tutorial?", 22);
    Tap(ButtonCentre(dialog->GetNoMenu()));
    EXPECT_EQ(eng::Director::instance().getRunningScene(), gameScene);
    EXPECT_TRUE(progress::Get(progress::ShownTutorial));
    EXPECT_EQ(hooks.tutorialSteps.size(), 1u);  // No starts no tutorial
    // The consent prompt is answered with the same Yes and No menus, so this makes sure that a
    // tutorial answer does not end up stored as a consent answer.
    EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), 1);
}

// The "PAUSED" row with code 3030303 is the telling one: a leftover consent code must not make the
// play arrow store an answer.
TEST_F(MenuSceneTest, NoticesAndThePauseScreenOnlyClose) {
    const eng::Scene* gameScene = eng::Director::instance().getRunningScene();
    struct Closing {
        const char* text;
        int code;
        bool yes;  // close with Yes, else with the play arrow
    } cases[] = {{ExtremeText, -1, true}, {"PAUSED", -1, false}, {"PAUSED", 3030303, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MenuScene* dialog = Open(c.text, c.code);
        ASSERT_NE(dialog, nullptr);
        // The name is copied now because the dialog may be destroyed by the tap that closes it,
        // and its pointer must not be used after that.
        const std::string background = dialog->GetBackgroundFile();
        // The picture has to be in the cache beforehand, or finding it gone after the tap would
        // prove nothing.
        ASSERT_NE(eng::TextureCache::instance().find(background), nullptr);
        Tap(ButtonCentre(c.yes ? dialog->GetYesMenu() : dialog->GetPlayArrowMenu()));
        EXPECT_EQ(eng::Director::instance().getRunningScene(), gameScene);
        EXPECT_EQ(eng::TextureCache::instance().find(background), nullptr);  // released with the dialog
        EXPECT_TRUE(hooks.tutorialSteps.empty());
        EXPECT_FALSE(progress::Get(progress::ShownTutorial));
        EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), 1);
    }
}

TEST_F(MenuSceneTest, TheRestartNoticeHasAnOKThatClosesIt) {
    MenuScene* dialog = Open("Please restart the app\nnow to update settings.", 2030303, 2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Shown(dialog->GetYesMenu()));
    EXPECT_FALSE(Shown(dialog->GetNoMenu()));
    ASSERT_TRUE(Shown(dialog->GetOKMenu()));
    // Half of the 720 window width: the only button of this notice is centred.
    EXPECT_FLOAT_EQ(ButtonCentre(dialog->GetOKMenu()).x, 360);
    Tap(ButtonCentre(dialog->GetOKMenu()));
    step(1);
    EXPECT_EQ(RunningDialog(), nullptr);
}

// Every dialog the game asks can be closed, by a button and by the back key,
// but the consent prompt, which only an answer closes.
TEST_F(MenuSceneTest, EveryDialogHasAWayToCloseIt) {
    // Names the menu whose button closes a case; the back key round ignores it.
    enum Closer { Yes, No, OK, Arrow };
    struct Case {
        std::string text;
        int code;
        Closer closer;
        bool backCloses;
    };
    std::vector<Case> cases = {{"PAUSED", 0, Arrow, true},
                               {ConsentText, 3030303, Yes, false},
                               {ConsentText, 3030303, No, false},
                               {"Turn on tutorial?", 22, No, true},
                               {ExtremeText, -1, Yes, true},
                               {"Please restart the app\nnow to update settings.", 2030303, OK, true},
                               {MenuScene::ColourAssistQuestion, MenuScene::ColourAssistRequest, No, true}};
    // Adds 22 requests with codes 0 to 21 to the 7 above, so 29 cases run twice each. They close
    // with No because Yes can leave such a dialog open when the points do not suffice.
    for (int code = 0; code <= 21; ++code) cases.push_back({"Are you sure?", code, No, true});
    for (const Case& c : cases) {
        for (const bool byBack : {false, true}) {
            SCOPED_TRACE(c.text + " " + std::to_string(c.code) + (byBack ? " by the back key" : " by its button"));
            MenuScene* dialog = Open(c.text, c.code, 1);
            ASSERT_NE(dialog, nullptr);
            if (byBack) {
                dialog->Back();
                step(1);
                // Compares two truths, so it also covers the consent prompt: there the dialog must
                // still be running after Back, and both sides are false.
                EXPECT_EQ(RunningDialog() == nullptr, c.backCloses);
            } else {
                eng::Menu* button = c.closer == Yes  ? dialog->GetYesMenu()
                                    : c.closer == No ? dialog->GetNoMenu()
                                    : c.closer == OK ? dialog->GetOKMenu()
                                                     : dialog->GetPlayArrowMenu();
                ASSERT_TRUE(Shown(button));
                Tap(ButtonCentre(button));
                step(1);
                // A consent answer that differs from the running ad plugin's is
                // followed by the restart notice, a dialog of its own.
                EXPECT_NE(RunningDialog(), dialog);
                // Open stored consent 1, which is the Yes answer, so only No changes it and brings
                // up the notice with code 2030303.
                if (c.code == 3030303 && c.closer == No)
                    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 2030303);
                else
                    EXPECT_EQ(RunningDialog(), nullptr);
            }
            // Clears whatever is still open, such as the consent prompt after Back or the restart
            // notice. A dialog left on the stack would reappear when the next one closes and fail
            // its null check.
            while (RunningDialog() != nullptr) {
                eng::Director::instance().popScene();
                step(1);
            }
        }
    }
}

TEST_F(MenuSceneTest, NotEnoughPointsStaysOpenUntilNoOrTheBackKey) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack);
        // Ten points are too few for request 2, so Yes has to refuse.
        progress::Set(progress::TotalScore, 10);
        MenuScene* dialog = Open("Are you sure?", 2, 1);
        ASSERT_NE(dialog, nullptr);
        Tap(ButtonCentre(dialog->GetYesMenu()));
        step(1);
        // The same dialog object must still be on top, with only its text replaced. The ASSERT
        // also stops the test before the pointer is used if the dialog has closed.
        ASSERT_EQ(RunningDialog(), dialog);
        EXPECT_EQ(dialog->GetMainLabel()->getString(), MenuScene::NotEnoughText);
        if (byBack)
            dialog->Back();
        else
            Tap(ButtonCentre(dialog->GetNoMenu()));
        step(1);
        EXPECT_EQ(RunningDialog(), nullptr);
        // The refused Yes must not have raised the level, whichever way the dialog was closed.
        EXPECT_EQ(progress::Get(progress::PaddleUnlockLevel), 0);
    }
}

// The first call must remove both the node and the cached texture. The second finds neither and
// must change nothing.
TEST_F(MenuSceneTest, DeleteBackgroundIsSafeTwice) {
    MenuScene* dialog = Open("PAUSED", 0);
    ASSERT_NE(dialog->getChildByTag(MenuScene::BackgroundTag), nullptr);
    dialog->deleteBackground();
    EXPECT_EQ(dialog->getChildByTag(MenuScene::BackgroundTag), nullptr);
    EXPECT_EQ(eng::TextureCache::instance().find("bg3.png"), nullptr);
    dialog->deleteBackground();
    step(1);  // still draws, without its picture
    EXPECT_EQ(RunningDialog(), dialog);
}

TEST_F(MenuSceneTest, TheGameBeneathGetsNoFramesNorTouchesAndResumesWhereItWas) {
    step(150);
    StartGame();
    step(30);
    Game& g = game();
    Paddle* paddle = g.GetPaddle();
    // Time and ball position are saved before Open, because Open already runs a frame and a game
    // that kept moving would spoil the reference values.
    const double timePassed = g.GetTimePassed();
    const eng::Vec2 ball = g.getBall()->getPosition();
    MenuScene* dialog = Open("PAUSED", 0);  // one frame runs with the dialog on top
    step(20);
    touchBegan(100, 700);  // nowhere near a dialog button
    touchMoved(200, 600);
    EXPECT_FALSE(g.GetScreenIsBeingTouched());
    EXPECT_DOUBLE_EQ(g.GetTimePassed(), timePassed);
    EXPECT_EQ(g.getBall()->getPosition(), ball);

    // A second finger closes the dialog while the first is still down: the
    // first one began on the dialog and never reaches the game.
    const float lastX = paddle->GetLastXTouch(), lastY = paddle->GetLastYTouch();
    const eng::Vec2 arrow = ButtonCentre(dialog->GetPlayArrowMenu());
    // The last argument is the finger: finger 1 taps the arrow while the touch begun at (100, 700)
    // is still down.
    touchBegan(arrow.x, arrow.y, 1);
    touchEnded(arrow.x, arrow.y, 1);
    ASSERT_EQ(RunningDialog(), nullptr);
    // The game is on top again, yet this move belongs to a touch that it never saw begin, so the
    // paddle's last touch must stay as it was.
    touchMoved(300, 500);
    EXPECT_EQ(paddle->GetLastXTouch(), lastX);
    EXPECT_EQ(paddle->GetLastYTouch(), lastY);
    touchEnded(300, 500);

    step(1);
    // One frame adds 0.001. The 21 frames under the dialog, one in Open and 20 stepped, must add
    // nothing; had they counted, the difference would be 0.022.
    EXPECT_NEAR(g.GetTimePassed(), timePassed + 0.001, 1e-9);
    EXPECT_NE(g.getBall()->getPosition(), ball);  // moving again from where it stopped
    // The old finger was lifted above, so this is a new touch. It begins on the game and now both
    // the press and the move must get through.
    touchBegan(100, 700);
    EXPECT_TRUE(g.GetScreenIsBeingTouched());
    touchMoved(200, 650);
    EXPECT_EQ(paddle->GetLastXTouch(), 200);
}
