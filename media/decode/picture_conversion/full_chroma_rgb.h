#pragma once
// Planar YUV with one chroma sample a pixel (4:4:4, with or without alpha, 8,
// 10 or 12 bits) converted to packed 8-bit RGB (RGBA with alpha) at the same
// size, giving libswscale's full-chroma bytes with its accurate rounding: the
// same integer steps, a row at a time on the processor's vector units and in
// bands across threads. Planes whose chroma is halved across (4:2:2 without
// alpha) are taken too, each chroma sample serving its two columns, which is
// the conversion of their widened form (widened_chroma.h) without making it,
// and planes halved down as well (4:2:0) take each row's chroma as libswscale
// brings it to the picture's height (chroma_row_plan.h).
#include <cstddef>
#include <cstdint>
#include <functional>

struct AVFrame;
struct ChromaRowPlan;

// The planes of a frame on this road.
struct FullChromaPlanes {
    const uint8_t* planes[4] = {};  // Y, U, V, and A when `alpha`
    std::ptrdiff_t strides[4] = {};
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 8;                          // bits a sample: 8 (one byte) or 10, 12 (two bytes, little-endian)
    bool halvedAcross = false;                  // chroma planes half as wide as the picture
    const ChromaRowPlan* halvedDown = nullptr;  // chroma planes half as tall: each row's chroma rows
    bool alpha = false;                         // four planes, RGBA out; otherwise RGB24 out
    bool fullRange = false;                     // JPEG-range samples (the "yuvj" formats)
};

// The swscale pixel format with one chroma sample a pixel that these planes
// are converted as (the widened form for chroma halved across).
int FullChromaFormatOf(const FullChromaPlanes& planes);

// Describes `frame` into `planes`; false for a frame off this road (another
// format, a side of 0, or missing planes).
bool DescribeFullChromaFrame(const AVFrame& frame, FullChromaPlanes& planes);

// Converts rows [firstRow, endRow) into `out`, whose rows lie `outStride`
// bytes apart (3 or 4 bytes a pixel). Only the pictures' bytes are written.
void ConvertFullChromaRows(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                           std::ptrdiff_t outStride);

// The same rows in the compiler's portable vector types, which processors
// without AVX2 take; here so that tests check them on any processor.
void ConvertFullChromaRowsPlain(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                                std::ptrdiff_t outStride);

// The whole picture in up to `bands` bands on the process's parallel threads.
// `alongside` (may be empty) runs once beside the bands, on the first thread
// to take work (the caller's or one of the pool's); with no thread free the
// bands follow it. Its failure is rethrown once every band is done.
void ConvertFullChroma(const FullChromaPlanes& planes, uint8_t* out, std::ptrdiff_t outStride, int32_t bands,
                       const std::function<void()>& alongside = {});

// Whether this converter gives the installed libswscale's bytes for planes
// like `planes`: checked once a process for each depth, range and alpha (and
// for chroma halved down, each height) on a probe picture that runs every
// sample value's extremes; false sends frames back to swscale.
bool FullChromaAgreesWithSwscale(const FullChromaPlanes& planes);
