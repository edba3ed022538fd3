#pragma once
// Call-backs of the kit: a target object and one of its member functions, bound into
// the engine's std::function call-backs. The target is not retained: it must outlive
// the object that holds the call-back (in the game the scene owns both).
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {
class Ref;
class Node;
}  // namespace engine

namespace vyr {

/// A call-back that calls `(target->*fn)(sender)`; empty when either is null.
template <class T, class U>
    requires std::derived_from<T, U>
std::function<void(engine::Ref*)> bindSender(T* target, void (U::*fn)(engine::Ref*)) {
    if (!target || !fn) return {};
    return [target, fn](engine::Ref* sender) { (target->*fn)(sender); };
}

/// A call-back that calls `(target->*fn)()`, ignoring the sender; empty when either is null.
template <class T, class U>
    requires std::derived_from<T, U>
std::function<void(engine::Ref*)> bindSender(T* target, void (U::*fn)()) {
    if (!target || !fn) return {};
    return [target, fn](engine::Ref*) { (target->*fn)(); };
}

/// An argument of a null-terminated list: a pointer or the terminating null itself.
template <class A>
concept ListArg = std::is_pointer_v<std::decay_t<A>> || std::is_null_pointer_v<std::decay_t<A>>;

/// The arguments up to (not including) the first null, as pointers of type T.
template <class T, ListArg... A>
std::vector<T*> untilNull(A... args) {
    std::vector<T*> out;
    bool ended = false;
    auto take = [&](T* p) {
        if (!p) ended = true;
        if (!ended) out.push_back(p);
    };
    (take(args), ...);
    return out;
}

/// `first` followed by `rest`, up to the first null of either.
template <class T>
std::vector<T*> untilNull(T* first, const std::vector<T*>& rest) {
    std::vector<T*> out;
    if (!first) return out;
    out.push_back(first);
    for (T* p : rest) {
        if (!p) break;
        out.push_back(p);
    }
    return out;
}

/// The low 8 bits of a number truncated towards zero (0.5 gives 0, 300 gives 44, -1
/// gives 255); a value that is not a number or beyond any integer gives 0.
inline unsigned char lowByte(double v) {
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return static_cast<unsigned char>(static_cast<unsigned long long>(static_cast<long long>(v)) & 0xffu);
}

}  // namespace vyr
