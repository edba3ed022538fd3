/*
 * Creates autoreleased strings; retain one to keep it past the next drain.
 */
#include "engine/base/RefString.h"

namespace engine {

RefString* RefString::create(std::string text) { return autoreleased(new RefString(std::move(text))); }

}  // namespace engine
