#pragma once
// Screenshots as PNG files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace runner {

/// Writes `image` (RGBA, top row first) as an 8-bit RGBA PNG; false (logged) on failure.
bool writePngFile(const std::string& path, const engine::Image& image);

/// Where a picture's rows come from, a band at a time: fills `rows` with `count` rows from row
/// `top` (RGBA, top row first); false when they cannot be had.
using RowSource = std::function<bool(int top, int count, std::vector<std::uint8_t>& rows)>;
/// Writes a width x height picture as an 8-bit RGBA PNG, taking its rows from `source` a band
/// at a time as it writes them (a screenshot read back so holds no whole copy of the frame);
/// false (logged) on failure.
bool writePngFile(const std::string& path, int width, int height, const RowSource& source);

/// The folder F12 screenshots go to: $XDG_PICTURES_DIR, else ~/Pictures (empty when
/// neither is known).
std::string picturesFolder();

/// A new file name in `folder` for a screenshot taken now: tobbelmere-YYYYMMDD-HHMMSS.png,
/// with -2, -3, ... added when that name is taken.
std::string screenshotPath(const std::string& folder);

}  // namespace runner
