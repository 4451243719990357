// The menu manager on a running Game: what Start builds, the title screen, and
// the start, pause, restart and back flow. The tutorial is in TutorialTest.cpp,
// the unlock screen in UnlockScreenTest.cpp.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include "game/Game.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "menus/MenuManager.h"
#include "objects/Ball.h"
#include "objects/Wall.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "progress/Keys.h"
#include "tests/menus/MenuTest.h"
#include "tests/support/GameFixture.h"

using menutest::MenuTest;
using menutest::shownDialog;

// ---------------------------------------------------------------------------
// Start

TEST_F(MenuTest, FirstStartWithAnEmptyStore) {
    MenuManager* m = menus();
    // Balls 0 to 2 are free from the start, so an empty store must not lock them. The edge is
    // exact: button 2 has opacity 255 and button 3 has 100. Opacity and unlock bit are checked
    // side by side because a button could be dimmed while its bit says otherwise.
    for (int i = 0; i < 21; ++i) {
        const uint8_t expected = i >= 3 ? 100 : 255;
        EXPECT_EQ(m->GetBallButtons()[i]->getOpacity(), expected) << "ball " << i;
        EXPECT_EQ(m->GetBallUnlocked(i), i < 3) << "ball " << i;
    }
    // Just paddle 0 is free, so the dimming starts one place after the first button: index 0 gives
    // 255 and index 1 gives 100.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m->GetBarButton(i)->getOpacity(), i >= 1 ? 100 : 255) << "paddle " << i;
        EXPECT_EQ(m->GetBarUnlocked(i), i == 0) << "paddle " << i;
    }
    // Each text is the stored level over that upgrade's maximum. An empty store must read as level
    // 0, not as a missing text. The order is that of the upgrade buttons: paddle, ball colour
    // frequency, walls' shrinking speed, less frequent disadvantages.
    const char* levels[4] = {"0/2", "0/5", "0/3", "0/10"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->GetUpgradeLevelLabel(i)->getString(), levels[i]);
    EXPECT_EQ(m->GetTotalScoreLabel()->getString(), "Total Bounces: 0");
    EXPECT_EQ(m->GetTotalScoreExtremeLabel()->getString(), "Total Extreme Bounces: 0");
    EXPECT_EQ(m->GetSettingsButton()->getOpacity(), 255);
    EXPECT_EQ(m->GetGameOverLabel()->getString(), "Game Over");
    EXPECT_EQ(m->GetCreditsLabel()->getString(), MenuManager::CreditsText);
    // No hint may be pending before a game has started: the tutorial is off and its index rests at
    // -1.
    EXPECT_FALSE(m->GetShowTutorial());
    EXPECT_EQ(m->GetTutorialIndex(), -1);
    EXPECT_FALSE(m->GetIsOnUnlockScreen());
}

// The nodes hang directly on the game, so their positions are all in the same coordinates and can
// be compared without conversion. A node put under another parent, or at another z-order, would
// still exist but could be drawn in the wrong place or behind something.
TEST_F(MenuTest, EveryNodeIsAChildOfTheGameAtItsZOrder) {
    MenuManager* m = menus();
    // ASSERT_NE inside a lambda leaves only the lambda. A null node therefore skips its own parent
    // and z-order checks, and the test goes on with the next node.
    auto expectChild = [&](eng::Node* node, int z, const char* what) {
        ASSERT_NE(node, nullptr) << what;
        EXPECT_EQ(node->getParent(), &game()) << what;
        EXPECT_EQ(node->getLocalZOrder(), z) << what;
    };
    expectChild(m->GetTitleSprite(), 100, "title");
    expectChild(m->GetHandSprite(), 100, "hand");
    expectChild(m->GetBallMarker(), 2, "ball marker");
    expectChild(m->GetBarMarker(), 2, "paddle marker");
    // The getters return different pointer types, and a braced list in a range-for needs one
    // element type, hence the cast of each entry to eng::Node*.
    for (eng::Node* n : {static_cast<eng::Node*>(m->GetPlayButton()), static_cast<eng::Node*>(m->GetPauseButton()),
                         static_cast<eng::Node*>(m->GetScoreLabel()), static_cast<eng::Node*>(m->GetTutorialLabel()),
                         static_cast<eng::Node*>(m->GetHighScoreLabel())})
        expectChild(n, 1, "button or label");
    EXPECT_EQ(m->GetBallButtons().size(), 21u);
    for (const auto& ball : m->GetBallButtons()) expectChild(ball.get(), 1, "ball button");
    // Each ball button carries its skin index as its tag.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(m->GetBallButtons()[i]->getChildren().front()->getTag(), i);
    // The paddles follow the same rule as the balls. The tag is on the container's first child,
    // the button itself, and not on the eng::Menu around it, so code that looks for the index has
    // to read it from the child.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m->GetBarButton(i)->getChildren().front()->getTag(), i);
}

