#pragma once
// Helpers for the power-down tests that run inside a game: a count of the
// power-down steps in force, and a look at the random draws a request is about
// to make, taken from a copy of the game's own generator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/GDRandom.h"
#include "game/GameData.h"

namespace powerdowns_test {

inline Disadvantage& Powerdowns() { return *Disadvantage::Instance(); }
inline GDRandom& Generator() { return *GameData::Instance()->GetRandom(); }

// One draw of randomSelection(min, max): the generator's random(max - min)
// yields value - min.
struct Draw {
    unsigned range;
    unsigned offset;
};
inline Draw KindDraw(int kind) { return {7, static_cast<unsigned>(kind - 1)}; }
inline Draw WallDraw(int wall) { return {4, static_cast<unsigned>(wall)}; }

inline bool NextDrawsAre(const std::vector<Draw>& draws) {
    GDRandom peek = Generator();
    for (const Draw& draw : draws) {
        if (peek.random(draw.range) != draw.offset) return false;
    }
    return true;
}

// Spends single draws until the generator is about to yield `draws`.
inline void AdvanceUntil(const std::vector<Draw>& draws) {
    for (int spent = 0; spent < 1000000; ++spent) {
        if (NextDrawsAre(draws)) return;
        Generator().random(2);
    }
    FAIL() << "the generator never lined up the wanted draws";
}

// True when the game's generator has moved on by exactly `draws` since
// `before` was copied.
inline bool ConsumedExactly(GDRandom before, const std::vector<Draw>& draws) {
    for (const Draw& draw : draws) before.random(draw.range);
    GDRandom after = Generator();
    for (int i = 0; i < 4; ++i) {
        if (before.random(0xFFFFFFFFu) != after.random(0xFFFFFFFFu)) return false;
    }
    return true;
}

// The power-down steps in force, by kind, measured against the clean state
// left by Restart (three matching-wall entries true, false, true).
struct Steps {
    int fewerMatching = 0;
    int shrinking = 0;
    int fasterShrinking = 0;
    int shortPaddle = 0;
    int fasterBall = 0;
    int changingColor = 0;
    int darkHole = 0;

    int total() const {
        return fewerMatching + shrinking + fasterShrinking + shortPaddle + fasterBall + changingColor + darkHole;
    }
};

inline Steps CountSteps(float startSpeedLevel) {
    const Disadvantage& d = Powerdowns();
    Steps steps;
    const std::vector<bool> matching = d.GetWallsMatching();
    int stillMatching = 0;
    for (const bool m : matching) stillMatching += m ? 1 : 0;
    steps.fewerMatching = 2 - stillMatching;
    for (int wall = 0; wall < AMOUNT_OF_WALLS; ++wall) {
        if (d.IsWallShrinking(wall)) ++steps.shrinking;
        if (d.GetWallShrinkSpeed(wall) == 2 * d.GetWallStartShrinkSpeed()) ++steps.fasterShrinking;
    }
    steps.shortPaddle = d.IsPaddleShort() ? 1 : 0;
    steps.fasterBall = static_cast<int>(std::lround((d.GetBallSpeedLevel() - startSpeedLevel) / d.GetBallSpeedStep()));
    steps.changingColor = d.IsBallChangingColor() ? 1 : 0;
    steps.darkHole = d.IsDarkHoleActive() ? 1 : 0;
    return steps;
}

}  // namespace powerdowns_test
