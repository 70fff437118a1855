#pragma once
// What an NVIDIA card's video decoder takes, asked of its driver
// (libnvcuvid.so.1, loaded at the first call, with the CUDA driver's context
// of the card): the largest and smallest coded sizes for a codec, chroma
// format and bit depth. A machine without that driver answers nothing, and
// the card is then simply tried. Any thread.
#include <cstdint>

struct NvdecCapsAnswer {
    bool supported = false;
    uint32_t max_width = 0;
    uint32_t max_height = 0;
    uint32_t max_macroblocks = 0;
    uint16_t min_width = 0;
    uint16_t min_height = 0;
};

// The driver's codec numbers the player's streams map to.
inline constexpr int32_t kNvdecCodecH264 = 4;
inline constexpr int32_t kNvdecCodecJpeg = 5;
inline constexpr int32_t kNvdecCodecHevc = 8;

// Whether the decoder driver's capability query loaded.
bool NvdecCapsQueryLoaded();
// True with the card's answer; `chroma_format` 1 = 4:2:0, 2 = 4:2:2, 3 = 4:4:4.
bool NvdecDecoderCaps(int32_t ordinal, int32_t codec, int32_t chroma_format, int32_t bit_depth,
                      NvdecCapsAnswer& answer);
