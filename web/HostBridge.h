#pragma once
// What the game asks of its host (engine/jni's calls) on a page, which has no host VM: the
// calls are recorded as everywhere (no VM); the first of each kind is logged once, and the
// call that opens the host's leaving page (the back key at the game's root) asks the page
// to leave. Owned by the platform layer, main thread only.
#include <cstddef>
#include <set>
#include <string>

namespace web {

class HostBridge {
public:
    /// Looks at the host calls made since the last look; cheap when there are none.
    void poll();
    /// Whether a call asked to leave the page since the last take; clears it.
    bool takeLeaveRequest();

private:
    std::size_t seen_ = 0;
    double lastTime_ = -1;
    std::set<std::string> logged_;
    bool leave_ = false;
};

}  // namespace web
