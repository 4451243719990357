#pragma once
// Text to leave behind if the process dies of a fatal signal (the current
// game's replay). It is kept up to date while the game runs, so that the
// signal handler only has to write bytes that already exist: no allocation,
// no formatting, nothing a half-finished update in the interrupted code could
// have left inconsistent.
//
// The text is a body, which only grows between resets, and a short tail
// (the replay's end line) replaced whenever it changes. An update is
// published last: a handler that interrupts one sees the text as it stood
// before it or after it, never a mix.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class CrashText {
public:
    static constexpr size_t TailCapacity = 96;

    CrashText();
    ~CrashText();
    CrashText(const CrashText&) = delete;
    CrashText& operator=(const CrashText&) = delete;

    // Room for `bytes` of body before the next growth.
    void reserve(size_t bytes);
    // Nothing to leave.
    void clear();
    void assign(std::string_view body);
    void append(std::string_view text);
    // Longer than TailCapacity: cut there.
    void setTail(std::string_view tail);

    bool empty() const { return m_size.load(std::memory_order_acquire) == 0; }
    // The body and the tail, with write(2) only: safe in a signal handler.
    // False when a write failed.
    bool writeTo(int fd) const;
    // The same bytes, as a string (not for a handler).
    std::string text() const;

private:
    std::atomic<char*> m_data{nullptr};
    std::atomic<size_t> m_size{0};
    size_t m_capacity = 0;
    char m_tails[2][TailCapacity] = {};
    std::atomic<size_t> m_tailSizes[2] = {0, 0};
    std::atomic<int> m_tail{0};
};

}  // namespace eng
