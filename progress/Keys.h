#pragma once
// The one catalogue of what the game keeps in the key-value store: every key
// with its type, the value an absent key reads as and the values it may hold.
// Readers and writers go through these entries, never through a string
// literal.
//
// Stored values are the player's own file, so every read checks them: a value
// of the wrong type, or outside its key's valid values, reads as the key's
// absent value, or as the nearest valid value for the keys where that is what
// the player would expect (totals, counts, best scores and upgrade levels). The
// stored text itself is left as it is until the game writes the key. So no
// stored value can make the game divide by zero, index out of a table or
// overflow.
//
// Every write flushes at once unless the writer passes Flush::Later (the few
// writes that ride on the flush of the write that follows them). Writes that
// belong together (game over's bookkeeping, a purchase) go through one
// Transaction.
#include <array>
#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyValueStore.h"

namespace progress {

template <class T>
struct Key {
    std::string_view name;
    T absent;
};
using BoolKey = Key<bool>;

// How an int outside its valid values reads.
enum class OutOfRange {
    Absent,   // as the key's absent value
    Nearest,  // as the nearest end of the range
};

struct IntKey {
    std::string_view name;
    int absent;
    int min;  // valid values: min to max, both included,
    int max;
    OutOfRange outside = OutOfRange::Absent;
    std::span<const int> alsoValid = {};  // and these

