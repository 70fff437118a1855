#include "media/decode/quicktime/movie_header_facts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_owners.h"
#include "media/decode/ffmpeg_decoder/media_container.h"
#include "media/decode/proxies/proxy_output_size.h"
#include "foundation/text.h"
#include "media/decode/quicktime/sample_table_demuxer.h"
#include "media/kinds/media_kinds.h"

namespace {

// The names QuickTime and MP4 movies go by: read with their demuxer at once,
// without trying every demuxer's guess on the file's first bytes.
constexpr std::string_view kSampleTableExtensions[] = {"mov", "mp4", "m4v", "qt", "3gp"};

// A decoder that reorders frames hands out its first picture a few packets
// in; one that gives none this far is left to the full open.
constexpr int kMostPacketsForAPicture = 32;

// The stream the decoder plays: the first video stream that is no cover picture.
int32_t PlayedVideoStream(const AVFormatContext& context) {
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream* stream = context.streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The size and pixel format the decoder gives the stream's pictures.
struct PictureShape {
    int32_t width = 0;
    int32_t height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;

    bool Known() const { return width > 0 && height > 0 && format != AV_PIX_FMT_NONE; }
};

// How the first packets tell the picture's shape, lightest first: H.264's
// parser reads its sequence headers (the picture size after cropping and a
// format of the same alpha as the decoder's), other decoders read a
// picture's headers without decoding it, and the rest decode the first picture.
enum class ShapeRead { kParser, kHeaders, kDecode };

// The codec context `read` goes through. The parser reads the stream's own
// parameters and opens no decoder. A decoder decodes on one thread, as the
// stream-facts pass does: the size and pixel format a picture's own header
// sets are the ones that pass would keep. For kHeaders it is asked to read
// the pictures' headers and decode nothing (those decoders that can).
std::unique_ptr<AVCodecContext, CodecFree> CodecFor(const AVCodecParameters& parameters, ShapeRead read) {
    const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
    if (decoder == nullptr) return nullptr;  // the full open would refuse it too
    std::unique_ptr<AVCodecContext, CodecFree> codec(
        avcodec_alloc_context3(read == ShapeRead::kParser ? nullptr : decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), &parameters) < 0) return nullptr;
    if (read == ShapeRead::kParser) return codec;
    codec->thread_count = 1;
    if (read == ShapeRead::kHeaders) codec->skip_frame = AVDISCARD_ALL;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    return codec;
}

// The next packet of `stream`, false at the end.
bool NextPacketOf(AVFormatContext& context, int32_t stream, AVPacket& packet) {
    while (av_read_frame(&context, &packet) >= 0) {
        if (packet.stream_index == stream) return true;
        av_packet_unref(&packet);
    }
    return false;
}

std::optional<PictureShape> ParseShape(AVFormatContext& context, int32_t stream, AVCodecContext& codec,
                                       AVPacket& packet) {
    AVCodecParserContext* parser = av_parser_init(codec.codec_id);
    if (parser == nullptr) return std::nullopt;
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    PictureShape shape;
    if (NextPacketOf(context, stream, packet)) {
        uint8_t* data = nullptr;
        int size = 0;
        av_parser_parse2(parser, &codec, &data, &size, packet.data, packet.size, packet.pts, packet.dts, packet.pos);
        shape = {parser->width, parser->height, static_cast<AVPixelFormat>(parser->format)};
        av_packet_unref(&packet);
    }
    av_parser_close(parser);
    return shape.Known() ? std::optional<PictureShape>(shape) : std::nullopt;
}

std::optional<PictureShape> DecodeShape(AVFormatContext& context, int32_t stream, AVCodecContext& codec,
                                        AVPacket& packet, ShapeRead read) {
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame) return std::nullopt;
    const int most = read == ShapeRead::kHeaders ? 1 : kMostPacketsForAPicture;
    for (int sent = 0; sent < most && NextPacketOf(context, stream, packet); ++sent) {
        const int result = avcodec_send_packet(&codec, &packet);
        av_packet_unref(&packet);
        if (result < 0) return std::nullopt;
        const bool decoded = avcodec_receive_frame(&codec, frame.get()) >= 0;
        const PictureShape shape{codec.width, codec.height, codec.pix_fmt};
        if ((read == ShapeRead::kHeaders || decoded) && shape.Known()) return shape;
    }
    return std::nullopt;
}

