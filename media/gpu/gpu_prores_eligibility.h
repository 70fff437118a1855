#pragma once
// Whether a ProRes clip may take the card's ProRes decoder, and the words that
// explain a refusal. The card path decodes full pictures from the frame header
// only, so anything a proxy tier, an odd layout or a slow integrated card would
// get wrong stays on the processor.
#include <cstdint>

struct GpuProResClipFacts {
    bool present = false;
    uint32_t fourcc = 0;  // first character in the lowest byte ("apch" reads a, p, c, h)
    int32_t decoded_width = 0;
    int32_t decoded_height = 0;
    int32_t full_width = 0;
    int32_t full_height = 0;
    bool header_read = false;
    int32_t header_width = 0;
    int32_t header_height = 0;
    bool chroma_444 = false;
    bool interlaced = false;
    bool alpha = false;
    uint64_t frame_bytes = 0;
    double integrated_capacity = 0.0;  // pixels a second; 0 or less: not integrated or unknown
    double frame_rate = 0.0;           // 0 or less: unknown
};

// The four characters packed as GpuProResClipFacts::fourcc holds them.
uint32_t FourCCOf(const char (&code)[5]);

// 0 eligible; otherwise the first reason (2..10) that refuses the clip.
int32_t ProResGpuRefusal(const GpuProResClipFacts& facts);
// "apco" 1, "apcs" 2, "apcn" 3, "apch" 4, "ap4h" 5, "ap4x" 6, else 0.
int32_t ProResProfileRank(uint32_t fourcc);
// The words shown for a refusal code; empty for 0 and unknown codes.
const char* GpuProResRefusalWords(int32_t code);
