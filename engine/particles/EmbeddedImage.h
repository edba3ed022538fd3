#pragma once
// Image data carried inside a particle-definition file: base64 text of a PNG that is
// usually gzip- or zlib-compressed. Every step has a size limit, so a hostile file
// cannot make the decoder allocate without bound.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::embedded {

/// Largest decoded (compressed) payload accepted.
inline constexpr std::size_t kMaxEncodedBytes = 8u << 20;
/// Largest inflated image accepted.
inline constexpr std::size_t kMaxImageBytes = 16u << 20;

/// Decodes standard base64 (whitespace ignored, padding optional); nullopt on a
/// character outside the alphabet, a misplaced '=' or a truncated group.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text);

/// Inflates gzip or zlib data (the header decides); nullopt when the stream is broken,
/// truncated, or would grow past `maxBytes`.
std::optional<std::vector<unsigned char>> inflateAuto(const std::vector<unsigned char>& data, std::size_t maxBytes);

/// PNG bytes from the base64 text: compressed data is inflated, raw PNG data passes
/// through. On failure returns nullopt and puts the reason in `why`.
std::optional<std::vector<unsigned char>> decodeImageText(std::string_view text, std::string& why);

}  // namespace engine::embedded
