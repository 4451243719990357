// Where the menu nodes go on each size class, checked on the arithmetic alone.
#include <gtest/gtest.h>

#include "menus/MenuLayout.h"

namespace {

void ExpectAt(eng::Vec2 p, float x, float y, const char* what) {
    EXPECT_NEAR(p.x, x, 0.01f) << what;
    EXPECT_NEAR(p.y, y, 0.01f) << what;
}

TEST(MenuLayout, WorkedExampleForANormalDevice1080x1920) {
    const MenuLayout l = MenuLayout::For({1080, 1920}, 1);
    EXPECT_EQ(l.fontSize, 60);
    EXPECT_EQ(l.assetSuffix, ".png");
    ExpectAt(l.Play(), 540, 960, "Play");
    ExpectAt(l.Extreme(), 540, 860, "Extreme");
    ExpectAt(l.Classic(), 540, 760, "Classic");
    ExpectAt(l.Unlockables(), 540, 660, "Unlockables");
    ExpectAt(l.Restart(), 540, 835, "Restart");
    ExpectAt(l.BackgroundButton(), 540, 616.25f, "background button");
    for (int n = 0; n < 21; ++n) ExpectAt(l.BallButton(n), 150 + 75.0f * n, 1270, "ball button");
    ExpectAt(l.LeftArrow(), 465, 1161.67f, "left arrow");
    ExpectAt(l.RightArrow(), 615, 1161.67f, "right arrow");
    const float barX[5] = {75, 175, 275, 375, 475};
    for (int i = 0; i < 5; ++i) ExpectAt(l.BarButton(i), barX[i], 1400, "paddle button");
    const float upgradeY[4] = {1720, 1645, 1570, 1495};
    for (int i = 0; i < 4; ++i) {
        ExpectAt(l.UpgradeButton(i), 540, upgradeY[i], "upgrade button");
        ExpectAt(l.UpgradeLabel(i), 966.67f, upgradeY[i], "upgrade level label");
    }
    // The totals at 1875 and 1835 would run into the top wall (54 thick): they stand under it.
    const float totalY = 1920 - 54 - 1.25f * 60 / 2.25f / 2;
    ExpectAt(l.TotalScoreLabel(), 540, totalY, "total");
    ExpectAt(l.TotalScoreExtremeLabel(), 540, totalY - 40, "extreme total");
    // A narrow window has thin walls: there the totals sit where the offsets put them.
    EXPECT_FLOAT_EQ(MenuLayout::For({320, 1920}, 1).TotalScoreLabel().y, 1875);
    EXPECT_FLOAT_EQ(MenuLayout::For({320, 1920}, 1).TotalScoreExtremeLabel().y, 1835);
    // The unlock screen shows no walls: there the totals keep the offsets' places.
    ExpectAt(l.UnlockTotalScoreLabel(), 540, 1875, "total on the unlock screen");
    ExpectAt(l.UnlockTotalScoreExtremeLabel(), 540, 1835, "extreme total on the unlock screen");
    // Credits (two lines) at 57 would run into the bottom wall (54 thick): their
    // middle stands a line and a half above it.
    ExpectAt(l.CreditsLabel(), 540, 54 + 1.5f * 1.25f * 24, "credits");
    EXPECT_FLOAT_EQ(MenuLayout::For({200, 1920}, 1).CreditsLabel().y, 57);
    ExpectAt(l.BallNameLabel({72, 72}), 540, 1270 + 36 + 1.25f * 25 / 2, "ball name");
    ExpectAt(l.GameOverLabel(), 540, 1035, "Game Over");
    ExpectAt(l.TutorialLabel(), 540, 1600, "tutorial");
    ExpectAt(l.HighScoreLabel(), 540, 1600, "high score");
    ExpectAt(l.ScoreLabel(), 540, 960, "score");
}

TEST(MenuLayout, SmallDevicesRaiseTheTitleButtonsAndTheRows) {
    const MenuLayout small = MenuLayout::For({320, 480}, 0);
    const MenuLayout normal = MenuLayout::For({320, 480}, 1);
    EXPECT_EQ(small.assetSuffix, "2s.png");
    EXPECT_EQ(small.fontSize, 30);
    EXPECT_EQ(small.Play().y, normal.Play().y);
    EXPECT_FLOAT_EQ(small.Extreme().y - normal.Extreme().y, 50);
    EXPECT_FLOAT_EQ(small.Classic().y - normal.Classic().y, 100);
    EXPECT_FLOAT_EQ(small.Unlockables().y - normal.Unlockables().y, 100);

    const float H = 480;
    EXPECT_FLOAT_EQ(small.BallRowY(), H - 325);
    EXPECT_FLOAT_EQ(small.BarRowY(), H - 240);
    const float upgradeY[4] = {H - 50, H - 87.5f, H - 125, H - 162.5f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(small.UpgradeButton(i).y, upgradeY[i]) << i;
    // At game over the totals stand under the top wall (16 thick), the extreme
    // total a line's height below the other; on the unlock screen (no walls)
    // they go up to the top edge.
    const float line = 1.25f * 30 / 2.25f;
    EXPECT_FLOAT_EQ(small.TotalScoreLabel().y, H - 16 - line / 2);
    EXPECT_NEAR(small.TotalScoreLabel().y - small.TotalScoreExtremeLabel().y, line, 1e-3f);
    EXPECT_FLOAT_EQ(small.UnlockTotalScoreLabel().y, H - line / 2 - 1);
    EXPECT_NEAR(small.UnlockTotalScoreLabel().y - small.UnlockTotalScoreExtremeLabel().y, line, 1e-3f);
    // The background button leaves the arrows' height to them (H / 2 - 1.25 x 125 is theirs).
    EXPECT_FLOAT_EQ(small.LeftArrow().y, H - (425 + 425 / 6.0f - 100));
    EXPECT_FLOAT_EQ(small.BackgroundButton().y, small.LeftArrow().y / 2);
    // The credits take the gap above the raised Unlockables button.
    EXPECT_FLOAT_EQ(small.CreditsLabel().y, 90);
    EXPECT_FLOAT_EQ(small.CreditsFontSize(), 12);
}

TEST(MenuLayout, LargeDevicesSpreadTheRows) {
    const MenuLayout l = MenuLayout::For({1668, 2224}, 2);
    EXPECT_EQ(l.assetSuffix, "2x.png");
    EXPECT_EQ(l.fontSize, 90);
    EXPECT_FLOAT_EQ(l.BallButton(1).x - l.BallButton(0).x, 175);
    EXPECT_FLOAT_EQ(l.BallButton(0).x, 150);
    EXPECT_FLOAT_EQ(l.BallRowY(), 2224 - 850 - 100);
    EXPECT_FLOAT_EQ(l.BarButton(0).x, 75 + 160);
    EXPECT_FLOAT_EQ(l.BarButton(1).x - l.BarButton(0).x, 100 + 160);
    EXPECT_FLOAT_EQ(l.BarRowY(), 2224 - 520 - 100);
    const float step[4] = {0, 25, 50, 75};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(l.UpgradeButton(i).y, MenuLayout::For({1668, 2224}, 1).UpgradeButton(i).y - step[i]) << i;
    EXPECT_FLOAT_EQ(l.LeftArrow().x, 1668 / 2.0f - 75 - 50);
    EXPECT_FLOAT_EQ(l.LeftArrow().y, 2224 - (850 + 850 / 6.0f) - 200);
    EXPECT_FLOAT_EQ(l.TotalScoreLabel().y, 2224 - 1668 / 20.0f - 1.25f * 40 / 2);  // under the top wall
    // The larger fonts push the lines stacked below further down.
    EXPECT_FLOAT_EQ(l.TotalScoreLabel().y - l.TotalScoreExtremeLabel().y, 1.25f * 40);
    EXPECT_FLOAT_EQ(l.GameOverLabel().y - l.ScoreLabel().y, 1.25f * 90);
    EXPECT_FLOAT_EQ(l.BallNameFontSize(), 50);
    EXPECT_FLOAT_EQ(MenuLayout::For({720, 1280}, 1).BallNameFontSize(), 25);
}

// Windows 481 to 854 points high get the smaller tutorial text, 40 points lower.
TEST(MenuLayout, TutorialFontAndPositionByWindowHeight) {
    struct Case {
        float height;
        int sizeClass;
        float font;
        float yBelowHighScore;
    };
    const Case cases[] = {
        {854, 1, 30, 40},  // 60 / 2
        {855, 1, 40, 0},   // 60 / 1.5
        {480, 0, 20, 0},   // 30 / 1.5
        {481, 1, 30, 40},
    };
    for (const Case& c : cases) {
        const MenuLayout l = MenuLayout::For({480, c.height}, c.sizeClass);
        EXPECT_FLOAT_EQ(l.TutorialFontSize(), c.font) << c.height;
        EXPECT_FLOAT_EQ(l.HighScoreLabel().y - l.TutorialLabel().y, c.yBelowHighScore) << c.height;
    }
}

}  // namespace
