#pragma once
// FFmpeg's libraries, loaded only while something decodes or probes a sound file. They are
// large (their relocated data alone is about 3 MB of the process's own memory), and a run
// that plays nothing (headless, with the recording backend) needs them only to read a few
// sound lengths. So the decoder reaches FFmpeg through a table of its functions, filled when
// the libraries are loaded; the libraries go again when the last hold on them goes.
//
// The table's functions are the ones this build was compiled against (the libraries are
// opened by the major versions of the headers, so their interfaces match).
//
// Ownership: a hold is a shared pointer to the table; the libraries stay loaded while any
// hold lives, on any thread. Acquiring and letting go are thread-safe.
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace engine {

// Every FFmpeg function the decoder calls, with the library that has it.
#define TB_FFMPEG_FUNCTIONS(X)                   \
    X(avutil, av_log_set_level)                  \
    X(avutil, av_malloc)                         \
    X(avutil, av_free)                           \
    X(avutil, av_freep)                          \
    X(avutil, av_strdup)                         \
    X(avutil, av_frame_alloc)                    \
    X(avutil, av_frame_free)                     \
    X(avutil, av_frame_unref)                    \
    X(avutil, av_channel_layout_default)         \
    X(avutil, av_channel_layout_copy)            \
    X(avutil, av_channel_layout_compare)         \
    X(avutil, av_channel_layout_uninit)          \
    X(swresample, swr_alloc_set_opts2)           \
    X(swresample, swr_set_matrix)                \
    X(swresample, swr_init)                      \
    X(swresample, swr_free)                      \
    X(swresample, swr_get_out_samples)           \
    X(swresample, swr_convert)                   \
    X(avcodec, avcodec_alloc_context3)           \
    X(avcodec, avcodec_free_context)             \
    X(avcodec, avcodec_parameters_to_context)    \
    X(avcodec, avcodec_open2)                    \
    X(avcodec, avcodec_send_packet)              \
    X(avcodec, avcodec_receive_frame)            \
    X(avcodec, av_packet_alloc)                  \
    X(avcodec, av_packet_free)                   \
    X(avcodec, av_packet_unref)                  \
    X(avformat, avio_alloc_context)              \
    X(avformat, avio_context_free)               \
    X(avformat, avformat_alloc_context)          \
    X(avformat, avformat_open_input)             \
    X(avformat, avformat_find_stream_info)       \
    X(avformat, avformat_close_input)            \
    X(avformat, av_find_best_stream)             \
    X(avformat, av_read_frame)

/// FFmpeg's functions, as loaded.
struct FfmpegFunctions {
#define TB_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    TB_FFMPEG_FUNCTIONS(TB_FFMPEG_MEMBER)
#undef TB_FFMPEG_MEMBER
};

class FfmpegLibrary {
public:
    /// A hold on the loaded libraries: loads them when nothing holds them (their log is set
    /// to fatal messages only, as callers log failures with the file's name). Null when they
    /// cannot be loaded or lack a function (logged, with the library's name).
    static std::shared_ptr<const FfmpegFunctions> acquire();
    /// Whether the libraries are loaded now (some hold lives).
    static bool loaded();
    /// How many times the libraries have been loaded in this process.
    static int loadCount();
};

}  // namespace engine
