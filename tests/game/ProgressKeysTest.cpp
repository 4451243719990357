#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/KeyValueStore.h"
#include "progress/Keys.h"

namespace {
class ProgressKeysTest : public ::testing::Test {
protected:
    void SetUp() override { eng::KeyValueStore::instance().openInMemory(); }
};
}  // namespace

TEST_F(ProgressKeysTest, CatalogueNamesAreUniqueAndCaseSensitive) {
    std::set<std::string_view> names;
    for (const auto& key : progress::Catalogue) EXPECT_TRUE(names.insert(key.name).second) << key.name;
    EXPECT_TRUE(names.count("ballSelected"));
    EXPECT_TRUE(names.count("disadvantageLessOftenUnlockLevel"));
    EXPECT_FALSE(names.count("BallSelected"));
}

TEST_F(ProgressKeysTest, AbsentKeysReadTheirDefaults) {
    EXPECT_FALSE(progress::Get(progress::ParticlesEnabled));
    EXPECT_EQ(progress::Get(progress::TotalScore), 0);
    EXPECT_EQ(progress::Get(progress::WhichKeyString), "");
}

TEST_F(ProgressKeysTest, WritesAreReadBackUnderTheCataloguedName) {
    progress::Set(progress::TotalScore, 42);
    progress::Set(progress::ShownTutorial, true, progress::Flush::Later);
    progress::Set(progress::WhichKeyString, "CocoBallUnlocked");
    auto& store = eng::KeyValueStore::instance();
    EXPECT_EQ(store.getIntegerForKey("TotalScore"), 42);
    EXPECT_TRUE(store.getBoolForKey("ShownTutorial"));
    EXPECT_EQ(store.getStringForKey("WhichKeyString"), "CocoBallUnlocked");
}

TEST_F(ProgressKeysTest, UnlockFlagsAreFoundByTheNameHeldInTheStore) {
    progress::Set(progress::WhichKeyString, "LionBallUnlocked");
    const progress::BoolKey* flag = progress::FindBoolKey(progress::Get(progress::WhichKeyString));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->name, "LionBallUnlocked");
    EXPECT_EQ(progress::BallUnlockKeys[20 - progress::FirstLockedBall].name, "LionBallUnlocked");
    EXPECT_EQ(progress::BarUnlockKeys[4 - progress::FirstLockedBar].name, "BlazzerBarUnlocked");
    EXPECT_EQ(progress::FindBoolKey("NoSuchBallUnlocked"), nullptr);
    EXPECT_EQ(progress::FindBoolKey("TotalScore"), nullptr);  // an int key is no flag
}
