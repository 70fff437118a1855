#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <Imath/half.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "playback/ab_compare/ab_difference_band.h"
#include "playback/ab_compare/ab_difference_frame.h"

namespace {

constexpr int32_t kBlockSide = 8;
constexpr int32_t kBlocksPerRow = kAbSampleGridSide / kBlockSide;
constexpr int32_t kBlockCount = kBlocksPerRow * kBlocksPerRow;
constexpr float kBlockScale = 64.0f * 255.0f;
constexpr int32_t kChangedLevels = 25;
constexpr float kMeanLimit = 0.005f;
constexpr float kLargestLimit = 0.02f;

size_t BytesPerValue(int32_t type) {
    switch (type) {
        case kAbSamples8Bit: return 1;
        case kAbSamplesHalf:
        case kAbSamples16Bit: return 2;
        case kAbSamplesFloat: return 4;
        default: return 0;
    }
}

// Value `index` of the buffer as a float, 0 to 1 for the integer types.
float ValueAt(const uint8_t* data, size_t index, int32_t type) {
    switch (type) {
        case kAbSamplesHalf: {
            uint16_t bits = 0;
            std::memcpy(&bits, data + index * 2, sizeof(bits));
            half value;
            value.setBits(bits);
            return static_cast<float>(value);
        }
        case kAbSamplesFloat: {
            float value = 0.0f;
            std::memcpy(&value, data + index * 4, sizeof(value));
            return value;
        }
        case kAbSamples16Bit: {
            uint16_t value = 0;
            std::memcpy(&value, data + index * 2, sizeof(value));
            return static_cast<float>(value) / 65535.0f;
        }
        default: return static_cast<float>(data[index]) / 255.0f;
    }
}

uint8_t LumaByte(float red, float green, float blue) {
    float luma = 0.2126f * red + 0.7152f * green + 0.0722f * blue;
    if (!std::isfinite(luma) || luma < 0.0f) luma = 0.0f;
    if (luma > 1.0f) luma = 1.0f;
    return static_cast<uint8_t>(std::floor(luma * 255.0f + 0.5f));
}

}  // namespace

bool SampleLumaGrid(const TcFrameRead& frame, std::vector<uint8_t>& samples) {
    samples.clear();
    const size_t value_bytes = BytesPerValue(frame.type);
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || value_bytes == 0) return false;
    if (frame.channels != 3 && frame.channels != 4) return false;
    const uint64_t width = static_cast<uint64_t>(frame.width);
    const uint64_t height = static_cast<uint64_t>(frame.height);
    const uint64_t channels = static_cast<uint64_t>(frame.channels);
    if (frame.pixels->size() < width * height * channels * value_bytes) return false;

    samples.resize(kAbSampleCount);
    const uint8_t* data = frame.pixels->data();
    constexpr uint64_t kDivisions = 2 * kAbSampleGridSide;
    for (uint64_t row = 0; row < kAbSampleGridSide; ++row) {
        const uint64_t y = height * (2 * row + 1) / kDivisions;
        for (uint64_t column = 0; column < kAbSampleGridSide; ++column) {
            const uint64_t x = width * (2 * column + 1) / kDivisions;
            const size_t base = static_cast<size_t>((y * width + x) * channels);
            samples[static_cast<size_t>(row * kAbSampleGridSide + column)] =
                LumaByte(ValueAt(data, base, frame.type), ValueAt(data, base + 1, frame.type),
                         ValueAt(data, base + 2, frame.type));
        }
    }
    return true;
}

namespace {

// The block scores of the summed differences: their mean and their largest.
void ScoreBlocks(const std::array<int32_t, kBlockCount>& sums, AbLumaComparison& result) {
    float total = 0.0f;
    for (const int32_t sum : sums) {
        const float score = static_cast<float>(std::abs(sum)) / kBlockScale;
        total += score;
        result.largest = std::max(result.largest, score);
    }
    result.mean = total / static_cast<float>(kBlockCount);
}

#if defined(__SSE2__)

constexpr int32_t kChunks = kAbSampleGridSide / 16;  // 16 samples a register
constexpr int32_t kMaskWords = kAbSampleGridSide / 64;
using RowMask = std::array<uint64_t, kMaskWords>;

// Bit c set: sample c of the row changed by more than kChangedLevels.
RowMask ChangedSamples(const uint8_t* row_a, const uint8_t* row_b) {
    RowMask mask{};
    const __m128i levels = _mm_set1_epi8(static_cast<char>(kChangedLevels));
    const __m128i zero = _mm_setzero_si128();
    for (int32_t chunk = 0; chunk < kChunks; ++chunk) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row_a) + chunk);
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row_b) + chunk);
        const __m128i distance = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
        const __m128i beyond = _mm_subs_epu8(distance, levels);  // 0 where |a - b| <= 25
        const auto unchanged = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, zero)));
        const uint64_t changed = ~unchanged & 0xFFFFu;
        mask[static_cast<size_t>(chunk / 4)] |= changed << (16 * (chunk % 4));
    }
    return mask;
}

// Two neighbouring changed samples in both rows: a 2 x 2 square.
bool HoldsSquare(const RowMask& above, const RowMask& row) {
    uint64_t carry = 0;
    for (int32_t word = 0; word < kMaskWords; ++word) {
        const uint64_t both = above[static_cast<size_t>(word)] & row[static_cast<size_t>(word)];
        if ((both & ((both << 1) | carry)) != 0) return true;
        carry = both >> 63;
    }
    return false;
}

}  // namespace

