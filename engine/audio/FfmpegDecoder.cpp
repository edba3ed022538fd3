#include "engine/audio/FfmpegDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/FfmpegLibrary.h"

namespace engine {

namespace {

// Containers we open (FFmpeg demuxer names) and codecs we decode; anything else in a
// sound file is refused rather than handed to a decoder we never meant to expose.
constexpr const char* kContainers = "mp3,mov,wav";
constexpr AVCodecID kCodecs[] = {AV_CODEC_ID_MP3, AV_CODEC_ID_AAC, AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_F32LE};
constexpr int kIoBufferSize = 16 * 1024;
constexpr int kChannels = PcmFormat::channels;

bool codecAllowed(AVCodecID id) { return std::find(std::begin(kCodecs), std::end(kCodecs), id) != std::end(kCodecs); }

int readFile(void* opaque, std::uint8_t* buf, int size) {
    const std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(opaque));
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

std::int64_t seekFile(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<std::FILE*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(::fileno(file), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }
    if (::fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
    return static_cast<std::int64_t>(::ftello(file));
}

// Everything FFmpeg needs for one pass over one file. Released in reverse order of
// creation; a partly built state (a failed open) releases what it holds.
struct State {
    std::shared_ptr<const FfmpegFunctions> ff;  // keeps FFmpeg loaded while this lives
    std::FILE* file = nullptr;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    // The input side swr was built for; a frame that differs rebuilds it.
    AVChannelLayout inLayout{};
    int inRate = 0;
    int inFormat = -1;

    std::vector<float> pending;  // converted frames not handed out yet
    std::size_t pendingPos = 0;  // samples of `pending` already handed out
    bool flushSent = false;      // the decoder was told the input has ended
    bool end = false;            // decoder and resampler are drained

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (ff) {  // else nothing of FFmpeg's was made
            ff->av_frame_free(&frame);
            ff->av_packet_free(&packet);
            ff->swr_free(&swr);
            ff->avcodec_free_context(&codec);
            ff->avformat_close_input(&format);
            if (io) ff->av_freep(&io->buffer);
            ff->avio_context_free(&io);
            ff->av_channel_layout_uninit(&inLayout);
        }
        if (file) std::fclose(file);
    }

    std::size_t pendingFrames() const { return (pending.size() - pendingPos) / kChannels; }

    bool buildResampler(const AVChannelLayout& layout, int rate, int sampleFormat) {
        ff->swr_free(&swr);
        ff->av_channel_layout_uninit(&inLayout);
        if (layout.nb_channels <= 0 || rate <= 0) return false;
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC) ff->av_channel_layout_default(&inLayout, layout.nb_channels);
        else if (ff->av_channel_layout_copy(&inLayout, &layout) < 0) return false;
        inRate = rate;
        inFormat = sampleFormat;
        AVChannelLayout out{};
        ff->av_channel_layout_default(&out, kChannels);
        const int rc = ff->swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, PcmFormat::rate, &inLayout,
                                           static_cast<AVSampleFormat>(sampleFormat), rate, 0, nullptr);
        ff->av_channel_layout_uninit(&out);
        if (rc < 0 || !swr) return false;
        // A mono sound plays at full level on both sides (swr's own mix puts it 3 dB down).
        if (inLayout.nb_channels == 1) {
            constexpr double kMonoToStereo[kChannels] = {1.0, 1.0};
            if (ff->swr_set_matrix(swr, kMonoToStereo, 1) < 0) return false;
        }
        return ff->swr_init(swr) >= 0;
    }

