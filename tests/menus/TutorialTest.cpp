// The tutorial on a running Game: its steps, the hand, the frozen ball, and
// the question that turns it on, answered in the real dialog.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include "game/Game.h"
#include "menus/MenuManager.h"
#include "objects/Ball.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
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
    // Empty, where it was; only a game over on the way takes it off the screen.
    EXPECT_EQ(m->GetTutorialLabel()->isVisible(), !game().getGameOver());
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

TEST_F(TutorialTest, GameOverHidesTheHintForTheHighScoreAndTheNextGameBringsItBack) {
    startWithTutorial();
    MenuManager* m = menus();
    m->Tutorial(3);
    gameOver();
    EXPECT_FALSE(m->GetTutorialLabel()->isVisible());
    EXPECT_FALSE(m->GetHandSprite()->isVisible());
    EXPECT_TRUE(m->GetHighScoreLabel()->isVisible());
    EXPECT_TRUE(m->GetGameOverLabel()->isVisible());

    // The tutorial goes on: Restart begins it again, hint on screen.
    tap(static_cast<eng::Menu*>(m->GetRestartButton()));
    EXPECT_EQ(m->GetTutorialIndex(), 0);
    EXPECT_TRUE(m->GetTutorialLabel()->isVisible());
    EXPECT_EQ(m->GetTutorialLabel()->getString(), StepTexts[0]);
    EXPECT_FALSE(m->GetHighScoreLabel()->isVisible());

    // A finished tutorial does not come back.
    m->Tutorial(7);
    gameOver();
    tap(static_cast<eng::Menu*>(m->GetRestartButton()));
    EXPECT_EQ(m->GetTutorialIndex(), -1);
}

// The first lesson: a wrong wall sends the ball back while steps 0 and 1
// show; from step 2 on the game is played by its own rules.
TEST_F(TutorialTest, AWrongWallEndsNoGameDuringTheFirstLessonOnly) {
    const struct {
        int step;
        bool over;
    } cases[] = {{1, false}, {2, true}, {6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        startWithTutorial();
        menus()->Tutorial(1);
        if (c.step != 1) menus()->Tutorial(c.step);
        step(1);  // the walls take their dealt colours
        Ball* ball = game().GetBallObject();
        Wall* wrong = nullptr;
        for (Wall* w : game().GetWalls())
            if (!(w->getColor().r == ball->getColor().r && w->getColor().g == ball->getColor().g &&
                  w->getColor().b == ball->getColor().b))
                wrong = w;
        ASSERT_NE(wrong, nullptr);
        // Send the ball at the wrong wall from close by and let the world report the hit.
        const float W = 720, H = 1280, s = ball->GetSpeed();
        eng::Vec2 from{W / 2, H / 2};
        b2Vec2 v(-s, -s);
        switch (wrong->GetWallSide()) {
            case Wall::SIDE_LEFT: from = {90, H / 2}; break;
            case Wall::SIDE_RIGHT: from = {W - 90, H / 2}, v = b2Vec2(s, -s); break;
            case Wall::SIDE_BOTTOM: from = {W / 2, 110}; break;
            default: from = {W / 2, H - 110}, v = b2Vec2(-s, s); break;
        }
        ballBody()->SetTransform(b2Vec2(from.x / 32, from.y / 32), 0);
        ballBody()->SetLinearVelocity(v);
        const int before = game().GetScore();
        step(15);
        EXPECT_EQ(game().GetScore(), before);  // forgiven is not scored
        EXPECT_EQ(game().getGameOver(), c.over);
        menus()->menuBack(nullptr);
    }
}

// Released by the first swipe, the ball leaves along the diagonal on which
// the paddle just drawn lies, so the lesson's bounce happens.
TEST_F(TutorialTest, TheBallLeavesTowardThePaddleJustDrawn) {
    const float W = 720, H = 1280, cx = W / 2, cy = H / 2;
    const struct {
        const char* where;
        float dx, dy;  // paddle centre from the ball, along a diagonal
    } cases[] = {{"lower left", -1, -1}, {"lower right", 1, -1}, {"upper left", -1, 1}, {"upper right", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        startWithTutorial();
        // A swipe across the diagonal, 200 points out.
        const float px = cx + c.dx * 200, py = cy + c.dy * 200;
        touchBegan(px - 70 * c.dx, py + 70 * c.dy);
        for (int i = 1; i <= 4; ++i) {
            touchMoved(px - 70 * c.dx + 35 * i * c.dx, py + 70 * c.dy - 35 * i * c.dy);
            step(1);
        }
        touchEnded(px + 70 * c.dx, py - 70 * c.dy);
        ASSERT_EQ(menus()->GetTutorialIndex(), 1);
        const b2Vec2 v = ballBody()->GetLinearVelocity();
        EXPECT_EQ(v.x > 0, c.dx > 0);
        EXPECT_EQ(v.y > 0, c.dy > 0);
        // And it meets the paddle: the paddle is used up before any wall is hit.
        int frames = 0;
        while (!game().GetPaddle()->IsDisabled() && frames < 120) {
            step(1);
            ++frames;
        }
        EXPECT_TRUE(game().GetPaddle()->IsDisabled());
        EXPECT_FALSE(game().getGameOver());
        menus()->menuBack(nullptr);
    }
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
