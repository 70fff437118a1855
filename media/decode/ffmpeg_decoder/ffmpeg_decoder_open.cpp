// Opening a clip: camera-raw back ends first, then FFmpeg with its streams,
// hardware device, threading, output size, rate, length, metadata and start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/hardware_device.h"
#include "media/decode/ffmpeg_decoder/jpeg_header.h"
#include "media/decode/ffmpeg_decoder/media_container.h"
#include "media/decode/proxies/proxy_output_size.h"
#include "media/decode/ffmpeg_decoder/sound_input_layout.h"
#include "media/kinds/media_kinds.h"
#include "platform/thread_priority_switch.h"
#include "platform/threads.h"

namespace {

constexpr const char* kTag = "[FFmpegDecoder] ";
// Caps the video packets counted, so a very long clip cannot hold up opening. At 25 frames a
// second it is reached after 8000 seconds, and a longer clip is then given 200000 frames.
constexpr int64_t kMaxCountedPackets = 200000;
// The resampler made in OpenAudioDecoder turns the clip's sound into stereo interleaved floats at
// this rate.
constexpr int kOpenAudioRate = 48000;
// Keeps a duration that is a whole number of frames from losing its last
// frame to floating-point error when multiplied out.
constexpr double kWholeFrameTolerance = 1e-6;

void Log(const std::string& text) { WriteDecoderLine(kTag + text); }

// ChooseDecodeFormat uses this to pass over surfaces when it needs a format in processor memory. A
// format not listed counts as a processor format, so support for another kind of device needs its
// surface format added here.
bool IsHardwareSurfaceFormat(AVPixelFormat format) {
    switch (format) {
        case AV_PIX_FMT_VAAPI:
        case AV_PIX_FMT_DXVA2_VLD:
        case AV_PIX_FMT_VDPAU:
        case AV_PIX_FMT_CUDA:
        case AV_PIX_FMT_VIDEOTOOLBOX:
        case AV_PIX_FMT_D3D11: return true;
        default: return false;
    }
}

// FFmpeg's choice of the decoded pixel format: the hardware surfaces while
// they are offered, otherwise the clip falls back to the processor.
AVPixelFormat ChooseDecodeFormat(AVCodecContext* codec, const AVPixelFormat* offered) {
    // FFmpeg hands this callback nothing but the codec context, so OpenFFmpeg stores the decoder
    // in opaque before it opens the codec.
    auto* decoder = static_cast<FFmpegDecoder*>(codec->opaque);
    if (decoder->hwSurfaceFormat != -1) {
        for (const AVPixelFormat* p = offered; *p != AV_PIX_FMT_NONE; ++p) {
            if (*p == decoder->hwSurfaceFormat) return *p;
        }
    }
    // Clearing the member tells the rest of the decoder that pictures now arrive in processor
    // memory; SendAheadFits and ChooseScaledJpegDecode both read it.
    decoder->hwSurfaceFormat = -1;
    for (const AVPixelFormat* p = offered; *p != AV_PIX_FMT_NONE; ++p) {
        if (!IsHardwareSurfaceFormat(*p)) return *p;
    }
    return offered[0];
}

// FFmpeg writes an unknown rate as 0/0, which av_q2d turns into NaN, and a zero denominator gives
// infinity. Both are refused here along with zero and negative rates.
bool IsUsableRate(double rate) { return std::isfinite(rate) && rate > 0.0; }

// The average rate goes first, then the stream's base rate, then 24. The result is therefore
// finite and above zero, which OpenFFmpeg relies on when it divides by it.
double FrameRateOf(const AVStream* stream) {
    const double average = av_q2d(stream->avg_frame_rate);
    if (IsUsableRate(average)) return average;
    const double real = av_q2d(stream->r_frame_rate);
    if (IsUsableRate(real)) return real;
    return 24.0;
}

// Reads through the clip in a container of its own, so the read position of formatContext stays
// where it was. A clip that cannot be opened counts as 0, which OpenFFmpeg raises to 1.
int64_t CountVideoPackets(const std::string& path, int32_t videoStream) {
    AVFormatContext* context = nullptr;
    std::string error;
    if (!OpenMediaContainer(path, &context, error)) return 0;
    int64_t count = 0;
    AVPacket* packet = av_packet_alloc();
    if (packet) {
        while (count < kMaxCountedPackets && av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == videoStream) ++count;
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return count;
}

// The text belongs to the dictionary and lasts as long as its entry does, so callers copy it if
// they keep it. A missing key gives null.
const char* TagValue(AVDictionary* tags, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    return entry ? entry->value : nullptr;
}

bool HasAlphaChannel(int format) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

// Judged by the first component alone: yuv420p has 8 bits there and gives false, yuv420p10 has 10
// and gives true. A format without a descriptor gives false.
bool IsDeeperThan8Bits(int format) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return desc && desc->nb_components > 0 && desc->comp[0].depth > 8;
}

// Back to the first packet: by timestamp, else by byte position (streams
// without timestamps, such as raw H.264, only seek that way).
void RewindToStart(AVFormatContext* context, int32_t stream) {
    if (av_seek_frame(context, stream, 0, AVSEEK_FLAG_BACKWARD) >= 0) return;
    av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE);
}