    bool open(const std::string& path) {
        ff = FfmpegLibrary::acquire();
        if (!ff) return false;
        // Only a regular file, opened without blocking: a FIFO in a sound's place never answers.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return false;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
            ::close(fd);
            return false;
        }
        file = ::fdopen(fd, "rb");
        if (!file) {
            ::close(fd);
            return false;
        }
        auto* buffer = static_cast<unsigned char*>(ff->av_malloc(kIoBufferSize));
        if (!buffer) return false;
        io = ff->avio_alloc_context(buffer, kIoBufferSize, 0, file, readFile, nullptr, seekFile);
        if (!io) {
            ff->av_free(buffer);
            return false;
        }
        format = ff->avformat_alloc_context();
        if (!format) return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->format_whitelist = ff->av_strdup(kContainers);
        // avformat_open_input frees the context itself when it fails.
        if (ff->avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;
        if (ff->avformat_find_stream_info(format, nullptr) < 0) return false;
        const AVCodec* decoder = nullptr;
        stream = ff->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder || !codecAllowed(decoder->id)) return false;
        const AVStream* st = format->streams[stream];
        codec = ff->avcodec_alloc_context3(decoder);
        if (!codec || ff->avcodec_parameters_to_context(codec, st->codecpar) < 0) return false;
        codec->pkt_timebase = st->time_base;
        if (ff->avcodec_open2(codec, decoder, nullptr) < 0) return false;
        packet = ff->av_packet_alloc();
        frame = ff->av_frame_alloc();
        if (!packet || !frame) return false;
        return buildResampler(codec->ch_layout, codec->sample_rate, codec->sample_fmt);
    }

    // Appends the converted frames of the decoded `frame` to `pending`.
    bool convertFrame() {
        if (frame->sample_rate != inRate || frame->format != inFormat ||
            ff->av_channel_layout_compare(&frame->ch_layout, &inLayout) != 0) {
            if (!buildResampler(frame->ch_layout, frame->sample_rate, frame->format)) return false;
        }
        return appendConverted(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    }

    // Runs the resampler on `count` input frames (none: drain its tail) into `pending`.
    bool appendConverted(const std::uint8_t** in, int count) {
        const int room = ff->swr_get_out_samples(swr, count);
        if (room <= 0) return true;
        const std::size_t base = pending.size();
        pending.resize(base + static_cast<std::size_t>(room) * kChannels);
        auto* out = reinterpret_cast<std::uint8_t*>(pending.data() + base);
        const int got = ff->swr_convert(swr, &out, room, in, count);
        pending.resize(base + static_cast<std::size_t>(std::max(got, 0)) * kChannels);
        return got >= 0;
    }

    // Decodes until some frames are pending or the sound has ended.
    void fill() {
        if (pendingPos == pending.size()) {
            pending.clear();
            pendingPos = 0;
        }
        while (!end && pendingFrames() == 0) {
            const int rc = ff->avcodec_receive_frame(codec, frame);
            if (rc == 0) {
                const bool ok = convertFrame();
                ff->av_frame_unref(frame);
                if (!ok) end = true;
            } else if (rc != AVERROR_EOF && !flushSent) {
                // The decoder wants input (or dropped a damaged frame): feed it the next packet.
                if (ff->av_read_frame(format, packet) < 0) {
                    ff->avcodec_send_packet(codec, nullptr);
                    flushSent = true;
                    continue;
                }
                // A damaged packet is skipped; the next one may decode.
                if (packet->stream_index == stream) ff->avcodec_send_packet(codec, packet);
                ff->av_packet_unref(packet);
            } else {
                // Input is drained (or the decoder gave up after the flush): the
                // resampler's buffered tail is the last of the sound.
                const std::size_t before = pending.size();
                if (!appendConverted(nullptr, 0) || pending.size() == before) end = true;
            }
        }
    }
};

// One file decoded a block at a time; it owns its FFmpeg state and the open file.
class FfmpegStream final : public SoundStream {
public:
    FfmpegStream(std::string path, std::unique_ptr<State> state) : path_(std::move(path)), state_(std::move(state)) {}

    std::size_t read(float* out, std::size_t frames) override {
        State& s = *state_;
        std::size_t done = 0;
        while (done < frames) {
            if (s.pendingFrames() == 0) {
                s.fill();
                if (s.pendingFrames() == 0) break;
            }
            const std::size_t n = std::min(frames - done, s.pendingFrames());
            std::memcpy(out + done * kChannels, s.pending.data() + s.pendingPos, n * kChannels * sizeof(float));
            s.pendingPos += n * kChannels;
            done += n;
        }
        return done;
    }

    bool atEnd() const override { return state_->end && state_->pendingFrames() == 0; }

    // The file is opened afresh, so every pass gives the same frames.
    bool rewind() override {
        auto fresh = std::make_unique<State>();
        if (!fresh->open(path_)) {
            state_->pending.clear();
            state_->pendingPos = 0;
            state_->end = true;
            return false;
        }
        state_ = std::move(fresh);
        return true;
    }

    const std::string& path() const override { return path_; }

private:
    std::string path_;
    std::unique_ptr<State> state_;
};

}  // namespace

std::unique_ptr<SoundStream> FfmpegDecoder::open(const std::string& path) {
    auto state = std::make_unique<State>();
    if (!state->open(path)) return nullptr;
    return std::make_unique<FfmpegStream>(path, std::move(state));
}

std::shared_ptr<const void> FfmpegDecoder::hold() { return FfmpegLibrary::acquire(); }

double FfmpegDecoder::probeDuration(const std::string& path) {
    State state;
    if (!state.open(path)) return -1;
    if (state.format->duration > 0) return static_cast<double>(state.format->duration) / AV_TIME_BASE;
    const AVStream* st = state.format->streams[state.stream];
    if (st->duration > 0) return static_cast<double>(st->duration) * av_q2d(st->time_base);
    return -1;
}

}  // namespace engine