// Each 8-sample block's sum of A minus B is the difference of two byte sums,
// which the SAD instruction gives for 8 bytes at once; the changed samples
// are a bit mask per row, so the square test is a few word operations.
AbLumaComparison AbDifferenceBand::CompareLumaSamples(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    AbLumaComparison result;
    if (a.size() != kAbSampleCount || b.size() != kAbSampleCount) return result;
    std::array<int32_t, kBlockCount> sums{};
    const __m128i zero = _mm_setzero_si128();
    RowMask previous{};
    bool previous_any = false;
    for (int32_t block_row = 0; block_row < kBlocksPerRow; ++block_row) {
        // Plain arrays: as a template argument the vector type loses its attributes.
        __m128i total_a[kChunks], total_b[kChunks];
        std::fill(std::begin(total_a), std::end(total_a), zero);
        std::fill(std::begin(total_b), std::end(total_b), zero);
        for (int32_t line = 0; line < kBlockSide; ++line) {
            const size_t row = static_cast<size_t>(block_row * kBlockSide + line);
            const uint8_t* row_a = a.data() + row * kAbSampleGridSide;
            const uint8_t* row_b = b.data() + row * kAbSampleGridSide;
            for (int32_t chunk = 0; chunk < kChunks; ++chunk) {
                const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row_a) + chunk);
                const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row_b) + chunk);
                total_a[static_cast<size_t>(chunk)] =
                    _mm_add_epi64(total_a[static_cast<size_t>(chunk)], _mm_sad_epu8(va, zero));
                total_b[static_cast<size_t>(chunk)] =
                    _mm_add_epi64(total_b[static_cast<size_t>(chunk)], _mm_sad_epu8(vb, zero));
            }
            // Once a square is found the changed samples are not needed any more.
            if (result.cluster) continue;
            const RowMask changed = ChangedSamples(row_a, row_b);
            bool any = false;
            for (const uint64_t word : changed) any |= word != 0;
            if (any && previous_any) result.cluster = HoldsSquare(previous, changed);
            previous = changed;
            previous_any = any;
        }
        int32_t* block_sums = sums.data() + static_cast<size_t>(block_row * kBlocksPerRow);
        for (int32_t chunk = 0; chunk < kChunks; ++chunk) {
            alignas(16) int64_t lanes_a[2], lanes_b[2];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes_a), total_a[static_cast<size_t>(chunk)]);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes_b), total_b[static_cast<size_t>(chunk)]);
            block_sums[2 * chunk] = static_cast<int32_t>(lanes_a[0] - lanes_b[0]);
            block_sums[2 * chunk + 1] = static_cast<int32_t>(lanes_a[1] - lanes_b[1]);
        }
    }
    ScoreBlocks(sums, result);
    return result;
}

#else

}  // namespace

AbLumaComparison AbDifferenceBand::CompareLumaSamples(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    AbLumaComparison result;
    if (a.size() != kAbSampleCount || b.size() != kAbSampleCount) return result;
    std::array<int32_t, kBlockCount> sums{};
    // Per sample of the row: 1 when it changed by more than kChangedLevels.
    std::array<uint8_t, kAbSampleGridSide> previous_row{};
    std::array<uint8_t, kAbSampleGridSide> this_row{};
    uint8_t previous_any = 0;  // the previous row holds a changed sample
    for (int32_t row = 0; row < kAbSampleGridSide; ++row) {
        uint8_t this_any = 0;
        const uint8_t* row_a = a.data() + static_cast<size_t>(row) * kAbSampleGridSide;
        const uint8_t* row_b = b.data() + static_cast<size_t>(row) * kAbSampleGridSide;
        int32_t* block_sums = sums.data() + static_cast<size_t>((row / kBlockSide) * kBlocksPerRow);
        // Whole-row passes without division, so that each vectorises; once a
        // square is found the changed samples are not needed any more.
        std::array<int16_t, kAbSampleGridSide> difference;
        for (size_t column = 0; column < kAbSampleGridSide; ++column)
            difference[column] =
                static_cast<int16_t>(static_cast<int16_t>(row_a[column]) - static_cast<int16_t>(row_b[column]));
        if (!result.cluster) {
            for (size_t column = 0; column < kAbSampleGridSide; ++column) {
                // |d| > 25 as one unsigned comparison: d + 25 leaves 0..50.
                const uint8_t changed = static_cast<uint8_t>(
                    static_cast<uint16_t>(difference[column] + kChangedLevels) > 2 * kChangedLevels);
                this_row[column] = changed;
                this_any |= changed;
            }
        }
        for (int32_t block = 0; block < kBlocksPerRow; ++block) {
            int32_t sum = 0;
            for (int32_t k = 0; k < kBlockSide; ++k) sum += difference[static_cast<size_t>(block * kBlockSide + k)];
            block_sums[block] += sum;
        }
        // A 2 x 2 square of changed samples is a real change, however small.
        if (!result.cluster && this_any != 0 && previous_any != 0) {
            uint8_t square = 0;
            for (int32_t column = 1; column < kAbSampleGridSide; ++column) {
                const auto c = static_cast<size_t>(column);
                square |= this_row[c] & this_row[c - 1] & previous_row[c] & previous_row[c - 1];
            }
            result.cluster = square != 0;
        }
        std::swap(previous_row, this_row);
        previous_any = this_any;
    }
    ScoreBlocks(sums, result);
    return result;
}

#endif

bool AbDifferenceBand::SamplesDiffer(const AbLumaComparison& comparison) {
    return comparison.mean > kMeanLimit || comparison.largest > kLargestLimit || comparison.cluster;
}
