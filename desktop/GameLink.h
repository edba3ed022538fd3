#pragma once
// The game as the runner sees it: its native entry points (hosted/NativeEntry.h), its
// device-language setter and its globals, joined in GameLink.cpp.
#include "desktop/Runner.h"

namespace desktop {

/// The game linked into this executable.
GameEntry linkedGame();

}  // namespace desktop