TEST_F(MenuTest, NodesSitAtTheirLaidOutPositions) {
    MenuManager* m = menus();
    const MenuLayout& l = m->GetLayout();
    // The literal numbers further down, 720 and the font size 60, belong to this scale. If the
    // fixture's default window changed, this check would point at the reason before the others
    // fail.
    EXPECT_EQ(l.S, 1);  // 720 x 1280
    EXPECT_EQ(centreOf(m->GetPlayButton()), l.Play());
    EXPECT_EQ(centreOf(m->GetExtremeButton()), l.Extreme());
    EXPECT_EQ(centreOf(m->GetClassicButton()), l.Classic());
    EXPECT_EQ(centreOf(m->GetUnlockablesButton()), l.Unlockables());
    // This getter hands out a plain eng::Node*. The static_cast does no check at run time, so the
    // test relies on the restart node really being an eng::Menu; the pause and back nodes are cast
    // the same way.
    EXPECT_EQ(centreOf(static_cast<eng::Menu*>(m->GetRestartButton())), l.Restart());
    for (int i = 0; i < 21; ++i) EXPECT_EQ(centreOf(m->GetBallButtons()[i].get()), l.BallButton(i));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(centreOf(m->GetUpgradeButton(i)), l.UpgradeButton(i));
        EXPECT_EQ(m->GetUpgradeLevelLabel(i)->getPosition(), l.UpgradeLabel(i));
    }
    // The pause button fills the bottom-right corner, Back the bottom-left one.
    auto* pause = static_cast<eng::Menu*>(m->GetPauseButton());
    // The corner position depends on the size of the picture, so it is worked out from the
    // button's own content size. A picture of 100 x 80 would put the centre of Pause at (670, 40)
    // and that of Back at (50, 40).
    const eng::Size ps = pause->getChildren().front()->getContentSize();
    EXPECT_EQ(centreOf(pause), (eng::Vec2{720 - ps.width / 2, ps.height / 2}));
    auto* back = static_cast<eng::Menu*>(m->GetBackButton());
    const eng::Size bs = back->getChildren().front()->getContentSize();
    EXPECT_EQ(centreOf(back), (eng::Vec2{bs.width / 2, bs.height / 2}));
    // The size looked up by name must be the one the button really has, as the corner positions
    // depend on it. An unknown name gives a zero size instead of failing, so a misspelt picture
    // shows up as a wrong position and not as an error.
    EXPECT_EQ(m->GetConentSizeOfTexture("Back_Default", true), bs);
    EXPECT_EQ(m->GetConentSizeOfTexture("no such picture", true), eng::Size{});
    EXPECT_EQ(m->GetTitleSprite()->getPosition(), l.Title());
    EXPECT_EQ(m->GetCreditsLabel()->getPosition(), l.CreditsLabel());
    EXPECT_FLOAT_EQ(m->GetScoreLabel()->getFontSize(), 60);
    EXPECT_EQ(m->GetScoreLabel()->getFontFile(), "fonts/Courier New.ttf");
}

// Fills the store in Prepare instead of in the test body, because the labels and unlock bits are
// expected to hold these values without any further call. The levels 1, 5, 2 and 10 include two at
// their maximum, and the totals cover both ways a number is printed.
class StoredProgressTest : public MenuTest {
protected:
    void Prepare() override {
        progress::Set(progress::PaddleUnlockLevel, 1);
        progress::Set(progress::BallColorFreqUnlockLevel, 5);
        progress::Set(progress::WallsShrinkingSpeedUnlockLevel, 2);
        progress::Set(progress::DisadvantageLessOftenUnlockLevel, 10);
        progress::Set(progress::TotalScore, 1000000);
        progress::Set(progress::TotalScoreExtreme, 1234);
        progress::Set(progress::LionBallUnlocked, true);
        progress::Set(progress::BrickBarUnlocked, true);
        // 1 is the stored Yes and 2 the stored No, as the settings test below shows.
        progress::Set(progress::FirstGDPRPrompt, 1);
    }
};

TEST_F(StoredProgressTest, LevelsTotalsAndUnlocksAreRead) {
    MenuManager* m = menus();
    const char* levels[4] = {"1/2", "5/5", "2/3", "10/10"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->GetUpgradeLevelLabel(i)->getString(), levels[i]);
    // The total is printed with six significant digits, as a stream prints a floating-point number
    // by default. 1234 stays plain, while 1000000 needs seven digits and turns into 1e+06. A
    // change to the way the text is built would show here first.
    EXPECT_EQ(m->GetTotalScoreLabel()->getString(), "Total Bounces: 1e+06");
    EXPECT_EQ(m->GetTotalScoreExtremeLabel()->getString(), "Total Extreme Bounces: 1234");
    // The lion ball is index 20 and the brick paddle index 3. Ball 19 has no key set and must stay
    // dimmed, which shows that one key unlocks one button and not its neighbours.
    EXPECT_TRUE(m->GetBallUnlocked(20));
    EXPECT_EQ(m->GetBallButtons()[20]->getOpacity(), 255);
    EXPECT_EQ(m->GetBallButtons()[19]->getOpacity(), 100);
    EXPECT_TRUE(m->GetBarUnlocked(3));
    EXPECT_EQ(m->GetBarButton(3)->getOpacity(), 255);
    // It works whatever the answer, so it is never drawn dimmed.
    EXPECT_EQ(m->GetSettingsButton()->getOpacity(), 255);
}

TEST_F(MenuTest, UnlockBitsRefuseIndicesOutsideTheirArrays) {
    MenuManager* m = menus();
    // The last valid indices, 20 and 4, are tried first, so that a bound drawn one too tight fails
    // as well. The refused ones then start right outside: -1 below, 21 and 5 one past the end. The
    // setters report a refusal through their return value.
    EXPECT_TRUE(m->SetBallUnlock(20, true));
    EXPECT_TRUE(m->GetBallUnlocked(20));
    EXPECT_TRUE(m->SetBarUnlock(4, true));
    EXPECT_TRUE(m->GetBarUnlocked(4));
    for (int bad : {-1, 21, 1000}) EXPECT_FALSE(m->SetBallUnlock(bad, true)) << bad;
    for (int bad : {-1, 5}) EXPECT_FALSE(m->SetBarUnlock(bad, true)) << bad;
}

// ---------------------------------------------------------------------------
// Title screen

TEST_F(MenuTest, TitleAppearsOnFrame150AndFadedButtonsIgnoreTouches) {
    MenuManager* m = menus();
    eng::Menu* title[4] = {m->GetPlayButton(), m->GetExtremeButton(), m->GetClassicButton(), m->GetUnlockablesButton()};
    // Stops one frame short of the title. Up to here the buttons are visible but have opacity 0,
    // so visibility cannot be what keeps touches away: the disabled state has to do it, and it is
    // checked along with the opacity.
    step(Game::SplashFrameCount - 1);
    for (eng::Menu* b : title) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->getOpacity(), 0);
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_EQ(m->GetTitleSprite()->getOpacity(), 0);
    tap(m->GetPlayButton());  // faded: nothing starts
    EXPECT_TRUE(game().GetOnTitleScreen());
    // The score label belongs to a running game, so it would give away a start that left the title
    // flag unchanged.
    EXPECT_FALSE(m->GetScoreLabel()->isVisible());

    // One more frame completes SplashFrameCount. Opacity and the enabled state must switch in the
    // same frame, otherwise a button could be seen but not pressed, or pressed before it is seen.
    step(1);
    for (eng::Menu* b : title) {
        EXPECT_EQ(b->getOpacity(), 255);
        EXPECT_TRUE(b->isEnabled());
    }
    EXPECT_EQ(m->GetTitleSprite()->getOpacity(), 255);
    EXPECT_EQ(m->GetCreditsLabel()->getOpacity(), 255);

    // Fading again neither hides nor moves anything.
    const eng::Vec2 play = centreOf(m->GetPlayButton());
    // Fading out is the reverse of the title's appearance and is done through opacity and the
    // enabled state. Actual hiding through visibility is kept for leaving the title, as the next
    // tests show.
    m->ShowStartMenu(false);
    for (eng::Menu* b : title) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->getOpacity(), 0);
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(m->GetTitleSprite()->isVisible());
    EXPECT_EQ(centreOf(m->GetPlayButton()), play);
    // Extreme is tapped this time, Play having been tried during the splash, so the refusal is
    // seen on two different buttons.
    tap(m->GetExtremeButton());
    EXPECT_TRUE(game().GetOnTitleScreen());
}

