/*
 * Turns image data embedded as base64 text into the bytes of a PNG file. The text is decoded
 * first; a result that already starts with the PNG signature is returned as it is, anything else
 * is inflated as zlib or gzip data and must then show that signature. Failures come back as an
 * empty optional, and decodeImageText adds the reason. The PNG itself is not parsed here.
 */
#include "engine/particles/EmbeddedImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace engine::embedded {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Negative, so they cannot collide with the alphabet values 0 to 63.
constexpr signed char kBad = -1, kSpace = -2, kPad = -3;

/// Value of each byte in the base64 alphabet, or one of the markers above.
constexpr std::array<signed char, 256> makeBase64Table() {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = kBad;
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) t[static_cast<unsigned char>(c)] = kSpace;
    t[static_cast<unsigned char>('=')] = kPad;
    return t;
}
constexpr auto kBase64 = makeBase64Table();

bool isPng(const std::vector<unsigned char>& d) {
    // The size test comes first so that memcmp never reads past a short buffer.
    return d.size() >= sizeof kPngSignature && std::memcmp(d.data(), kPngSignature, sizeof kPngSignature) == 0;
}

}  // namespace

std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    for (char ch : text) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        const signed char v = kBase64[static_cast<unsigned char>(ch)];
        if (v == kSpace) continue;
        if (v == kBad) return std::nullopt;
        if (v == kPad) {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after '='
        // Each character adds 6 bits, so four fill 24 bits, or three bytes: "TWFu" (19, 22, 5, 46)
        // gives 0x4D616E, "Man".
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (++inGroup == 4) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
            inGroup = 0;
        }
        if (out.size() > kMaxEncodedBytes) return std::nullopt;
    }
    // A final group of 2 or 3 characters carries 1 or 2 bytes; padding must complete it.
    if (inGroup == 1 || padding > 2 || (padding > 0 && inGroup + padding != 4)) return std::nullopt;
    // Two characters hold 12 bits, of which the low 4 are dropped: "TQ==" gives 1232 >> 4 = 77,
    // "M". Padding may also be left out altogether.
    if (inGroup == 2) out.push_back(static_cast<unsigned char>(group >> 4));
    if (inGroup == 3) {
        // Three characters hold 18 bits, of which the low 2 are dropped: "TWE=" gives "Ma".
        out.push_back(static_cast<unsigned char>(group >> 10));
        out.push_back(static_cast<unsigned char>(group >> 2));
    }
    return out;
}

std::optional<std::vector<unsigned char>> inflateAuto(const std::vector<unsigned char>& data, std::size_t maxBytes) {
    if (data.empty()) return std::nullopt;
    z_stream zs;
    // Null allocator fields make zlib use its default ones.
    std::memset(&zs, 0, sizeof zs);
    // 15 window bits, +32: detect a zlib or a gzip header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<unsigned char> out;
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Stopping at the limit leaves rc at Z_OK, which the test after the loop turns into a
        // failure.
        if (out.size() >= maxBytes) break;
        // The last chunk shrinks to fit: a limit of 100000 allows 65536 bytes, then 34464.
        const std::size_t chunk = std::min<std::size_t>(64 * 1024, maxBytes - out.size());
        const std::size_t had = out.size();
        out.resize(had + chunk);
        zs.next_out = out.data() + had;
        zs.avail_out = static_cast<uInt>(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Trims the buffer to what inflate wrote, so the next round appends without a gap.
        out.resize(had + (chunk - zs.avail_out));
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ran out: truncated
    }
    inflateEnd(&zs);
    // Only Z_STREAM_END means the stream was complete and its checksum matched; partial output is
    // discarded.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::vector<unsigned char>> decodeImageText(std::string_view text, std::string& why) {
    auto bytes = decodeBase64(text);
    if (!bytes) {
        why = "embedded image data is not valid base64";
        return std::nullopt;
    }
    if (bytes->empty()) {
        why = "embedded image data is empty";
        return std::nullopt;
    }
    if (isPng(*bytes)) return bytes;
    auto png = inflateAuto(*bytes, kMaxImageBytes);
    if (!png) {
        why = "embedded image data is neither PNG nor intact gzip/zlib data (or inflates past the limit)";
        return std::nullopt;
    }
    if (!isPng(*png)) {
        why = "embedded image data does not inflate to a PNG image";
        return std::nullopt;
    }
    return png;
}

}  // namespace engine::embedded
