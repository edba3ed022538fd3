#include "web/HostBridge.h"

#include <string_view>

#include "engine/base/Log.h"
#include "engine/jni/CallRecord.h"

namespace web {

namespace {
// The host method that shows the host's own leaving page: on a device the back key at the
// game's root ends there; a page leaves through the browser's history instead.
constexpr std::string_view kLeaveMethod = "getInstance";
}  // namespace

void HostBridge::poll() {
    const std::vector<engine::jni::CallRecord> calls = engine::jni::callRecord();
    // The record keeps the latest entries: once full, new ones are those after the last seen time.
    std::size_t from = seen_;
    if (calls.size() < seen_ || (calls.size() == engine::jni::kCallRecordCapacity && seen_ == calls.size())) {
        from = 0;
        while (from < calls.size() && calls[from].time <= lastTime_) ++from;
    }
    for (std::size_t i = from; i < calls.size(); ++i) {
        const engine::jni::CallRecord& c = calls[i];
        if (c.method == kLeaveMethod) leave_ = true;
        const std::string what = c.className + "." + c.method;
        if (logged_.insert(what).second) engine::log("web: %s has no host on a web page; nothing done", what.c_str());
    }
    seen_ = calls.size();
    if (!calls.empty()) lastTime_ = calls.back().time;
}

bool HostBridge::takeLeaveRequest() {
    const bool leave = leave_;
    leave_ = false;
    return leave;
}

}  // namespace web
