/*
 * Opens an export's source and hands out its frames, choosing between a movie decoded with FFmpeg,
 * a Flash file rendered to pictures first, and an image sequence. For a movie, a request for a
 * frame index reads packets until that frame is decoded, then one scaling step resizes it and
 * turns it into RGB, as planes or as interleaved 16-bit samples. The decoder's position, the held
 * frame and the sample buffers are kept between calls, so going forward is cheap and going back
 * reopens the file. Sound is extracted through a container and decoder of its own and leaves the
 * picture position alone.
 */
#include "export/source_reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "export/banded_scaler.h"
#include "export/flash_render.h"
#include "export/frame_operations.h"
#include "export/sample_conversions.h"
#include "export/sequence_source.h"
#include "foundation/text.h"
#include "media/decode/ffmpeg_decoder/media_container.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind_helpers.h"

namespace {

// Both the resampler's output rate and the unit in which RangeCollector counts positions; the two
// must agree.
constexpr int kSourceAudioRate = 48000;

bool IsRegularFile(const std::string& path) {
    std::error_code code;
    return std::filesystem::is_regular_file(path, code);
}

// Opens a local file as playback does: a regular file, FFmpeg's "file"
// protocol only and the self-contained movie demuxers, within the open's deadline.
AVFormatContext* OpenLocalMovie(const std::string& path) {
    AVFormatContext* format = nullptr;
    std::string error;
    return OpenMediaContainer(path, &format, error) ? format : nullptr;
}

struct FormatCloser {
    // avformat_close_input takes the address of a pointer and nulls it; here that is the local
    // copy, and unique_ptr drops its own.
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;

struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecHandle = std::unique_ptr<AVCodecContext, CodecFreer>;

// Builds a decoder from the stream's parameters. Null when FFmpeg has no decoder for the codec,
// the parameters cannot be copied or the codec fails to open; the handle frees a half-made context
// on each of these returns.
CodecHandle OpenDecoder(const AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) return nullptr;
    CodecHandle context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
    // Zero lets FFmpeg choose the number of threads, and has to be set before avcodec_open2 to
    // count.
    context->thread_count = 0;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) return nullptr;
    return context;
}

// Decodes one movie by frame index. Open comes first and SetDecodeScale may follow; the decoding
// calls then share one read position and one set of buffers. What they return points into those
// buffers, so it holds only until the next decoding call, and an object must not be used by two
// threads at once.
class MovieSource : public ExportSourceReader {
public:
    bool Open(const std::string& path, std::string& error) {
        path_ = path;
        format_.reset(OpenLocalMovie(path));
        if (!format_) {
            error = "cannot open " + path;
            return false;
        }
        // Picks the stream by FFmpeg's own ranking; the index later filters the packets, as a
        // container mixes those of all its streams.
        video_index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video_index_ < 0) {
            error = "cannot open " + path;
            return false;
        }
        AVStream* stream = format_->streams[video_index_];
        decoder_ = OpenDecoder(stream);
        if (!decoder_) {
            error = "cannot decode " + path;
            return false;
        }
        is_movie = true;
        files = {path};
        width = full_width_ = decoder_->width;
        height = full_height_ = decoder_->height;
        const AVRational rate = av_guess_frame_rate(format_.get(), stream, nullptr);
        // A stream without a usable rate counts as 24 frames a second, which also keeps a zero
        // denominator out of av_q2d.
        frame_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 24.0;
        // Some containers store no frame count and nb_frames is then 0; the video packets are
        // counted instead, at the cost of reading the file through once.
        frame_count = static_cast<int32_t>(stream->nb_frames > 0 ? stream->nb_frames : CountVideoPackets(path));
        if (frame_count <= 0) {
            error = "the clip reports no frames";
            return false;
        }
        has_audio = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        return frame_ && packet_;
    }

    bool DecodeFrame(int32_t index, ExportFrame& frame) override {
        const uint16_t* samples = nullptr;
        if (!DecodeFrameSamples(index, samples, frame.width, frame.height)) return false;
        // DecodeFrameSamples has already sized rgba_ to width × height × 4, so the float picture
        // takes the same count.
        frame.pixels.resize(rgba_.size());
        SamplesToUnitFloats(samples, frame.pixels.data(), rgba_.size());
        return true;
    }

    bool GivesFrameSamples() const override { return true; }

    bool DecodeFrameSamples(int32_t index, const uint16_t*& samples, int32_t& out_width, int32_t& out_height) override {
        // Passing no planes makes the conversion end in rgba_ for every kind of source.
        if (!DecodeNext(index, nullptr, out_width, out_height)) return false;
        samples = rgba_.data();
        return true;
    }

    bool DecodeFramePlanes(int32_t index, GbraPlanes& planes, const uint16_t*& samples, int32_t& out_width,
                           int32_t& out_height) override {
        // Cleared first, because a width of 0 is how this method learns that the frame took the
        // packed route and lies in rgba_.
        planes = {};
        if (!DecodeNext(index, &planes, out_width, out_height)) return false;
        samples = planes.width > 0 ? nullptr : rgba_.data();
        return true;
    }

    // The picture as decoded, neither scaled nor converted. It stays owned by this reader, and a
    // further decode overwrites it.
    const AVFrame* DecodeFramePicture(int32_t index) override { return DecodeUpTo(index) ? frame_.get() : nullptr; }

    bool ExtractAudio(double first_second, double seconds, std::vector<float>& samples) override;

