/*
 * Carries compressed ProRes packets through the frame pipeline behind a small header, and decodes
 * them with FFmpeg where CPU pixels are needed. `PackProResPacketForGpu` writes the header and
 * packet, and `CheckFrame` later recognises the result by its token, size and dimensions. Both
 * sides share a `ProResArming`: the check supplies the token and rates that packing uses, and
 * packing leaves the reason code that the check reports. Packing therefore refuses until a check
 * has run with the GPU path usable and created the token.
 */
#include "media/gpu/prores_packet_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_prores_eligibility.h"
#include "media/gpu/gpu_yuv_frame_verdict.h"

namespace {

constexpr int32_t kLargestPacketSide = 16384;

// ProRes stores its numbers big-endian, unlike the packet header below, which uses the machine's
// own order. Widening before the shift keeps a high first byte out of a signed int's sign bit.
uint32_t ProResBig32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}
uint16_t ProResBig16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

template <typename T>
T GetField(const uint8_t* at) {
    T value{};
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <typename T>
void PutField(std::vector<uint8_t>& buffer, size_t offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

bool PositiveRate(AVRational r) { return r.num > 0 && r.den > 0; }

// Returns 0.0 when no rate can be derived, which lets the packer fall back on the arming's rate.
// Without a codec rate, one frame per packet duration is assumed: a duration of 1001 in a 1/24000
// time base gives about 23.976.
double FrameRateOf(const AVPacket* packet, const AVCodecContext* codec) {
    if (PositiveRate(codec->framerate)) return av_q2d(codec->framerate);
    if (packet->duration <= 0) return 0.0;
    const AVRational base = PositiveRate(packet->time_base) ? packet->time_base : codec->pkt_timebase;
    if (!PositiveRate(base)) return 0.0;
    return 1.0 / (static_cast<double>(packet->duration) * av_q2d(base));
}

// The checks every reader of a packet frame makes of its header.
struct Gpr1Header {
    int32_t width = 0, height = 0;
    uint32_t fourcc = 0, length = 0;
    bool alpha = false;
    uint64_t token = 0;
};
// Leaves `header` untouched on failure. The tag, version and size fields are checked first, and
// the side limits come before the casts to signed numbers.
bool ReadGpr1Header(const uint8_t* storage, uint64_t size, Gpr1Header& header) {
    if (storage == nullptr || size < kGpr1HeaderBytes) return false;
    if (GetField<uint32_t>(storage) != kGpr1Tag || GetField<uint16_t>(storage + 4) != 1 ||
        GetField<uint16_t>(storage + 6) != 64)
        return false;
    const uint32_t width = GetField<uint32_t>(storage + 16), height = GetField<uint32_t>(storage + 20);
    const uint32_t length = GetField<uint32_t>(storage + 28);
    const uint8_t depth = storage[32], full = storage[33], alpha = storage[34], interlace = storage[35];
    if (width < 1 || width > kLargestPacketSide || height < 1 || height > kLargestPacketSide) return false;
    if ((depth != 10 && depth != 12) || full > 1 || alpha > 1 || interlace > 2) return false;
    // The byte called `full` is 1 for 4:4:4 and 0 for 4:2:2 chroma, which shares samples between
    // pixel pairs and so needs an even width.
    if (full == 0 && width % 2 != 0) return false;
    // The size must match exactly, a 1000-byte packet making 1128, so callers pass the frame's own
    // length and not that of a longer pool buffer.
    if (length < 1 || length > kLargestProResPacket || size != uint64_t{length} + 128) return false;
    header = {static_cast<int32_t>(width),
              static_cast<int32_t>(height),
              GetField<uint32_t>(storage + 24),
              length,
              alpha == 1,
              GetField<uint64_t>(storage + 8)};
    return true;
}

// `throughput_limit` is not filled by `ReadProResFrameHeader`; the packer has to set it before
// this runs.
GpuProResClipFacts FactsOf(const ProResPacketDescription& d) {
    GpuProResClipFacts facts;
    facts.present = d.is_prores;
    facts.fourcc = d.fourcc;
    facts.decoded_width = d.output_width;
    facts.decoded_height = d.output_height;
    facts.full_width = d.coded_width;
    facts.full_height = d.coded_height;
    facts.header_read = d.header_read;
    facts.header_width = d.header_width;
    facts.header_height = d.header_height;
    facts.chroma_444 = d.chroma_444;
    facts.interlaced = d.interlace_mode != 0;
    facts.alpha = d.alpha_info != 0;
    facts.frame_bytes = d.packet_size;
    facts.integrated_capacity = d.throughput_limit;
    facts.frame_rate = d.frame_rate;
    return facts;
}

}  // namespace

// Both pointers must be non-null; the packer checks that first. The fields known from the codec
// and the arguments are filled even when the bitstream header is refused, so a refusal can still
// be judged from them. `header_read` becomes true only after all header checks pass.
ProResPacketDescription ReadProResFrameHeader(const AVPacket* packet, const AVCodecContext* codec, int32_t outWidth,
                                              int32_t outHeight, int32_t codedWidth, int32_t codedHeight) {
    ProResPacketDescription d;
    d.is_prores = codec->codec_id == AV_CODEC_ID_PRORES;
    d.fourcc = codec->codec_tag;
    d.coded_width = codedWidth;
    d.coded_height = codedHeight;
    d.output_width = outWidth;
    d.output_height = outHeight;
    d.packet_size = packet->size > 0 ? static_cast<uint32_t>(packet->size) : 0;
    d.frame_rate = FrameRateOf(packet, codec);
    const uint8_t* data = packet->data;
    // 28 bytes cover the 4-byte frame size, the `icpf` mark and the smallest frame header of 20
    // bytes, so the fixed offsets up to 25 below stay inside the packet.
    if (data == nullptr || packet->size < 28 || std::memcmp(data + 4, "icpf", 4) != 0) return d;
    d.frame_size = ProResBig32(data);
    const uint16_t headerSize = ProResBig16(data + 8);
    if (headerSize < 20 || headerSize > packet->size - 8 || ProResBig16(data + 10) >= 2) return d;
    d.header_width = ProResBig16(data + 16);
    d.header_height = ProResBig16(data + 18);
    // The top two bits hold the chroma format and bits 2 and 3 the interlace mode: 0xC4 gives
    // chroma 3 (4:4:4) and mode 1. Chroma 2 is 4:2:2.
    const int chroma = data[20] >> 6;
    d.interlace_mode = (data[20] >> 2) & 3;
    d.alpha_info = data[25] & 0x0F;
    d.chroma_444 = chroma == 3;
    d.header_read = (chroma == 2 || chroma == 3) && d.header_width != 0 && d.header_height != 0 &&
                    d.interlace_mode != 3 && d.alpha_info <= 2;
    return d;
}

// On false, `arming.reason_code` says why and `buffer` is unchanged. On true, the buffer holds the
// header, the packet and zero padding, in the form that `ReadGpr1Header` accepts.
bool PackProResPacketForGpu(const AVPacket* packet, const AVCodecContext* codec, int32_t outWidth, int32_t outHeight,
                            int32_t codedWidth, int32_t codedHeight, ProResArming& arming,
                            std::vector<uint8_t>& buffer) {
    if (packet == nullptr || codec == nullptr || arming.token == 0) {
        arming.reason_code = 1;
        return false;
    }
    ProResPacketDescription d = ReadProResFrameHeader(packet, codec, outWidth, outHeight, codedWidth, codedHeight);
    d.throughput_limit = arming.pixel_rate;
    if (d.frame_rate <= 0.0) d.frame_rate = arming.frame_rate;
    // Set before the refusal test, so that a refused ProRes clip still gets its reason recorded by
    // the later check.
    if (d.is_prores) arming.recorded = true;
    arming.reason_code = ProResGpuRefusal(FactsOf(d));
    if (arming.reason_code != 0) return false;
    const uint32_t profile = ProResProfileRank(d.fourcc);
    const uint8_t depth = profile == 5 || profile == 6 ? 12 : 10;
    const uint64_t size = d.packet_size;
    // These limits mirror those in `ReadGpr1Header`; a packet let through here against them would
    // be packed and then rejected by its reader.
    if (packet->data == nullptr || size < 1 || size > kLargestProResPacket || codedWidth < 1 ||
        codedWidth > kLargestPacketSide || codedHeight < 1 || codedHeight > kLargestPacketSide ||
        d.interlace_mode > 2 || (!d.chroma_444 && codedWidth % 2 != 0)) {
        arming.reason_code = 7;
        return false;
    }
    // Zeroing the whole buffer also clears what a recycled one held and gives the bytes behind the
    // packet the zero padding that FFmpeg's bitstream readers expect.
    buffer.assign(size + 128, 0);
    PutField<uint32_t>(buffer, 0, kGpr1Tag);
    PutField<uint16_t>(buffer, 4, 1);
    PutField<uint16_t>(buffer, 6, 64);
    PutField<uint64_t>(buffer, 8, arming.token);
    PutField<uint32_t>(buffer, 16, static_cast<uint32_t>(codedWidth));
    PutField<uint32_t>(buffer, 20, static_cast<uint32_t>(codedHeight));
    PutField<uint32_t>(buffer, 24, d.fourcc);
    PutField<uint32_t>(buffer, 28, static_cast<uint32_t>(size));
    buffer[32] = depth;
    buffer[33] = d.chroma_444 ? 1 : 0;
    buffer[34] = d.alpha_info != 0 ? 1 : 0;
    buffer[35] = static_cast<uint8_t>(d.interlace_mode);
    std::memcpy(buffer.data() + kGpr1HeaderBytes, packet->data, size);
    return true;
}

// Judges a frame and updates the arming for the next ones. Acceptance needs the path to have been
// armed before this call, because the frame in hand was packed earlier; the token ties it to this
// arming. If the path has just become unusable, a matching packet is still accepted but flagged
// for decoding on the CPU.
ProResFrameVerdict EvaluateProResFrame(ProResArming& arming, bool usable, uint64_t (*makeProducerId)(),
                                       const uint8_t* packet, uint64_t length, int32_t width, int32_t height,
                                       double pixelRate, double frameRate) {
    ProResFrameVerdict verdict;
    // Taken before `armed` is overwritten below; testing the new value would refuse the packets
    // still arriving when the path goes off.
    const bool wasArmed = arming.armed;
    if (!usable && !wasArmed) return verdict;
    arming.pixel_rate = pixelRate;
    arming.frame_rate = frameRate;
    arming.armed = usable;
    // The token is made once and kept through later switches, so packets that already carry it
    // still match.
    if (usable && arming.token == 0 && makeProducerId != nullptr) arming.token = makeProducerId();
    Gpr1Header header;
    if (wasArmed && arming.token != 0 && ReadGpr1Header(packet, length, header) && header.token == arming.token &&
        header.width == width && header.height == height) {
        verdict.accepted = true;
        verdict.alpha = header.alpha;
        verdict.decode_on_cpu_now = !usable;
        verdict.record = true;
        return verdict;
    }
    // The reason is passed on for recording only if the packer has seen a ProRes packet, which
    // keeps other clips out of the record.
    verdict.record = arming.recorded;
    verdict.reason = GpuProResRefusalWords(arming.reason_code);
    return verdict;
}

// Opens a new decoder for each packet, which works because ProRes frames are all intra-coded.
// Returns true only if the decoded size equals the header's; `out` stays the caller's to free
// either way.
bool DecodeProResPacket(const uint8_t* storage, uint64_t size, AVFrame* out, int32_t threads) {
    Gpr1Header header;
    if (out == nullptr || !ReadGpr1Header(storage, size, header)) return false;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PRORES);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr) return false;
    // FFmpeg's ProRes decoder tells the profile from this tag, so it must be set before the codec
    // is opened.
    context->codec_tag = header.fourcc;
    context->width = header.width;
    context->height = header.height;
    context->thread_count = std::max(1, threads);
    // Slice threads split up a single picture. Frame threads would delay the output, and the one
    // send followed by one receive below would come back empty.
    context->thread_type = FF_THREAD_SLICE;
    bool decoded = false;
    AVPacket* packet = av_packet_alloc();
    if (packet != nullptr && avcodec_open2(context, codec, nullptr) >= 0) {
        // The packet borrows `storage` and does not own it: `av_packet_free` leaves those bytes
        // alone, and they must stay alive until the decode returns.
        packet->data = const_cast<uint8_t*>(storage + kGpr1HeaderBytes);
        packet->size = static_cast<int>(header.length);
        decoded = avcodec_send_packet(context, packet) >= 0 && avcodec_receive_frame(context, out) >= 0 &&
                  out->width == header.width && out->height == header.height;
    }
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return decoded;
}

