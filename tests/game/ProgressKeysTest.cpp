/*
 * Checks how saved progress is named, written and read back through typed keys, above all when the
 * store holds text the game would not write. Most tests plant raw text in the key-value store
 * under a key's name and read it with progress::Get, so the reading side alone has to turn it into
 * a usable value. A table of cases fixes exact results for chosen number keys, and a sweep over
 * the catalogue then checks the range of every number key. The saturating addition at the end
 * needs no store and runs without the fixture.
 */
#include <cctype>
#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"

namespace {
// googletest builds a new object for each test and for each stored case, so nothing one of them
// stores is seen by the next.
class ProgressKeysTest : public ::testing::Test {
protected:
    eng::Engine engine;  // fresh for each test, with an in-memory store
};
}  // namespace

TEST_F(ProgressKeysTest, CatalogueNamesAreUniqueAndCaseSensitive) {
    std::set<std::string_view> names;
    // insert reports false for a name already in the set, so two keys sharing one stored name are
    // caught.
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

// Reads back through the store by literal name and not through Get, because a misspelt key would
// agree with itself on both sides. The flag set with Flush::Later must be readable at once as
// well.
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
    // The array starts at the first locked ball, so ball 20 sits at 20 - FirstLockedBall; indexing
    // by the ball's own number would miss. The bars follow the same rule.
    EXPECT_EQ(progress::BallUnlockKeys[20 - progress::FirstLockedBall].name, "LionBallUnlocked");
    EXPECT_EQ(progress::BarUnlockKeys[4 - progress::FirstLockedBar].name, "BlazzerBarUnlocked");
    EXPECT_EQ(progress::FindBoolKey("NoSuchBallUnlocked"), nullptr);
    EXPECT_EQ(progress::FindBoolKey("TotalScore"), nullptr);  // an int key is no flag
}

// ---- Stored values the game did not write ------------------------------------

