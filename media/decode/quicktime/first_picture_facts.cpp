#include "media/decode/quicktime/first_picture_facts.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_owners.h"
#include "media/decode/quicktime/sample_table_demuxer.h"

namespace {

// Enough of a slice to hold its header (reference lists, weights and all);
// a header cut short sets no format, and the pass decodes the picture instead.
constexpr uint32_t kSliceHeaderBytes = 256;
// A ProRes frame: its size and "icpf" in 8 bytes, then the frame header, whose
// first two bytes give its length (20 bytes at least; 148 with both
// matrices). FFmpeg's decoder takes no frame shorter than 28 bytes.
constexpr int kProResFrameStart = 8;
constexpr int kProResShortestFrameHeader = 20;

bool IsIntraOnly(AVCodecID codec) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
}

// H.264 as QuickTime stores it: length-prefixed units after an "avcC" record.
bool IsLengthPrefixedH264(const AVCodecParameters& parameters) {
    return parameters.codec_id == AV_CODEC_ID_H264 && parameters.extradata_size >= 7 && parameters.extradata[0] == 1;
}

// The stream the decoder plays: the first picture stream that is no cover picture.
int32_t PlayedPictureStream(const AVFormatContext& context) {
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Every fact of these pictures is in their headers: nothing is decoded.
bool ReadsHeadersOnly(const AVCodecParameters& parameters) {
    return IsLengthPrefixedH264(parameters) || parameters.codec_id == AV_CODEC_ID_PRORES;
}

std::unique_ptr<AVCodecContext, CodecFree> OpenDecoder(const AVCodecParameters& parameters, int32_t threads) {
    const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
    if (decoder == nullptr) return nullptr;
    std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), &parameters) < 0) return nullptr;
    codec->thread_type = FF_THREAD_SLICE;
    codec->thread_count = threads;
    if (ReadsHeadersOnly(parameters)) {
        codec->thread_count = 1;                 // headers only
        codec->error_concealment = 0;            // the rest of the cut picture is missing: nothing to hide
        codec->log_level_offset = AV_LOG_TRACE;  // nor to report, where FFmpeg's log is shown
    }
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    return codec;
}

// Cuts the packet after the header of its first slice; false when it holds no slice.
bool KeepUpToFirstSliceHeader(AVPacket& packet, int lengthBytes) {
    int position = 0;
    while (position + lengthBytes < packet.size) {
        uint32_t length = 0;
        for (int i = 0; i < lengthBytes; ++i) length = (length << 8) | packet.data[position + i];
        const int type = packet.data[position + lengthBytes] & 0x1f;
        if (type == 1 || type == 5) {  // a slice of a picture, an IDR picture's or another's
            const uint32_t kept =
                std::min({length, kSliceHeaderBytes, static_cast<uint32_t>(packet.size - position - lengthBytes)});
            for (int i = 0; i < lengthBytes; ++i)
                packet.data[position + i] = (kept >> (8 * (lengthBytes - 1 - i))) & 0xff;
            packet.size = position + lengthBytes + static_cast<int>(kept);
            return true;
        }
        // A unit longer than what is left of the packet (a damaged or hostile
        // file) ends the walk, never moves it back.
        if (length > static_cast<uint32_t>(packet.size - position - lengthBytes)) return false;
        position += lengthBytes + static_cast<int>(length);
    }
    return false;
}

// Cuts a ProRes packet after its frame header, which holds the picture's
// format, colours and interlacing (the picture header and the slices, which
// the decoder then finds missing, follow it); false when it holds none.
bool KeepProResFrameHeader(AVPacket& packet) {
    if (packet.size < kProResFrameStart + kProResShortestFrameHeader || std::memcmp(packet.data + 4, "icpf", 4) != 0) {
        return false;
    }
    const int headerBytes = (packet.data[kProResFrameStart] << 8) | packet.data[kProResFrameStart + 1];
    if (headerBytes < kProResShortestFrameHeader || headerBytes > packet.size - kProResFrameStart) return false;
    packet.size = kProResFrameStart + headerBytes;
    // The decoder reads on into the padding, which must be zero: an empty picture header.
    std::memset(packet.data + packet.size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return true;
}

// Cuts the packet to the headers that tell the picture's facts; false when it has none.
bool KeepHeaders(AVPacket& packet, const AVCodecParameters& parameters) {
    if (av_packet_make_writable(&packet) < 0) return false;
    if (parameters.codec_id == AV_CODEC_ID_PRORES) return KeepProResFrameHeader(packet);
    return KeepUpToFirstSliceHeader(packet, (parameters.extradata[4] & 3) + 1);
}

// Sends the stream's first packet (for H.264 and ProRes its headers alone);
// true once the decoder knows the picture's format.
bool ReadFirstPicture(AVFormatContext& context, int32_t stream, AVCodecContext& codec) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame) return false;
    while (av_read_frame(&context, packet.get()) >= 0) {
        if (packet->stream_index != stream) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVCodecParameters& parameters = *context.streams[stream]->codecpar;
        if (ReadsHeadersOnly(parameters)) {
            if (!KeepHeaders(*packet, parameters)) return false;
            avcodec_send_packet(&codec, packet.get());  // the cut picture fails to decode, its headers read
            return codec.pix_fmt != AV_PIX_FMT_NONE;
        }
        const int sent = avcodec_send_packet(&codec, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0) return false;
        if (avcodec_receive_frame(&codec, frame.get()) < 0) {
            avcodec_send_packet(&codec, nullptr);  // an intra picture needs no other: drain it
            if (avcodec_receive_frame(&codec, frame.get()) < 0) return false;
        }
        return codec.pix_fmt != AV_PIX_FMT_NONE;
    }
    return false;
}

bool IsLearnable(const AVStream& stream) {
    const AVCodecParameters& parameters = *stream.codecpar;
    return parameters.width > 0 && parameters.height > 0 &&
           (IsIntraOnly(parameters.codec_id) || IsLengthPrefixedH264(parameters));
}

}  // namespace

PictureFacts LearnFirstPictureFacts(AVFormatContext& context, int32_t threads) {
    if (context.iformat == nullptr || std::strcmp(context.iformat->name, kSampleTableDemuxer) != 0) {
        return PictureFacts::kNotSuch;
    }
    const int32_t played = PlayedPictureStream(context);
    if (played < 0 || !IsLearnable(*context.streams[played])) return PictureFacts::kNotSuch;
    AVStream& stream = *context.streams[played];
    const std::unique_ptr<AVCodecContext, CodecFree> codec = OpenDecoder(*stream.codecpar, threads);
    if (!codec) return PictureFacts::kNotSuch;
    const bool learned = ReadFirstPicture(context, played, *codec);
    // Back to the first packet either way: the pass reads from there.
    const int64_t first = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    if (av_seek_frame(&context, played, first, AVSEEK_FLAG_BACKWARD) < 0) return PictureFacts::kUnwound;
    if (!learned) return PictureFacts::kNotSuch;
    return avcodec_parameters_from_context(stream.codecpar, codec.get()) >= 0 ? PictureFacts::kLearned
                                                                              : PictureFacts::kNotSuch;
}
