#pragma once
// The record of every Java lookup and call the game made, for tests and the runner's dump.
//
// Process-wide and safe from any thread. Each entry is added when its call returns, stamped
// with the game time at which it began. The record keeps the latest kCallRecordCapacity
// entries.
#include <cstddef>
#include <string>
#include <vector>

namespace engine::jni {

/// How a lookup or call ended.
enum class CallOutcome {
    Found,           // a lookup alone (findStaticMethod, findMethod) found the method
    Called,          // the method ran and returned normally
    Threw,           // the method ran and threw; the exception was cleared and logged
    NoVm,            // no Java VM (desktop runs): nothing was looked up
    ClassNotFound,
    MethodNotFound,  // the class has no such method with that signature (static or not as asked)
    BadArguments,    // the arguments or the result type do not fit the signature; logged
    NullTarget,      // an instance call on a null object
    WrongTarget,     // an instance call on an object that is not of the named class
};

/// A short name for `outcome` ("called", "class not found", ...), for dumps.
const char* outcomeName(CallOutcome outcome);

struct CallRecord {
    double time = 0;                     // engine::clock::now() when the call began
    std::string className;               // as given, e.g. "com/example/Activity"
    std::string method;
    std::string signature;
    std::vector<std::string> arguments;  // each argument as text (strings as they are)
    bool isStatic = true;
    bool found = false;                  // the class and the method were found
    CallOutcome outcome = CallOutcome::NoVm;
};

/// The entries kept, oldest first (a copy).
std::vector<CallRecord> callRecord();
/// Forgets every entry.
void clearCallRecord();
/// Adds one entry, dropping the oldest past kCallRecordCapacity (the layer calls this).
void addCallRecord(CallRecord entry);

inline constexpr std::size_t kCallRecordCapacity = 10000;

}  // namespace engine::jni
