/*
 * Decides whether a movie decoder works on the graphics card and brings its frames back to memory.
 * PrepareGpuDecode describes the stream, asks the engine and, on a grant, leaves the slot in the
 * decoder's GpuDecodeSlotState. GpuFrameToViewer then downloads and packs frames, and writes what
 * went wrong into the same state. SwitchDecodePath reads those flags, marks the clip as refused
 * where the card failed, and re-opens the decoder. RecordGpuRouteOfFrame turns the state into a
 * route and, for the processor, a single reason.
 */
#include "media/decode/ffmpeg_decoder/gpu_decode_slot.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/picture_conversion/gpu_yuv_layout.h"
#include "media/decode/picture_conversion/gpu_yuv_pack.h"
#include "media/decode/proxies/proxy_output_size.h"
#include "media/gpu/gpu_video_decode.h"

using namespace gpu_decode;

namespace {

uint8_t CodecKindOf(AVCodecID codec) {
    switch (codec) {
        case AV_CODEC_ID_MJPEG: return kCodecMotionJpeg;
        case AV_CODEC_ID_H264: return kCodecH264;
        case AV_CODEC_ID_HEVC: return kCodecHevc;
        default: return kCodecOther;
    }
}

int DeviceTypeOfEngine(uint8_t engineKind) {
    switch (engineKind) {
        case kEngineNvdec: return AV_HWDEVICE_TYPE_CUDA;
        case kEngineD3d11va: return AV_HWDEVICE_TYPE_D3D11VA;
        case kEngineVaapi: return AV_HWDEVICE_TYPE_VAAPI;
        default: return AV_HWDEVICE_TYPE_NONE;
    }
}

}  // namespace

// The path, the refused path and the description stay, so a re-open of the same clip still knows
// that the card failed on it.
void GpuDecodeSlotState::ReleaseForClose() {
    slot.reset();
    active = false;
    failed = false;
    softwareFramesOnCard = false;
    outputScaled = false;
    hardwareFrameSeen = false;
    lastFrameAsGpuYuv = false;
    frameWhileActive = -1;
}

FilmDescription DescribeGpuStream(const AVCodecParameters& parameters, float proxyScale) {
    FilmDescription d;
    d.codecKind = CodecKindOf(parameters.codec_id);
    // An unknown format has no descriptor; the format fields then keep their defaults and
    // `formatKnown` is not set.
    if (const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format))) {
        const uint64_t notPlain = AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_RGB |
                                  AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_FLOAT;
        d.formatKnown = 1;
        // For example, yuv420p has three components and none of these flags, so it passes; gray
        // has one component and fails.
        d.plainPlanarYuv = desc->nb_components == 3 && (desc->flags & notPlain) == 0;
        // The shifts are powers of two: 4:2:0 gives 1 and 1, 4:2:2 gives 1 and 0, 4:4:4 gives 0
        // and 0.
        d.chromaShiftX = desc->log2_chroma_w;
        d.chromaShiftY = desc->log2_chroma_h;
        d.bitDepth = desc->comp[0].depth;
    }
    d.codedWidth = parameters.width;
    d.codedHeight = parameters.height;
    d.outputWidth = ScaledDimension(CodedSide(parameters.width), proxyScale);
    d.outputHeight = ScaledDimension(CodedSide(parameters.height), proxyScale);
    return d;
}

