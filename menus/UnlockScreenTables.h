#pragma once
// The unlock screen's tables: the skins in index order with their pictures,
// names and prices, the paddle prices and questions, the arrows' steps and the
// four upgrades. Included by the unlock screen's files of MenuManager only.
#include <iterator>

#include "progress/Keys.h"

namespace menus {

// Ball skins in index order (index = tag = value of "ballSelected"): button
// picture, name shown on the unlock screen, price (normal bounces below index
// 12, extreme ones from 12 on; 0 to 2 are free).
struct BallSkin {
    const char* picture;
    const char* name;
    int price;
};
inline constexpr BallSkin BallSkins[] = {
    {"ball", "Normal Ball", 0},
    {"DarkHoleUnlock", "Darkhole Ball", 0},
    {"CowBall", "Cow Ball", 0},
    {"ballCoco", "Coco Ball", 200},
    {"Tire", "Tire Ball", 200},
    {"SkullBallUnlock", "Skull Ball", 200},
    {"penguinBall", "Penguin Ball", 200},
    {"mouseball", "Mouse Ball", 200},
    {"gearball", "Gear Ball", 200},
    {"checkeredball", "Checkers Ball", 200},
    {"catball", "Cat Ball", 200},
    {"Baseball", "Baseball", 200},
    {"AbstractBallUnlock", "Abstract Ball", 200},
    {"basketballRed", "Basketball", 350},
    {"frostballBlue", "Frost Ball", 400},
    {"marbleballBlue", "Marble Ball", 400},
    {"shellballGreen", "Shell Ball", 400},
    {"bubbleballPurple", "Bubble Ball", 400},
    {"earthballBlue", "Earth Ball", 400},
    {"flowerballRed", "Flower Ball", 400},
    {"lionballRed", "Lion Ball", 400},
};
inline constexpr int BallSkinCount = 21;
static_assert(sizeof(BallSkins) / sizeof(BallSkins[0]) == BallSkinCount);
static_assert(BallSkinCount == progress::FirstLockedBall + int(progress::BallUnlockKeys.size()));

// Paddle skins in index order (index = tag = value of "barSelected").
inline constexpr const char* BarButtonPictures[] = {"bar", "barCandyCane", "Wood_Paddle", "Brick_Paddle", "barBlazzer"};
inline constexpr int BarSkinCount = 5;
inline constexpr int BrickPaddleIndex = 3;
static_assert(BarSkinCount == progress::FirstLockedBar + int(progress::BarUnlockKeys.size()));

// Paddle prices, in extreme bounces. A paddle tapped in the row costs what its
// question says, 500 for every paddle; a stored selection that is still locked
// is offered at 2000 (paddles 1 to 3) or 4000 (paddle 4), again as its question
// says. The price stored under "UnlockCostNext", which Yes charges, is always
// the price in the text.
inline constexpr int BarTapPrice = 500;
inline int BarAskedPrice(int bar) { return bar == 4 ? 4000 : 2000; }
// The questions of a stored locked paddle; only some end with a full stop.
inline constexpr const char* BarAskedTexts[] = {
    "",
    "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces.",
    "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces.",
    "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces",
    "Are you sure you want to\n unlock this? It will cost \n4000 extreme bounces",
};

// The arrows: the ball row moves this far a press, the paddle row half as far,
// while the ball row's scroll stays inside these limits.
inline constexpr float BallScrollStep = 64.0f;
inline constexpr float RightScrollLimit = 190.0f;

// The four upgrades, in the order of progress::UpgradeLevelKeys: buttons, and
// the lowest saved level the label shows (below it the label keeps "0/top").
struct Upgrade {
    const char* normal;
    const char* selected;
    int kind;
    int minShown;
};
inline constexpr Upgrade Upgrades[4] = {
    {"LessPaddleShrinking_Default", "LessPaddleShrinking_Selected", 15, 1},
    {"LessBallColourChanges_Default", "LessBallColourChanges_Selected", 16, 0},
    {"LessWallShrinking_Default", "LessWallShrinking_Selected", 17, 1},
    {"LessPowerDowns_Default", "LessPowerDowns_Selected", 18, 0},
};
static_assert(std::size(Upgrades) == progress::UpgradeLevelKeys.size());

}  // namespace menus
