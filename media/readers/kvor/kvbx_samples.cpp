/*
 * Turns raw layer samples into RGBA pixels of 8-bit, half or float depth. KvbxAovToRgbaInto checks
 * the data type, then KvbxForPixelRanges splits the picture into ranges that may run on several
 * threads, and AovRangeToRgba picks the output type and its lookup tables for ConvertRange. Ranges
 * do not overlap and each pixel is written at its own index, so the threads share nothing but
 * read-only tables and the source.
 */
#include "media/readers/kvor/kvbx_samples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_pool.h"
#include "model/frame_data.h"

namespace {

constexpr uint64_t kPixelsPerPiece = 16384;

// Infinity becomes 0 as well as NaN, so an infinite sample does not come out as white.
float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

uint8_t ToByte(float value) {
    // NaN has to go before the clamp, which would pass it on to an integer cast with no defined
    // result. Adding 0.5 rounds to nearest: 0.5 gives 127.5, then 128.
    const float clamped = std::clamp(FiniteOrZero(value), 0.0f, 1.0f);
    return static_cast<uint8_t>(std::floor(255.0f * clamped + 0.5f));
}

template <typename T, typename Make>
std::vector<T> MakeTable(Make make) {
    std::vector<T> table(65536);
    // The counter is 32 bits wide because a 16-bit one would wrap at 65535 and never end the loop.
    for (uint32_t i = 0; i < 65536; ++i) table[i] = make(static_cast<uint16_t>(i));
    return table;
}

// Tables by source (half or 16-bit unsigned) for each output type, built once.
const std::vector<uint8_t>& HalfToByte() {
    // C++ builds a function-local static once even when several pool threads get here together.
    static const auto table = MakeTable<uint8_t>([](uint16_t h) { return ToByte(kvor::kvorHalfToFloat(h)); });
    return table;
}
const std::vector<uint8_t>& U16ToByte() {
    static const auto table = MakeTable<uint8_t>([](uint16_t v) { return ToByte(v / 65535.0f); });
    return table;
}
const std::vector<uint16_t>& HalfToHalf() {
    static const auto table =
        MakeTable<uint16_t>([](uint16_t h) { return kvor::kvorFloatToHalf(FiniteOrZero(kvor::kvorHalfToFloat(h))); });
    return table;
}
const std::vector<uint16_t>& U16ToHalf() {
    static const auto table = MakeTable<uint16_t>([](uint16_t v) { return kvor::kvorFloatToHalf(v / 65535.0f); });
    return table;
}
const std::vector<float>& HalfToFloat() {
    static const auto table = MakeTable<float>([](uint16_t h) { return FiniteOrZero(kvor::kvorHalfToFloat(h)); });
    return table;
}
const std::vector<float>& U16ToFloat() {
    static const auto table = MakeTable<float>([](uint16_t v) { return static_cast<float>(v / 65535.0); });
    return table;
}

// The colour an identifier is shown in: the same in every picture, never darker than 0.25.
std::array<float, 3> IdentifierColour(uint32_t id) {
    // Id 0 stays black, apart from the hashed ids, whose channels start at 0.25.
    if (id == 0) return {0.0f, 0.0f, 0.0f};
    // Multiply and shift spread neighbouring ids over unrelated colours; three separate bytes of
    // the hash become red, green and blue, with byte 0 giving 0.25 and byte 255 giving 1.0.
    uint32_t h = id * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return {0.25f + 0.75f * ((h & 255) / 255.0f), 0.25f + 0.75f * (((h >> 8) & 255) / 255.0f),
            0.25f + 0.75f * (((h >> 16) & 255) / 255.0f)};
}

// One output type: T the sample, `one` the opaque alpha.
template <typename T>
struct Output {
    T* pixels;
    T one;
    T zero;
};

template <typename T, typename FromHalf, typename FromU16, typename FromFloat>
void ConvertRange(const uint8_t* source, uint64_t begin, uint64_t end, uint32_t channels, uint16_t dataType,
                  bool withAlpha, Output<T> out, FromHalf fromHalf, FromU16 fromU16, FromFloat fromFloat) {
    const uint32_t sampleBytes = (dataType == 1 || dataType == 4) ? 2 : 4;
    const uint32_t used = std::min<uint32_t>(channels, 4);
    for (uint64_t p = begin; p < end; ++p) {
        // All channels count in the stride, even those past the fourth that are never converted.
        const uint8_t* pixel = source + p * channels * sampleBytes;
        T* rgba = out.pixels + p * 4;
        if (dataType == 3 || dataType == 5) {
            uint32_t id;
            // memcpy reads the sample without needing the source aligned. Just the first channel
            // of an identifier pass is used.
            std::memcpy(&id, pixel, 4);
            const auto colour = IdentifierColour(id);
            for (int c = 0; c < 3; ++c) rgba[c] = fromFloat(colour[c]);
            rgba[3] = out.one;
            continue;
        }
        T c[4] = {out.zero, out.zero, out.zero, out.one};
        for (uint32_t i = 0; i < used; ++i) {
            const uint8_t* at = pixel + i * sampleBytes;
            if (dataType == 1 || dataType == 4) {
                uint16_t bits;
                std::memcpy(&bits, at, 2);
                c[i] = dataType == 1 ? fromHalf(bits) : fromU16(bits);
            } else {
                float value;
                std::memcpy(&value, at, 4);
                c[i] = fromFloat(FiniteOrZero(value));
            }
        }
        rgba[0] = c[0];
        // One channel becomes grey, two become red and green with blue 0; a missing or unwanted
        // fourth channel leaves the pixel opaque.
        rgba[1] = channels == 1 ? c[0] : c[1];
        rgba[2] = channels == 1 ? c[0] : (channels == 2 ? out.zero : c[2]);
        rgba[3] = channels >= 4 && withAlpha ? c[3] : out.one;
    }
}

}  // namespace

