#pragma once
// Named engine events ("event_come_to_foreground") delivered to observers on the main
// thread. Observers are identified by an owner pointer, which is not retained: an
// owner removes itself before it dies.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter& instance();
    /// Calls `fn(object)` each time `name` is posted.
    void addObserver(const void* owner, const std::string& name, std::function<void(Ref*)> fn);
    /// Removes the owner's observer of `name`.
    void removeObserver(const void* owner, const std::string& name);
    /// Removes every observer of the owner.
    void removeAllObservers(const void* owner);
    /// Calls every observer of `name`, in the order they were added.
    void post(const std::string& name, Ref* object = nullptr);
    /// Number of observers of `name`.
    int observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* owner;
        std::string name;
        std::function<void(Ref*)> fn;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
    void compact();
};

}  // namespace engine
