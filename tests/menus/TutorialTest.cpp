// The tutorial on a running Game: its steps, the hand, the frozen ball, and
// the question that turns it on, answered in the real dialog.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include "game/Game.h"
#include "menus/MenuManager.h"
#include "objects/Ball.h"
#include "progress/Keys.h"
#include "tests/menus/MenuTest.h"

using menutest::MenuTest;
using menutest::shownDialog;

namespace {
const char* const StepTexts[8] = {
    "Swipe your finger to\n create a paddle",
    "Bounce the ball off\n the paddle onto the\n same colored wall.",
    "Every once in a\n while a random power\n down will occur making \n the game harder",
    "Don't touch the \n darkhole!",
    "If you see rainbow\n particles, enter them\n with your ball to get\n an extra ball!",
    "The extra white\n ball can hit any\n colored wall!",
    "Try to avoid hitting\n corners. It's a bad move\n because each wall\n will change color",
    "",
};
}  // namespace

class TutorialTest : public MenuTest {
protected:
    // A normal game with the tutorial switched on, as Yes to the question does.
    void startWithTutorial() {
        toTitle();
        menus()->StartGame(false);
        menus()->SetShowTutorial(true);
        menus()->Tutorial(0);
    }
};

TEST_F(TutorialTest, StepZeroFreezesTheBallAndShowsTheHand) {
    startWithTutorial();
    MenuManager* m = menus();
    EXPECT_EQ(m->GetTutorialIndex(), 0);
    EXPECT_TRUE(m->GetHandSprite()->isVisible());
    EXPECT_TRUE(m->GetTutorialLabel()->isVisible());
    EXPECT_EQ(m->GetTutorialLabel()->getString(), StepTexts[0]);
    EXPECT_FALSE(ballBody()->IsAwake());
    EXPECT_FALSE(ballBody()->IsEnabled());
    EXPECT_EQ(ballBody()->GetLinearVelocity(), b2Vec2(0, 0));

    const b2Vec2 before = ballBody()->GetPosition();
    step(120);
    EXPECT_EQ(ballBody()->GetPosition(), before);  // it waits for the swipe
    EXPECT_FALSE(game().getGameOver());
}

TEST_F(TutorialTest, TheHandMovesFor49FramesRestsAndJumpsBackOnThe100th) {
    startWithTutorial();
    MenuManager* m = menus();
    const eng::Vec2 home = m->GetLayout().HandStart();
    EXPECT_EQ(m->GetHandSprite()->getPosition(), home);
    step(49);
    EXPECT_NEAR(m->GetHandSprite()->getPositionX(), home.x + 122.5f, 1e-3f);
    EXPECT_NEAR(m->GetHandSprite()->getPositionY(), home.y - 122.5f, 1e-3f);
    step(50);  // timer 99: still resting
    EXPECT_NEAR(m->GetHandSprite()->getPositionX(), home.x + 122.5f, 1e-3f);
    step(1);
    EXPECT_EQ(m->GetHandSprite()->getPosition(), home);
    EXPECT_EQ(m->GetTutorialTimer(), 0.0f);
    step(1);
    EXPECT_NEAR(m->GetHandSprite()->getPositionX(), home.x + 2.5f, 1e-3f);
}

TEST_F(TutorialTest, RestartingInALaterStepPutsTheHandBackOnTheNextFrame) {
    startWithTutorial();
    MenuManager* m = menus();
    m->Tutorial(1);
    run(300);  // the timer is now far above 100
    ASSERT_GE(m->GetTutorialTimer(), 100.0f);
    gameOver();
    step(1);
    tap(static_cast<eng::Menu*>(m->GetRestartButton()));
    EXPECT_EQ(m->GetTutorialIndex(), 0);
    EXPECT_FALSE(ballBody()->IsEnabled());
    step(1);
    EXPECT_EQ(m->GetHandSprite()->getPosition(), m->GetLayout().HandStart());
    EXPECT_EQ(m->GetTutorialTimer(), 0.0f);
    step(1);
    EXPECT_NEAR(m->GetHandSprite()->getPositionX(), m->GetLayout().HandStart().x + 2.5f, 1e-3f);
}

TEST_F(TutorialTest, OnlyASwipeLongerThan30PointsReleasesTheBall) {
    startWithTutorial();
    MenuManager* m = menus();
    const float x = 200, y = 300;
    touchBegan(x, y);
    touchMoved(x + 30, y);
    touchEnded(x + 30, y);
    EXPECT_EQ(m->GetTutorialIndex(), 0);
    step(1);

    touchBegan(x, y);
    touchMoved(x + 30.01f, y);
    touchEnded(x + 30.01f, y);
    EXPECT_EQ(m->GetTutorialIndex(), 1);
    EXPECT_FALSE(m->GetHandSprite()->isVisible());
    EXPECT_EQ(m->GetTutorialLabel()->getString(), StepTexts[1]);
    EXPECT_TRUE(ballBody()->IsEnabled());
    EXPECT_TRUE(ballBody()->IsAwake());
    const float s = game().GetBallObject()->GetSpeed();
    EXPECT_EQ(ballBody()->GetLinearVelocity(), b2Vec2(-s, -s));
}