// One usable thread still gives 2, twelve give 12, and 64 are held to 16.
int32_t AutomaticDecodeThreads() { return std::clamp(static_cast<int32_t>(UsableHardwareThreads()), 2, 16); }

}  // namespace

// Tries the camera-raw back ends before FFmpeg. The handled flag separates a final answer, good or
// bad, from a clip that FFmpeg should try. A thread count of 0 asks OpenFFmpeg to choose one.
bool FFmpegDecoder::Open(const std::string& clipPath, int32_t threads, float scale, bool hardwareDecode) {
    Close();
    path = clipPath;
    decodeThreads = threads;
    proxyScale = scale;
    useHardwareDecode = hardwareDecode;
    bool handled = false;
    const bool opened = OpenCameraRaw(handled);
    if (handled) return opened;
    return OpenFFmpeg();
}

// Has three outcomes: true with handled set when a back end opened the clip, false with handled
// set when the refusal is final, and false with handled clear when FFmpeg should try the path.
bool FFmpegDecoder::OpenCameraRaw(bool& handled) {
    handled = false;
    const CameraRawOpening* opening = CameraRawOpeningOf(CameraRawKindOfPath(path));
    if (opening == nullptr) return false;
    // The slot for this kind is filled on first need, and a back end already in it is opened again
    // with the new path.
    std::unique_ptr<CameraRawBackend>& backend = cameraRawBackends[static_cast<std::size_t>(opening->kind)];
    if (!backend) backend = MakeCameraRawBackend(opening->kind);
    if (!backend || !backend->Open(path, proxyScale, opening->hardware_decode && useHardwareDecode)) {
        if (opening->refused_goes_to_ffmpeg) return false;
        handled = true;
        Log("Error: Could not open " + std::string(opening->name) + " file: " + path);
        return false;
    }
    handled = true;
    cameraRawOpen = opening->kind;
    outWidth = backend->OutputWidth();
    outHeight = backend->OutputHeight();
    frameCount = backend->FrameCount();
    frameRate = backend->FrameRate();
    frameCountSource = kCountFromCameraRaw;
    metadata = backend->ClipInformation();
    intraOnly = true;
    if (opening->source_size_from_output) {
        // The back end reports the reduced size, so the source size is worked back from it: 2048
        // wide at a scale of 0.5 gives 4096. A scale of zero or less would make the division
        // meaningless, so the output size is taken as it is.
        sourceWidth = proxyScale > 0.0f ? static_cast<int32_t>(std::lround(outWidth / proxyScale)) : outWidth;
        sourceHeight = proxyScale > 0.0f ? static_cast<int32_t>(std::lround(outHeight / proxyScale)) : outHeight;
    }
    // Sound is an extra here: if the container or its audio cannot be opened, the clip still
    // counts as open.
    if (opening->sound_from_container) OpenContainerSound();
    return true;
}

