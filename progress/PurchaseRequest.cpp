#include "progress/PurchaseRequest.h"

#include <string>

namespace progress {

namespace {

// The code of level 1 of each upgrade: the codes before it are the levels of
// the upgrades before it.
int FirstCodeOf(int upgrade) {
    int code = PurchaseRequest::FirstUpgradeCode;
    for (int i = 0; i < upgrade; ++i) code += UpgradeLevelKeys[i]->max;
    return code;
}

}  // namespace

PurchaseRequest PurchaseRequest::Ball(int index, int price, const BoolKey* flag) {
    return {Item::Ball, index, price, flag, 0};
}

PurchaseRequest PurchaseRequest::Bar(int index, int price) { return {Item::Bar, index, price, nullptr, 0}; }

PurchaseRequest PurchaseRequest::UpgradeLevel(int upgrade, int level) {
    return {Item::UpgradeLevel, upgrade, UpgradeLevelPrice, nullptr, level};
}

int PurchaseRequest::Code() const {
    switch (item) {
        case Item::Ball: return BallCode;
        case Item::Bar: return BarCode;
        default: return FirstCodeOf(index) + level - 1;
    }
}

void PurchaseRequest::Write() const {
    switch (item) {
        case Item::Ball:
            Set(BallPotentialSelected, index, Flush::Later);
            Set(UnlockCostNext, price, Flush::Later);
            Set(WhichKeyString, flag != nullptr ? std::string(flag->name) : std::string(), Flush::Later);
            break;
        case Item::Bar:
            Set(BarPotentialSelected, index, Flush::Later);
            Set(UnlockCostNext, price, Flush::Later);
            break;
        case Item::UpgradeLevel: break;  // the code says it all; "UnlockCostNext" is left alone
    }
    Set(WhatToUnlock, Code());
}

std::optional<PurchaseRequest> PurchaseRequest::Read() {
    const int code = Get(WhatToUnlock);
    if (code == BallCode) {
        // The flag is the one the request names, not one worked out from the index.
        const BoolKey* named = FindBoolKey(Get(WhichKeyString));
        if (named == nullptr) return std::nullopt;
        return Ball(Get(BallPotentialSelected), Get(UnlockCostNext), named);
    }
    if (code == BarCode) {
        const int bar = Get(BarPotentialSelected);
        if (bar < FirstLockedBar || bar >= FirstLockedBar + static_cast<int>(BarUnlockKeys.size())) return std::nullopt;
        return Bar(bar, Get(UnlockCostNext));
    }
    for (int upgrade = 0; upgrade < static_cast<int>(UpgradeLevelKeys.size()); ++upgrade) {
        const int level = code - FirstCodeOf(upgrade) + 1;
        if (level >= 1 && level <= UpgradeLevelKeys[upgrade]->max) return UpgradeLevel(upgrade, level);
    }
    return std::nullopt;
}

}  // namespace progress