// ---------------------------------------------------------------------------
// Start, pause, restart, back

TEST_F(MenuTest, PlayStartsANormalGameAndShowsTheHud) {
    MenuManager* m = menus();
    toTitle();
    // The audio object is a single instance shared by the whole process, so its counter may
    // already hold plays from before. The test compares with the count taken just before the tap
    // instead of expecting 1.
    const int sounds = eng::Audio::instance().playCount("ButtonPressed.wav");
    tap(m->GetPlayButton());
    EXPECT_EQ(eng::Audio::instance().playCount("ButtonPressed.wav"), sounds + 1);
    EXPECT_FALSE(game().GetOnTitleScreen());
    EXPECT_FALSE(game().GetExtreme());
    EXPECT_FALSE(game().getGameOver());
    EXPECT_TRUE(m->GetScoreLabel()->isVisible());
    EXPECT_EQ(m->GetScoreLabel()->getString(), "0");
    EXPECT_TRUE(m->GetPauseButton()->isVisible());
    for (eng::Node* n :
         {static_cast<eng::Node*>(m->GetPlayButton()), static_cast<eng::Node*>(m->GetExtremeButton()),
          static_cast<eng::Node*>(m->GetClassicButton()), static_cast<eng::Node*>(m->GetUnlockablesButton()),
          static_cast<eng::Node*>(m->GetTitleSprite()), static_cast<eng::Node*>(m->GetCreditsLabel())})
        EXPECT_FALSE(n->isVisible());
    // Thirty frames without any touch must not end a fresh game. This catches a start that leaves
    // something of the old state behind and finishes by itself shortly after.
    step(30);
    EXPECT_FALSE(game().getGameOver());
}

TEST_F(MenuTest, FirstNormalGameAsksAboutTheTutorial) {
    // With false the tutorial question is still open, so the first normal game has to ask it. The
    // other tests call toTitle without an argument and are not interrupted by it.
    toTitle(false);
    // 12 is a value to be overwritten or kept. When the question is asked it turns into 22; in the
    // second half it must still be 12, which shows that StartGame did not write a request at all.
    progress::Set(progress::WhatToUnlock, 12);
    tap(menus()->GetPlayButton());
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 22);
    EXPECT_EQ(menus()->GetMenuSceneMainText(), "Turn on tutorial?");
    EXPECT_FALSE(game().GetOnTitleScreen());  // the game is started underneath
    closeDialog();

    // Once answered, the question is not asked again.
    progress::Set(progress::ShownTutorial, true);
    progress::Set(progress::WhatToUnlock, 12);
    // The old question would otherwise still be in the text, and the last check could not tell a
    // dialog that was asked for again from one left over. StartGame is called directly because the
    // Play button is hidden once the game has started.
    menus()->SetMenuSceneMainText("");
    menus()->StartGame(false);
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 12);
    EXPECT_EQ(menus()->GetMenuSceneMainText(), "");
}

TEST_F(MenuTest, ExtremeShowsItsNoticeOnceAndNeverAsksAboutTheTutorial) {
    toTitle(false);
    progress::Set(progress::WhatToUnlock, 12);
    tap(menus()->GetExtremeButton());
    EXPECT_TRUE(game().GetExtreme());
    // The notice writes -1 over the 12, unlike the tutorial question, which writes 22. The dialog
    // text and this code are set together, so both are checked.
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), -1);
    EXPECT_EQ(menus()->GetMenuSceneMainText(), "Advantageous unlocks\n can't be used in\n extreme mode");
    EXPECT_TRUE(progress::Get(progress::WarnedExtremeNoUnlocks));
    // An extreme game must leave this flag alone. If it were set here, the player's first normal
    // game would no longer offer the tutorial.
    EXPECT_FALSE(progress::Get(progress::ShownTutorial));
    closeDialog();

    // The second start has WarnedExtremeNoUnlocks set by the first one. Neither the code nor the
    // emptied text may change, which is how the test sees that the notice was not asked for again.
    progress::Set(progress::WhatToUnlock, 12);
    menus()->SetMenuSceneMainText("");
    menus()->StartGame(true);
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 12);
    EXPECT_EQ(menus()->GetMenuSceneMainText(), "");
}

TEST_F(MenuTest, RestartKeepsTheModeAndHidesTheGameOverControls) {
    MenuManager* m = menus();
    toTitle();
    // Marks the extreme notice as already seen, so that no dialog comes up over the game that this
    // test wants to run and end.
    progress::Set(progress::WarnedExtremeNoUnlocks, true);
    tap(m->GetExtremeButton());
    step(5);
    gameOver();
    EXPECT_TRUE(m->GetRestartButton()->isVisible());
    EXPECT_TRUE(m->GetGameOverLabel()->isVisible());
    EXPECT_FALSE(m->GetPauseButton()->isVisible());
    step(1);

    tap(static_cast<eng::Menu*>(m->GetRestartButton()));
    // The restart button says nothing about the mode. The game has to remember it from the start
    // before, so a restart after an extreme game must be extreme again, with the score back at 0.
    EXPECT_TRUE(game().GetExtreme());
    EXPECT_FALSE(game().getGameOver());
    EXPECT_EQ(m->GetScoreLabel()->getString(), "0");
    // The controls and totals shown at game over must go, while Pause, which game over had hidden,
    // must come back. A label missed here would stay on top of the new game.
    for (eng::Node* n :
         {m->GetRestartButton(), m->GetBackButton(), static_cast<eng::Node*>(m->GetGameOverLabel()),
          static_cast<eng::Node*>(m->GetHighScoreLabel()), static_cast<eng::Node*>(m->GetTotalScoreLabel()),
          static_cast<eng::Node*>(m->GetTotalScoreExtremeLabel())})
        EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(m->GetPauseButton()->isVisible());
}

