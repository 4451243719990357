#pragma once
// A purchase waiting for the player's Yes: what the unlock screen leaves in the
// store for the prompt dialog, and what the dialog reads back. The request code
// goes under "WhatToUnlock"; a ball also leaves its index, price and the name of
// its unlock flag, a paddle its index and price. An upgrade level is told by its
// code alone (its price is fixed), so no other key is written for it.
//
// Write and Read are the two ends of that exchange; nothing else writes or reads
// these keys for a purchase.
#include <array>
#include <optional>

#include "progress/Keys.h"

namespace progress {

// The four upgrades in the unlock screen's order (the index of their buttons
// and level labels); each level key's max is the upgrade's top level.
inline constexpr std::array<const IntKey*, 4> UpgradeLevelKeys{
    &PaddleUnlockLevel, &BallColorFreqUnlockLevel, &WallsShrinkingSpeedUnlockLevel, &DisadvantageLessOftenUnlockLevel};

struct PurchaseRequest {
    enum class Item { Ball, Bar, UpgradeLevel };

    static constexpr int BallCode = 0;
    static constexpr int BarCode = 1;
    // Upgrade levels take the codes from 2 on, upgrade by upgrade, level by level:
    // 2 and 3 the paddle upgrade's, 4 to 8 the ball colour's, 9 to 11 the walls',
    // 12 to 21 the power-downs'.
    static constexpr int FirstUpgradeCode = 2;
    static constexpr int LastUpgradeCode = 21;
    static constexpr int UpgradeLevelPrice = 200;

    Item item = Item::Ball;
    int index = 0;                  // ball skin, paddle skin, or upgrade (UpgradeLevelKeys' order)
    int price = 0;                  // what Yes charges
    const BoolKey* flag = nullptr;  // a ball's unlock flag, as the request names it
    int level = 0;                  // an upgrade: the level bought, 1 to its top

    // A ball's flag may be null: the request then names nothing to buy (Read gives none).
    static PurchaseRequest Ball(int index, int price, const BoolKey* flag);
    static PurchaseRequest Bar(int index, int price);
    // Level `level` of upgrade `upgrade`; both must be in range (see UpgradeLevelKeys).
    static PurchaseRequest UpgradeLevel(int upgrade, int level);

    int Code() const;
    const IntKey& LevelKey() const { return *UpgradeLevelKeys[index]; }

    // The request's keys, then its code, committed in one flush so the dialog
    // reads all of them at once.
    void Write() const;
    // The pending purchase, or nothing when "WhatToUnlock" names none, or names
    // one its keys cannot complete (a ball flag that is no ball's, a paddle that
    // cannot be bought).
    static std::optional<PurchaseRequest> Read();
};

}  // namespace progress
