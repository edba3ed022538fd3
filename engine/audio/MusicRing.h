#pragma once
// The hand-over of streamed music from the decoder thread to the audio thread: a
// fixed ring of blocks of decoded frames, one writer and one reader, no locks. Every
// block carries the generation of the track it belongs to, so the reader skips what
// was decoded for a track that has since been replaced, stopped or rewound, and the
// writer never has to empty the ring.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/Pcm.h"

namespace engine {

struct MusicBlock {
    static constexpr std::size_t kFrames = 1024;
    std::uint64_t generation = 0;  ///< the track this block belongs to
    std::size_t frames = 0;        ///< frames used in `samples`
    bool last = false;             ///< the track ends after this block
    std::array<float, kFrames * PcmFormat::channels> samples{};
};

/// Single-producer, single-consumer ring of MusicBlocks. The blocks live inside the
/// ring; the writer fills one in place and publishes it, the reader reads one in place
/// and releases it.
template <std::size_t Capacity>
class MusicRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    /// Writer: the next free block, or null when the ring is full.
    MusicBlock* beginWrite() {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity) return nullptr;
        return &blocks_[head & (Capacity - 1)];
    }
    /// Writer: publishes the block returned by beginWrite.
    void commitWrite() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    /// Reader: the oldest published block, or null when the ring is empty.
    const MusicBlock* front() const {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return nullptr;
        return &blocks_[tail & (Capacity - 1)];
    }
    /// Reader: gives the block returned by front back to the writer.
    void pop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    /// Published blocks not yet read (either side; a snapshot).
    std::size_t size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }
    static constexpr std::size_t capacity() { return Capacity; }

private:
    std::array<MusicBlock, Capacity> blocks_{};
    alignas(64) std::atomic<std::size_t> head_{0};  // blocks published
    alignas(64) std::atomic<std::size_t> tail_{0};  // blocks read
};

}  // namespace engine
