/*
 * Converts between 16-bit PCM WAV files and float samples, and reshapes those samples in place.
 * Reading walks the file's chunks and keeps one channel; writing builds the whole file in a string
 * before opening the target. The levelling code measures loudness over short blocks and turns it
 * into a single gain. Both loop functions cut a sound to a given length after mixing what lies
 * past the cut into its start. Block and loop lengths are computed from Pcm::rate, so it must be
 * set first.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace gen {

namespace {

// The top byte is widened to unsigned before the shift, since 0x80 or more shifted left by 24 does
// not fit a signed int.
std::uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool readWav(const std::string& path, Pcm& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "tbgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> b;
    unsigned char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    // The length test comes first so that both compares stay inside the buffer.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        std::fprintf(stderr, "tbgen: %s is not a WAV file\n", path.c_str());
        return false;
    }
    int channels = 0, bits = 0;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const std::uint32_t size = u32(&b[pos + 4]);
        const size_t body = pos + 8;
        // A chunk that claims more bytes than remain ends the walk, so a cut-off data chunk is
        // refused and not read in part.
        if (body + size > b.size()) break;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            channels = u16(&b[body + 2]);
            out.rate = static_cast<int>(u32(&b[body + 4]));
            bits = u16(&b[body + 14]);
        } else if (std::memcmp(&b[pos], "data", 4) == 0 && channels > 0 && bits == 16) {
            // Needs an earlier fmt chunk, as channels is 0 until then. The division drops an
            // incomplete last frame: 4002 bytes of stereo give 1000 frames.
            const size_t frames = size / (2 * channels);
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                const auto v = static_cast<std::int16_t>(u16(&b[body + i * 2 * channels]));
                out.samples[i] = v / 32768.0f;
            }
            return true;
        }
        // Chunk bodies are padded to an even length that the size field leaves out: after a 5-byte
        // body the next chunk starts 6 bytes on.
        pos = body + size + (size & 1);
    }
    std::fprintf(stderr, "tbgen: %s holds no 16-bit PCM data\n", path.c_str());
    return false;
}

bool writeWav(const std::string& path, const Pcm& pcm) {
    std::string s = "RIFF";
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    // 36 is what follows this field before the samples: 4 for WAVE, 24 for the fmt chunk, 8 for
    // the data header.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, static_cast<std::uint32_t>(pcm.rate));
    put32(s, static_cast<std::uint32_t>(pcm.rate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (float v : pcm.samples) {
        // Clamping first keeps the result within 16 bits: 1.5 becomes 32767 and does not wrap to a
        // negative value.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tbgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    // fclose comes first in the test so that the file is closed even after a short write; it can
    // also report a failed flush.
    return std::fclose(f) == 0 && ok;
}

double gatedLevelDb(const Pcm& pcm) {
    // At 44100 Hz a block is 2205 samples. The minimum of 1 keeps the loop below advancing when
    // the rate is under 20.
    const size_t block = std::max<size_t>(1, static_cast<size_t>(pcm.rate) / 20);
    std::vector<double> powers;
    for (size_t i = 0; i < pcm.samples.size(); i += block) {
        const size_t end = std::min(pcm.samples.size(), i + block);
        double sum = 0;
        for (size_t j = i; j < end; ++j) sum += double(pcm.samples[j]) * pcm.samples[j];
        powers.push_back(sum / double(end - i));
    }
    if (powers.empty()) return -120;
    const double loudest = *std::max_element(powers.begin(), powers.end());
    if (loudest <= 0) return -120;
    const double gate = loudest * 1e-3;  // 30 dB below the loudest block
    double sum = 0;
    int n = 0;
    for (double p : powers)
        if (p >= gate) sum += p, ++n;
    // The loudest block passes its own gate, so n is at least 1. The factor is 10, not 20, because
    // these are powers.
    return 10 * std::log10(sum / n);
}

double levelTo(Pcm& pcm, double targetDb, double peakDb) {
    float peak = 0;
    for (float v : pcm.samples) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return 0;
    double gainDb = targetDb - gatedLevelDb(pcm);
    const double peakAfterDb = 20 * std::log10(peak) + gainDb;
    // With a peak at -6 dB, a gain of 10 would reach +4; for a ceiling of -1 the gain drops by 5
    // to 5.
    if (peakAfterDb > peakDb) gainDb -= peakAfterDb - peakDb;
    const float g = static_cast<float>(std::pow(10.0, gainDb / 20));
    for (float& v : pcm.samples) v *= g;
    return gainDb;
}

void foldLoop(Pcm& pcm, double seconds, double fadeSeconds) {
    const size_t n = static_cast<size_t>(std::lround(seconds * pcm.rate));
    const size_t fade = static_cast<size_t>(std::lround(fadeSeconds * pcm.rate));
    // A rendering too short to supply the whole fade is left as it is, at its full length.
    if (pcm.samples.size() < n + fade) return;
    for (size_t i = 0; i < fade; ++i) {
        const double t = (i + 0.5) / fade;
        // The squares of the two weights add up to 1. Sample 0 is nearly all old sample n, which
        // is what followed sample n - 1, so the seam is continuous.
        const double in = std::sin(t * M_PI / 2), out = std::cos(t * M_PI / 2);
        pcm.samples[i] = static_cast<float>(pcm.samples[i] * in + pcm.samples[n + i] * out);
    }
    pcm.samples.resize(n);
}

void wrapTail(Pcm& pcm, double seconds) {
    const size_t n = static_cast<size_t>(std::lround(seconds * pcm.rate));
    if (pcm.samples.size() <= n) {
        pcm.samples.resize(n, 0.0f);
        return;
    }
    // The modulo lets a tail longer than the loop go round again: with n = 4, samples 4 and 8 both
    // land on 0. Sums may pass 1 here.
    for (size_t i = n; i < pcm.samples.size(); ++i) pcm.samples[(i - n) % n] += pcm.samples[i];
    pcm.samples.resize(n);
}

}  // namespace gen