// Produces tightly packed 8-bit rows, RGBA if the decoded format has alpha and RGB otherwise;
// 1920x1080 RGB takes 6220800 bytes. The outputs may have been changed even when it returns false,
// so the result has to be tested first.
bool DecodeProResPacketToRgb(const uint8_t* storage, uint64_t size, std::vector<uint8_t>& pixels, int32_t& width,
                             int32_t& height, bool& alpha, int32_t threads) {
    AVFrame* frame = av_frame_alloc();
    bool converted = false;
    if (frame != nullptr && DecodeProResPacket(storage, size, frame, threads)) {
        const auto format = static_cast<AVPixelFormat>(frame->format);
        const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(format);
        alpha = described != nullptr && (described->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
        const AVPixelFormat target = alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
        SwsContext* scaler = sws_getContext(frame->width, frame->height, format, frame->width, frame->height, target,
                                            SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (scaler != nullptr) {
            const int channels = alpha ? 4 : 3;
            pixels.assign(static_cast<size_t>(frame->width) * frame->height * channels, 0);
            uint8_t* rows[4] = {pixels.data(), nullptr, nullptr, nullptr};
            const int strides[4] = {frame->width * channels, 0, 0, 0};
            converted =
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, strides) == frame->height;
            width = frame->width;
            height = frame->height;
            sws_freeContext(scaler);
        }
    }
    av_frame_free(&frame);
    return converted;
}

// Half the hardware threads, held between 1 and 8: 6 gives 3, 32 gives 8, and an unknown count of
// 0 gives 1.
int32_t ProResCpuThreads(unsigned hardwareThreads) {
    return std::clamp(static_cast<int32_t>(hardwareThreads / 2), 1, 8);
}

// True means that the frame stays a packet for the GPU; false means that it holds something else,
// including a packet just replaced by CPU pixels. `usable` is read once so that the whole call
// works from one answer.
bool ProResArming::CheckFrame(FrameData& frame) {
    GpuProRes& prores = TheGpuProRes();
    const bool usable = prores.usable.load();
    if (!usable && !armed) return false;
    const bool holds =
        frame.pixels && frame.pixels->size() >= static_cast<size_t>(std::max<int64_t>(frame.byte_size, 0));
    // A buffer shorter than the frame claims is passed on as null, which the header check refuses.
    const uint8_t* storage = holds ? frame.pixels->data() : nullptr;
    const uint64_t length = holds ? static_cast<uint64_t>(frame.byte_size) : 0;
    const ProResFrameVerdict verdict =
        EvaluateProResFrame(*this, usable, MakeFrameProducerId, storage, length, frame.width, frame.height,
                            prores.real_time_pixel_rate, prores.frame_rate);
    if (verdict.accepted) {
        frame.kind = kFrameKindGpuProRes;
        frame.gl_type = kGlUnsignedShort;
        frame.has_alpha = verdict.alpha;
        prores.frames_packets.fetch_add(1);
    }
    if (verdict.decode_on_cpu_now) {
        auto pixels = std::make_shared<std::vector<uint8_t>>();
        int32_t width = 0, height = 0;
        bool alpha = false;
        if (DecodeProResPacketToRgb(storage, length, *pixels, width, height, alpha, 1) && width == frame.width &&
            height == frame.height) {
            frame.byte_size = static_cast<int64_t>(pixels->size());
            // `storage` points into the old buffer, so the swap has to wait until decoding is
            // done. A new vector is put in place instead of writing over the old one, which leaves
            // other holders of the packet unaffected.
            frame.pixels = std::move(pixels);
            frame.gl_type = kGlUnsignedByte;
            frame.kind = kFrameKindCpuPixels;
            frame.has_alpha = alpha;
            return false;
        }
        // The CPU decode failed or gave another size: the frame keeps its packet and is still
        // returned as accepted, with a report requested.
        prores.report_pending.store(true);
    }
    if (verdict.record) RecordClipProResReason(frame.id.path, verdict.accepted, verdict.reason);
    return verdict.accepted;
}

// Builds a separate ready frame under the source's id and leaves the source as it is. Null means
// that the packet did not decode.
FrameDataPtr MakeCpuTwinOfProRes(const uint8_t* storage, uint64_t size, const FrameData& source, float scale,
                                 int32_t threads) {
    auto pixels = std::make_shared<std::vector<uint8_t>>();
    int32_t width = 0, height = 0;
    bool alpha = false;
    if (!DecodeProResPacketToRgb(storage, size, *pixels, width, height, alpha, threads)) return nullptr;
    FrameDataPtr twin = MakeFrameData();
    twin->id = source.id;
    twin->state = kFrameStateReady;
    twin->width = width;
    twin->height = height;
    twin->gl_type = kGlUnsignedByte;
    twin->kind = kFrameKindCpuPixels;
    twin->has_alpha = alpha;
    twin->filled = true;
    twin->scale = scale;
    twin->byte_size = static_cast<int64_t>(pixels->size());
    twin->pixels = std::move(pixels);
    return twin;
}

FrameDataPtr CpuPixelsOfProResFrame(const FrameData& frame) {
    // A pool buffer may be longer than the frame: the header's own length counts.
    if (!frame.pixels || frame.pixels->size() < kGpr1HeaderBytes) return nullptr;
    uint32_t length = 0;
    std::memcpy(&length, frame.pixels->data() + 28, 4);
    // Widened to 64 bits so that adding 128 to a huge stored length cannot wrap past the size test
    // below.
    const uint64_t size = uint64_t{length} + 128;
    if (size > frame.pixels->size()) return nullptr;
    return MakeCpuTwinOfProRes(frame.pixels->data(), size, frame, frame.scale, 1);
}
