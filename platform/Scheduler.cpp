/*
 * Keeps timed callbacks as shared entries tied to nodes and runs them from tick. Removal only
 * marks an entry dead; compact erases it once no tick is running, so callbacks may add or remove
 * entries without shifting the list under the loop. A node's m_scheduledCount mirrors its live
 * entries and lets lookups and removals return early at zero.
 */
#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Node.h"

namespace eng {

Scheduler& Scheduler::instance() { return Engine::current().scheduler(); }

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn, bool once, float delay) {
    if (!target || !fn) return;
    unschedule(target, key);  // same key replaces
    m_entries.push_back(std::make_shared<Entry>(Entry{target, key, std::move(fn), once, delay}));
    ++target->m_scheduledCount;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (!target || target->m_scheduledCount == 0) return;
    for (auto& e : m_entries) {
        if (!e->dead && e->target == target && e->key == key) {
            e->dead = true;
            --target->m_scheduledCount;
        }
    }
    compact();
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target || target->m_scheduledCount == 0) return;
    for (auto& e : m_entries) {
        if (!e->dead && e->target == target) e->dead = true;
    }
    target->m_scheduledCount = 0;
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    if (!target || target->m_scheduledCount == 0) return false;
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& e) { return !e->dead && e->target == target && e->key == key; });
}

void Scheduler::tick(float dt, const Scene* running) {
    if (!running) return;
    ++m_tickDepth;
    // Entries added during the tick start next frame.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n && i < m_entries.size(); ++i) {
        std::shared_ptr<Entry> e = m_entries[i];  // keeps the callable alive while it runs
        // The dead test must come first, because the node of a dead entry may already be
        // destroyed.
        if (e->dead || e->target->getScene() != running) continue;
        Node* target = e->target;
        // Keep the node alive during its own call (it may remove itself);
        // a node nobody owns yet is left alone.
        const bool hold = target->referenceCount() > 0;
        if (hold) target->retain();
        if (e->once) {
            e->elapsed += dt;
            // With a delay of 0.05 and frames of 1/60, the third sum may land just below 0.05; the
            // tolerance fires it then instead of a frame later.
            if (e->elapsed + 1e-4f >= e->delay) {  // tolerate float sums of frame times
                // Marked and counted before the call, so the callback can schedule the same key
                // again: unschedule skips this dead entry and the count stays right.
                e->dead = true;
                --target->m_scheduledCount;
                e->fn(e->elapsed);
            }
        } else {
            e->fn(dt);
        }
        // This may delete the node, so nothing after it touches target.
        if (hold) target->release();
    }
    --m_tickDepth;
    compact();
}

void Scheduler::compact() {
    if (m_tickDepth > 0) return;
    std::erase_if(m_entries, [](const auto& e) { return e->dead; });
}

size_t Scheduler::size() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->dead; }));
}

void Scheduler::clear() {
    for (auto& e : m_entries) {
        if (!e->dead) {
            e->dead = true;
            // A node with several live entries is zeroed more than once, harmlessly.
            e->target->m_scheduledCount = 0;
        }
    }
    compact();
}

}  // namespace eng