AVBufferRef* PrepareGpuDecode(GpuDecodeSlotState& state, const AVCodecParameters* parameters, const std::string& path,
                              float proxyScale, bool manyThreads, int& deviceType) {
    Engine& engine = TheEngine();
    // With the user's switch off, a decoder that neither wants nor holds anything leaves here with
    // its state untouched. One that still holds a slot must go on, so that the resets below give
    // it back.
    const bool idle = !state.wanted && !state.active && !state.slot;
    if (idle && !Engine::UserSwitchOn()) return nullptr;

    state.active = false;
    state.failed = false;
    state.softwareFramesOnCard = false;
    state.outputScaled = false;
    state.hardwareFrameSeen = false;
    state.lastFrameAsGpuYuv = false;
    state.frameWhileActive = -1;
    state.verdict = kVerdictTaken;
    // An opening made while the card was not wanted leaves the question open, which
    // ProcessorReason later reports as opened too early.
    state.settled = state.wanted;
    state.manyThreadsAtOpen = manyThreads;
    // The old slot goes back before a new one is asked for, so a re-open does not compete with its
    // own earlier slot.
    state.slot.reset();
    state.descriptionValid = false;
    state.refusedForMemory = false;
    // A refusal belongs to one clip: opening B after A failed clears it, re-opening A keeps it.
    // The comparison must come before `path` is overwritten.
    if (state.path != path) state.refusedPath.clear();
    state.path = path;

    if (!parameters) return nullptr;
    // Described before the engine is known to be live, so that SwitchDecodePath can ask about this
    // clip later without opening it again.
    state.description = DescribeGpuStream(*parameters, proxyScale);
    state.descriptionValid = true;
    if (!engine.IsLive()) return nullptr;
    if (state.refusedPath == path) return nullptr;
    // The verdict is stored even when the card is not wanted, since the route's reason and
    // SwitchDecodePath both read it.
    state.verdict = engine.WhyRefused(state.description);
    if (state.verdict != kVerdictTaken || !state.wanted) return nullptr;

    const uint64_t bytes = VramBytes(state.description);
    SlotHandle slot = engine.TakeSlot(manyThreads, bytes, &state.refusedForMemory);
    if (!slot) return nullptr;
    uint8_t kind = kEngineNone;
    AVBufferRef* device = nullptr;
    {
        // Kind and device are read under one lock so that they belong together. The new reference
        // keeps the device alive for the caller even if the engine drops its own.
        std::lock_guard lock(engine.mutex);
        kind = engine.kind;
        if (engine.device && engine.enabled) device = av_buffer_ref(engine.device.get());
    }
    if (!device) return nullptr;  // the slot goes back with `slot`

    // The state changes only once both slot and device are in hand, so `active` means that the
    // slot is held and a device was handed out.
    state.slot = std::move(slot);
    state.engineKind = kind;
    state.active = true;
    state.fullRangeYuv = IsFullRangeYuvFormat(parameters->format);
    deviceType = DeviceTypeOfEngine(kind);
    return device;
}

// Works in both directions. A decoder on the processor is re-opened only if the engine would take
// it now; one on the card is re-opened in any case, and PrepareGpuDecode then decides afresh.
bool SwitchDecodePath(FFmpegDecoder& decoder, int32_t frame) {
    GpuDecodeSlotState& state = decoder.gpuSlot;
    Engine& engine = TheEngine();
    if (!state.active) {
        // Towards the card: only when it would take the clip as it is now.
        const bool stillReduced = decoder.outWidth != decoder.sourceWidth || decoder.outHeight != decoder.sourceHeight;
        // A clip refused for its reduced size, and still reduced, would get the same answer, so
        // the costly re-open is skipped.
        if (state.verdict == kVerdictReduced && stillReduced) return true;
        bool refused = !engine.IsLive() || (!state.refusedPath.empty() && state.refusedPath == decoder.path);
        if (!refused && state.descriptionValid) {
            FilmDescription now = state.description;
            // The stored description has the output size of the opening. The decoder's present
            // size replaces it, so a clip opened reduced and now shown at full size is judged at
            // full size.
            now.outputWidth = decoder.outWidth;
            now.outputHeight = decoder.outHeight;
            state.verdict = engine.WhyRefused(now);
            if (state.verdict == kVerdictTaken) {
                // This only asks whether a slot would be free; taking one is left to
                // PrepareGpuDecode, which may still come away empty if another decoder is quicker.
                state.refusedForMemory = !engine.CanTakeSlot(state.manyThreadsAtOpen, VramBytes(now));
            }
            refused = state.verdict != kVerdictTaken || state.refusedForMemory;
        } else if (!refused) {
            // Without a description there is no memory need to work out, so the question is asked
            // with 0 bytes.
            refused = !engine.CanTakeSlot(state.manyThreadsAtOpen, 0);
        }
        if (refused) {
            state.settled = true;
            return true;  // decoding stays on the processor
        }
    } else if (state.failed || state.softwareFramesOnCard) {
        // Must be set before the re-open: PrepareGpuDecode compares it with the path and then
        // keeps this clip on the processor. Only a failed download is also reported to the engine;
        // processor frames from the codec are a refusal, not a failure.
        state.refusedPath = decoder.path;
        if (state.failed) engine.NoteGpuFailure("a decode failed on the card");
    }

    // The clip stays the same, so its frame count and the origin of that count are put back
    // whatever the re-open set them to.
    const int64_t keptCount = decoder.frameCount;
    const int32_t keptSource = decoder.frameCountSource;
    if (!decoder.Reopen()) return false;
    decoder.frameCount = keptCount;
    decoder.frameCountSource = keptSource;
    return frame < 0 || decoder.SeekToFrame(frame, nullptr, false);
}