TEST_F(MenuTest, PauseAsksForThePausedDialogWithoutARequestCode) {
    toTitle();
    menus()->StartGame(false);
    progress::Set(progress::WhatToUnlock, 2030303);  // a stale code stays as it is
    const int sounds = eng::Audio::instance().playCount("PausedSound.wav");
    tap(static_cast<eng::Menu*>(menus()->GetPauseButton()));
    EXPECT_EQ(eng::Audio::instance().playCount("PausedSound.wav"), sounds + 1);
    // The pause dialog is recognised by its text alone. Other dialogs also write WhatToUnlock, so
    // a pause that touched it would overwrite a value which is not its own.
    EXPECT_EQ(menus()->GetMenuSceneMainText(), "PAUSED");
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 2030303);
    EXPECT_TRUE(menus()->GetPauseButton()->isVisible());
}

TEST_F(MenuTest, BackFromGameOverReturnsToTheTitle) {
    MenuManager* m = menus();
    toTitle();
    tap(m->GetPlayButton());
    step(5);
    gameOver();
    step(1);
    tap(static_cast<eng::Menu*>(m->GetBackButton()));
    EXPECT_TRUE(game().GetOnTitleScreen());
    for (eng::Node* n :
         {static_cast<eng::Node*>(m->GetPlayButton()), static_cast<eng::Node*>(m->GetExtremeButton()),
          static_cast<eng::Node*>(m->GetClassicButton()), static_cast<eng::Node*>(m->GetUnlockablesButton()),
          static_cast<eng::Node*>(m->GetTitleSprite()), static_cast<eng::Node*>(m->GetCreditsLabel())})
        EXPECT_TRUE(n->isVisible());
    // Visibility and opacity are separate states, and the title uses both: a game start hides the
    // nodes, the splash fades them. Coming back has to restore the two of them and the enabled
    // state, or the buttons would be there but not seen or not pressed.
    EXPECT_EQ(m->GetPlayButton()->getOpacity(), 255);
    EXPECT_TRUE(m->GetPlayButton()->isEnabled());
    EXPECT_EQ(m->GetCreditsLabel()->getString(), MenuManager::CreditsText);
    // The list mixes nodes of three screens: the game-over controls, the score and tutorial hint
    // of a running game, and the markers and upgrades of the unlock screen. Back is shared between
    // screens, so it must clear up whichever of them was shown.
    for (eng::Node* n :
         {m->GetRestartButton(), m->GetBackButton(), static_cast<eng::Node*>(m->GetGameOverLabel()),
          static_cast<eng::Node*>(m->GetHighScoreLabel()), static_cast<eng::Node*>(m->GetScoreLabel()),
          static_cast<eng::Node*>(m->GetTotalScoreLabel()), static_cast<eng::Node*>(m->GetTutorialLabel()),
          static_cast<eng::Node*>(m->GetBallMarker()), static_cast<eng::Node*>(m->GetUpgradeButton(0))})
        EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(m->GetIsOnUnlockScreen());

    // Play works again from there.
    tap(m->GetPlayButton());
    EXPECT_FALSE(game().GetOnTitleScreen());
    EXPECT_FALSE(game().getGameOver());
}

TEST_F(MenuTest, ClassicEntersTheClassicModeAboveTheGame) {
    toTitle();
    tap(menus()->GetClassicButton());
    eng::Director& director = eng::Director::instance();
    // The classic mode is a second scene on top, so the game's own scene stays in the director
    // beneath it. A count of 1 would mean that the game had been replaced and there was nothing to
    // return to.
    ASSERT_EQ(director.sceneCount(), 2u);
    eng::Scene* top = director.getRunningScene();
    // Guards the front() in the next line, which is undefined on an empty list. The dynamic_cast
    // then gives null for a child of another type, so the check fails cleanly.
    ASSERT_FALSE(top->getChildren().empty());
    EXPECT_NE(dynamic_cast<CTClassic*>(top->getChildren().front().get()), nullptr);
    // The window size and scale factor are held by the director and not by the scene. While the
    // classic mode is on top, code that asks the director gets 320 x 480 at scale 2.
    EXPECT_EQ(director.getWinSize(), eng::Size(320, 480));
    EXPECT_EQ(director.getContentScaleFactor(), 2.0f);
    EXPECT_TRUE(game().GetOnTitleScreen());  // the game beneath was never started
}

