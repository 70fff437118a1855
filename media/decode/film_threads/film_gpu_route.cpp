/*
 * Settles how a decoded frame goes on, as packed planes for the card or as the RGB it already is.
 * RouteDecodedFrame gets a verdict from EvaluateGpuYuvFrame and keeps the decoder's wish and token
 * from frame to frame; ArmDecoderForGpuYuv sets the same two before the first frame.
 */
#include "media/decode/film_threads/film_gpu_route.h"

#include "foundation/main_loop_wake.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/gpu_decode_slot.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_yuv_frame_verdict.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/plane_layout.h"
#include "model/frame_data.h"

namespace {

// The wake bit of the GPU paths.
constexpr uint32_t kGpuWakeBit = 0x40;

}  // namespace

void RouteDecodedFrame(FrameData& frame, FFmpegDecoder& decoder) {
    // A true answer ends the routing here: no route is recorded and the frame keeps its kind.
    if (decoder.proResArming.CheckFrame(frame)) return;
    RecordGpuRouteOfFrame(decoder.gpuSlot, frame.id.path, gpu_decode::TheEngine().IsLive());
    GpuYuvChooser chooser{decoder.gpuYuvWanted, decoder.gpuYuvToken, decoder.gpuYuvRefusal};
    const bool want = GpuYuvWantsPlanes();
    // A frame without pixels is still judged, as a null buffer of 0 bytes.
    const uint8_t* bytes = frame.pixels ? frame.pixels->data() : nullptr;
    const uint64_t count = frame.pixels ? GpuYuvBufferSize(bytes, frame.pixels->size()) : 0;
    const GpuYuvFrameVerdict verdict =
        EvaluateGpuYuvFrame(chooser, want, decoder.jpegFastPathUsed, bytes, count, frame.width, frame.height,
                            decoder.gpuSlot.lastFrameAsGpuYuv);
    // The verdict may change the chooser's copies, so they go back for the next frame.
    decoder.gpuYuvWanted = chooser.yuv_wanted;
    decoder.gpuYuvToken = chooser.token;
    GpuYuvUpload& upload = TheGpuYuvUpload();
    if (verdict.planes) {
        frame.kind = kFrameKindGpuYuv;
        frame.has_alpha = false;
        frame.gl_type = verdict.deep ? kGlUnsignedShort : kGlUnsignedByte;
        frame.byte_size = static_cast<int64_t>(count);
        upload.frames_planes.fetch_add(1);
        // Planes nobody converts now: the next upkeep drops them.
        if (upload.state.load() != kGpuStateReady) upload.notice.store(true);
    }
    if (verdict.wake) {
        upload.notice.store(true);
        RequestMainLoopWakeBits(kGpuWakeBit);
    }
    if (verdict.record != 0) RecordClipYuvReason(frame.id.path, verdict.record, verdict.reason);
}

void ArmDecoderForGpuYuv(FFmpegDecoder& decoder) {
    if (!GpuYuvWantsPlanes()) return;
    decoder.gpuYuvWanted = true;
    // A token already given is kept, so arming twice does not change it.
    if (decoder.gpuYuvToken == 0) decoder.gpuYuvToken = MakeFrameProducerId();
}
