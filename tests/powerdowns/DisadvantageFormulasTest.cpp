// The device arithmetic behind Restart and NewBallSpeed, checked without a game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/Disadvantage.h"

namespace {

struct DeviceCase {
    std::string name;
    DeviceMetrics device;
    float shrinkSpeed;
    float speedLevel;
    float speedStep;
    float topLevel;
    int fasterBallSteps;
};

std::ostream& operator<<(std::ostream& out, const DeviceCase& c) { return out << c.name; }

// Faster-ball steps that fit below the top level, counted the way requests do.
int FasterBallStepsBelowTop(const DeviceMetrics& device) {
    float level = Disadvantage::BallSpeedLevelFor(device);
    const float step = Disadvantage::BallSpeedStepFor(device, level);
    const float top = Disadvantage::TopBallSpeedLevelFor(device, step);
    int steps = 0;
    while (!Disadvantage::IsAtTopSpeedLevel(level, top) && steps < 100) {
        level += step;
        ++steps;
    }
    return steps;
}

class DeviceArithmetic : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceArithmetic, StartSpeedsAndTopLevel) {
    const DeviceCase& c = GetParam();
    const float level = Disadvantage::BallSpeedLevelFor(c.device);
    const float step = Disadvantage::BallSpeedStepFor(c.device, level);

    EXPECT_NEAR(Disadvantage::WallStartShrinkSpeedFor(c.device, 0), c.shrinkSpeed, 5e-6);
    EXPECT_NEAR(level, c.speedLevel, 5e-5);
    EXPECT_NEAR(step, c.speedStep, 5e-6);
    EXPECT_FLOAT_EQ(Disadvantage::TopBallSpeedLevelFor(c.device, step), c.topLevel);
    EXPECT_EQ(FasterBallStepsBelowTop(c.device), c.fasterBallSteps);
}

// The three reference devices, and the small phone at 180 dpi whose ball has
// room for two faster-ball steps only.
INSTANTIATE_TEST_SUITE_P(
    WorkedDevices, DeviceArithmetic,
    ::testing::Values(DeviceCase{"phone_720x1280_320dpi", {720, 1280, 320, 1}, 0.923077f, 6, 1.2f, 11, 4},
                      DeviceCase{"phoneHd_1080x1920_420dpi", {1080, 1920, 420, 2}, 1.75385f, 10.2857f, 2.05714f, 19, 4},
                      DeviceCase{"small_320x480_160dpi", {320, 480, 160, 0}, 0.369231f, 4.5f, 0.25f, 6, 4},
                      DeviceCase{"small_320x480_180dpi", {320, 480, 180, 0}, 0.369231f, 4, 0.25f, 5, 2}),
    [](const auto& info) { return info.param.name; });

// One device per branch of the device rules, values worked out by hand.
INSTANTIATE_TEST_SUITE_P(
    DeviceBranches, DeviceArithmetic,
    ::testing::Values(
        // Low dpi, long side past 1024: the ball's level is halved, shrink unchanged.
        DeviceCase{"tablet_1200x1600_240dpi", {1200, 1600, 240, 1}, 0.923077f, 5, 1, 9, 4},
        // Only the width reaches 1024: still halved, and the shrink rule needs both sides below 1024.
        DeviceCase{"landscape_1280x720_240dpi", {1280, 720, 240, 1}, 2, 4, 0.8f, 7, 4},
        // Height between 480 and 854, narrow window: factor 1.5, then 2.5.
        DeviceCase{"narrow_480x800_240dpi", {480, 800, 240, 1}, 0.8f, 5, 1, 9, 4},
        // Both sides between 800 and 1024 at low dpi: the 1.1 factor.
        DeviceCase{"mid_800x1000_240dpi", {800, 1000, 240, 1}, 0.839161f, 6.25f, 1.25f, 11, 4},
        // Large class at low dpi: divisor 3, the ball keeps its plain level.
        DeviceCase{"large_1080x1920_240dpi", {1080, 1920, 240, 2}, 2.76923f, 12, 2.4f, 22, 4},
        // Large, at least 1440 x 2560, dpi 501 and up: g = 1.1, ball level doubled.
        DeviceCase{"qhd_1440x2560_560dpi", {1440, 2560, 560, 2}, 2.03077f, 13.7143f, 2.74286f, 25, 4},
        // The same window below 501 dpi: g = 1.35.
        DeviceCase{"qhd_1440x2560_480dpi", {1440, 2560, 480, 2}, 2.49231f, 16, 3.2f, 29, 4}),
    [](const auto& info) { return info.param.name; });

TEST(WallShrinkUpgrade, EachLevelSlowsTheStartSpeed) {
    const DeviceMetrics phone{720, 1280, 320, 1};
    struct Row {
        int level;
        float speed;
    };
    const Row rows[] = {{0, 0.923077f},
                        {1, 0.738462f},
                        {2, 0.561086f},
                        {3, 0.380091f},
                        // Levels outside 1 to 3 leave the speed as it is.
                        {4, 0.923077f},
                        {-1, 0.923077f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_NEAR(Disadvantage::WallStartShrinkSpeedFor(phone, row.level), row.speed, 5e-6);
    }
}

TEST(TopSpeedLevel, ReachedWhenTheRoundedLevelMeetsTheTruncatedTop) {
    EXPECT_FALSE(Disadvantage::IsAtTopSpeedLevel(10.4f, 11));
    EXPECT_TRUE(Disadvantage::IsAtTopSpeedLevel(10.5f, 11));  // halves round up
    EXPECT_TRUE(Disadvantage::IsAtTopSpeedLevel(10.8f, 11));
    EXPECT_TRUE(Disadvantage::IsAtTopSpeedLevel(12, 11));
    EXPECT_FALSE(Disadvantage::IsAtTopSpeedLevel(5.4f, 6.9f));  // the top is truncated to 6
    EXPECT_TRUE(Disadvantage::IsAtTopSpeedLevel(5.5f, 6.9f));
}

}  // namespace