// The settings button asks the consent question again; the answer is the
// player's, and only one the running ad plugin was not started with needs the
// restart notice, which its OK closes.
TEST_F(MenuTest, SettingsButtonAsksAgainAndARestartIsNamedOnlyWhenNeeded) {
    toTitle();
    tap(menus()->GetUnlockablesButton());
    ASSERT_TRUE(eng::AdPlugin::instance().initialisedWithRefusal());  // started with the stored No
    // The rows run in order on one store, so each stated text is the answer left by the row
    // before, starting from the stored No. The plugin was started with No: both Yes presses differ
    // from that and give the notice, even the second, which changes nothing in the store. Both No
    // presses agree with it and give none. The comparison is with the plugin's start, not with the
    // previous answer.
    const struct {
        bool yes;
        const char* stated;
        int stored;
        bool notice;
    } presses[] = {{true, "Your answer now: No", 1, true},
                   {true, "Your answer now: Yes", 1, true},
                   {false, "Your answer now: Yes", 2, false},
                   {false, "Your answer now: No", 2, false}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.stated);
        const int before = progress::Get(progress::FirstGDPRPrompt);
        tap(menus()->GetSettingsButton());
        MenuScene* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(progress::Get(progress::WhatToUnlock), MenuScene::ConsentRequest);
        // The label holds more than this sentence, so the test searches for it inside the text.
        // find returns npos when it is absent.
        EXPECT_NE(dialog->GetMainLabel()->getString().find(p.stated), std::string::npos);
        EXPECT_TRUE(dialog->GetYesMenu()->isVisible());
        EXPECT_TRUE(dialog->GetNoMenu()->isVisible());
        EXPECT_TRUE(dialog->GetPrivacyMenu()->isVisible());
        // Nothing is taken for the player: the store changes only with the answer.
        EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), before);
        tap(p.yes ? dialog->GetYesMenu() : dialog->GetNoMenu());
        // A frame has to pass before looking again, so that shownDialog finds the notice or
        // nothing, and not the question just answered.
        step(1);
        EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), p.stored);
        MenuScene* notice = shownDialog();
        // Both sides are turned into bool, so one line covers the rows with and without a notice.
        // It is an ASSERT because an unexpected dialog left open would get in the way of the next
        // row's tap.
        ASSERT_EQ(notice != nullptr, p.notice);
        if (notice != nullptr) {
            EXPECT_EQ(notice->GetMainLabel()->getString(), MenuScene::RestartNoticeText);
            tap(notice->GetOKMenu());
            step(1);
            EXPECT_EQ(shownDialog(), nullptr);
        }
    }
    // The plugin keeps what it was started with until the next start.
    EXPECT_TRUE(eng::AdPlugin::instance().initialisedWithRefusal());
}

TEST_F(MenuTest, PauseShowsThePlayArrowThatResumes) {
    toTitle();
    tap(menus()->GetPlayButton());
    step(5);
    tap(static_cast<eng::Menu*>(menus()->GetPauseButton()));
    MenuScene* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMainLabel()->getString(), "PAUSED");
    // The clock is compared for exact equality although it is a double. This is right here: a
    // paused game must not add anything to it, so the very same value has to come back after
    // thirty frames.
    const double clock = game().GetTimePassed();
    step(30);
    EXPECT_EQ(game().GetTimePassed(), clock);  // the game waits beneath
    tap(dialog->GetPlayArrowMenu());
    step(1);
    EXPECT_EQ(shownDialog(), nullptr);
    // One frame after the arrow is tapped the clock has already moved on, so resuming does not
    // wait for anything else.
    EXPECT_GT(game().GetTimePassed(), clock);
}

// ---------------------------------------------------------------------------
// Nothing overlaps or leaves the screen, with the generated pictures' real sizes

namespace {

// One window to run the layout checks on. Width and height set up the fixture and are also the
// bounds the boxes are measured against, so the two cannot drift apart; dpi goes to the fixture
// alone.
struct Device {
    const char* name;
    float width, height;
    int dpi;
};
// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter
// of a failed test. It must stay in the namespace of Device; without it the output would be the
// raw bytes of the struct.
void PrintTo(const Device& d, std::ostream* out) {
    *out << d.name << " " << d.width << "x" << d.height << " at " << d.dpi << " dpi";
}

// A measured rectangle with the name used in failure messages. The node pointer does not own
// anything: it is kept so that a caller can still ask whether the node is visible.
struct Box {
    std::string what;
    eng::Rect rect;
    const eng::Node* node = nullptr;
};

// The box of a button container's button, or of a sprite or label, in Game-layer points.
Box boxOf(const std::string& what, eng::Node* node) {
    // The container's own box says nothing about where its button is, so the first child is
    // measured. A menu without children, like a sprite or label, falls through to its own bounding
    // box.
    if (auto* menu = dynamic_cast<eng::Menu*>(node); menu && !menu->getChildren().empty()) {
        // The child's box is relative to the container, so the container's position is added. A
        // button at x 400 in a row scrolled to -300 is measured at 100. Only the position is taken
        // over, which is enough as long as the containers are neither scaled nor rotated.
        eng::Rect r = menu->getChildren().front()->getBoundingBox();
        r.origin = r.origin + menu->getPosition();  // the rows scroll by moving the container
        return {what, r, node};
    }
    return {what, node->getBoundingBox(), node};
}

// The comparisons are strict, so boxes that merely share an edge count as apart. With a from x 0
// to 10 and b starting at 10, the test 10 < 10 is false and there is no overlap.
bool intersects(const eng::Rect& a, const eng::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// Checks every box against the window and each pair once, as j starts after i. A box may touch the
// window's edge. The width check is there because a label without text or a button without a
// picture would otherwise pass unnoticed. EXPECT is used throughout, so that one run lists all the
// clashes of a screen.
void expectApartAndOnScreen(const std::vector<Box>& boxes, eng::Size win) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        const eng::Rect& r = boxes[i].rect;
        EXPECT_GT(r.size.width, 0) << boxes[i].what << " has no size";
        EXPECT_GE(r.origin.x, 0) << boxes[i].what;
        EXPECT_GE(r.origin.y, 0) << boxes[i].what;
        EXPECT_LE(r.origin.x + r.size.width, win.width) << boxes[i].what;
        EXPECT_LE(r.origin.y + r.size.height, win.height) << boxes[i].what;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(intersects(r, boxes[j].rect)) << boxes[i].what << " overlaps " << boxes[j].what;
    }
}

// Runs each layout test once per Device. Options hands the parameter to the fixture, which builds
// the game in a window of that size, and win returns the same size for the checks.
class ScreensOnDevice : public MenuTest, public ::testing::WithParamInterface<Device> {
protected:
    fwtest::FixtureOptions Options() const override {
        return fwtest::ScreenOptions(GetParam().width, GetParam().height, GetParam().dpi);
    }
    eng::Size win() const { return {GetParam().width, GetParam().height}; }
};

}  // namespace

