#pragma once
// VYRArray: the kit's array object (a subclass of the engine's), used to hand lists of
// buttons, actions and file names to the kit:
//     VYRArray::setObjects(first, second, nullptr)
//
// Ownership: setObjects autoreleases its result; the array holds one reference to each object.
#include <cstddef>

#include "VYRCallback.h"
#include "engine/base/RefArray.h"

class VYRArray : public engine::RefArray {
public:
    /// A new array of `first` and the arguments after it up to the first null, autoreleased; null when `first` is null.
    template <vyr::ListArg... More>
    static VYRArray* setObjects(engine::Ref* first, More... more) {
        return withObjects(vyr::untilNull<engine::Ref>(first, more...));
    }
    /// A new array of the objects (which must not be null), autoreleased; null when there are none.
    static VYRArray* withObjects(const std::vector<engine::Ref*>& objects);

    /// Appends `object` (retained; null is ignored).
    void setObject(engine::Ref* object) { addObject(object); }
    /// Number of objects.
    std::size_t fetchObjectCount() const { return count(); }
    /// The object at `index` (0-based), or null when out of range.
    engine::Ref* fetchObject(std::size_t index) const { return objectAtIndex(index); }

    ~VYRArray() override;

private:
    VYRArray() = default;
};
