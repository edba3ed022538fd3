/*
 * Turns an array of file names into a frame-by-frame action: entries that are not RefStrings are
 * skipped, order is kept, and a null array goes on as an empty list.
 */
#include "VYRFrameAnimation.h"

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/RefArray.h"
#include "engine/base/RefString.h"
#include "engine/nodes/SpriteFrame.h"

engine::Animate* VYRFrameAnimation::applyFrame(float delayPerFrame, const engine::RefArray* names) {
    std::vector<std::string> files;
    if (names)
        for (const auto& object : names->objects())
            if (auto* name = dynamic_cast<const engine::RefString*>(object.get())) files.push_back(name->text());
    return engine::Animate::create(engine::Animation::createWithFiles(files, delayPerFrame));
}
