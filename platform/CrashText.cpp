/*
 * Keeps a growing body and a small tail in memory, ready for a signal handler to write out.
 * Updates copy the bytes first and then publish them through a release store of a size, pointer or
 * index; writeTo and text load those with acquire. The body lives in one heap block that reserve
 * replaces when it is full, while the tail alternates between two fixed slots.
 */
#include "platform/CrashText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace eng {

static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler may only read lock-free atomics");

CrashText::CrashText() = default;

CrashText::~CrashText() {
    char* data = m_data.exchange(nullptr);
    m_size.store(0);
    delete[] data;
}

void CrashText::reserve(size_t bytes) {
    if (bytes <= m_capacity) return;
    char* old = m_data.load(std::memory_order_relaxed);
    const size_t size = m_size.load(std::memory_order_relaxed);
    char* grown = new char[bytes];
    if (size > 0) std::memcpy(grown, old, size);
    // The new block holds every published byte before it is published; the
    // old one is freed only once nothing can read it.
    m_data.store(grown, std::memory_order_release);
    // Not atomic, because only the updating side reads it.
    m_capacity = bytes;
    delete[] old;
}

void CrashText::clear() {
    // The block is kept for reuse; only the published sizes drop to zero.
    m_size.store(0, std::memory_order_release);
    setTail({});
}

void CrashText::assign(std::string_view body) {
    // The size goes to zero before the old bytes are overwritten, so the old length never covers
    // new bytes. The tail stays as it was.
    m_size.store(0, std::memory_order_release);
    append(body);
}

void CrashText::append(std::string_view text) {
    if (text.empty()) return;
    const size_t size = m_size.load(std::memory_order_relaxed);
    // Doubling keeps repeated appends cheap, and the 4096 spare bytes cover the start: a first
    // append of 10 bytes at capacity 0 reserves 4106.
    if (size + text.size() > m_capacity) reserve(std::max(m_capacity * 2, size + text.size() + 4096));
    // Past the published size: no reader looks there yet.
    std::memcpy(m_data.load(std::memory_order_relaxed) + size, text.data(), text.size());
    m_size.store(size + text.size(), std::memory_order_release);
}

void CrashText::setTail(std::string_view tail) {
    // Fills the slot not in use; the index flips last, so a handler interrupting the copy still
    // reads the old tail whole.
    const int next = 1 - m_tail.load(std::memory_order_relaxed);
    const size_t n = std::min(tail.size(), TailCapacity);
    if (n > 0) std::memcpy(m_tails[next], tail.data(), n);
    m_tailSizes[next].store(n, std::memory_order_release);
    m_tail.store(next, std::memory_order_release);
}

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    // write may take fewer bytes than asked, so the rest is retried. A signal's interruption is no
    // failure, but a result of 0 is, or the loop could spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool CrashText::writeTo(int fd) const {
    const size_t size = m_size.load(std::memory_order_acquire);
    const char* data = m_data.load(std::memory_order_acquire);
    const int tail = m_tail.load(std::memory_order_acquire);
    const size_t tailSize = m_tailSizes[tail].load(std::memory_order_acquire);
    return writeAll(fd, data, size) && writeAll(fd, m_tails[tail], tailSize);
}

std::string CrashText::text() const {
    const int tail = m_tail.load(std::memory_order_acquire);
    std::string out;
    if (const size_t size = m_size.load(std::memory_order_acquire); size > 0)
        out.assign(m_data.load(std::memory_order_acquire), size);
    out.append(m_tails[tail], m_tailSizes[tail].load(std::memory_order_acquire));
    return out;
}

}  // namespace eng