private:
    struct FrameFreer {
        void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    };
    struct PacketFreer {
        void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    };

    // Opens the file a second time, so counting to its end does not move the read position of
    // format_. Zero when the file cannot be opened.
    static int64_t CountVideoPackets(const std::string& path) {
        FormatHandle format(OpenLocalMovie(path));
        if (!format) return 0;
        const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket* packet = av_packet_alloc();
        int64_t count = 0;
        while (packet != nullptr && av_read_frame(format.get(), packet) >= 0) {
            if (packet->stream_index == index) ++count;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        return count;
    }

    // Goes back to frame 0 by opening the file anew and taking over the new container and decoder;
    // the old ones are freed by the moves. The decode size, the scaler and the buffers stay. If
    // the opening fails, nothing here has changed yet.
    bool Restart() {
        std::string ignored;
        MovieSource fresh;
        if (!fresh.Open(path_, ignored)) return false;
        format_ = std::move(fresh.format_);
        decoder_ = std::move(fresh.decoder_);
        next_index_ = 0;
        draining_ = false;
        holds_frame_ = false;
        return true;
    }

    // Decodes frame `index` and converts it: into `planes` where the frame
    // goes through planes and they are asked for, else into `rgba_`.
    bool DecodeNext(int32_t index, GbraPlanes* planes, int32_t& out_width, int32_t& out_height) {
        // Scaling reads frame_, so it runs only once the wanted frame is there.
        return DecodeUpTo(index) && ScaleFrame(planes, out_width, out_height);
    }

    // Leaves frame `index` in `frame_`. The run asks for frames in order, so
    // reading on from the last one decodes every frame once; the frame held
    // is taken again as it is, and an earlier one starts over.
    bool DecodeUpTo(int32_t index) {
        // After frame 5 next_index_ is 6: asking for 5 again returns here, 8 decodes 6, 7 and 8,
        // and 4 restarts and decodes 0 to 4.
        if (holds_frame_ && index == next_index_ - 1) return true;
        if (index < next_index_ && !Restart()) return false;
        // Receiving overwrites frame_, so the claim to hold a frame is dropped first; a failure
        // halfway then cannot pass off a wrong picture as the one last held.
        holds_frame_ = false;
        while (next_index_ <= index) {
            if (!ReceiveNextFrame()) return false;
            ++next_index_;
        }
        holds_frame_ = true;
        return true;
    }

    // Asks the decoder for a picture before feeding it, since one packet may yield none or several
    // may be needed. False at the end of the stream or on a decoding error.
    bool ReceiveNextFrame() {
        while (true) {
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received >= 0) return true;
            // EAGAIN means the decoder wants another packet. Any other code is its end or an
            // error, and once draining there is no packet left to give.
            if (received != AVERROR(EAGAIN) || draining_) return false;
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read < 0) {
                draining_ = true;
                // An empty packet tells the decoder that the input is over, and it then releases
                // the pictures it still holds back for reordering. Without it the last frames of
                // many clips would be lost.
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == video_index_) avcodec_send_packet(decoder_.get(), packet_.get());
            // Packets of other streams need this as well, as each read hands over a reference of
            // its own.
            av_packet_unref(packet_.get());
        }
    }

