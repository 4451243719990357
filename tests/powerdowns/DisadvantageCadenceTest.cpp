// How often power-downs come while playing: the ball is sent onto walls of its
// own colour and the steps in force are counted after every scored bounce.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>
#include <utility>
#include <vector>

#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/Game.h"
#include "objects/Ball.h"
#include "objects/Wall.h"
#include "progress/Keys.h"
#include "tests/powerdowns/PowerDownProbe.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace powerdowns_test;

class PowerdownCadence : public fwtest::GameFixture {
protected:
    Ball& ball() { return *static_cast<Ball*>(game().getBall()); }

    // Aims the ball at the middle of a wall that shows its colour, from a short
    // way off, and plays until the bounce scores.
    bool ScoreOneBounce() {
        const int before = game().GetScore();
        for (int attempt = 0; attempt < 5; ++attempt) {
            step();  // the walls take up their new colours
            const int wall = MatchingWall();
            if (wall < 0) continue;
            AimAt(wall);
            for (int frame = 0; frame < 90; ++frame) {
                step();
                if (game().GetScore() > before) return true;
                if (game().getGameOver()) return false;
            }
        }
        return false;
    }

    int MatchingWall() {
        const std::vector<Wall*> walls = game().GetWalls();
        for (int i = 0; i < static_cast<int>(walls.size()); ++i) {
            if (walls[i]->GetMatchBall() && SameColor(walls[i]->getColor(), ball().getColor())) return i;
        }
        return -1;
    }

    void AimAt(int wall) {
        const float w = 720, h = 1280, t = w / 20, gap = 40;
        const float s = ball().GetSpeed();
        struct Aim {
            float x, y, vx, vy;
        };
        const Aim aims[] = {{w / 2 - gap, h - t - gap, s, s},  // top
                            {w / 2 - gap, t + gap, s, -s},     // bottom
                            {w - t - gap, h / 2 - gap, s, s},  // right
                            {t + gap, h / 2 - gap, -s, s}};    // left
        const Aim& aim = aims[wall];
        b2Body* body = ball().getBody();
        body->SetTransform(b2Vec2(aim.x / PTM_RATIO, aim.y / PTM_RATIO), 0);
        body->SetLinearVelocity(b2Vec2(aim.vx, aim.vy));
    }

    // Plays `bounces` scored bounces and returns the steps in force after each.
    std::vector<int> StepsAfterEachBounce(int bounces) {
        const float startLevel = Disadvantage::BallSpeedLevelFor(Disadvantage::CurrentDevice());
        std::vector<int> steps;
        for (int bounce = 1; bounce <= bounces; ++bounce) {
            if (!ScoreOneBounce()) {
                ADD_FAILURE() << "could not score bounce " << bounce;
                break;
            }
            steps.push_back(CountSteps(startLevel).total());
        }
        return steps;
    }
};

// Steps expected after bounces 1 to n when every `every`-th bounce asks for one.
std::vector<int> OneStepEvery(int every, int n) {
    std::vector<int> steps;
    for (int score = 1; score <= n; ++score) steps.push_back(score / every);
    return steps;
}

TEST_F(PowerdownCadence, NormalGameGetsOneEveryFiveBounces) {
    StartGame();
    EXPECT_EQ(StepsAfterEachBounce(16), OneStepEvery(5, 16));
}

TEST_F(PowerdownCadence, LessOftenLevelThreeMovesThemToEightSixteenAndTwentyFour) {
    progress::Set(progress::DisadvantageLessOftenUnlockLevel, 3);
    StartGame();
    EXPECT_EQ(StepsAfterEachBounce(25), OneStepEvery(8, 25));
}

TEST_F(PowerdownCadence, ExtremeGameKeepsItsStartingPowerdownsWhileScoring) {
    progress::Set(progress::DisadvantageLessOftenUnlockLevel, 3);  // ignored in extreme games
    StartGame(true);
    const std::vector<int> steps = StepsAfterEachBounce(11);
    EXPECT_EQ(steps, std::vector<int>(11, HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR));
}

// A level the game never writes (a hand-edited or damaged store) must neither
// divide by zero nor overflow in the cadence: it reads as the nearest level.
class StoredLessOftenLevel : public PowerdownCadence,
                             public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(StoredLessOftenLevel, PlaysAtTheNearestValidLevel) {
    store().setStringForKey("disadvantageLessOftenUnlockLevel", GetParam().first);
    StartGame();
    EXPECT_EQ(StepsAfterEachBounce(16), OneStepEvery(5 + GetParam().second, 16));
}

INSTANTIATE_TEST_SUITE_P(Values, StoredLessOftenLevel,
                         ::testing::Values(std::pair{"-5", 0}, std::pair{"-2147483648", 0}, std::pair{"2147483647", 10},
                                           std::pair{"99999999999", 10}, std::pair{"five", 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