std::optional<PictureShape> LearnShape(AVFormatContext& context, int32_t stream, AVCodecContext& codec,
                                       ShapeRead read) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) return std::nullopt;
    if (read == ShapeRead::kParser) return ParseShape(context, stream, codec, *packet);
    return DecodeShape(context, stream, codec, *packet, read);
}

bool IsUsableRate(double rate) { return std::isfinite(rate) && rate > 0.0; }

// The container opened for its header alone, when that header carries the
// frame count and rate, and the stream the decoder would play.
struct HeaderOpen {
    std::unique_ptr<AVFormatContext, ContainerClose> context;
    int32_t played = -1;
};

bool NamedAsSampleTableMovie(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = ToLowerAscii(std::string_view(path).substr(dot + 1));
    return std::find(std::begin(kSampleTableExtensions), std::end(kSampleTableExtensions), extension) !=
           std::end(kSampleTableExtensions);
}

std::optional<HeaderOpen> OpenSampleTable(const std::string& path) {
    AVFormatContext* opened = nullptr;
    std::string error;
    // A misnamed file fails here and is read as any other movie.
    const char* demuxer = NamedAsSampleTableMovie(path) ? "mov" : nullptr;
    if (!OpenMediaContainer(path, &opened, error, ContainerRead::kHeaderOnly, demuxer)) return std::nullopt;
    HeaderOpen open{std::unique_ptr<AVFormatContext, ContainerClose>(opened), -1};
    if (std::string(opened->iformat->name) != kSampleTableDemuxer) return std::nullopt;
    open.played = PlayedVideoStream(*opened);
    if (open.played < 0) return std::nullopt;
    const AVStream& stream = *opened->streams[open.played];
    if (stream.nb_frames <= 0 || !IsUsableRate(av_q2d(stream.avg_frame_rate))) return std::nullopt;
    return open;
}

// The stream's facts, read without decoding (`light`) or from the first
// decoded picture; nothing when that way does not tell them.
std::optional<MovieHeaderFacts> ReadFacts(const std::string& path, bool light) {
    std::optional<HeaderOpen> open = OpenSampleTable(path);
    if (!open) return std::nullopt;
    const AVStream& stream = *open->context->streams[open->played];
    const ShapeRead read = !light                                          ? ShapeRead::kDecode
                           : stream.codecpar->codec_id == AV_CODEC_ID_H264 ? ShapeRead::kParser
                                                                           : ShapeRead::kHeaders;
    const std::unique_ptr<AVCodecContext, CodecFree> codec = CodecFor(*stream.codecpar, read);
    if (!codec) return std::nullopt;
    const std::optional<PictureShape> shape = LearnShape(*open->context, open->played, *codec, read);
    if (!shape) return std::nullopt;
    MovieHeaderFacts facts;
    facts.frame_count = stream.nb_frames;
    facts.frame_rate = av_q2d(stream.avg_frame_rate);
    facts.width = ScaledDimension(CodedSide(shape->width), 1.0);
    facts.height = ScaledDimension(CodedSide(shape->height), 1.0);
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(shape->format);
    facts.has_alpha = format != nullptr && (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    return facts;
}

}  // namespace

std::optional<MovieHeaderFacts> ReadMovieHeaderFacts(const std::string& path) {
    if (CameraRawOpeningOf(CameraRawKindOfPath(path)) != nullptr) return std::nullopt;
    if (std::optional<MovieHeaderFacts> facts = ReadFacts(path, true)) return facts;
    return ReadFacts(path, false);
}