public:
    // Decoded frames are scaled to the decode size in the same conversion
    // that turns them into RGB.
    void SetDecodeScale(float scale) {
        decode_scale = scale;
        // Worked out from the full size and not the current one, so a second call does not shrink
        // it twice. 1921 at 0.5 gives 961, and a scale of 0 still gives one pixel.
        width = std::max(1, static_cast<int32_t>(std::lround(full_width_ * static_cast<double>(scale))));
        height = std::max(1, static_cast<int32_t>(std::lround(full_height_ * static_cast<double>(scale))));
    }

    int32_t FullWidth() const { return full_width_; }
    int32_t FullHeight() const { return full_height_; }

private:
    // One set of scaling contexts (one a band of rows) serves the whole run.
    // They are made again, with their colour details, only when the decoded
    // pictures change size, format, matrix or range: every frame converts as
    // with a context of its own.
    // (sws_getCachedContext would make a new one for every JPEG-range frame,
    // whose format the scaler renames, and keep the details of older frames.)
    struct ScalerKey {
        // Everything the scaling contexts are built from. The defaulted comparison covers each
        // field, so a new one takes part in the reuse test by itself; one left out of the key
        // would let a stale context serve a changed picture.
        int width = 0;
        int height = 0;
        int format = -1;
        int out_width = 0;
        int out_height = 0;
        int colour_space = -1;
        bool full_range = false;
        bool bytes = false;
        bool planar = false;
        bool operator==(const ScalerKey&) const = default;

        // The scaler's output: planar GBRA for YUV sources (libswscale's
        // planar writer gives the samples of its packed RGBA one, much
        // faster), packed RGBA for the others.
        int OutFormat() const {
            if (planar) return bytes ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_GBRAP16LE;
            return bytes ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGBA64LE;
        }
    };

    // Gives the kept scaler when the picture matches the last key, else builds it anew for this
    // picture. The pointer refers to the member and is null when the contexts cannot be made.
    BandedScaler* ScalerFor(const AVFrame* source, int out_width, int out_height) {
        const ScalerKey key{source->width,
                            source->height,
                            source->format,
                            out_width,
                            out_height,
                            PictureMatrixOf(source),
                            PictureIsFullRange(source),
                            HoldsBytes(source),
                            IsYuv(source)};
        if (scaler_.Ready() && key == scaler_key_) return &scaler_;
        const auto make = [&key](int in_height, int scaled_height) {
            // The heights come in as arguments and not from the key, because a context may cover
            // just one band of rows.
            SwsContext* context =
                sws_getContext(key.width, in_height, static_cast<AVPixelFormat>(key.format), key.out_width,
                               scaled_height, static_cast<AVPixelFormat>(key.OutFormat()),
                               SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            if (context == nullptr) return context;
            const int* coefficients = sws_getCoefficients(key.colour_space);
            // Source and output share the matrix coefficients. The source range follows the
            // picture while the output is full range; brightness 0 and 1 << 16 for contrast and
            // saturation, which is 1.0 in 16.16 fixed point, leave the picture unadjusted.
            sws_setColorspaceDetails(context, coefficients, key.full_range ? 1 : 0, coefficients, 1, 0, 1 << 16,
                                     1 << 16);
            return context;
        };
        // A decoded picture has planes: its bands never convert pieces of it.
        if (!scaler_.Make(make, source->height, out_height, key.OutFormat(), false)) return nullptr;
        // The conversion steps read the output format and sample width from this key, so it has to
        // describe the contexts just made.
        scaler_key_ = key;
        return &scaler_;
    }

    // A source of at most 8 bits a sample is converted to bytes, so a byte
    // stands in the float frame exactly as byte / 255, as it does on screen;
    // deeper sources keep 16 bits a sample.
    static bool HoldsBytes(const AVFrame* frame) {
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        // The first component's depth decides: 8-bit 4:2:0 goes through bytes, 10-bit 4:2:0
        // through 16-bit samples. An unknown format counts as deep.
        return format != nullptr && format->nb_components > 0 && format->comp[0].depth <= 8;
    }

    static bool IsYuv(const AVFrame* frame) {
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        // Grey pictures have fewer than three components and fall to the packed route, as do RGB
        // and palette ones.
        return format != nullptr && format->nb_components >= 3 && (format->flags & AV_PIX_FMT_FLAG_RGB) == 0 &&
               (format->flags & AV_PIX_FMT_FLAG_PAL) == 0;
    }

    // The planar output, interleaved into `rgba_` unless `planes` asks for
    // the planes themselves.
    bool ConvertThroughPlanes(const AVFrame* source, BandedScaler& scaler, int32_t width, int32_t height,
                              GbraPlanes* planes_out) {
        AVFrame* planes = planes_.get();
        if (planes == nullptr) return false;
        // The buffer is reused while size and format stay the same, so planes given out for one
        // frame are overwritten by the next.
        if (planes->width != width || planes->height != height || planes->format != scaler_key_.OutFormat()) {
            // av_frame_get_buffer expects a frame without buffers and reads format, width and
            // height from it; hence the unref first and the three fields before the call.
            av_frame_unref(planes);
            planes->format = scaler_key_.OutFormat();
            planes->width = width;
            planes->height = height;
            if (av_frame_get_buffer(planes, 0) < 0) return false;
        }
        GbraPlanes view;
        // FFmpeg stores GBRAP planes as green, blue, red, alpha, the order GbraPlanes and the
        // interleaving expect.
        for (int plane = 0; plane < 4; ++plane) {
            view.planes[plane] = planes->data[plane];
            view.line_sizes[plane] = planes->linesize[plane];
        }
        view.bytes = scaler_key_.bytes;
        view.width = width;
        view.height = height;
        if (planes_out != nullptr) {
            *planes_out = view;
            // The caller wants the planes themselves, so interleaving is skipped and rgba_ keeps
            // no valid picture of this frame.
            return scaler.Convert(source, planes);
        }
        if (!scaler.Begin(source, planes)) return false;
        // Each band interleaves the rows it has just converted, while they are in its cache.
        std::atomic<bool> ok{true};
        // Each band converts and interleaves its own rows, so the bands can share rgba_ without a
        // lock. One failed band makes the whole frame fail, though the others still finish.
        RunExportRowBands(static_cast<std::size_t>(height), scaler.BandRows(),
                          [&](std::size_t band, std::size_t first, std::size_t count) {
                              if (!scaler.ConvertBand(band, first, count, source, planes)) {
                                  ok = false;
                                  return;
                              }
                              InterleaveGbraRows(view, static_cast<int32_t>(first), static_cast<int32_t>(first + count),
                                                 rgba_.data());
                          });
        return ok.load();
    }

    // The decoded frame as 16-bit RGBA at the decode size in `rgba_`. Bytes
    // are widened to byte * 257, whose share of 65535 is exactly byte / 255.
    bool ScaleFrame(GbraPlanes* planes, int32_t& out_width, int32_t& out_height) {
        const AVFrame* source = frame_.get();
        // The decode size applies to pictures of the size found at opening. Should a later picture
        // come in another width or height, that side keeps its own size, so callers must use the
        // size given back.
        out_width = source->width == full_width_ ? width : source->width;
        out_height = source->height == full_height_ ? height : source->height;
        BandedScaler* scaler = ScalerFor(source, out_width, out_height);
        if (scaler == nullptr) return false;
        const std::size_t count = static_cast<std::size_t>(out_width) * out_height * 4;
        rgba_.resize(count);
        if (scaler_key_.planar) return ConvertThroughPlanes(source, *scaler, out_width, out_height, planes);
        if (!scaler_key_.bytes) {
            // Deep packed output needs no widening: the scaler writes straight into rgba_, at four
            // samples of two bytes, or 8 bytes a pixel.
            return WrapPlane(converted_.get(), reinterpret_cast<uint8_t*>(rgba_.data()), out_width * 8, out_width,
                             out_height, AV_PIX_FMT_RGBA64LE) &&
                   scaler->Convert(source, converted_.get());
        }
        // Byte output needs a buffer of its own, as the widening below reads one byte for each
        // 16-bit sample it writes.
        bytes_.resize(count);
        if (!WrapPlane(converted_.get(), bytes_.data(), out_width * 4, out_width, out_height, AV_PIX_FMT_RGBA) ||
            !scaler->Begin(source, converted_.get()))
            return false;
        std::atomic<bool> ok{true};
        RunExportRowBands(static_cast<std::size_t>(out_height), scaler->BandRows(),
                          [&](std::size_t band, std::size_t first, std::size_t rows) {
                              if (!scaler->ConvertBand(band, first, rows, source, converted_.get())) {
                                  ok = false;
                                  return;
                              }
                              // Rows become sample positions: at a width of 100, rows 10 to 19
                              // cover samples 4000 up to but not including 8000.
                              const std::size_t from = first * static_cast<std::size_t>(out_width) * 4;
                              const std::size_t end = (first + rows) * static_cast<std::size_t>(out_width) * 4;
                              for (std::size_t i = from; i < end; ++i)
                                  rgba_[i] = static_cast<uint16_t>(bytes_[i] * 257u);
                          });
        return ok.load();
    }

    std::string path_;
    // The size at opening, which the decode scale is applied to; width and height hold the scaled
    // result.
    int32_t full_width_ = 0;
    int32_t full_height_ = 0;
    FormatHandle format_;
    CodecHandle decoder_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    int video_index_ = -1;
    // The index of the picture the decoder will deliver next, not of the one held.
    int32_t next_index_ = 0;
    // Set once the empty packet was sent; nothing more may be sent until Restart brings a new
    // decoder.
    bool draining_ = false;
    bool holds_frame_ = false;  // frame_ holds frame next_index_ - 1
    BandedScaler scaler_;
    std::unique_ptr<AVFrame, FrameFreer> converted_{av_frame_alloc()};  // wraps rgba_ or bytes_ for the scaler
    std::unique_ptr<AVFrame, FrameFreer> planes_{av_frame_alloc()};     // the planar output of YUV sources
    ScalerKey scaler_key_;
    std::vector<uint16_t> rgba_;  // the frame's 16-bit samples, kept from frame to frame
    std::vector<uint8_t> bytes_;  // the scaler's output for byte sources
};

