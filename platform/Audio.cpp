#include "platform/Audio.h"

#include <map>
#include <set>

#include "platform/Backend.h"
#include "platform/FileUtils.h"

namespace eng {

namespace {
struct AudioState {
    std::map<std::string, int> plays;
    std::set<std::string> preloaded;
    std::map<std::string, std::string> paths;  // name -> full path, found once
    unsigned pathsGeneration = 0;              // of the search path they were found in
    int total = 0;
    bool muted = false;
};
AudioState& state() {
    static AudioState s;
    return s;
}
std::string resolve(const std::string& name) {
    auto& paths = state().paths;
    const unsigned generation = FileUtils::instance().generation();
    if (generation != state().pathsGeneration) {
        paths.clear();
        state().pathsGeneration = generation;
    }
    auto it = paths.find(name);
    if (it == paths.end()) {
        std::string full = FileUtils::instance().fullPathForFilename(name);
        if (full.empty()) return name;  // not remembered: it may appear later
        it = paths.emplace(name, std::move(full)).first;
    }
    return it->second;
}
}  // namespace

Audio& Audio::instance() {
    static Audio a;
    return a;
}

void Audio::preload(const std::string& fileName) {
    state().preloaded.insert(fileName);
    if (Backend* b = backend()) b->preloadSound(resolve(fileName));
}

void Audio::play(const std::string& fileName, float volume) {
    if (state().muted) return;
    ++state().plays[fileName];
    ++state().total;
    if (Backend* b = backend()) b->playSound(resolve(fileName), volume);
}

void Audio::setMuted(bool muted) { state().muted = muted; }
bool Audio::isMuted() const { return state().muted; }

int Audio::playCount(const std::string& fileName) const {
    auto it = state().plays.find(fileName);
    return it == state().plays.end() ? 0 : it->second;
}

int Audio::totalPlays() const { return state().total; }
bool Audio::isPreloaded(const std::string& fileName) const { return state().preloaded.count(fileName) > 0; }

void Audio::resetCounters() {
    state().plays.clear();
    state().preloaded.clear();
    state().paths.clear();
    state().total = 0;
    state().muted = false;
}

}  // namespace eng
