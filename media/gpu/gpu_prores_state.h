#pragma once
// The GPU ProRes decode state that a movie decoder may be given. The GPU
// ProRes decoder itself belongs to the GPU decode engine; until one is set, a
// decoder's ProRes packets go through FFmpeg.
#include <cstdint>
#include <functional>
#include <vector>

struct GpuProResState {
    uint32_t on = 0;  // not 0 while GPU ProRes decoding is on for the decoder
    // Decodes one ProRes packet into packed pixels at the output size.
    std::function<bool(const uint8_t* data, int size, std::vector<uint8_t>& pixels, int32_t width, int32_t height)>
        decodePacket;
};
