#pragma once
// The conversions between 16-bit samples and the export's float pictures,
// written so that the compiler turns them into vector code: a 1080p frame is
// eight million samples, converted twice on the export thread.
#include <cstddef>
#include <cstdint>

// out[i] = in[i] / 65535, exactly as the division of one float rounds.
void SamplesToUnitFloats(const uint16_t* in, float* out, std::size_t count);

// out[i] = the value clamped to 0..1 (not a number: 0) times 65535, rounded
// half away from zero: the same samples as std::lround of that product.
void UnitFloatsToSamples(const float* in, uint16_t* out, std::size_t count);

// One row of planar green, blue, red and alpha into RGBA samples: bytes
// widened to byte * 257, 16-bit samples as they are.
void InterleaveGbraBytes(const uint8_t* g, const uint8_t* b, const uint8_t* r, const uint8_t* a, uint16_t* out,
                         std::size_t pixels);
void InterleaveGbraSamples(const uint16_t* g, const uint16_t* b, const uint16_t* r, const uint16_t* a, uint16_t* out,
                           std::size_t pixels);

// A picture as planes of green, blue, red and alpha, rows top to bottom:
// bytes (each standing for byte * 257) or 16-bit samples. The planes belong
// to whoever made the record.
struct GbraPlanes {
    const uint8_t* planes[4] = {};
    int line_sizes[4] = {};
    bool bytes = true;
    int32_t width = 0;
    int32_t height = 0;
};

// Rows [first, end) of the planes into `rgba`, the whole picture's RGBA
// samples (width × 4 a row).
void InterleaveGbraRows(const GbraPlanes& planes, int32_t first, int32_t end, uint16_t* rgba);
