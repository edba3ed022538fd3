#pragma once
// An ordered list of engine objects: the engine's array object.
//
// Ownership: the array holds one reference to each object it contains and drops it
// when the object is removed or the array dies. `create` autoreleases the array.
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class RefArray : public Ref {
public:
    /// A new empty array, autoreleased.
    static RefArray* create();
    /// Appends `object` (retained); a null object is ignored.
    void addObject(Ref* object);
    /// Number of objects.
    std::size_t count() const { return objects_.size(); }
    /// The object at `index` (0-based), or null when the index is out of range.
    Ref* objectAtIndex(std::size_t index) const { return index < objects_.size() ? objects_[index].get() : nullptr; }
    /// The last object, or null when empty.
    Ref* lastObject() const { return objects_.empty() ? nullptr : objects_.back().get(); }
    /// Whether `object` is in the array.
    bool containsObject(const Ref* object) const;
    /// Removes the object at `index`; an index out of range changes nothing.
    void removeObjectAtIndex(std::size_t index);
    /// Removes every occurrence of `object`.
    void removeObject(const Ref* object);
    /// Removes every object.
    void removeAllObjects() { objects_.clear(); }
    /// The objects in order, for iteration.
    const std::vector<RefPtr<Ref>>& objects() const { return objects_; }

protected:
    RefArray() = default;

private:
    std::vector<RefPtr<Ref>> objects_;
};

}  // namespace engine
