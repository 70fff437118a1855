#pragma once
// The 64-byte header at the start of a planar picture buffer, followed by the
// planes and 64 bytes of padding. The decode threads, the frame cache, the GPU
// YUV conversion and its self-test all read and write this one layout.
#include <cstddef>
#include <cstdint>

// "GYU1" as one 32-bit number; stored little-endian, the bytes read 1, U, Y, G.
inline constexpr uint32_t kPlaneLayoutTag = 0x47595531;
inline constexpr uint16_t kPlaneLayoutVersion = 1;
inline constexpr uint16_t kPlaneLayoutHeaderBytes = 64;
inline constexpr uint32_t kPlaneLayoutTailBytes = 64;

// Little-endian on disk and in memory (the program runs on x86_64 only).
struct PlaneLayout {
    uint32_t tag = kPlaneLayoutTag;
    uint16_t version = kPlaneLayoutVersion;
    uint16_t header_size = kPlaneLayoutHeaderBytes;
    uint64_t producer_value = 0;      // the producer's own; not used by the layout
    uint32_t width = 0;               // 1 to 16384
    uint32_t height = 0;              // 1 to 16384
    int32_t pixel_format = -1;        // FFmpeg's number of the source format; -1 when none
    uint8_t plane_count = 0;          // 2 (luma, interleaved chroma) or 3 (luma, Cb, Cr)
    uint8_t chroma_shift_x = 0;       // 0 or 1
    uint8_t chroma_shift_y = 0;       // 0 or 1; 1 only with chroma_shift_x 1
    uint8_t bit_depth = 0;            // 8 to 16
    uint8_t bytes_per_sample = 0;     // 1 for 8 bits, 2 above
    uint8_t shift = 0;                // samples are stored shifted left by this many bits
    uint8_t colour_matrix = 0;        // 0 BT.601, 1 BT.709, 2 BT.2020
    uint8_t full_range = 0;           // 1 full range, 0 limited
    uint32_t offsets[3] = {0, 0, 0};  // byte offset of each plane from the buffer's start
    uint32_t strides[3] = {0, 0, 0};  // bytes per row of each plane
    uint8_t flag = 0;                 // at most 1, only with 3 planes; 0 in buffers that are read
    uint8_t unused[3] = {0, 0, 0};

    // Fills offsets and strides from the size, plane count, shifts and bytes
    // per sample (planes packed back to back after the header, no alignment)
    // and returns the whole buffer's size: header, planes and the 64-byte
    // tail. 0 when that size does not fit in 32 bits.
    uint32_t ComputeOffsets();

    // The header's own fields agree: tag, version and size; sides 1..16384;
    // 2 or 3 planes; shifts (0,0), (1,0) or (1,1); depth 8..16 in 1 or 2 byte
    // words with room for the shift; matrix up to 2, range up to 1; the alpha
    // flag only with three planes; an even side under subsampled chroma.
    bool Validate() const;
};

// Reads the header of a planes buffer of exactly `length` bytes into
// `layout` (copied as soon as 64 bytes exist) and checks the buffer against
// it: a valid header without alpha whose computed layout has exactly this
// size, offsets and strides. False otherwise; nothing is written elsewhere.
bool ParsePlanesBuffer(const uint8_t* buffer, uint64_t length, PlaneLayout& layout);

// The size of the planes buffer at the start of a vector that may be
// longer (a recycled pool buffer); 0 when it does not begin with one.
uint64_t GpuYuvBufferSize(const uint8_t* buffer, uint64_t length);

static_assert(sizeof(PlaneLayout) == kPlaneLayoutHeaderBytes, "the planar header is 64 bytes");
static_assert(offsetof(PlaneLayout, producer_value) == 8 && offsetof(PlaneLayout, width) == 16 &&
                  offsetof(PlaneLayout, pixel_format) == 24 && offsetof(PlaneLayout, plane_count) == 28 &&
                  offsetof(PlaneLayout, offsets) == 36 && offsetof(PlaneLayout, strides) == 48 &&
                  offsetof(PlaneLayout, flag) == 60,
              "the planar header's fields sit at their fixed offsets");
