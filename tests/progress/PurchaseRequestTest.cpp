// The purchase request the unlock screen writes and the dialog reads: what one
// end writes the other reads back unchanged, and a request whose keys are
// absent or name nothing to buy reads as none.
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "progress/PurchaseRequest.h"

namespace {

using progress::PurchaseRequest;

class PurchaseRequestTest : public ::testing::Test {
protected:
    void SetUp() override { eng::KeyValueStore::instance().openInMemory(); }
    eng::Engine m_engine;  // a fresh store for each case
};

void ExpectSame(const PurchaseRequest& read, const PurchaseRequest& written) {
    EXPECT_EQ(read.item, written.item);
    EXPECT_EQ(read.index, written.index);
    EXPECT_EQ(read.price, written.price);
    // The same flag, by name: the catalogue keeps its own copies of the keys.
    ASSERT_EQ(read.flag == nullptr, written.flag == nullptr);
    if (read.flag != nullptr) {
        EXPECT_EQ(read.flag->name, written.flag->name);
    }
    EXPECT_EQ(read.level, written.level);
}

}  // namespace

TEST_F(PurchaseRequestTest, BallsAndPaddlesReadBackAsWritten) {
    // The flag is the one written, even where it is not the index's own.
    const PurchaseRequest cases[] = {
        PurchaseRequest::Ball(3, 200, &progress::CocoBallUnlocked),
        PurchaseRequest::Ball(12, 200, &progress::AbstractBallUnlocked),
        PurchaseRequest::Ball(20, 400, &progress::CocoBallUnlocked),
        PurchaseRequest::Bar(1, 200),
        PurchaseRequest::Bar(4, 4000),
    };
    for (const PurchaseRequest& written : cases) {
        SCOPED_TRACE(written.index);
        written.Write();
        EXPECT_EQ(progress::Get(progress::WhatToUnlock), written.Code());
        const std::optional<PurchaseRequest> read = PurchaseRequest::Read();
        ASSERT_TRUE(read.has_value());
        ExpectSame(*read, written);
    }
    // What the dialog's Yes finds in the store, by the names it reads.
    PurchaseRequest::Ball(15, 400, &progress::MarbleBallUnlocked).Write();
    auto& store = eng::KeyValueStore::instance();
    EXPECT_EQ(store.getIntegerForKey("WhatToUnlock"), 0);
    EXPECT_EQ(store.getIntegerForKey("ballPotentialSelected"), 15);
    EXPECT_EQ(store.getIntegerForKey("UnlockCostNext"), 400);
    EXPECT_EQ(store.getStringForKey("WhichKeyString"), "MarbleBallUnlocked");
    PurchaseRequest::Bar(2, 500).Write();
    EXPECT_EQ(store.getIntegerForKey("WhatToUnlock"), 1);
    EXPECT_EQ(store.getIntegerForKey("barPotentialSelected"), 2);
    EXPECT_EQ(store.getIntegerForKey("UnlockCostNext"), 500);
}

TEST_F(PurchaseRequestTest, EveryUpgradeLevelHasItsOwnCodeAndReadsBack) {
    struct Case {
        int upgrade, level, code;
    };
    // Both ends of each upgrade's run of codes.
    const Case cases[] = {{0, 1, 2}, {0, 2, 3}, {1, 1, 4}, {1, 5, 8}, {2, 1, 9}, {2, 3, 11}, {3, 1, 12}, {3, 10, 21}};
    for (const Case& c : cases) EXPECT_EQ(PurchaseRequest::UpgradeLevel(c.upgrade, c.level).Code(), c.code);

    std::set<int> codes;
    for (int upgrade = 0; upgrade < 4; ++upgrade) {
        for (int level = 1; level <= progress::UpgradeLevelKeys[upgrade]->max; ++level) {
            SCOPED_TRACE(testing::Message() << "upgrade " << upgrade << " level " << level);
            const PurchaseRequest written = PurchaseRequest::UpgradeLevel(upgrade, level);
            EXPECT_TRUE(codes.insert(written.Code()).second);
            written.Write();
            const std::optional<PurchaseRequest> read = PurchaseRequest::Read();
            ASSERT_TRUE(read.has_value());
            ExpectSame(*read, written);
            EXPECT_EQ(&read->LevelKey(), progress::UpgradeLevelKeys[upgrade]);
            EXPECT_EQ(read->price, 200);
        }
    }
    EXPECT_EQ(codes.size(), 20u);
    EXPECT_EQ(*codes.begin(), PurchaseRequest::FirstUpgradeCode);
    EXPECT_EQ(*codes.rbegin(), PurchaseRequest::LastUpgradeCode);
}

TEST_F(PurchaseRequestTest, AnUpgradeLeavesAnEarlierPriceAloneAndDoesNotUseIt) {
    PurchaseRequest::Ball(13, 350, &progress::BasketBallUnlocked).Write();
    PurchaseRequest::UpgradeLevel(2, 2).Write();
    EXPECT_EQ(progress::Get(progress::UnlockCostNext), 350);
    const std::optional<PurchaseRequest> read = PurchaseRequest::Read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->item, PurchaseRequest::Item::UpgradeLevel);
    EXPECT_EQ(read->price, 200);
}

TEST_F(PurchaseRequestTest, AbsentOrMalformedKeysReadAsNoPurchase) {
    auto& store = eng::KeyValueStore::instance();
    // A fresh store: "WhatToUnlock" reads 0, a ball, but no flag is named.
    EXPECT_FALSE(PurchaseRequest::Read().has_value());

    // A ball request whose flag is absent, no ball's, or not a flag at all.
    for (const char* name : {"", "ShownTutorial", "CandyCaneBarUnlocked", "TotalScore", "NoSuchBallUnlocked"}) {
        SCOPED_TRACE(name);
        PurchaseRequest::Ball(5, 200, &progress::SkullBallUnlocked).Write();
        store.setStringForKey("WhichKeyString", name);
        EXPECT_FALSE(PurchaseRequest::Read().has_value());
    }
    PurchaseRequest::Ball(5, 200, nullptr).Write();
    EXPECT_EQ(store.getStringForKey("WhichKeyString"), "");
    EXPECT_FALSE(PurchaseRequest::Read().has_value());

    // A paddle request naming the free paddle, or one past the last (read as absent, 0).
    for (int bar : {0, 5, -1}) {
        SCOPED_TRACE(bar);
        PurchaseRequest::Bar(2, 500).Write();
        store.setIntegerForKey("barPotentialSelected", bar);
        EXPECT_FALSE(PurchaseRequest::Read().has_value());
    }
    PurchaseRequest::Bar(2, 500).Write();
    store.setStringForKey("barPotentialSelected", "two");
    EXPECT_FALSE(PurchaseRequest::Read().has_value());

    // Codes that ask for no purchase, or for none the game knows.
    for (int code : {22, -1, 2030303, 3030303, 23, -2}) {
        SCOPED_TRACE(code);
        store.setIntegerForKey("WhatToUnlock", code);
        EXPECT_FALSE(PurchaseRequest::Read().has_value());
    }
}
