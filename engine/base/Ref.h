#pragma once
// Intrusive reference counting for every engine object.
//
// A new object starts with one reference, owned by whoever created it. `autorelease`
// hands that reference to the current autorelease pool, which drops it when the pool is
// drained (the director drains once per frame). Parents retain their children, running
// actions retain their targets, and RefPtr retains what it points at.
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one reference.
    void retain() { ++refCount_; }
    /// Drops one reference; the object is deleted when none is left. Inline: every RefPtr
    /// copy a frame makes ends here, and most releases only count down.
    void release() {
        assert(refCount_ > 0 && "release of a dead object");
        if (--refCount_ == 0) delete this;
    }
    /// Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    /// Number of references held now.
    unsigned refCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refCount_ = 1;
};

/// Autoreleases `obj` and returns it with its own type (null stays null).
template <class T>
T* autoreleased(T* obj) {
    if (obj) obj->autorelease();
    return obj;
}

/// The pool of objects whose last owner said "later". Drained once per frame.
class AutoreleasePool {
public:
    /// The process-wide pool.
    static AutoreleasePool& current();
    /// Takes one reference of `obj`, dropped at the next drain.
    void add(Ref* obj) { objects_.push_back(obj); }
    /// Drops every reference taken since the last drain (objects added while draining
    /// wait for the next drain).
    void drain();
    /// Number of references waiting.
    std::size_t size() const { return objects_.size(); }
    /// Whether `obj` waits in the pool.
    bool contains(const Ref* obj) const;

private:
    std::vector<Ref*> objects_;
};

/// A retaining pointer: holds one reference for as long as it points at an object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    /// Drops the reference and points at nothing.
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

/// Wraps a freshly created object (one reference, not autoreleased) without adding one.
template <class T>
RefPtr<T> adopt(T* p) {
    RefPtr<T> r(p);
    if (p) p->release();
    return r;
}

}  // namespace engine