namespace {

struct StoredCase {
    const progress::IntKey* key;
    const char* text;  // what the store file holds
    int reads;         // what the game reads
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredCase; without it a failure would show the case as raw bytes.
void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.key->name << " stored as \"" << c.text << "\" reads " << c.reads;
}

// Test names may hold only letters, digits and underscores and must be unique. TotalScore with
// "-5" at index 0 becomes "TotalScore__5_0"; the index keeps apart texts that differ only in
// replaced characters.
std::string CaseName(const ::testing::TestParamInfo<StoredCase>& info) {
    std::string name = std::string(info.param.key->name) + "_" + info.param.text;
    // The cast is needed because isalnum is undefined for a negative char.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoredIntTest : public ProgressKeysTest, public ::testing::WithParamInterface<StoredCase> {};

}  // namespace

TEST_P(StoredIntTest, ReadsAsTheStatedValueAndKeepsTheStoredText) {
    const StoredCase& c = GetParam();
    auto& store = eng::KeyValueStore::instance();
    // Written as plain text past progress::Set, the way a damaged or edited file would present it.
    store.setStringForKey(std::string(c.key->name), c.text);
    EXPECT_EQ(progress::Get(*c.key), c.reads);
    EXPECT_EQ(store.getStringForKey(std::string(c.key->name)), c.text);  // reading rewrites nothing
}

using namespace progress;
// Three ways out of range are told apart: totals and levels stop at the nearest end ("11" reads
// 10), while selections, codes and costs fall back to 0 ("21" reads 0, not 20). Text that is not
// wholly a number reads 0, even "12abc" or " 12", though a leading plus is accepted. "4294967297"
// is 2^32 + 1 and would read as 1 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    BadValues, StoredIntTest,
    ::testing::Values(
        // Totals, counts and best scores: never negative, never wrapped.
        StoredCase{&TotalScore, "-5", 0}, StoredCase{&TotalScore, "99999999999", INT_MAX},
        StoredCase{&TotalScore, "2147483647", INT_MAX}, StoredCase{&TotalScore, "2147483648", INT_MAX},
        StoredCase{&TotalScore, "-2147483649", 0}, StoredCase{&TotalScore, "123456789012345678901234567890", INT_MAX},
        StoredCase{&TotalScore, "lots", 0}, StoredCase{&TotalScore, "12abc", 0}, StoredCase{&TotalScore, "", 0},
        StoredCase{&TotalScore, " 12", 0}, StoredCase{&TotalScore, "1e3", 0}, StoredCase{&TotalScore, "0x10", 0},
        StoredCase{&TotalScore, "+40", 40}, StoredCase{&TotalScoreExtreme, "-1", 0},
        StoredCase{&TotalScoreExtreme, "99999999999", INT_MAX}, StoredCase{&TopNormalScore, "-2147483648", 0},
        StoredCase{&TopNormalScore, "4294967297", INT_MAX}, StoredCase{&TopExtremeScore, "true", 0},
        StoredCase{&TopExtremeScore, "3.5", 0}, StoredCase{&AmountOfGameOvers, "-7", 0},
        StoredCase{&AmountOfGameOvers, "99999999999", INT_MAX}, StoredCase{&AmountOfBallsUnlocked, "-1", 0},
        StoredCase{&AmountOfBallsUnlocked, "many", 0},
        // Upgrade levels: below the first reads 0, beyond the last reads the last.
        StoredCase{&DisadvantageLessOftenUnlockLevel, "-5", 0},
        StoredCase{&DisadvantageLessOftenUnlockLevel, "2147483647", 10},
        StoredCase{&DisadvantageLessOftenUnlockLevel, "11", 10},
        StoredCase{&DisadvantageLessOftenUnlockLevel, "10", 10},
        StoredCase{&DisadvantageLessOftenUnlockLevel, "ten", 0}, StoredCase{&BallColorFreqUnlockLevel, "2147483647", 5},
        StoredCase{&BallColorFreqUnlockLevel, "-1", 0}, StoredCase{&BallColorFreqUnlockLevel, "99999999999", 5},
        StoredCase{&PaddleUnlockLevel, "3", 2}, StoredCase{&PaddleUnlockLevel, "-2147483648", 0},
        StoredCase{&WallsShrinkingSpeedUnlockLevel, "4", 3}, StoredCase{&WallsShrinkingSpeedUnlockLevel, "-3", 0},
        StoredCase{&WallsShrinkingSpeedUnlockLevel, "x", 0},
        // Selections: outside the table reads as the free item.
        StoredCase{&BallSelected, "21", 0}, StoredCase{&BallSelected, "-1", 0}, StoredCase{&BallSelected, "20", 20},
        StoredCase{&BallSelected, "99999999999", 0}, StoredCase{&BarSelected, "5", 0},
        StoredCase{&BarSelected, "-2", 0}, StoredCase{&BarSelected, "4", 4}, StoredCase{&BarSelected, "wood", 0},
        StoredCase{&BackgroundSelected, "5", 0}, StoredCase{&BackgroundSelected, "-1", 0},
        StoredCase{&BackgroundSelected, "4", 4},
        // Consent: only 0, 1 and 2 are answers.
        StoredCase{&FirstGDPRPrompt, "3", 0}, StoredCase{&FirstGDPRPrompt, "-1", 0},
        StoredCase{&FirstGDPRPrompt, "2", 2}, StoredCase{&FirstGDPRPrompt, "yes", 0},
        // The dialog's request: its codes only.
        StoredCase{&WhatToUnlock, "3030303", 3030303}, StoredCase{&WhatToUnlock, "2030303", 2030303},
        StoredCase{&WhatToUnlock, "-1", -1}, StoredCase{&WhatToUnlock, "22", 22}, StoredCase{&WhatToUnlock, "23", 23},
        StoredCase{&WhatToUnlock, "24", 0}, StoredCase{&WhatToUnlock, "-2", 0}, StoredCase{&WhatToUnlock, "3030304", 0},
        StoredCase{&UnlockCostNext, "-300", 0}, StoredCase{&UnlockCostNext, "99999999999", 0},
        StoredCase{&UnlockCostNext, "1500", 1500}, StoredCase{&BallPotentialSelected, "21", 0},
        StoredCase{&BallPotentialSelected, "-4", 0}, StoredCase{&BarPotentialSelected, "5", 0},
        StoredCase{&BarPotentialSelected, "3", 3}),
    CaseName);

