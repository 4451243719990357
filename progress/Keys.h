#pragma once
// The one catalogue of what the game keeps in the key-value store: every key
// with its type and the value an absent key reads as. Readers and writers go
// through these entries, never through a string literal.
//
// Every write flushes at once unless the writer passes Flush::Later (the few
// writes that ride on the flush of the write that follows them).
#include <array>
#include <string>
#include <string_view>

namespace progress {

template <class T>
struct Key {
    std::string_view name;
    T absent;
};
using BoolKey = Key<bool>;
using IntKey = Key<int>;
using StringKey = Key<std::string_view>;

// First run and settings.
inline constexpr BoolKey NotTheFirstTimeGameRan{"notTheFirstTimeGameRan", false};
inline constexpr BoolKey GameRanAtleastOnce{"GameRanAtleastOnce", false};
inline constexpr BoolKey ParticlesEnabled{"ParticlesEnabled", false};
inline constexpr IntKey BackgroundSelected{"BackgroundSelected", 0};

// Consent: 0 never answered, 1 agreed to tailored ads, 2 declined.
inline constexpr IntKey FirstGDPRPrompt{"FirstGDPRPrompt", 0};

// Totals and high scores.
inline constexpr IntKey TotalScore{"TotalScore", 0};
inline constexpr IntKey TotalScoreExtreme{"TotalScoreExtreme", 0};
inline constexpr IntKey TopNormalScore{"TopNormalScore", 0};
inline constexpr IntKey TopExtremeScore{"TopExtremeScore", 0};
inline constexpr IntKey AmountOfGameOvers{"AmountOfGameOvers", 0};
inline constexpr IntKey AmountOfBallsUnlocked{"AmountOfBallsUnlocked", 0};

// Selections.
inline constexpr IntKey BallSelected{"ballSelected", 0};
inline constexpr IntKey BarSelected{"barSelected", 0};

// Unlock flags of the ball skins 3 to 20 and the paddle skins 1 to 4.
inline constexpr BoolKey CocoBallUnlocked{"CocoBallUnlocked", false};
inline constexpr BoolKey TireBallUnlocked{"TireBallUnlocked", false};
inline constexpr BoolKey SkullBallUnlocked{"SkullBallUnlocked", false};
inline constexpr BoolKey PenguinBallUnlocked{"PenguinBallUnlocked", false};
inline constexpr BoolKey MouseBallUnlocked{"MouseBallUnlocked", false};
inline constexpr BoolKey GearBallUnlocked{"GearBallUnlocked", false};
inline constexpr BoolKey CheckersBallUnlocked{"CheckersBallUnlocked", false};
inline constexpr BoolKey CatBallUnlocked{"CatBallUnlocked", false};
inline constexpr BoolKey BaseBallUnlocked{"BaseBallUnlocked", false};
inline constexpr BoolKey AbstractBallUnlocked{"AbstractBallUnlocked", false};
inline constexpr BoolKey BasketBallUnlocked{"BasketBallUnlocked", false};
inline constexpr BoolKey FrostBallUnlocked{"FrostBallUnlocked", false};
inline constexpr BoolKey MarbleBallUnlocked{"MarbleBallUnlocked", false};
inline constexpr BoolKey ShellBallUnlocked{"ShellBallUnlocked", false};
inline constexpr BoolKey BubbleBallUnlocked{"BubbleBallUnlocked", false};
inline constexpr BoolKey EarthBallUnlocked{"EarthBallUnlocked", false};
inline constexpr BoolKey FlowerBallUnlocked{"FlowerBallUnlocked", false};
inline constexpr BoolKey LionBallUnlocked{"LionBallUnlocked", false};
inline constexpr BoolKey CandyCaneBarUnlocked{"CandyCaneBarUnlocked", false};
inline constexpr BoolKey WoodBarUnlocked{"WoodBarUnlocked", false};
inline constexpr BoolKey BrickBarUnlocked{"BrickBarUnlocked", false};
inline constexpr BoolKey BlazzerBarUnlocked{"BlazzerBarUnlocked", false};

// Upgrade levels (extreme mode plays with 0 and leaves them unchanged).
inline constexpr IntKey PaddleUnlockLevel{"paddleUnlockLevel", 0};
inline constexpr IntKey BallColorFreqUnlockLevel{"ballColorFreqUnlockLevel", 0};
inline constexpr IntKey WallsShrinkingSpeedUnlockLevel{"wallsShrinkingSpeedUnlockLevel", 0};
inline constexpr IntKey DisadvantageLessOftenUnlockLevel{"disadvantageLessOftenUnlockLevel", 0};

// Tutorial and notices.
inline constexpr BoolKey ShownTutorial{"ShownTutorial", false};
inline constexpr BoolKey WarnedExtremeNoUnlocks{"WarnedExtremeNoUnlocks", false};

// The pending request to the prompt dialog.
inline constexpr IntKey WhatToUnlock{"WhatToUnlock", 0};
inline constexpr IntKey UnlockCostNext{"UnlockCostNext", 0};
inline constexpr StringKey WhichKeyString{"WhichKeyString", ""};
inline constexpr IntKey BallPotentialSelected{"ballPotentialSelected", 0};
inline constexpr IntKey BarPotentialSelected{"barPotentialSelected", 0};

// Ball skin index (3 to 20) to its unlock flag, in index order.
inline constexpr int FirstLockedBall = 3;
inline constexpr std::array<BoolKey, 18> BallUnlockKeys{
    CocoBallUnlocked,     TireBallUnlocked,   SkullBallUnlocked,  PenguinBallUnlocked, MouseBallUnlocked,
    GearBallUnlocked,     CheckersBallUnlocked, CatBallUnlocked,  BaseBallUnlocked,    AbstractBallUnlocked,
    BasketBallUnlocked,   FrostBallUnlocked,  MarbleBallUnlocked, ShellBallUnlocked,   BubbleBallUnlocked,
    EarthBallUnlocked,    FlowerBallUnlocked, LionBallUnlocked};
// Paddle skin index (1 to 4) to its unlock flag, in index order.
inline constexpr int FirstLockedBar = 1;
inline constexpr std::array<BoolKey, 4> BarUnlockKeys{CandyCaneBarUnlocked, WoodBarUnlocked, BrickBarUnlocked,
                                                      BlazzerBarUnlocked};

// The whole catalogue, for lookups by name (the unlock flag named in
// "WhichKeyString") and for checking it.
enum class KeyType { Bool, Int, String };
struct KeyInfo {
    std::string_view name;
    KeyType type;
};
extern const std::array<KeyInfo, 46> Catalogue;
// The catalogued bool key of that name, or null.
const BoolKey* FindBoolKey(std::string_view name);

enum class Flush { Now, Later };

bool Get(const BoolKey& key);
int Get(const IntKey& key);
std::string Get(const StringKey& key);
void Set(const BoolKey& key, bool value, Flush flush = Flush::Now);
void Set(const IntKey& key, int value, Flush flush = Flush::Now);
void Set(const StringKey& key, const std::string& value, Flush flush = Flush::Now);
// Commits every pending write.
void FlushStore();

}  // namespace progress
