#pragma once
// Sound effects: preload, then play once. Volume is 0..100. Headless runs have
// no sound device; plays are then counted but silent.
#include <string>

namespace eng {

class Audio {
public:
    static Audio& instance();
    void preload(const std::string& fileName);
    // Nothing plays, nor is counted, while muted.
    void play(const std::string& fileName, float volume = 100.0f);
    void setMuted(bool muted);
    bool isMuted() const;
    // Diagnostics for tests.
    int playCount(const std::string& fileName) const;
    int totalPlays() const;
    bool isPreloaded(const std::string& fileName) const;
    void resetCounters();
};

}  // namespace eng
