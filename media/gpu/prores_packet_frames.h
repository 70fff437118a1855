#pragma once
// ProRes packet frames ("GPR1"): a film frame kept as its compressed packet
// behind a 64-byte header, for the card's ProRes decoder; and the
// processor's decode of such a frame wherever the card did not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/frame_data.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

inline constexpr uint32_t kGpr1Tag = 0x47505231;
inline constexpr uint64_t kGpr1HeaderBytes = 64;
inline constexpr uint64_t kLargestProResPacket = 0x20000000;

// What a packet and its stream say about a ProRes frame.
struct ProResPacketDescription {
    bool is_prores = false;
    uint32_t fourcc = 0;
    int32_t coded_width = 0, coded_height = 0;
    int32_t output_width = 0, output_height = 0;
    bool header_read = false;
    uint32_t frame_size = 0;
    int32_t header_width = 0, header_height = 0;
    bool chroma_444 = false;
    int32_t interlace_mode = 0;
    int32_t alpha_info = 0;
    uint32_t packet_size = 0;
    double throughput_limit = 0.0;
    double frame_rate = 0.0;
};

// A decoder's arming for packet frames: armed while the previous frame found
// the card's path usable; its producer token marks the frames it packed.
struct ProResArming {
    bool armed = false;
    uint64_t token = 0;
    int32_t reason_code = 0;
    bool recorded = false;
    double pixel_rate = 0.0;
    double frame_rate = 0.0;

    // First for each decoded film frame: true when the frame became a packet
    // frame. Film threads.
    bool CheckFrame(FrameData& frame);
};

struct ProResFrameVerdict {
    bool accepted = false;
    bool alpha = false;
    bool decode_on_cpu_now = false;
    bool record = false;
    std::string reason;
};

ProResPacketDescription ReadProResFrameHeader(const AVPacket* packet, const AVCodecContext* codec, int32_t outWidth,
                                              int32_t outHeight, int32_t codedWidth, int32_t codedHeight);

// Puts the packet behind its header into `buffer`; false leaves the refusal
// code in `arming` and the packet for the processor's decoder.
bool PackProResPacketForGpu(const AVPacket* packet, const AVCodecContext* codec, int32_t outWidth, int32_t outHeight,
                            int32_t codedWidth, int32_t codedHeight, ProResArming& arming,
                            std::vector<uint8_t>& buffer);

ProResFrameVerdict EvaluateProResFrame(ProResArming& arming, bool usable, uint64_t (*makeProducerId)(),
                                       const uint8_t* packet, uint64_t length, int32_t width, int32_t height,
                                       double pixelRate, double frameRate);

// The processor's decode of a packet frame's storage (header checked first).
bool DecodeProResPacket(const uint8_t* storage, uint64_t size, AVFrame* out, int32_t threads);
// The same, converted to 8-bit RGB (RGBA when the picture has alpha), rows packed.
bool DecodeProResPacketToRgb(const uint8_t* storage, uint64_t size, std::vector<uint8_t>& pixels, int32_t& width,
                             int32_t& height, bool& alpha, int32_t threads);

// Threads the processor's decode takes: half the hardware threads, 1 to 8.
int32_t ProResCpuThreads(unsigned hardwareThreads);

// A packet frame as CPU pixels (8-bit, kind 0), null when it does not decode.
FrameDataPtr CpuPixelsOfProResFrame(const FrameData& frame);
FrameDataPtr MakeCpuTwinOfProRes(const uint8_t* storage, uint64_t size, const FrameData& source, float scale,
                                 int32_t threads);
