/*
 * Fills a fresh array in list order, then hands its creation reference to the autorelease pool.
 */
#include "VYRArray.h"

VYRArray::~VYRArray() = default;

VYRArray* VYRArray::withObjects(const std::vector<engine::Ref*>& objects) {
    if (objects.empty()) return nullptr;
    auto* array = new VYRArray();
    for (engine::Ref* o : objects) array->addObject(o);
    return engine::autoreleased(array);
}