    constexpr bool IsValid(long long v) const {
        if (v >= min && v <= max) return true;
        for (int x : alsoValid)
            if (v == x) return true;
        return false;
    }
    // What a well-formed stored integer reads as.
    constexpr int Checked(long long v) const {
        if (IsValid(v)) return static_cast<int>(v);
        if (outside == OutOfRange::Nearest) return static_cast<int>(v < min ? min : max);
        return absent;
    }
};

struct StringKey {
    std::string_view name;
    std::string_view absent;
    bool (*isValid)(std::string_view) = nullptr;  // null: any text
};

// The unlock flag names of the ball skins (the pending purchase's key).
bool IsBallUnlockKeyName(std::string_view name);
bool IsBallUnlockKeyOrEmpty(std::string_view name);

// Adds without wrapping: totals, counts and best scores stop at INT_MAX (and
// at INT_MIN going down).
constexpr int AddSaturating(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// Request codes of the prompt dialog beyond the contiguous -1 to 23.
inline constexpr int OtherDialogCodes[] = {2030303, 3030303};

// First run and settings.
inline constexpr BoolKey NotTheFirstTimeGameRan{"notTheFirstTimeGameRan", false};
inline constexpr BoolKey GameRanAtleastOnce{"GameRanAtleastOnce", false};
inline constexpr BoolKey ParticlesEnabled{"ParticlesEnabled", false};
inline constexpr IntKey BackgroundSelected{"BackgroundSelected", 0, 0, 4};
// Walls and balls also show their colour as a shape (objects/ColourAssist.h).
inline constexpr BoolKey ColourAssist{"ColourAssist", false};
// The sound switch: off plays no sound at all.
inline constexpr BoolKey SoundEnabled{"SoundEnabled", true};

// Consent: 0 never answered, 1 agreed to tailored ads, 2 declined.
inline constexpr IntKey FirstGDPRPrompt{"FirstGDPRPrompt", 0, 0, 2};

// Totals and high scores: never negative; a stored value beyond INT_MAX reads
// as INT_MAX, and adding to one saturates there.
inline constexpr IntKey TotalScore{"TotalScore", 0, 0, INT_MAX, OutOfRange::Nearest};
inline constexpr IntKey TotalScoreExtreme{"TotalScoreExtreme", 0, 0, INT_MAX, OutOfRange::Nearest};
inline constexpr IntKey TopNormalScore{"TopNormalScore", 0, 0, INT_MAX, OutOfRange::Nearest};
inline constexpr IntKey TopExtremeScore{"TopExtremeScore", 0, 0, INT_MAX, OutOfRange::Nearest};
inline constexpr IntKey AmountOfGameOvers{"AmountOfGameOvers", 0, 0, INT_MAX, OutOfRange::Nearest};
inline constexpr IntKey AmountOfBallsUnlocked{"AmountOfBallsUnlocked", 0, 0, INT_MAX, OutOfRange::Nearest};

// Selections: a skin outside the table reads as the free one, 0.
inline constexpr IntKey BallSelected{"ballSelected", 0, 0, 20};
inline constexpr IntKey BarSelected{"barSelected", 0, 0, 4};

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

// Upgrade levels (extreme mode plays with 0 and leaves them unchanged); a level
// beyond the last reads as the last.
inline constexpr IntKey PaddleUnlockLevel{"paddleUnlockLevel", 0, 0, 2, OutOfRange::Nearest};
inline constexpr IntKey BallColorFreqUnlockLevel{"ballColorFreqUnlockLevel", 0, 0, 5, OutOfRange::Nearest};
inline constexpr IntKey WallsShrinkingSpeedUnlockLevel{"wallsShrinkingSpeedUnlockLevel", 0, 0, 3, OutOfRange::Nearest};
inline constexpr IntKey DisadvantageLessOftenUnlockLevel{"disadvantageLessOftenUnlockLevel", 0, 0, 10,
                                                         OutOfRange::Nearest};

// Tutorial and notices.
inline constexpr BoolKey ShownTutorial{"ShownTutorial", false};
inline constexpr BoolKey WarnedExtremeNoUnlocks{"WarnedExtremeNoUnlocks", false};

// The best game of each mode, as its replay (game/Replay.h): written in the
// transaction that banks a new best, so a best never stands without its game.
inline constexpr StringKey BestNormalReplay{"BestNormalReplay", ""};
inline constexpr StringKey BestExtremeReplay{"BestExtremeReplay", ""};

// The pending request to the prompt dialog.
inline constexpr IntKey WhatToUnlock{"WhatToUnlock", 0, -1, 23, OutOfRange::Absent, OtherDialogCodes};
inline constexpr IntKey UnlockCostNext{"UnlockCostNext", 0, 0, INT_MAX};
inline constexpr StringKey WhichKeyString{"WhichKeyString", "", IsBallUnlockKeyOrEmpty};
inline constexpr IntKey BallPotentialSelected{"ballPotentialSelected", 0, 0, 20};
inline constexpr IntKey BarPotentialSelected{"barPotentialSelected", 0, 0, 4};

// Ball skin index (3 to 20) to its unlock flag, in index order.
inline constexpr int FirstLockedBall = 3;
inline constexpr std::array<BoolKey, 18> BallUnlockKeys{
    CocoBallUnlocked,   TireBallUnlocked,     SkullBallUnlocked,  PenguinBallUnlocked, MouseBallUnlocked,
    GearBallUnlocked,   CheckersBallUnlocked, CatBallUnlocked,    BaseBallUnlocked,    AbstractBallUnlocked,
    BasketBallUnlocked, FrostBallUnlocked,    MarbleBallUnlocked, ShellBallUnlocked,   BubbleBallUnlocked,
    EarthBallUnlocked,  FlowerBallUnlocked,   LionBallUnlocked};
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
    const IntKey* intKey = nullptr;  // the entry of an int key, with its range
};
extern const std::array<KeyInfo, 50> Catalogue;
// The catalogued bool key of that name, or null.
const BoolKey* FindBoolKey(std::string_view name);

enum class Flush { Now, Later };

// A replay plays with the settings its game had (skins, upgrade levels),
// which the store may no longer hold: while a scope of these is alive, reads
// of the keys it names give its values, and the store is left as it is.
class PlaybackValues {
public:
    struct Value {
        std::string name;
        int value;
    };
    explicit PlaybackValues(std::vector<Value> values);
    ~PlaybackValues();
    PlaybackValues(const PlaybackValues&) = delete;
    PlaybackValues& operator=(const PlaybackValues&) = delete;

private:
    std::vector<Value> m_values;
    const std::vector<Value>* m_previous;
};

// Checked reads (see the top of this file).
bool Get(const BoolKey& key);
int Get(const IntKey& key);
std::string Get(const StringKey& key);
void Set(const BoolKey& key, bool value, Flush flush = Flush::Now);
void Set(const IntKey& key, int value, Flush flush = Flush::Now);
void Set(const StringKey& key, const std::string& value, Flush flush = Flush::Now);
// Commits every pending write; false when the store could not be written.
bool FlushStore();

// Writes that reach the store file together or not at all: a kill at any
// moment leaves all of them there or none. For example a purchase:
//
//     progress::Transaction purchase;
//     purchase.Set(progress::TotalScore, total - price);
//     purchase.Set(*flag, true);
//     purchase.Set(progress::BallSelected, ball);
//     purchase.Set(progress::AmountOfBallsUnlocked, progress::AddSaturating(count, 1));
//     if (!purchase.Commit()) purchase.Rollback();  // or keep it in memory
//
// The writes are unseen by Get until Commit, which makes them visible and
// commits them with any other pending write. When Commit fails (false) they
// stay visible and pending together and the next commit of any writer retries
// them; Rollback straight after withdraws them, so every key reads as before.
// Dropping a Transaction without Commit changes nothing. Tests make the next
// commit fail with eng::KeyValueStore::instance().failNextCommitsForTesting().
class Transaction {
public:
    Transaction();
    void Set(const BoolKey& key, bool value);
    void Set(const IntKey& key, int value);
    void Set(const StringKey& key, const std::string& value);
    bool Commit();
    void Rollback();

private:
    eng::KeyValueStore::Transaction m_transaction;
};

}  // namespace progress
