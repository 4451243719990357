#pragma once
// The scheduler behind Node::schedule / scheduleOnce. The director ticks it
// once per frame; only nodes in the running scene are called (and only their
// once-after-delay timers advance). Entries die with their node (destruction
// or removal with cleanup) and may be added or removed during a tick.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;
class Scene;

class Scheduler {
public:
    static Scheduler& instance();
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, bool once, float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Calls every live entry whose node is in `running` (null: none).
    void tick(float dt, const Scene* running);
    size_t size() const;
    void clear();

private:
    struct Entry {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        bool once;
        float delay;
        float elapsed = 0;
        bool dead = false;
    };
    void compact();
    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_tickDepth = 0;
};

}  // namespace eng