TEST_P(ScreensOnDevice, TitleScreen) {
    MenuManager* m = menus();
    toTitle();
    // The walls stay on screen behind the title after a game: the title keeps inside them.
    const float wall = win().width / 20;
    // The walls take a twentieth of the width on all four sides. At 720 x 1280 that is 36, which
    // leaves an area of 648 x 1208 for the title.
    const eng::Size inner{win().width - 2 * wall, win().height - 2 * wall};
    std::vector<Box> boxes = {boxOf("title", m->GetTitleSprite()),
                              boxOf("Play", m->GetPlayButton()),
                              boxOf("Extreme", m->GetExtremeButton()),
                              boxOf("Classic", m->GetClassicButton()),
                              boxOf("Unlockables", m->GetUnlockablesButton()),
                              boxOf("credits", m->GetCreditsLabel())};
    // The sound switch and its state stand in a corner of the window, clear of all the rest.
    std::vector<Box> withSound = boxes;
    // The sound nodes are added to a copy and checked against the whole window only. In their
    // corner they may lie over a wall, which the stricter check below would refuse.
    withSound.push_back(boxOf("sound switch", m->GetSoundButton()));
    withSound.push_back(boxOf("sound state", m->GetSoundLabel()));
    expectApartAndOnScreen(withSound, win());
    // expectApartAndOnScreen measures from (0, 0), so the boxes are moved by the wall's thickness
    // to make the inner area start there. At 720 wide a box at x 36 becomes 0 and just passes, and
    // one at 35 becomes -1 and fails.
    for (Box& b : boxes) b.rect.origin = b.rect.origin - eng::Vec2{wall, wall};
    expectApartAndOnScreen(boxes, inner);
}

TEST_P(ScreensOnDevice, GameOverScreen) {
    MenuManager* m = menus();
    toTitle();
    progress::Set(progress::TopNormalScore, 1234);
    // Six digits are the longest whole number that is printed without an exponent, so the totals
    // are tested with long texts. The scores are stored before the game starts and ends, so that
    // the labels are filled from them.
    progress::Set(progress::TotalScore, 123456);
    progress::Set(progress::TotalScoreExtreme, 123456);
    m->StartGame(false);
    game().SetScore(88);
    gameOver();
    step(1);
    // Labels keep off the top wall.
    const float wall = win().width / 20;
    // Only the upper edge is held to the wall here; the window check below covers the other sides.
    // At 720 x 1280 a label may reach up to 1280 - 36 = 1244.
    for (eng::Label* label : {m->GetTotalScoreLabel(), m->GetTotalScoreExtremeLabel(), m->GetHighScoreLabel()}) {
        const eng::Rect r = label->getBoundingBox();
        EXPECT_LE(r.origin.y + r.size.height, win().height - wall) << label->getString();
    }
    expectApartAndOnScreen({boxOf("Game Over", m->GetGameOverLabel()), boxOf("score", m->GetScoreLabel()),
                            boxOf("high score", m->GetHighScoreLabel()), boxOf("total", m->GetTotalScoreLabel()),
                            boxOf("extreme total", m->GetTotalScoreExtremeLabel()),
                            boxOf("Restart", static_cast<eng::Menu*>(m->GetRestartButton())),
                            boxOf("Back", static_cast<eng::Menu*>(m->GetBackButton()))},
                           win());
}

TEST_P(ScreensOnDevice, PlayingScreen) {
    MenuManager* m = menus();
    toTitle();
    m->StartGame(false);
    // The tutorial is off by default, so it is switched on by hand before a hint is asked for.
    m->SetShowTutorial(true);
    m->Tutorial(6);  // the widest hint
    expectApartAndOnScreen({boxOf("score", m->GetScoreLabel()), boxOf("tutorial", m->GetTutorialLabel()),
                            boxOf("pause", static_cast<eng::Menu*>(m->GetPauseButton()))},
                           win());
}

// The colour assist's switch is the unlock screen's newest button: it keeps
// clear of every other node there, and of the walls behind it.
TEST_P(ScreensOnDevice, ColourAssistSwitchOnTheUnlockScreen) {
    MenuManager* m = menus();
    toTitle();
    // The handler is called directly instead of through a tap, with no sender. A handler that came
    // to use its sender would break this test and the others that pass null.
    m->menuUnlocks(nullptr);
    step(1);
    eng::Menu* assistSwitch = m->GetColourAssistButton();
    ASSERT_NE(assistSwitch, nullptr);
    ASSERT_TRUE(assistSwitch->isVisible());
    ASSERT_TRUE(m->GetColourAssistLabel()->isVisible());
    const Box mine[] = {boxOf("colour assist", assistSwitch), boxOf("colour assist label", m->GetColourAssistLabel())};
    const float wall = win().width / 20;
    // Both nodes must stay inside the walls on all four sides, a tighter limit than the window
    // used elsewhere. On the 320 x 480 screen the wall is 16, so x runs from 16 to 304.
    for (const Box& own : mine) {
        EXPECT_GT(own.rect.size.width, 0) << own.what;
        EXPECT_GE(own.rect.origin.x, wall) << own.what;
        EXPECT_LE(own.rect.origin.x + own.rect.size.width, win().width - wall) << own.what;
        EXPECT_GE(own.rect.origin.y, wall) << own.what;
        EXPECT_LE(own.rect.origin.y + own.rect.size.height, win().height - wall) << own.what;
    }
    EXPECT_FALSE(intersects(mine[0].rect, mine[1].rect));

    // These boxes are compared with the switch and its label only, not with each other or with the
    // window. The rows scroll sideways, so some balls may rightly stand beyond the edge, and
    // expectApartAndOnScreen would reject them.
    std::vector<Box> others = {boxOf("Back", static_cast<eng::Menu*>(m->GetBackButton())),
                               boxOf("settings", m->GetSettingsButton()),
                               boxOf("background", m->GetBackgroundButton()),
                               boxOf("left arrow", m->GetLeftArrowButton()),
                               boxOf("right arrow", m->GetRightArrowButton()),
                               boxOf("total", m->GetTotalScoreLabel()),
                               boxOf("extreme total", m->GetTotalScoreExtremeLabel()),
                               boxOf("ball name", m->GetBallNameLabel()),
                               boxOf("ball marker", m->GetBallMarker()),
                               boxOf("paddle marker", m->GetBarMarker())};
    for (int i = 0; i < 4; ++i) {
        others.push_back(boxOf("upgrade " + std::to_string(i), m->GetUpgradeButton(i)));
        others.push_back(boxOf("upgrade level " + std::to_string(i), m->GetUpgradeLevelLabel(i)));
    }
    for (int i = 0; i < 5; ++i) others.push_back(boxOf("paddle " + std::to_string(i), m->GetBarButton(i)));
    for (size_t i = 0; i < m->GetBallButtons().size(); ++i)
        others.push_back(boxOf("ball " + std::to_string(i), m->GetBallButtons()[i].get()));
    // What the screen hides (the ball's name on small screens) may sit anywhere.
    others.erase(std::remove_if(others.begin(), others.end(), [&](const Box& b) { return !b.node->isVisible(); }),
                 others.end());
    // The messages print both rectangles because the same pair may clash on one device and not on
    // another, and the numbers show by how much.
    for (const Box& own : mine)
        for (const Box& other : others)
            EXPECT_FALSE(intersects(own.rect, other.rect))
                << own.what << " overlaps " << other.what << " at " << other.rect.origin.x << "," << other.rect.origin.y
                << " " << other.rect.size.width << "x" << other.rect.size.height << "; own " << own.rect.origin.x << ","
                << own.rect.origin.y << " " << own.rect.size.width << "x" << own.rect.size.height;
}

