/*
 * Plays sounds by name through the backend and keeps the counts that tests read. preload and play
 * both go through resolve, which tries the names from fileNamesFor in order and caches the first
 * full path found. Counts are keyed by the name asked for, not the file found, and are kept with
 * or without a backend.
 */
#include "platform/Audio.h"

#include <string_view>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/FileUtils.h"

namespace eng {

Audio& Audio::instance() { return Engine::current().audio(); }

std::string Audio::resolve(const std::string& name) {
    const unsigned generation = FileUtils::instance().generation();
    // Cached paths hold only for the search path they were found in, so a new generation drops
    // them all before the lookup.
    if (generation != m_pathsGeneration) {
        m_paths.clear();
        m_pathsGeneration = generation;
    }
    auto it = m_paths.find(name);
    if (it == m_paths.end()) {
        std::string full;
        for (const std::string& candidate : Audio::fileNamesFor(name)) {
            full = FileUtils::instance().fullPathForFilename(candidate);
            if (!full.empty()) break;
        }
        if (full.empty()) return name;  // not remembered: it may appear later
        it = m_paths.emplace(name, std::move(full)).first;
    }
    return it->second;
}

void Audio::preload(const std::string& fileName) {
    m_preloaded.insert(fileName);
    if (Backend* b = backend()) b->preloadSound(resolve(fileName));
}

void Audio::play(const std::string& fileName, float volume) {
    if (m_muted) return;
    ++m_plays[fileName];
    ++m_total;
    if (Backend* b = backend()) b->playSound(resolve(fileName), volume);
}

void Audio::setMuted(bool muted) { m_muted = muted; }
bool Audio::isMuted() const { return m_muted; }

int Audio::playCount(const std::string& fileName) const {
    auto it = m_plays.find(fileName);
    return it == m_plays.end() ? 0 : it->second;
}

int Audio::totalPlays() const { return m_total; }
bool Audio::isPreloaded(const std::string& fileName) const { return m_preloaded.count(fileName) > 0; }

// Also unmutes and forgets the cached paths.
void Audio::resetCounters() {
    m_plays.clear();
    m_preloaded.clear();
    m_paths.clear();
    m_total = 0;
    m_muted = false;
}

std::vector<std::string> Audio::fileNamesFor(const std::string& fileName) {
    constexpr std::string_view wav = ".wav";
    // A bare ".wav" has no stem and so no alternative. "hit.wav" gives "hit.wav", then "hit.mp3";
    // the match is case-sensitive, so "hit.WAV" gives only itself.
    if (fileName.size() > wav.size() && fileName.compare(fileName.size() - wav.size(), wav.size(), wav) == 0)
        return {fileName, fileName.substr(0, fileName.size() - wav.size()) + ".mp3"};
    return {fileName};
}

}  // namespace eng
