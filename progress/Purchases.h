#pragma once
// What a confirmed purchase writes to the store: the spend, the unlock (or the
// new upgrade level), the selection and the count of balls bought, in one
// transaction. Either all of it reaches the store file or none of it does, so a
// kill or a failed write never leaves bounces spent without the item, nor the
// item without the bounces. The screens change only after a purchase is kept.
//
// No nodes here: the unlock screen and the prompt dialog call these, and so can
// a test process that is killed in the middle of one.
#include "progress/Keys.h"

namespace purchases {

enum class Outcome {
    Bought,        // committed: on disk and visible to reads
    NotEnough,     // the balance is below the price; nothing written
    NotSaved,      // the store refused the commit; withdrawn, every key reads as before
    NothingToBuy,  // the request names no item that can be bought; nothing written
};

struct Receipt {
    Outcome outcome = Outcome::NotEnough;
    int balance = 0;  // the currency's total after the purchase (before it, when not bought)
};

// Ball skins below this index are paid in normal bounces, from it on in extreme ones.
inline constexpr int FirstExtremeBall = 12;
const progress::IntKey& BallCurrency(int ballIndex);

// Ball `index` for `price` of its currency: the flag `flag` set, the ball
// selected, "AmountOfBallsUnlocked" counted.
Receipt BuyBall(int index, int price, const progress::BoolKey& flag);
// Paddle `index` (1 to 4; any other is NothingToBuy) for `price` extreme bounces: its flag set, the paddle selected.
Receipt BuyBar(int index, int price);
// One upgrade level: `newLevel` stored under `level`, `price` normal bounces spent.
Receipt BuyUpgradeLevel(const progress::IntKey& level, int newLevel, int price);

}  // namespace purchases