// Whatever text the file holds, every number key reads a value inside its range.
TEST_F(ProgressKeysTest, EveryNumberKeyReadsInsideItsRangeWhateverIsStored) {
    // The texts sit on and beyond the limits of int, and 9223372036854775808 is one more than a
    // signed 64-bit number can hold, so a wider parse overflows too.
    const char* texts[] = {"-5",
                           "-1",
                           "0",
                           "1",
                           "2147483647",
                           "-2147483648",
                           "99999999999",
                           "-99999999999",
                           "9223372036854775808",
                           "abc",
                           "",
                           "1.5",
                           "0x7fffffff",
                           "true",
                           "NaN"};
    auto& store = eng::KeyValueStore::instance();
    int numberKeys = 0;
    for (const progress::KeyInfo& info : progress::Catalogue) {
        if (info.type != progress::KeyType::Int) continue;
        ++numberKeys;
        // An assertion and not an expectation, as the pointer is followed on the next line.
        ASSERT_NE(info.intKey, nullptr) << info.name;
        // A key's own default has to satisfy its range as well, or an absent key would read as a
        // value the game must never see.
        EXPECT_TRUE(info.intKey->IsValid(info.intKey->absent)) << info.name;
        for (const char* text : texts) {
            store.setStringForKey(std::string(info.name), text);
            EXPECT_TRUE(info.intKey->IsValid(progress::Get(*info.intKey))) << info.name << " = \"" << text << "\"";
        }
    }
    // Pins the number of int keys, so the loop cannot pass by visiting none; adding or removing
    // such a key means changing this count.
    EXPECT_EQ(numberKeys, 18);
}

TEST_F(ProgressKeysTest, BoolAndStringKeysReadTheirAbsentValueForTextTheyCannotHold) {
    auto& store = eng::KeyValueStore::instance();
    // Only "true" and "1" read as true. "2" is no flag, although C++ would convert the number 2 to
    // true.
    const std::pair<const char*, bool> bools[] = {{"true", true}, {"1", true},  {"false", false}, {"0", false},
                                                  {"yes", false}, {"2", false}, {"", false}};
    for (const auto& [text, reads] : bools) {
        store.setStringForKey("ShownTutorial", text);
        EXPECT_EQ(progress::Get(progress::ShownTutorial), reads) << text;
    }
    store.setStringForKey("WhichKeyString", "TotalScore");  // a key, but no ball's unlock flag
    EXPECT_EQ(progress::Get(progress::WhichKeyString), "");
    store.setStringForKey("WhichKeyString", "CocoBallUnlocked");
    EXPECT_EQ(progress::Get(progress::WhichKeyString), "CocoBallUnlocked");
}

// Signed overflow is undefined in C++, so the sum must be held at the limit: INT_MAX - 3 plus 10
// would land 7 beyond it.
TEST(AddSaturating, StopsAtTheEndsInsteadOfWrapping) {
    EXPECT_EQ(progress::AddSaturating(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(progress::AddSaturating(INT_MAX - 3, 10), INT_MAX);
    EXPECT_EQ(progress::AddSaturating(100, 12), 112);
    EXPECT_EQ(progress::AddSaturating(INT_MIN, -1), INT_MIN);
    // Only the ends of int limit the result; a sum below zero is returned as it is.
    EXPECT_EQ(progress::AddSaturating(5, -200), -195);
}
