// The colour assist: the setting's default and persistence, the shapes that
// follow the colours of walls and ball, and a field that draws exactly as
// before while the assist is off.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/Constants.h"
#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/BallGhost.h"
#include "objects/ColourAssist.h"
#include "objects/Wall.h"
#include "progress/Keys.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

std::string MarkPictureFor(int mark) {
    return PictureName(assist::MarkPicture(mark), GameData::Instance()->GetScreenProportion());
}

// Every visible mark of the wall shows the wall's shape; returns how many show.
int CheckWallMarks(const Wall& wall) {
    const int mark = assist::MarkOf(wall.getColor());
    EXPECT_GE(mark, 0) << "side " << wall.GetWallSide();
    int shown = 0;
    for (const auto& sprite : wall.GetAssistMarks()) {
        if (!sprite->isVisible()) continue;
        ++shown;
        EXPECT_EQ(objtest::PictureOf(*sprite), MarkPictureFor(mark)) << "side " << wall.GetWallSide();
    }
    return shown;
}

class ColourAssistTest : public objtest::StartedGame {
protected:
    Ball& ball() { return *game().GetBallObject(); }
    void TurnOn() {
        game().SetColourAssist(true);
        step(2);  // the marks are made on a tick and placed on the next frame drawn
    }
};

}  // namespace

TEST(ColourAssistMarks, EachGameColourHasItsOwnShapeAndNothingElseHasOne) {
    const std::set<int> marks{assist::MarkOf(COLOR_RED), assist::MarkOf(COLOR_GREEN), assist::MarkOf(COLOR_BLUE),
                              assist::MarkOf(COLOR_PURPLE)};
    EXPECT_EQ(marks.size(), 4u);
    EXPECT_FALSE(marks.count(-1));
    EXPECT_FALSE(marks.count(assist::MarkStar));  // the white ball's own
    EXPECT_EQ(assist::MarkOf(b2Color(0, 0, 0, 0)), -1);
    EXPECT_EQ(assist::MarkOf(b2Color(1, 1, 1, 1)), -1);
    EXPECT_EQ(assist::MarkOf(b2Color(0.5f, 0, 0.5f, 0.3f)), assist::MarkOf(COLOR_PURPLE));  // alpha plays no part
}

TEST_F(ColourAssistTest, IsOffUntilThePlayerTurnsItOnAndThenStaysOn) {
    EXPECT_FALSE(progress::Get(progress::ColourAssist));
    EXPECT_FALSE(game().GetColourAssist());
    EXPECT_FALSE(store().hasKey("ColourAssist"));

    game().SetColourAssist(true);
    EXPECT_TRUE(game().GetColourAssist());
    EXPECT_TRUE(store().getBoolForKey("ColourAssist"));

    // A run's option leaves the stored choice alone.
    game().SetColourAssist(false, Game::Remember::No);
    EXPECT_FALSE(game().GetColourAssist());
    EXPECT_TRUE(store().getBoolForKey("ColourAssist"));
}

class ColourAssistStoredTest : public objtest::StartedGame {
protected:
    void BeforeGame() override { progress::Set(progress::ColourAssist, true); }
};

TEST_F(ColourAssistStoredTest, AStoredChoiceIsReadAtStart) {
    EXPECT_TRUE(game().GetColourAssist());
    step(2);
    for (Wall* wall : game().GetWalls()) EXPECT_GT(CheckWallMarks(*wall), 0);
    ASSERT_NE(game().GetBallObject()->GetAssistMark(), nullptr);
}

TEST_F(ColourAssistTest, MakesNoNodeWhileOff) {
    step(10);
    for (Wall* wall : game().GetWalls()) EXPECT_TRUE(wall->GetAssistMarks().empty());
    EXPECT_EQ(ball().GetAssistMark(), nullptr);
    EXPECT_EQ(game().GetBallGhost()->GetAssistMark(), nullptr);
}

