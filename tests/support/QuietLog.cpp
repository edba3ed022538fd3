// Keeps test output readable: engine log lines are recorded but not echoed, unless
// TB_TEST_LOG is set in the environment.
#include <cstdlib>

#include "engine/base/Log.h"

namespace {
struct QuietLog {
    QuietLog() { engine::LogRecord::instance().setEcho(std::getenv("TB_TEST_LOG") != nullptr); }
} quietLog;
}  // namespace
