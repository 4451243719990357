/*
 * Reads and writes the game's saved settings and progress through typed keys, on top of one shared
 * key-value store. A read of a bool or int key first looks at the active playback values, then at
 * the store, and falls back to the key's absent value when what is stored doesn't fit. Writes go
 * straight to the store, whether or not a playback is active, and are flushed at once or left
 * pending. The catalogue and the name lookups serve callers that hold a key's name instead of the
 * key itself.
 */
#include "progress/Keys.h"

#include "platform/KeyValueStore.h"

namespace progress {

namespace {

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// The values a replay plays with; null while none plays. Main thread only.
const std::vector<PlaybackValues::Value>* g_playback = nullptr;

// Searches the active scope only, in list order, so the first of two values with the same name
// wins. The pointer leads into that scope's vector and must not be kept beyond it.
const PlaybackValues::Value* playbackValue(std::string_view name) {
    if (g_playback == nullptr) return nullptr;
    for (const auto& v : *g_playback)
        if (v.name == name) return &v;
    return nullptr;
}

// Later leaves the write pending in the store until something else flushes it.
void commit(Flush flush) {
    if (flush == Flush::Now) store().flush();
}

constexpr KeyInfo info(const BoolKey& k) { return {k.name, KeyType::Bool}; }
// Keeps the address of the key passed in, so it must be given a key with static storage, as the
// namespace-scope constants in the header are; a temporary would leave the catalogue with a
// dangling pointer.
constexpr KeyInfo info(const IntKey& k) { return {k.name, KeyType::Int, &k}; }
constexpr KeyInfo info(const StringKey& k) { return {k.name, KeyType::String}; }

}  // namespace

// The array size is written out in the header too, so adding a key means raising it in both
// places. Too small a size fails to compile, but too large a one compiles and leaves entries with
// an empty name at the end.
const std::array<KeyInfo, 50> Catalogue{info(NotTheFirstTimeGameRan),
                                        info(GameRanAtleastOnce),
                                        info(ParticlesEnabled),
                                        info(BackgroundSelected),
                                        info(FirstGDPRPrompt),
                                        info(TotalScore),
                                        info(TotalScoreExtreme),
                                        info(TopNormalScore),
                                        info(TopExtremeScore),
                                        info(AmountOfGameOvers),
                                        info(AmountOfBallsUnlocked),
                                        info(BallSelected),
                                        info(BarSelected),
                                        info(CocoBallUnlocked),
                                        info(TireBallUnlocked),
                                        info(SkullBallUnlocked),
                                        info(PenguinBallUnlocked),
                                        info(MouseBallUnlocked),
                                        info(GearBallUnlocked),
                                        info(CheckersBallUnlocked),
                                        info(CatBallUnlocked),
                                        info(BaseBallUnlocked),
                                        info(AbstractBallUnlocked),
                                        info(BasketBallUnlocked),
                                        info(FrostBallUnlocked),
                                        info(MarbleBallUnlocked),
                                        info(ShellBallUnlocked),
                                        info(BubbleBallUnlocked),
                                        info(EarthBallUnlocked),
                                        info(FlowerBallUnlocked),
                                        info(LionBallUnlocked),
                                        info(CandyCaneBarUnlocked),
                                        info(WoodBarUnlocked),
                                        info(BrickBarUnlocked),
                                        info(BlazzerBarUnlocked),
                                        info(PaddleUnlockLevel),
                                        info(BallColorFreqUnlockLevel),
                                        info(WallsShrinkingSpeedUnlockLevel),
                                        info(DisadvantageLessOftenUnlockLevel),
                                        info(ShownTutorial),
                                        info(WarnedExtremeNoUnlocks),
                                        info(WhatToUnlock),
                                        info(UnlockCostNext),
                                        info(WhichKeyString),
                                        info(BallPotentialSelected),
                                        info(BarPotentialSelected),
                                        info(ColourAssist),
                                        info(SoundEnabled),
                                        info(BestNormalReplay),
                                        info(BestExtremeReplay)};

const BoolKey* FindBoolKey(std::string_view name) {
    // Static because the function returns pointers into it. These are copies of the named
    // constants, so compare a result by name, not by address. A new bool key that is not an unlock
    // flag has to be added here as well as to the catalogue to be found.
    static constexpr BoolKey others[] = {NotTheFirstTimeGameRan, GameRanAtleastOnce, ParticlesEnabled, ShownTutorial,
                                         WarnedExtremeNoUnlocks, ColourAssist,       SoundEnabled};
    for (const BoolKey& k : BallUnlockKeys)
        if (k.name == name) return &k;
    for (const BoolKey& k : BarUnlockKeys)
        if (k.name == name) return &k;
    for (const BoolKey& k : others)
        if (k.name == name) return &k;
    return nullptr;
}

bool IsBallUnlockKeyName(std::string_view name) {
    for (const BoolKey& k : BallUnlockKeys)
        if (k.name == name) return true;
    return false;
}

// The validity check of WhichKeyString: an empty name is allowed as well as a ball's flag, while a
// paddle's flag name is refused and reads as absent.
bool IsBallUnlockKeyOrEmpty(std::string_view name) { return name.empty() || IsBallUnlockKeyName(name); }

// Points the global at this object's own vector and remembers the scope that was active. Scopes
// nest but don't merge: a key the inner scope doesn't name is read from the store, even if the
// outer one names it.
PlaybackValues::PlaybackValues(std::vector<Value> values) : m_values(std::move(values)), m_previous(g_playback) {
    g_playback = &m_values;
}

// Brings back the enclosing scope, or none. This holds only if scopes end in the reverse order of
// their creation; otherwise the global could be left pointing at a destroyed vector.
PlaybackValues::~PlaybackValues() { g_playback = m_previous; }

bool Get(const BoolKey& key) {
    // Playback values are ints, so for a bool key anything but 0 reads as true.
    if (const auto* v = playbackValue(key.name)) return v->value != 0;
    const auto stored = store().readBool(std::string(key.name));
    return stored.wellFormed ? stored.value : key.absent;
}

// Playback values pass the same range check as stored ones. For example, 7 for PaddleUnlockLevel
// (0 to 2, nearest) reads as 2, while 25 for BallSelected (0 to 20, absent) reads as 0.
int Get(const IntKey& key) {
    if (const auto* v = playbackValue(key.name)) return key.Checked(v->value);
    const auto stored = store().readInteger(std::string(key.name));
    return stored.wellFormed ? key.Checked(stored.value) : key.absent;
}

// Playback doesn't reach string keys, since its values are ints; these reads come from the store
// even during a replay.
std::string Get(const StringKey& key) {
    const std::string name(key.name);
    if (!store().hasKey(name)) return std::string(key.absent);
    std::string value = store().getStringForKey(name);
    if (key.isValid != nullptr && !key.isValid(value)) return std::string(key.absent);
    return value;
}

void Set(const BoolKey& key, bool value, Flush flush) {
    store().setBoolForKey(std::string(key.name), value);
    commit(flush);
}
// Stores the value without checking it against the key's range; the check happens on reading.
// During a playback that names this key, the store takes the new value but Get keeps returning the
// playback's.
void Set(const IntKey& key, int value, Flush flush) {
    store().setIntegerForKey(std::string(key.name), value);
    commit(flush);
}
void Set(const StringKey& key, const std::string& value, Flush flush) {
    store().setStringForKey(std::string(key.name), value);
    commit(flush);
}

bool FlushStore() { return store().flush(); }

// Works on the same store as the free functions, so its committed writes are what Get reads next,
// except for keys an active playback overrides.
Transaction::Transaction() : m_transaction(store()) {}
void Transaction::Set(const BoolKey& key, bool value) { m_transaction.setBoolForKey(std::string(key.name), value); }
void Transaction::Set(const IntKey& key, int value) { m_transaction.setIntegerForKey(std::string(key.name), value); }
void Transaction::Set(const StringKey& key, const std::string& value) {
    m_transaction.setStringForKey(std::string(key.name), value);
}
bool Transaction::Commit() { return m_transaction.commit(); }
void Transaction::Rollback() { m_transaction.rollback(); }

}  // namespace progress
