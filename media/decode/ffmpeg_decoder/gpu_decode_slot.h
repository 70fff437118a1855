#pragma once
// A movie decoder's side of hardware video decoding: the slot it holds from
// the GPU decode engine, the reasons the card was refused or failed, and the
// switch of a clip between the card and the processor by re-opening it.
#include <cstdint>
#include <string>
#include <vector>

#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_stream_verdict.h"

struct AVBufferRef;
struct AVCodecParameters;
struct AVFrame;
class FFmpegDecoder;

struct GpuDecodeSlotState {
    bool wanted = false;     // the engine is enabled; refreshed by the video threads every frame
    bool active = false;     // this decoder holds a slot and decodes on the card
    bool settled = false;    // the GPU question was settled for the current opening
    bool trackFilm = false;  // a track's own film decoder: its route records win over fills' and thumbnails'
    uint8_t engineKind = gpu_decode::kEngineNone;
    bool fullRangeYuv = false;
    bool manyThreadsAtOpen = false;
    uint8_t verdict = gpu_decode::kVerdictTaken;
    std::string path;
    std::string refusedPath;  // the card failed on this clip: not used again until another clip opens
    gpu_decode::SlotHandle slot;
    FilmDescription description;
    bool descriptionValid = false;
    bool refusedForMemory = false;
    // Written by the frame path; cleared by Close.
    bool failed = false;
    bool softwareFramesOnCard = false;
    bool outputScaled = false;
    bool hardwareFrameSeen = false;
    bool lastFrameAsGpuYuv = false;
    int32_t frameWhileActive = -1;

    // Gives the slot back and clears `active` and the frame-path flags.
    void ReleaseForClose();
};

// The stream as the card's decoder would see it, at the proxy scale.
FilmDescription DescribeGpuStream(const AVCodecParameters& parameters, float proxyScale);

// Asked by FFmpegDecoder::Open: a new reference to the engine's device (the
// caller owns it) when the engine grants this stream a slot; `deviceType` then
// becomes FFmpeg's type for the engine's interface. Null keeps the decoder on
// the processor.
AVBufferRef* PrepareGpuDecode(GpuDecodeSlotState& state, const AVCodecParameters* parameters, const std::string& path,
                              float proxyScale, bool manyThreads, int& deviceType);

// Re-opens the decoder's clip in place on the card or the processor and seeks
// to `frame` when it is 0 or more. A refusal keeps decoding on the processor
// and returns true; false only when the re-open or the seek failed.
bool SwitchDecodePath(FFmpegDecoder& decoder, int32_t frame);

// Offered every converted frame while a slot is active: a hardware frame at
// the output size is downloaded and packed for the viewer into `pixels`
// (true). False when the normal conversion must run; the reasons go into
// `state` (download failed, scaled output, processor frames on the card).
// The planes carry the decoder's producer `token`, so that the frame's route
// knows them for this decoder's own.
bool GpuFrameToViewer(const AVFrame* frame, int32_t outWidth, int32_t outHeight, uint64_t token,
                      GpuDecodeSlotState& state, std::vector<uint8_t>& pixels);

// Records the clip's route under GPU video decode after a frame, while the
// card's path is `live` or the clip opened on the card.
void RecordGpuRouteOfFrame(const GpuDecodeSlotState& state, const std::string& path, bool live);
