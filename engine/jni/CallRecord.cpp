/*
 * Keeps a process-wide, bounded log of Java lookups and calls, and turns outcomes into text.
 * Adding, copying and clearing share one deque, each under the same mutex.
 */
#include "engine/jni/CallRecord.h"

#include <deque>
#include <mutex>
#include <utility>

namespace engine::jni {

namespace {

struct OutcomeName { CallOutcome outcome; const char* name; };
constexpr OutcomeName kOutcomeNames[] = {
    {CallOutcome::Found, "found"},
    {CallOutcome::Called, "called"},
    {CallOutcome::Threw, "threw"},
    {CallOutcome::NoVm, "no vm"},
    {CallOutcome::ClassNotFound, "class not found"},
    {CallOutcome::MethodNotFound, "method not found"},
    {CallOutcome::BadArguments, "bad arguments"},
    {CallOutcome::NullTarget, "null target"},
    {CallOutcome::WrongTarget, "wrong target"},
};

struct Record {
    std::mutex mutex;
    std::deque<CallRecord> entries;
};
// Built on first use, so it is ready even for callers that run during static initialisation.
Record& record() {
    static Record r;
    return r;
}

}  // namespace

const char* outcomeName(CallOutcome outcome) {
    for (const auto& entry : kOutcomeNames)
        if (entry.outcome == outcome) return entry.name;
    return "unknown";
}

std::vector<CallRecord> callRecord() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    // The copy is made while the lock is held, so callers can walk it without blocking writers.
    return {r.entries.begin(), r.entries.end()};
}

void clearCallRecord() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.entries.clear();
}

void addCallRecord(CallRecord entry) {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.entries.push_back(std::move(entry));
    // One pop is enough, as each add grows the deque by one: 10001 entries go back to 10000.
    if (r.entries.size() > kCallRecordCapacity) r.entries.pop_front();
}

}  // namespace engine::jni
