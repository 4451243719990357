#pragma once
// Sound effects: preload, then play once. Volume is 0..100. Headless runs have
// no sound device; plays are then counted but silent.
//
// Sounds are asked for by their WAV names. A folder may hold a sound
// compressed instead, under the same stem with ".mp3" (the browser's package
// does, to download less); a WAV file of that name, where there is one, wins.
#include <map>
#include <set>
#include <string>
#include <vector>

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

    // The file names that may hold the sound `fileName`, in the order looked for.
    static std::vector<std::string> fileNamesFor(const std::string& fileName);

private:
    std::string resolve(const std::string& name);
    std::map<std::string, int> m_plays;
    std::set<std::string> m_preloaded;
    std::map<std::string, std::string> m_paths;  // name -> full path, found once
    unsigned m_pathsGeneration = 0;              // of the search path they were found in
    int m_total = 0;
    bool m_muted = false;
};

}  // namespace eng