// Pictures come from the camera-raw back end, so this container serves sound alone. It stays in a
// local variable until an audio stream is found, and the early returns leave formatContext
// untouched.
void FFmpegDecoder::OpenContainerSound() {
    AVFormatContext* context = nullptr;
    std::string error;
    if (!OpenMediaContainer(path, &context, error)) return;
    int32_t found = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            found = static_cast<int32_t>(i);
            break;
        }
    }
    if (found < 0) {
        avformat_close_input(&context);
        return;
    }
    // OpenAudioDecoder finds its stream through these two members, so both must be set before the
    // call.
    formatContext = context;
    audioStream = found;
    startSeconds = 0.0;
    OpenAudioDecoder();
    // Without a codec the container has no further use and is closed. The stream number is cleared
    // as well, because OpenAudioDecoder leaves it set when FFmpeg has no decoder for the sound.
    if (!audioCodec) {
        audioStream = -1;
        avformat_close_input(&formatContext);
    }
}

// Needs formatContext and a valid audioStream. It returns no result: callers judge by audioCodec
// and resampler, and the packet loops feed sound when both are there.
void FFmpegDecoder::OpenAudioDecoder() {
    const AVCodecParameters* parameters = formatContext->streams[audioStream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) return;  // the stream stays listed, without sound
    audioCodec = avcodec_alloc_context3(decoder);
    if (!audioCodec || avcodec_parameters_to_context(audioCodec, parameters) < 0 ||
        avcodec_open2(audioCodec, decoder, nullptr) < 0) {
        // Freeing also sets audioCodec to null, which is how OpenContainerSound learns of the
        // failure.
        avcodec_free_context(&audioCodec);
        audioStream = -1;
        return;
    }
    audioFrame = av_frame_alloc();

    // Layout, sample format and rate come from the opened codec where it knows them, with the
    // container's parameters as the fallback, since some decoders learn them from the first
    // packet.
    AVChannelLayout inputLayout = SoundInputLayout(audioCodec->ch_layout, parameters->ch_layout);
    const AVSampleFormat inputFormat = audioCodec->sample_fmt != AV_SAMPLE_FMT_NONE
                                           ? audioCodec->sample_fmt
                                           : static_cast<AVSampleFormat>(parameters->format);
    const int inputRate = audioCodec->sample_rate > 0 ? audioCodec->sample_rate : parameters->sample_rate;
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    const int made = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, kOpenAudioRate, &inputLayout,
                                         inputFormat, inputRate, 0, nullptr);
    if (made < 0 || !resampler || swr_init(resampler) < 0) swr_free(&resampler);  // silently without sound
    // A layout with a custom channel order owns allocated memory, so both are released whether or
    // not the resampler was made.
    av_channel_layout_uninit(&inputLayout);
    av_channel_layout_uninit(&stereo);
}

void FFmpegDecoder::SetReadDeadline(std::chrono::steady_clock::time_point deadline) {
    SetMediaContainerDeadline(formatContext, deadline);
}