// Resamples one decoded audio frame and appends what falls inside the range.
class RangeCollector {
public:
    // Positions count stereo sample pairs from the stream's start, with the end excluded: second
    // 1.0 for 0.5 seconds is 48000 up to 72000. The vector is kept by reference and must outlive
    // the collector.
    RangeCollector(int64_t first_sample, int64_t sample_count, std::vector<float>& samples)
        : first_(first_sample), end_(first_sample + sample_count), samples_(samples) {}

    // Before the first frame position_ has no meaning, so an untouched collector is never full.
    bool Full() const { return position_ >= end_ && started_; }

    bool Add(SwrContext* resampler, const AVFrame* frame, double frame_second) {
        if (!started_) {
            // Only the first frame's time places the sound; later frames follow on by the number
            // of samples converted.
            position_ = std::llround(frame_second * kSourceAudioRate);
            started_ = true;
        }
        // An upper bound that includes what the resampler still holds; swr_convert returns the
        // real count, which may be smaller. Each position takes two floats, left and right.
        const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        std::vector<float> converted(static_cast<std::size_t>(std::max(capacity, 0)) * 2);
        uint8_t* output[1] = {reinterpret_cast<uint8_t*>(converted.data())};
        const int count = swr_convert(resampler, output, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
        if (count < 0) return false;
        // The position advances for dropped samples too, which is what lets sound before the range
        // be skipped exactly.
        for (int i = 0; i < count; ++i, ++position_) {
            if (position_ >= first_ && position_ < end_) {
                samples_.push_back(converted[2 * i]);
                samples_.push_back(converted[2 * i + 1]);
            }
        }
        return true;
    }

private:
    int64_t first_;
    int64_t end_;
    int64_t position_ = 0;
    bool started_ = false;
    std::vector<float>& samples_;
};

// Fills samples with interleaved stereo floats for the range. False when the file has no sound or
// cannot be opened, decoded or resampled; whatever the vector held before is gone even then.
bool MovieSource::ExtractAudio(double first_second, double seconds, std::vector<float>& samples) {
    samples.clear();
    FormatHandle format(OpenLocalMovie(path_));
    if (!format) return false;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return false;
    AVStream* stream = format->streams[index];
    CodecHandle decoder = OpenDecoder(stream);
    if (!decoder) return false;
    SwrContext* resampler = nullptr;
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    AVChannelLayout input_layout = decoder->ch_layout;
    // Some files tell only the number of channels and not their places; the default layout for
    // that number stands in, so the resampler can mix down to stereo.
    if (input_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input_layout, input_layout.nb_channels);
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, kSourceAudioRate, &input_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        swr_free(&resampler);
        return false;
    }
    // Only the sound of the range is decoded: seek to just before it.
    if (first_second > 0.5) {
        // Seeking without a stream index counts in units of AV_TIME_BASE: for second 10 the target
        // is 9.5 seconds, or 9500000. The backward flag lands at or before it, and the collector
        // drops the extra sound.
        const int64_t target = static_cast<int64_t>((first_second - 0.5) * AV_TIME_BASE);
        av_seek_frame(format.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    }
    RangeCollector collector(std::llround(first_second * kSourceAudioRate), std::llround(seconds * kSourceAudioRate),
                             samples);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = packet != nullptr && frame != nullptr;
    bool draining = false;
    while (ok && !collector.Full()) {
        const int received = avcodec_receive_frame(decoder.get(), frame);
        if (received >= 0) {
            const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
            // The stream's start time is taken off so that its first sample counts as second 0:
            // with a time base of 1/48000, a start of 1024 and a timestamp of 49024, the frame
            // begins at 1.0.
            const double start =
                pts * av_q2d(stream->time_base) -
                (stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0.0);
            ok = collector.Add(resampler, frame, start);
            continue;
        }
        // Running out of sound leaves ok true, so a range reaching past the end gives fewer
        // samples and still succeeds.
        if (received != AVERROR(EAGAIN) || draining) break;
        if (av_read_frame(format.get(), packet) < 0) {
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == index) avcodec_send_packet(decoder.get(), packet);
        av_packet_unref(packet);
    }
    // The loop's exits all lead here, and these calls accept null, so a failed allocation needs no
    // path of its own.
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    return ok;
}

}  // namespace

