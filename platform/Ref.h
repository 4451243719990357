#pragma once
// Intrusive reference counting for nodes: a node may be held by its parent and
// by game code at the same time (the Game keeps its objects in a list while the
// scene tree draws them), and it dies when the last holder lets go.
#include <cstddef>
#include <utility>

namespace eng {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    void retain() { ++m_refs; }
    void release() {
        if (--m_refs == 0) delete this;
    }
    int referenceCount() const { return m_refs; }

private:
    int m_refs = 0;
};

// Owning handle to a RefCounted object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* p) : m_p(p) {
        if (m_p) m_p->retain();
    }
    Ref(const Ref& o) : m_p(o.m_p) {
        if (m_p) m_p->retain();
    }
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : m_p(o.get()) {
        if (m_p) m_p->retain();
    }
    ~Ref() {
        if (m_p) m_p->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(m_p, o.m_p); }
    bool operator==(const Ref& o) const { return m_p == o.m_p; }

private:
    T* m_p = nullptr;
};

// make<T>(args...): the usual way to create a node.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng
