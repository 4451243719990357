#pragma once
// Sound effects: preload, then play once. Volume is 0..100. Headless runs have
// no sound device; plays are then counted but silent.
//
// Sounds are asked for by their WAV names. A folder may hold a sound
// compressed instead, under the same stem with ".mp3" (the browser's package
// does, to download less); a WAV file of that name, where there is one, wins.
#include <string>
#include <vector>

namespace eng {

class Audio {
public:
    static Audio& instance();
    void preload(const std::string& fileName);
    void play(const std::string& fileName, float volume = 100.0f);
    // Diagnostics for tests.
    int playCount(const std::string& fileName) const;
    int totalPlays() const;
    bool isPreloaded(const std::string& fileName) const;
    void resetCounters();

    // The file names that may hold the sound `fileName`, in the order looked for.
    static std::vector<std::string> fileNamesFor(const std::string& fileName);
};

}  // namespace eng
