#pragma once
// Packed RGB rows of 8-bit pictures 64 pixels at a time on AVX-512, for the
// processors that have it; the AVX2 rows take what is left of each row.
#include <cstdint>

#include "media/decode/picture_conversion/full_chroma_pixel.h"

// The chroma one row takes.
struct WideRowChroma {
    const uint8_t* u[2] = {};  // the chroma row, and the next one for `mean`
    const uint8_t* v[2] = {};
    bool halved = false;  // one chroma sample for two columns
    bool mean = false;    // the mean of the two rows (chroma halved down too)
};

// Whether the processor has the instructions these rows use.
bool ProcessorHasWideRows();

// Converts the leading 64-pixel blocks of a row into `out` (3 bytes a pixel)
// and returns the pixels done: 0 for a matrix whose terms the rows' 16-bit
// pairs cannot hold.
int32_t ConvertRgbBlocksAvx512(const uint8_t* luma, const WideRowChroma& chroma, int32_t width,
                               const FullChromaMatrix& k, uint8_t* out);