bool IsMovieSourcePath(const std::string& path) { return FileSystemExtensionHasRole(path, kExportMovieSource); }

// Picks the smallest of 1, 1/2, 1/4 and 1/8 that still covers the resize target, so decoding does
// no needless work and the later resize never enlarges. 3840 × 2160 resized to 1280 wide needs
// 1280 × 720: a half gives 1920 × 1080 and fits, a quarter gives 960 × 540 and does not.
float SmartTierScale(int32_t full_width, int32_t full_height, int32_t resize_w, int32_t resize_h) {
    if ((resize_w <= 0 && resize_h <= 0) || full_width <= 0 || full_height <= 0) return 1.0f;
    // A side left at 0 follows from the picture's proportions. At least one is set here, so
    // target_w is known before target_h is derived from it.
    const double target_w = resize_w > 0 ? resize_w : static_cast<double>(full_width) * resize_h / full_height;
    const double target_h = resize_h > 0 ? resize_h : static_cast<double>(full_height) * target_w / full_width;
    float chosen = 1.0f;
    for (const float scale : {0.5f, 0.25f, 0.125f}) {
        // The half pixel allows for rounding: 1919 at a half is 959.5, which decodes as 960 and so
        // serves a target of 960.
        if (full_width * scale >= target_w - 0.5 && full_height * scale >= target_h - 0.5) chosen = scale;
    }
    return chosen;
}