// Runs in a fixed order because later steps read what earlier ones set: streams, device, threads,
// codec, picture buffer, scaled JPEG, rate, length, metadata and start. Once the container is
// open, a failure that ends the opening calls Close, so no half-open clip is left behind.
bool FFmpegDecoder::OpenFFmpeg() {
    std::string why;
    if (!OpenMediaContainer(path, &formatContext, why, ContainerRead::kStreamFactsOnThreads)) {
        Log("Error: Could not open file: " + path);
        Log("The file was not opened: " + why + ".");
        return false;
    }
    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        const AVStream* stream = formatContext->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Takes the first video stream that is not an attached picture; cover art in a music file
        // is listed as a video stream too and would otherwise be played as the clip.
        if (type == AVMEDIA_TYPE_VIDEO && videoStream < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoStream = static_cast<int32_t>(i);
        }
        if (type == AVMEDIA_TYPE_AUDIO && audioStream < 0) audioStream = static_cast<int32_t>(i);
    }
    if (videoStream < 0) {
        Log("Error: No video stream found.");
        Close();
        return false;
    }
    AVStream* stream = formatContext->streams[videoStream];
    const AVCodecParameters* parameters = stream->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        Log("Error: Video codec not found.");
        Close();
        return false;
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
    // In an intra-only codec any frame can be decoded by itself. Reading by number then treats the
    // target as its own key frame, and the frame threads used for other clips are not chosen.
    intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
    sourceWidth = parameters->width;
    sourceHeight = parameters->height;

    // The hardware device: our own when asked for, replaced by the engine's when it lends one.
    int deviceType = useHardwareDecode ? PreferredHardwareDeviceType() : AV_HWDEVICE_TYPE_NONE;
    AVBufferRef* device = PrepareGpuDecode(gpuSlot, parameters, path, proxyScale, manyThreads, deviceType);
    // Worked out after PrepareGpuDecode, so that it matches the device type finally settled on.
    hwSurfaceFormat = SurfaceFormatOfDeviceType(deviceType);

    videoCodec = avcodec_alloc_context3(decoder);
    if (!videoCodec || avcodec_parameters_to_context(videoCodec, parameters) < 0) {
        av_buffer_unref(&device);
        Log("Error: no memory for the decoder's frame and packet.");
        Close();
        // Set after Close, so that the caller still finds the reason once the clip has been torn
        // down.
        lastError = AVERROR(ENOMEM);
        return false;
    }
    videoCodec->opaque = this;
    if (hwSurfaceFormat != -1) {
        if (!device && MakeHardwareDevice(&device, deviceType) < 0) {
            device = nullptr;
            Log("Hardware acceleration failed to create, falling back to CPU.");
            hwSurfaceFormat = -1;
        } else {
            // The codec holds a reference of its own, so the local one can be dropped below on
            // both branches. ChooseDecodeFormat is installed together with the device, because
            // without one there is no surface to pick.
            videoCodec->hw_device_ctx = av_buffer_ref(device);
            videoCodec->get_format = ChooseDecodeFormat;
            Log(std::string("Initialized native hardware acceleration: ") +
                av_hwdevice_get_type_name(static_cast<AVHWDeviceType>(deviceType)));
        }
    }
    av_buffer_unref(&device);

    const int32_t processors = static_cast<int32_t>(UsableHardwareThreads());
    // Half the processors, kept between 1 and 8: twelve give 6, one gives 1 and 32 give 8. With
    // manyThreads off, conversion stays on one thread.
    conversionThreads = manyThreads ? std::clamp(processors / 2, 1, 8) : 1;
    threadedConversionFailed = false;
    if (decodeThreads == 0) decodeThreads = AutomaticDecodeThreads();
    // Playback opens on frame threads; slice threads wait for a seek beside a
    // key frame (ffmpeg_decoder_threads.cpp).
    sliceThreadsNow_ = false;
    sliceThreadsForSeeks_ = hwSurfaceFormat == -1 && !gpuSlot.active && manyThreads && !intraOnly;
    if (hwSurfaceFormat == -1) {
        // Given both flags, FFmpeg takes frame threads where the codec supports them and slice
        // threads otherwise. Frame threads hold pictures back, about one for each thread, so the
        // remaining clips get slice threads alone.
        videoCodec->thread_type = sliceThreadsForSeeks_ ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
        videoCodec->thread_count = sliceThreadsForSeeks_ ? FrameThreadCount() : decodeThreads;
    }
    // Comes after the block above because it replaces those settings for a clip in the GPU slot.
    // The lower bound keeps a negative decodeThreads out of the codec.
    if (gpuSlot.active) {
        videoCodec->thread_type = FF_THREAD_SLICE;
        videoCodec->thread_count = std::max(decodeThreads, 1);
    }
    // The codec's threads start in avcodec_open2 and should begin at normal
    // priority whoever opens the clip, as on Windows.
    std::optional<NormalPriorityForNewThreads> threadsAtNormal;
    // FFmpeg's default count is 1, which starts no extra threads, so the guard is left out then.
    // When made, it lasts through the second attempt as well.
    if (videoCodec->thread_count != 1) threadsAtNormal.emplace();
    if (avcodec_open2(videoCodec, decoder, nullptr) < 0) {
        // One more try on the processor with one thread and no device.
        avcodec_free_context(&videoCodec);
        // The replacement context gets neither a device nor the format callback, so the member has
        // to say that pictures come from the processor.
        hwSurfaceFormat = -1;
        videoCodec = avcodec_alloc_context3(decoder);
        bool reopened = videoCodec && avcodec_parameters_to_context(videoCodec, parameters) >= 0;
        if (reopened) {
            videoCodec->opaque = this;
            videoCodec->thread_count = 1;
            reopened = avcodec_open2(videoCodec, decoder, nullptr) >= 0;
        }
        // The codec now runs on one thread, so there are no slice threads to change to for a seek.
        sliceThreadsForSeeks_ = false;
        if (!reopened) {
            Log("Error: Could not open video codec even with fallback.");
            Close();
            return false;
        }
    }
    threadsAtNormal.reset();

    OpenPictureBatch(*parameters);
    if (!noAudio && audioStream != -1) OpenAudioDecoder();

    frame = av_frame_alloc();
    packet = av_packet_alloc();
    rgbFrame = av_frame_alloc();
    // A held packet left from an earlier opening is kept, so it is allocated when missing and not
    // otherwise.
    if (!heldPacket) heldPacket = av_packet_alloc();
    if (!frame || !packet || !rgbFrame || !heldPacket) {
        Log("Error: no memory for the decoder's frame and packet.");
        Close();
        lastError = AVERROR(ENOMEM);
        return false;
    }

    outWidth = ScaledDimension(CodedSide(videoCodec->width), proxyScale);
    outHeight = ScaledDimension(CodedSide(videoCodec->height), proxyScale);
    hasAlpha = HasAlphaChannel(videoCodec->pix_fmt);
    // RGBA takes four bytes a pixel and RGB24 three, so a 1920 by 1080 picture needs 8294400 or
    // 6220800 bytes.
    outputFormat = hasAlpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    const int pictureBytes = av_image_get_buffer_size(static_cast<AVPixelFormat>(outputFormat), outWidth, outHeight, 1);
    // Tested before the cast below, where a negative size would turn into a huge unsigned one.
    if (pictureBytes < 0) {
        Log("Error: invalid frame dimensions (" + std::to_string(outWidth) + "x" + std::to_string(outHeight) + ").");
        Close();
        return false;
    }
    CheckAllocationRefusal();
    pixels.resize(static_cast<std::size_t>(pictureBytes) + 256);
    // rgbFrame owns no picture memory: its planes point into pixels. Resizing that vector may move
    // its storage, after which these pointers have to be filled again.
    av_image_fill_arrays(rgbFrame->data, rgbFrame->linesize, pixels.data(), static_cast<AVPixelFormat>(outputFormat),
                         outWidth, outHeight, 1);

    // Reads the output size, the output format and hwSurfaceFormat, so it has to follow the lines
    // that settle them.
    ChooseScaledJpegDecode();

    frameRate = FrameRateOf(stream);
    nominalFrameRate = frameRate;

    double timeBase = av_q2d(stream->time_base);
    // Sources of the length, best first: the stream's own frame count, its duration, the
    // container's duration, and last a count of packets, which reads through the file.
    if (stream->nb_frames > 0) {
        frameCount = stream->nb_frames;
        frameCountSource = kCountFromStreamFrames;
    } else if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 1) {
        // With an unusable time base each tick is taken as one frame, so a duration of 100 gives
        // 100 frames.
        if (!IsUsableRate(timeBase)) timeBase = 1.0 / frameRate;
        // At 30000/1001 frames a second, 300300 ticks of 1/30000 second are 300 frames. The
        // product may come out a hair below 300, and the cast would then cut it to 299 without the
        // tolerance.
        frameCount = static_cast<int64_t>(stream->duration * timeBase * frameRate + kWholeFrameTolerance);
        frameCountSource = kCountFromStreamDuration;
    } else if (formatContext->duration != AV_NOPTS_VALUE && formatContext->duration >= 1) {
        // The container's duration is in microseconds: 10010000 at 25 frames a second is 250.25,
        // cut to 250.
        frameCount = static_cast<int64_t>(formatContext->duration / 1000000.0 * frameRate + kWholeFrameTolerance);
        frameCountSource = kCountFromContainerDuration;
    } else {
        frameCount = CountVideoPackets(path, videoStream);
        frameCountSource = kCountFromPackets;
        // Marks the clip's timestamps as unreliable: skipping of unreferenced pictures is then
        // off, and the codec is kept on frame threads.
        frameCountCounted = true;
    }
    // A duration shorter than one frame is cut to 0, and a packet count may be 0 too; the clip
    // still gets one frame. A count from the stream is above zero already.
    if (frameCountSource != kCountFromStreamFrames) frameCount = std::max<int64_t>(frameCount, 1);

    hasAlpha = HasAlphaChannel(videoCodec->pix_fmt);
    highBitDepth = IsDeeperThan8Bits(videoCodec->pix_fmt);
    // Untimed frames: a seek may not land where the slice threads stopped.
    if (frameCountCounted || seekingDisabled) KeepFrameThreadsOnly();

    metadata.clear();
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(formatContext->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        metadata[tag->key] = tag->value;
    }
    // The container's timecode wins, then the video stream's, then that of the first stream that
    // has one, since some files keep it on a separate track.
    if (metadata.find("timecode") == metadata.end()) {
        const char* timecode = TagValue(stream->metadata, "timecode");
        for (unsigned i = 0; !timecode && i < formatContext->nb_streams; ++i) {
            timecode = TagValue(formatContext->streams[i]->metadata, "timecode");
        }
        if (timecode) metadata["timecode"] = timecode;
    }
    const AVRational aspect = parameters->sample_aspect_ratio;
    // FFmpeg writes an unknown aspect as 0/1, which is left out. A ratio of 4:3 is stored as
    // 1.333333.
    if (aspect.num >= 1 && aspect.den >= 1) {
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<float>(aspect.num) / static_cast<float>(aspect.den));
        metadata["PixelAspectRatio"] = text;
    }

    if (stream->start_time != AV_NOPTS_VALUE) {
        startTimestamp = stream->start_time;
    } else {
        RewindToStart(formatContext, videoStream);
        while (av_read_frame(formatContext, packet) >= 0) {
            const bool video = packet->stream_index == videoStream;
            // The timestamp is copied out before the packet is released. Packets of other streams
            // and video packets without a timestamp are passed over.
            const int64_t first = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            av_packet_unref(packet);
            if (video && first != AV_NOPTS_VALUE) {
                startTimestamp = first;
                break;
            }
        }
        // The search has moved the read position, so the container goes back to its first packet,
        // or playback would miss the packets already read.
        RewindToStart(formatContext, videoStream);
    }
    // Without any timestamp the start stays unset, and NumberOfTimestamp then counts from 0.
    startSeconds = startTimestamp != AV_NOPTS_VALUE ? startTimestamp * av_q2d(stream->time_base) : 0.0;
    return true;
}

// Returns the scale numerator even when the fast path is refused; whether it may be used is told
// by scaledJpegAllowed, which is cleared first so that the early returns leave it off.
int32_t FFmpegDecoder::ChooseScaledJpegDecode() {
    const int32_t numerator = JpegScaleNumerator(sourceWidth, sourceHeight, outWidth, outHeight);
    jpegScaleNumerator = numerator;
    scaledJpegAllowed = false;
    if (!videoCodec || !formatContext || videoStream < 0 || scaledJpegFailed || !scaledJpegEnabled) return numerator;
    if (HasOwnMotionJpegQuirks(formatContext->streams[videoStream]->codecpar->codec_tag)) return numerator;
    // The fast path writes three-byte RGB rows in processor memory, so it needs Motion-JPEG, no
    // hardware surface, an output without alpha and a numerator above zero.
    scaledJpegAllowed = videoCodec->codec_id == AV_CODEC_ID_MJPEG && hwSurfaceFormat == -1 &&
                        outputFormat == AV_PIX_FMT_RGB24 && numerator > 0;
    return numerator;
}