// The unlock screen's fixed column (the totals, the upgrade buttons and their
// levels) and the rows below it keep apart; the rows scroll sideways, so only
// their heights are checked against the column.
TEST_P(ScreensOnDevice, UnlockScreen) {
    MenuManager* m = menus();
    progress::Set(progress::TotalScore, 123456);
    progress::Set(progress::TotalScoreExtreme, 123456);
    // The loop goes over pointers to the shared key objects, since each of them knows its own
    // maximum. That gives 2/2, 5/5, 3/3 and 10/10.
    for (const progress::IntKey* key :
         {&progress::PaddleUnlockLevel, &progress::BallColorFreqUnlockLevel, &progress::WallsShrinkingSpeedUnlockLevel,
          &progress::DisadvantageLessOftenUnlockLevel})
        progress::Set(*key, key->max);  // the widest level texts, "10/10"
    toTitle();
    m->StartGame(false);
    gameOver();  // the walls show behind the title from now on
    m->menuBack(nullptr);
    m->menuUnlocks(nullptr);
    step(1);
    // With the walls hidden, the column below only has to fit the window and not the area inside
    // the walls.
    for (Wall* wall : game().GetWalls()) EXPECT_FALSE(wall->isVisible()) << "the unlock screen hides the walls";
    std::vector<Box> column = {boxOf("total", m->GetTotalScoreLabel()),
                               boxOf("extreme total", m->GetTotalScoreExtremeLabel())};
    for (int i = 0; i < 4; ++i) {
        column.push_back(boxOf("upgrade " + std::to_string(i), m->GetUpgradeButton(i)));
        column.push_back(boxOf("upgrade level " + std::to_string(i), m->GetUpgradeLevelLabel(i)));
    }
    expectApartAndOnScreen(column, win());

    // A row's band: from the lowest to the highest of its nodes.
    auto band = [](const std::string& what, const std::vector<eng::Node*>& nodes) {
        // Starts from the first node and stretches the box up and down over the rest, so the list
        // must not be empty. Nodes from 100 to 160 and from 90 to 170 give a band with origin 90
        // and height 80. The x and width stay those of the first node and mean nothing for the
        // row.
        Box b{what, boxOf(what, nodes.front()).rect};
        float bottom = b.rect.origin.y, top = b.rect.origin.y + b.rect.size.height;
        for (eng::Node* n : nodes) {
            const eng::Rect r = boxOf(what, n).rect;
            bottom = std::min(bottom, r.origin.y);
            top = std::max(top, r.origin.y + r.size.height);
        }
        b.rect.origin.y = bottom;
        b.rect.size.height = top - bottom;
        return b;
    };
    std::vector<eng::Node*> paddles, balls;
    for (int i = 0; i < 5; ++i) paddles.push_back(m->GetBarButton(i));
    for (const auto& ball : m->GetBallButtons()) balls.push_back(ball.get());
    const Box rows[] = {band("paddle row", paddles), band("ball row", balls)};
    // A row passes when it lies wholly above or wholly below the fixed node, and equal edges are
    // allowed. The horizontal position is left out on purpose: scrolling can bring any item of a
    // row under any part of the column.
    for (const Box& row : rows)
        for (const Box& fixed : column)
            EXPECT_TRUE(row.rect.origin.y >= fixed.rect.origin.y + fixed.rect.size.height ||
                        fixed.rect.origin.y >= row.rect.origin.y + row.rect.size.height)
                << row.what << " meets " << fixed.what;
    m->menuBack(nullptr);
    step(1);
    // The walls were hidden when the unlock screen opened, so leaving it has to bring them back;
    // otherwise the title and the next game would be without them.
    for (Wall* wall : game().GetWalls()) EXPECT_TRUE(wall->isVisible()) << "back on the title, the walls show again";
}