void KvbxForPixelRanges(uint64_t count, uint32_t maxThreads,
                        const std::function<void(uint64_t begin, uint64_t end)>& body) {
    if (count == 0) return;
    // Both divisions round up: 40000 pixels make 3 pieces of at most 13334, or with maxThreads 2
    // two of 20000.
    uint64_t pieces = (count + kPixelsPerPiece - 1) / kPixelsPerPiece;
    if (maxThreads > 1) pieces = std::min<uint64_t>(pieces, maxThreads);
    if (maxThreads == 1 || pieces <= 1) {
        body(0, count);
        return;
    }
    const uint64_t step = (count + pieces - 1) / pieces;
    kvor::kvorParallelFor(pieces, [&](size_t k) {
        const uint64_t begin = k * step;
        const uint64_t end = std::min(begin + step, count);
        // Rounding the step up can use up `count` before the last piece, which is then empty.
        if (begin < end) body(begin, end);
    });
}

void AovRangeToRgba(const uint8_t* source, uint64_t begin, uint64_t end, uint32_t channels, uint16_t dataType,
                    bool withAlpha, void* destination, int32_t bitDepth) {
    if (bitDepth == 32) {
        const auto& half = HalfToFloat();
        const auto& u16 = U16ToFloat();
        ConvertRange<float>(
            source, begin, end, channels, dataType, withAlpha,
            Output<float>{static_cast<float*>(destination), 1.0f, 0.0f}, [&](uint16_t h) { return half[h]; },
            [&](uint16_t v) { return u16[v]; }, [](float v) { return v; });
    } else if (bitDepth == 16) {
        const auto& half = HalfToHalf();
        const auto& u16 = U16ToHalf();
        // 0x3C00 is 1.0 written as a half float.
        ConvertRange<uint16_t>(
            source, begin, end, channels, dataType, withAlpha,
            Output<uint16_t>{static_cast<uint16_t*>(destination), 0x3C00, 0}, [&](uint16_t h) { return half[h]; },
            [&](uint16_t v) { return u16[v]; }, [](float v) { return kvor::kvorFloatToHalf(v); });
    } else {
        const auto& half = HalfToByte();
        const auto& u16 = U16ToByte();
        ConvertRange<uint8_t>(
            source, begin, end, channels, dataType, withAlpha,
            Output<uint8_t>{static_cast<uint8_t*>(destination), 255, 0}, [&](uint16_t h) { return half[h]; },
            [&](uint16_t v) { return u16[v]; }, [](float v) { return ToByte(v); });
    }
}

bool KvbxAovToRgbaInto(const uint8_t* source, uint64_t pixels, uint32_t channels, uint16_t dataType, int32_t bitDepth,
                       bool withAlpha, void* destination, int32_t& glType, bool& hasAlpha, std::string& error,
                       uint32_t maxThreads) {
    glType = bitDepth == 32 ? kGlFloat : (bitDepth == 16 ? kGlHalfFloat : kGlUnsignedByte);
    // Tells whether the pass has a fourth channel to offer; it can be true while withAlpha is
    // false and the written alpha is opaque.
    hasAlpha = channels > 3 && dataType != 3 && dataType != 5;
    // Must come before the conversion, which would read an unknown type as 4-byte floats.
    if (dataType < 1 || dataType > 5) {
        hasAlpha = channels > 3;
        error = "unsupported AOV data type";
        return false;
    }
    KvbxForPixelRanges(pixels, maxThreads, [&](uint64_t begin, uint64_t end) {
        AovRangeToRgba(source, begin, end, channels, dataType, withAlpha, destination, bitDepth);
    });
    return true;
}