bool GpuFrameToViewer(const AVFrame* frame, int32_t outWidth, int32_t outHeight, uint64_t token,
                      GpuDecodeSlotState& state, std::vector<uint8_t>& pixels) {
    state.lastFrameAsGpuYuv = false;
    if (!state.active) return false;
    // FFmpeg sets `hw_frames_ctx` on frames that live on the device; a frame without it is already
    // in ordinary memory.
    state.hardwareFrameSeen = frame->hw_frames_ctx != nullptr;
    if (!state.hardwareFrameSeen) {
        // The card refused the film at its open: the codec decodes on the processor.
        if (!state.softwareFramesOnCard) {
            // The flag stays set until the next opening or close, so the engine is told about the
            // film once and not at every frame.
            state.softwareFramesOnCard = true;
            if (state.descriptionValid) TheEngine().RememberRefusedFilm(state.description);
        }
        return false;
    }
    // A frame that needs scaling is no failure: the normal conversion handles it and the card
    // stays in use.
    if (frame->width != outWidth || frame->height != outHeight) {
        state.outputScaled = true;
        return false;
    }
    // The blank frame gets its buffers and format from the transfer itself. If the allocation
    // failed, av_frame_free accepts the null pointer.
    AVFrame* downloaded = av_frame_alloc();
    if (!downloaded || av_hwframe_transfer_data(downloaded, frame, 0) < 0) {
        av_frame_free(&downloaded);
        state.failed = true;
        return false;
    }
    const bool packed = PackYuvPlanes(downloaded, token, state.fullRangeYuv, pixels);
    // Freed before the result is looked at, so both outcomes release the download. A frame that
    // cannot be packed goes to the normal conversion without setting `failed`.
    av_frame_free(&downloaded);
    if (!packed) return false;
    state.lastFrameAsGpuYuv = true;
    TheEngine().RecordDecodeSuccess();
    return true;
}

namespace {

// The codes are the engine's verdict values as numbers. A new one needs a case here and a wider
// range test in ProcessorReason, or it falls through to the later reasons.
const char* RefusalReason(uint8_t code) {
    switch (code) {
        case 1: return "a codec this graphics card's decoder does not take";
        case 2: return "a pixel format the GPU path does not take";
        case 3: return "a 4:2:2 or 4:4:4 MJPEG: the card's JPEG decoder would halve its color detail";
        case 4: return "a chroma subsampling this graphics card's decoder does not take";
        case 5: return "a bit depth this graphics card's decoder does not take";
        case 6: return "larger than this graphics card's decoder takes";
        case 7: return "a subsampled picture of odd size";
        case 8: return "a reduced picture (proxy tier): the processor decodes and reduces it";
        case 9: return "this graphics card's decoder does not take this film (its own answer)";
        case 10: return "the graphics card refused a film of this kind and size before";
        default: return "";
    }
}

// The order matters, as the first match wins: what happened to this very film comes before the
// engine's verdict, and both before the passing reasons such as readiness, memory and busy
// decoders.
std::string ProcessorReason(const GpuDecodeSlotState& state, const std::string& path, bool live) {
    if (state.softwareFramesOnCard) return "the graphics card refused this film at its open";
    if (!state.refusedPath.empty() && state.refusedPath == path)
        return "the graphics card failed on this film: the processor decodes it";
    if (state.verdict >= 1 && state.verdict <= 10) return RefusalReason(state.verdict);
    if (!live) return "the GPU path is not ready";
    if (!state.settled) return "opened before the GPU path was ready (taken at its next seek or film)";
    if (state.refusedForMemory) return "the graphics card's video memory left for its decoders is taken";
    return "the graphics card's decoders are all in use";
}

}  // namespace

void RecordGpuRouteOfFrame(const GpuDecodeSlotState& state, const std::string& path, bool live) {
    if (!live && !state.active) return;
    // Holding a slot is not enough: until a hardware frame has been seen, the clip is recorded as
    // decoded by the processor.
    if (state.active && state.hardwareFrameSeen)
        RecordClipGpuRoute(path, GpuDecodeApiName(state.engineKind), "", state.trackFilm);
    else
        RecordClipGpuRoute(path, "cpu", ProcessorReason(state, path, live), state.trackFilm);
}