// Price tags sit on or by their own item and on no other button, whichever
// way the rows are scrolled.
TEST_P(ScreensOnDevice, PriceTagsKeepOffOtherButtons) {
    MenuManager* m = menus();
    toTitle();
    m->menuUnlocks(nullptr);
    step(1);
    // Ties a tag to the button it prices, the one node it may overlap.
    struct Owned {
        const MenuManager::PriceTag* tag;
        eng::Node* own;
    };
    std::vector<Owned> tags;
    for (int i = 0; i < 21; ++i) tags.push_back({m->GetBallPriceTag(i), m->GetBallButtons()[i].get()});
    for (int i = 0; i < 5; ++i) tags.push_back({m->GetBarPriceTag(i), m->GetBarButton(i)});
    for (int i = 0; i < 4; ++i) tags.push_back({m->GetUpgradePriceTag(i), m->GetUpgradeButton(i)});
    // The nodes a tag has to avoid, labels as well as buttons, since a tag over a text would make
    // both hard to read. The items that carry tags are added below, because the tag of one item
    // may not cover its neighbour.
    std::vector<eng::Node*> buttons = {
        m->GetBackButton(),       m->GetSettingsButton(),        m->GetBackgroundButton(),  m->GetLeftArrowButton(),
        m->GetRightArrowButton(), m->GetColourAssistButton(),    m->GetColourAssistLabel(), m->GetBallNameLabel(),
        m->GetTotalScoreLabel(),  m->GetTotalScoreExtremeLabel()};
    for (int i = 0; i < 4; ++i) buttons.push_back(m->GetUpgradeButton(i));
    for (int i = 0; i < 4; ++i) buttons.push_back(m->GetUpgradeLevelLabel(i));
    for (int i = 0; i < 5; ++i) buttons.push_back(m->GetBarButton(i));
    for (const auto& ball : m->GetBallButtons()) buttons.push_back(ball.get());
    // Counts the tags really examined. Without the check at the end the test would pass with
    // nothing tested if no tag were shown.
    int seen = 0;
    // Three passes over the same checks: the rows as opened, then after the left arrow, then after
    // the right. The pointer only selects the pass, as the handlers are called directly. The third
    // pass also runs the left loop, so it goes 60 presses left and then 60 right. That is far more
    // than the 21 balls.
    for (eng::Menu* arrow : {static_cast<eng::Menu*>(nullptr), m->GetLeftArrowButton(), m->GetRightArrowButton()}) {
        for (int press = 0; arrow != nullptr && press < 60; ++press) m->menuLeftArrowBallSelect(nullptr);
        if (arrow == m->GetRightArrowButton())
            for (int press = 0; press < 60; ++press) m->menuRightArrowBallSelect(nullptr);
        step(1);
        for (const Owned& o : tags) {
            // An item may have no tag, or one that is not shown, and neither can cover anything.
            if (o.tag == nullptr || !o.tag->shown()) continue;
            ++seen;
            for (eng::Node* part :
                 {static_cast<eng::Node*>(o.tag->lock.get()), static_cast<eng::Node*>(o.tag->currency.get()),
                  static_cast<eng::Node*>(o.tag->amount.get())}) {
                if (part == nullptr) continue;
                const Box mine = boxOf("tag", part);
                // A tag that is shown must lie within the window sideways, wherever the row has
                // been scrolled to. One that has moved past the edge with its item fails here
                // unless it is hidden.
                EXPECT_GE(mine.rect.origin.x, 0);
                EXPECT_LE(mine.rect.origin.x + mine.rect.size.width, win().width);
                for (eng::Node* other : buttons) {
                    // The tag's own button is left out, as are hidden nodes, whose boxes still
                    // have a size and a place but cover nothing.
                    if (other == o.own || other == nullptr || !other->isVisible()) continue;
                    EXPECT_FALSE(intersects(mine.rect, boxOf("other", other).rect))
                        << "a tag of " << o.tag->amount->getString() << " at " << mine.rect.origin.x << ","
                        << mine.rect.origin.y << " meets a node at " << boxOf("other", other).rect.origin.x << ","
                        << boxOf("other", other).rect.origin.y;
                }
            }
        }
    }
    EXPECT_GT(seen, 0);
}

// The last argument names each run after its device. GoogleTest accepts only letters, digits and
// underscores there and needs the names to be unique, so a new Device must have a name that keeps
// to this.
INSTANTIATE_TEST_SUITE_P(Profiles, ScreensOnDevice,
                         ::testing::Values(Device{"small", 320, 480, 160}, Device{"phone", 720, 1280, 320},
                                           Device{"phoneHd", 1080, 1920, 420}, Device{"tabletXl", 1668, 2224, 264},
                                           Device{"qhd", 1440, 2560, 560}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, TheColourAssistSwitchTurnsTheAssistOnAndOffAndShowsWhich) {
    toTitle();
    tap(menus()->GetUnlockablesButton());
    step(1);
    // The switch and its label are fetched once and used to the end of the test. The manager
    // therefore has to change these nodes in place; replacing them on a tap would leave the
    // pointers behind.
    eng::Menu* assistSwitch = menus()->GetColourAssistButton();
    ASSERT_TRUE(assistSwitch->isVisible());
    // Reads the name of the picture now on the button, anew at each call. If the item, its image
    // or the texture is missing, the result is an empty string, so the comparison fails instead of
    // the test crashing.
    auto picture = [&] {
        auto* item = dynamic_cast<eng::MenuItemImage*>(assistSwitch->getChildren().front().get());
        return item && item->getNormalImage() && item->getNormalImage()->getTexture()
                   ? item->getNormalImage()->getTexture()->name()
                   : std::string();
    };
    eng::Label* words = menus()->GetColourAssistLabel();
    // Narrow screens break the words over two lines.
    auto oneLine = [](const eng::Label* label) {
        // Works on a copy and turns line breaks into spaces, so that "Shapes:\noff" and "Shapes:
        // off" compare equal whatever the width of the screen.
        std::string text = label->getString();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    EXPECT_EQ(picture(), "ColourAssistOff_Default.png");
    EXPECT_EQ(oneLine(words), "Shapes: off");
    EXPECT_FALSE(game().GetColourAssist());

    tap(assistSwitch);
    // One tap has to reach four places: the game's flag, the store, the picture and the words.
    // They are checked separately because each could lag behind the others, for example a switch
    // that looks on but is forgotten at the next start.
    EXPECT_TRUE(game().GetColourAssist());
    EXPECT_TRUE(store().getBoolForKey("ColourAssist"));
    EXPECT_EQ(picture(), "ColourAssistOn_Default.png");
    EXPECT_EQ(oneLine(words), "Shapes: on");

    // The second tap must undo all four, and the store must read false again.
    tap(assistSwitch);
    EXPECT_FALSE(game().GetColourAssist());
    EXPECT_FALSE(store().getBoolForKey("ColourAssist"));
    EXPECT_EQ(picture(), "ColourAssistOff_Default.png");
    EXPECT_EQ(oneLine(words), "Shapes: off");

    // Hidden with the rest of the unlock screen.
    tap(static_cast<eng::Menu*>(menus()->GetBackButton()));
    // The label is a node of its own beside the switch, so hiding one does not hide the other and
    // both are checked.
    EXPECT_FALSE(assistSwitch->isVisible());
    EXPECT_FALSE(words->isVisible());
}
