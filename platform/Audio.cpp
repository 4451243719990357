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
    int total = 0;
};
AudioState& state() {
    static AudioState s;
    return s;
}
std::string resolve(const std::string& name) {
    std::string full = FileUtils::instance().fullPathForFilename(name);
    return full.empty() ? name : full;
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
    ++state().plays[fileName];
    ++state().total;
    if (Backend* b = backend()) b->playSound(resolve(fileName), volume);
}

int Audio::playCount(const std::string& fileName) const {
    auto it = state().plays.find(fileName);
    return it == state().plays.end() ? 0 : it->second;
}

int Audio::totalPlays() const { return state().total; }
bool Audio::isPreloaded(const std::string& fileName) const { return state().preloaded.count(fileName) > 0; }

void Audio::resetCounters() {
    state().plays.clear();
    state().preloaded.clear();
    state().total = 0;
}

}  // namespace eng
