#pragma once
// The one Java VM of a test process (a process cannot create a second one), made on first
// use with the test classes on its class path and JNI checking on (-Xcheck:jni). The VM's
// own output is captured: the checks report unchecked exceptions and piled-up local
// references there, and the tests read it.
#include <jni.h>

#include <string>

namespace testvm {

/// The VM, created on the first call; null (and the reason logged to stderr) when it
/// cannot be created.
JavaVM* vm();
/// What the VM printed since the last clearOutput().
std::string output();
/// Forgets the captured output.
void clearOutput();

}  // namespace testvm
