/*
 * Stores objects as RefPtr, so adding retains and erasing releases, and matches them by address,
 * not by content.
 */
#include "engine/base/RefArray.h"

#include <algorithm>

namespace engine {

RefArray* RefArray::create() { return autoreleased(new RefArray()); }

void RefArray::addObject(Ref* object) {
    if (object) objects_.emplace_back(object);
}

bool RefArray::containsObject(const Ref* object) const {
    return std::any_of(objects_.begin(), objects_.end(), [&](const RefPtr<Ref>& o) { return o.get() == object; });
}

void RefArray::removeObjectAtIndex(std::size_t index) {
    // Erasing may drop the last reference and so delete the object; a caller that still needs it
    // must hold its own.
    if (index < objects_.size()) objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RefArray::removeObject(const Ref* object) {
    std::erase_if(objects_, [&](const RefPtr<Ref>& o) { return o.get() == object; });
}

}  // namespace engine