TEST_F(ColourAssistTest, ShapesFollowTheColoursThroughReDealsAndColourChanges) {
    TurnOn();
    std::set<std::string> wallShapesSeen;
    for (int round = 0; round < 40; ++round) {
        // A scored bounce re-deals the walls; the colour power-down and the
        // bounce itself give the ball a new colour.
        game().RandomWallColors();
        ball().RandomBallColor();
        step(1);
        for (Wall* wall : game().GetWalls()) {
            EXPECT_GT(CheckWallMarks(*wall), 0) << "round " << round;
            wallShapesSeen.insert(objtest::PictureOf(*wall->GetAssistMarks()[0]));
        }
        eng::Sprite* mark = ball().GetAssistMark();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(objtest::PictureOf(*mark), MarkPictureFor(assist::MarkOf(ball().getColor()))) << "round " << round;
        // At the ball's centre, upright while the ball spins.
        const eng::Size size = ball().getTexture()->getContentSize();
        EXPECT_FLOAT_EQ(mark->getPosition().x, size.width / 2);
        EXPECT_FLOAT_EQ(mark->getPosition().y, size.height / 2);
        EXPECT_FLOAT_EQ(mark->getRotation() + ball().getTexture()->getRotation(), 0);
    }
    EXPECT_EQ(wallShapesSeen.size(), 4u);
}

TEST_F(ColourAssistTest, MarksStayInsideAShrunkenBandAndShowThroughTheFlash) {
    TurnOn();
    Wall& top = *game().GetWalls()[0];
    const float fullEnd = top.GetXDestination();
    const int full = CheckWallMarks(top);
    ASSERT_GT(full, 1);
    EXPECT_EQ(full, static_cast<int>(top.GetAssistMarks().size()));

    top.SetXDestination(fullEnd / 2);
    top.SetBrightness(1.0f);
    step(1);
    const int shrunk = CheckWallMarks(top);
    EXPECT_GT(shrunk, 0);
    EXPECT_LT(shrunk, full);
    const float half = top.GetThickness() * Wall::MarkSize / 2;
    for (const auto& mark : top.GetAssistMarks()) {
        if (!mark->isVisible()) continue;
        EXPECT_LE(mark->getPosition().x + half, top.GetXDestination() + 0.01f);
        EXPECT_GT(mark->getLocalZOrder(), top.GetFlashNode()->getLocalZOrder());
        EXPECT_NEAR(mark->getContentSize().width * mark->getScaleX(), 2 * half, 0.01f);
    }

    top.SetWallDimensions();
    step(1);
    EXPECT_EQ(CheckWallMarks(top), full);
}

TEST_F(ColourAssistTest, TheWhiteBallShowsTheStarOnlyWhileInPlay) {
    TurnOn();
    BallGhost& ghost = *game().GetBallGhost();
    ASSERT_NE(ghost.GetAssistMark(), nullptr);
    EXPECT_FALSE(ghost.GetAssistMark()->isVisible());  // parked off screen

    const eng::Size window = eng::Director::instance().getWinSize();
    ghost.SetX(window.width / 2 / PTM_RATIO);
    ghost.SetY(window.height / 2 / PTM_RATIO);
    ghost.SetSpeed(ball().GetSpeed());
    ghost.SetIsInGame(true);
    step(objtest::FramesToReach(1.0f) + 1);
    ASSERT_TRUE(ghost.IsInPlay());
    EXPECT_TRUE(ghost.GetAssistMark()->isVisible());
    EXPECT_EQ(objtest::PictureOf(*ghost.GetAssistMark()), MarkPictureFor(assist::MarkStar));
}

TEST_F(ColourAssistTest, TurningItOffHidesEveryMark) {
    TurnOn();
    game().SetColourAssist(false);
    step(1);
    for (Wall* wall : game().GetWalls())
        for (const auto& mark : wall->GetAssistMarks()) EXPECT_FALSE(mark->isVisible());
    EXPECT_FALSE(ball().GetAssistMark()->isVisible());
}

// One moment of a game drawn three times: before the assist was ever on, with
// it on, and after it was turned off again.
TEST_F(ColourAssistTest, AFieldWithTheAssistOffDrawsExactlyAsOneThatNeverHadIt) {
    step(90);
    // A running flash fades by one step per frame drawn; hold it still.
    for (Wall* wall : game().GetWalls()) wall->SetBrightness(0);
    auto draw = [&] {
        harness().RenderOnly();
        eng::Image image;
        EXPECT_TRUE(harness().readFrame(image));
        return image.rgba;
    };
    const auto never = draw();
    ASSERT_FALSE(never.empty());

    game().SetColourAssist(true);
    // The ticks that make the marks, with no time passing: nothing moves.
    for (const auto& object : game().GetObjects()) object->Tick(0);
    const auto on = draw();
    EXPECT_FALSE(never == on);

    game().SetColourAssist(false);
    const auto off = draw();
    EXPECT_TRUE(never == off);
}
