#pragma once
// The grid tests' stage: a running scene holding `node`, the target of the effect under test.
#include <functional>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "tests/support/Harness.h"

namespace engine::testing {

struct GridStage {
    Harness h;
    Scene* scene = Scene::create();
    Node* node = Node::create();  // owned by the scene, which the director owns once running

    /// `dress` fills the scene (drawn below the node) and the node before the scene runs.
    explicit GridStage(const std::function<void(GridStage&)>& dress = {}) {
        if (dress) dress(*this);
        scene->addChild(node);
        h.run(scene);
    }
};

}  // namespace engine::testing
