// Deterministic PNG output of a cairo image surface: straight (not premultiplied) alpha, the
// strongest zlib level, no time or text chunks, so that a rerun writes the same bytes.
#pragma once

#include <cairo.h>

#include <string>

namespace gen {

// Writes an ARGB32 surface to path; an image without any transparency is stored as RGB.
// Returns false (after logging the file's name) when the file cannot be written.
bool writePng(cairo_surface_t* surface, const std::string& path);

// Encodes the surface as PNG bytes in memory (used for embedded particle textures).
std::string encodePng(cairo_surface_t* surface);

}  // namespace gen
