#pragma once
// Screenshots as PNG files.
#include <string>

#include "engine/render/Image.h"

namespace desktop {

/// Writes `image` (RGBA, top row first) as an 8-bit RGBA PNG; false (logged) on failure.
bool writePngFile(const std::string& path, const engine::Image& image);

/// The folder F12 screenshots go to: $XDG_PICTURES_DIR, else ~/Pictures (empty when
/// neither is known).
std::string picturesFolder();

/// A new file name in `folder` for a screenshot taken now: tobbelmere-YYYYMMDD-HHMMSS.png,
/// with -2, -3, ... added when that name is taken.
std::string screenshotPath(const std::string& folder);

}  // namespace desktop
