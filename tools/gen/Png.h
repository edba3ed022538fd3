// Deterministic PNG output of a cairo image surface: straight (not premultiplied) alpha, the
// strongest zlib level, no time or text chunks, so that a rerun writes the same bytes.
#pragma once

#include <cairo.h>

#include <string>

namespace gen {

// Writes an ARGB32 surface to path; an image without any transparency is stored as RGB, one
// with transparency as RGBA with a trim record (the rectangle the game stores of it) before
// its image data.
// Returns false (after logging the file's name) when the file cannot be written.
bool writePng(cairo_surface_t* surface, const std::string& path);

// Encodes the surface as PNG bytes in memory (used for embedded particle textures).
std::string encodePng(cairo_surface_t* surface);

// Adds the trim record to an RGBA PNG file that lacks one, leaving its image data as it is
// (`added` tells whether the file changed). False, after logging, when it is not a readable PNG.
bool addTrimRecord(const std::string& path, bool& added);

}  // namespace gen