TEST_F(TutorialTest, HintsChangeEvery750FramesAndStepSevenEndsIt) {
    startWithTutorial();
    MenuManager* m = menus();
    m->Tutorial(1);
    for (int stepIndex = 1; stepIndex <= 6; ++stepIndex) {
        EXPECT_EQ(m->GetTutorialIndex(), stepIndex);
        EXPECT_EQ(m->GetTutorialLabel()->getString(), StepTexts[stepIndex]);
        run(749);
        EXPECT_EQ(m->GetTutorialIndex(), stepIndex);  // the hints count frames, whatever the ball does
        run(1);
    }
    EXPECT_EQ(m->GetTutorialIndex(), -1);
    EXPECT_FALSE(m->GetShowTutorial());
    EXPECT_EQ(m->GetTutorialLabel()->getString(), "");
    EXPECT_TRUE(m->GetTutorialLabel()->isVisible());  // empty, where it was
    EXPECT_EQ(m->GetTutorialLabel()->getPosition(), m->GetLayout().TutorialLabel());
}

TEST_F(TutorialTest, StepsOutsideZeroToSevenChangeNothing) {
    startWithTutorial();
    MenuManager* m = menus();
    step(10);
    const float timer = m->GetTutorialTimer();
    for (int bad : {8, -1, 100}) {
        m->Tutorial(bad);
        EXPECT_EQ(m->GetTutorialIndex(), 0);
        EXPECT_TRUE(m->GetShowTutorial());
        EXPECT_EQ(m->GetTutorialLabel()->getString(), StepTexts[0]);
        EXPECT_EQ(m->GetTutorialTimer(), timer);
    }
}

TEST_F(TutorialTest, GameOverDuringAStepHidesTheHighScoreUntilTheTutorialEnds) {
    startWithTutorial();
    MenuManager* m = menus();
    m->Tutorial(3);
    gameOver();
    EXPECT_FALSE(m->GetHighScoreLabel()->isVisible());
    EXPECT_TRUE(m->GetGameOverLabel()->isVisible());

    m->Tutorial(7);
    tap(static_cast<eng::Menu*>(m->GetRestartButton()));
    EXPECT_EQ(m->GetTutorialIndex(), -1);  // a finished tutorial does not start again
    gameOver();
    EXPECT_TRUE(m->GetHighScoreLabel()->isVisible());
}

TEST_F(TutorialTest, ExtremeGamesNeverEnterStepZero) {
    toTitle();
    progress::Set(progress::WarnedExtremeNoUnlocks, true);
    menus()->SetShowTutorial(true);
    menus()->StartGame(true);
    EXPECT_EQ(menus()->GetTutorialIndex(), -1);
    menus()->StartGame(false);
    EXPECT_EQ(menus()->GetTutorialIndex(), 0);
}

// ---------------------------------------------------------------------------
// The tutorial question in the real dialog

TEST_F(MenuTest, YesToTheTutorialQuestionStartsStepZero) {
    toTitle(false);
    tap(menus()->GetPlayButton());
    MenuScene* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr) << "the question covers the game";
    EXPECT_EQ(dialog->GetMainLabel()->getString(), "Turn on tutorial?");
    EXPECT_TRUE(dialog->GetYesMenu()->isVisible());
    EXPECT_TRUE(dialog->GetNoMenu()->isVisible());
    tap(dialog->GetYesMenu());
    step(1);
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_TRUE(menus()->GetShowTutorial());
    EXPECT_EQ(menus()->GetTutorialIndex(), 0);
    EXPECT_TRUE(progress::Get(progress::ShownTutorial));
    EXPECT_FALSE(ballBody()->IsEnabled());
}

TEST_F(MenuTest, NoToTheTutorialQuestionPlaysOnAndNeverAsksAgain) {
    toTitle(false);
    tap(menus()->GetPlayButton());
    MenuScene* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->GetNoMenu());
    step(1);
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_FALSE(menus()->GetShowTutorial());
    EXPECT_EQ(menus()->GetTutorialIndex(), -1);
    EXPECT_TRUE(progress::Get(progress::ShownTutorial));
    EXPECT_TRUE(ballBody()->IsEnabled());

    gameOver();
    step(1);
    tap(static_cast<eng::Menu*>(menus()->GetBackButton()));
    tap(menus()->GetPlayButton());
    EXPECT_EQ(shownDialog(), nullptr);
}