namespace {

std::unique_ptr<ExportSourceReader> OpenMovieAtScale(const std::string& path, const ExportSourceRequest& request,
                                                     std::string& error) {
    auto movie = std::make_unique<MovieSource>();
    if (!movie->Open(path, error)) return nullptr;
    float scale = std::clamp(request.proxy_scale, 0.0f, 1.0f);
    // A proxy scale below 1 was asked for outright and wins over the automatic choice.
    if (request.smart_tier && request.proxy_scale >= 1.0f)
        scale = SmartTierScale(movie->FullWidth(), movie->FullHeight(), request.resize_w, request.resize_h);
    movie->SetDecodeScale(scale);
    return movie;
}

}  // namespace

// Null means failure, with the reason in error. Judge success by the pointer: a Flash file that
// fails to open as a movie but renders well leaves the first attempt's text in error.
std::unique_ptr<ExportSourceReader> OpenExportSource(const std::string& path, const ExportSourceRequest& request,
                                                     std::string& error) {
    const std::string& layer = request.layer;
    // Movies and Flash renders have one picture layer.
    const bool movie = IsMovieSourcePath(path) || IsSwfPath(path);
    if (movie && !layer.empty()) {
        error = "layer '" + layer + "' not in this sequence";
        return nullptr;
    }
    if (IsSwfPath(path)) {
        // FFmpeg gets the first try, as some Flash files hold video it can decode; only when that
        // fails is the file rendered to pictures.
        if (auto swf = OpenMovieAtScale(path, request, error)) return swf;
        if (!IsRegularFile(path)) return nullptr;
        const SwfRender render =
            RenderSwfToFrames(path, FindFlashExporter(request.flash_configured, request.program_folder));
        if (!render.ok) {
            error = render.error;
            return nullptr;
        }
        auto frames = OpenSequenceSource(render.first_frame, {}, std::clamp(request.proxy_scale, 0.0f, 1.0f), error);
        // Picture files carry no frame rate of the movie, so the render's own replaces the
        // sequence's.
        if (frames) frames->frame_rate = render.frame_rate;
        return frames;
    }
    if (IsMovieSourcePath(path)) return OpenMovieAtScale(path, request, error);
    // Sequences follow only the proxy scale; the smart tier is worked out for movies alone.
    return OpenSequenceSource(path, layer, std::clamp(request.proxy_scale, 0.0f, 1.0f), error);
}
