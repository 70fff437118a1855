/*
 * Reduces a frame to a square grid of 8-bit luma samples and judges whether two such grids differ.
 * SampleLumaGrid makes the grids. CompareLumaSamples walks both row by row, summing signed
 * differences per block and looking for small clusters of strong change, and SamplesDiffer turns
 * its result into yes or no.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <Imath/half.h>

#include "playback/ab_difference_band.h"
#include "playback/ab_difference_frame.h"

namespace {

constexpr int32_t kBlockSide = 8;
// The grid side must be a multiple of kBlockSide: with a remainder, the last rows would index past
// the block sums.
constexpr int32_t kBlocksPerRow = kAbSampleGridSide / kBlockSide;
constexpr int32_t kBlockCount = kBlocksPerRow * kBlocksPerRow;
// The 64 is kBlockSide squared and must change with it. A score of 1 means black against white
// over a whole block.
constexpr float kBlockScale = 64.0f * 255.0f;
constexpr int32_t kChangedLevels = 25;
constexpr float kMeanLimit = 0.005f;
constexpr float kLargestLimit = 0.02f;

size_t BytesPerValue(int32_t type) {
    switch (type) {
        case kAbSamples8Bit:
            return 1;
        case kAbSamplesHalf:
        case kAbSamples16Bit:
            return 2;
        case kAbSamplesFloat:
            return 4;
        default:
            // Zero marks an unknown type, which SampleLumaGrid refuses. ValueAt would otherwise
            // read it as 8-bit.
            return 0;
    }
}

// Value `index` of the buffer as a float, 0 to 1 for the integer types.
float ValueAt(const uint8_t* data, size_t index, int32_t type) {
    switch (type) {
        case kAbSamplesHalf: {
            uint16_t bits = 0;
            // Copied bytewise because the buffer need not be aligned for the value's type.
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
        default:
            return static_cast<float>(data[index]) / 255.0f;
    }
}

uint8_t LumaByte(float red, float green, float blue) {
    float luma = 0.2126f * red + 0.7152f * green + 0.0722f * blue;
    // NaN and both infinities become 0, since converting them to an integer is undefined. Finite
    // values above 1 become 255, and 0.5 gives 128.
    if (!std::isfinite(luma) || luma < 0.0f) luma = 0.0f;
    if (luma > 1.0f) luma = 1.0f;
    return static_cast<uint8_t>(std::floor(luma * 255.0f + 0.5f));
}

}  // namespace

bool SampleLumaGrid(const TcFrameRead& frame, std::vector<uint8_t>& samples) {
    // Emptied before the checks, so a refused frame leaves no samples of an earlier one.
    samples.clear();
    const size_t value_bytes = BytesPerValue(frame.type);
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || value_bytes == 0) return false;
    if (frame.channels != 3 && frame.channels != 4) return false;
    const uint64_t width = static_cast<uint64_t>(frame.width);
    const uint64_t height = static_cast<uint64_t>(frame.height);
    const uint64_t channels = static_cast<uint64_t>(frame.channels);
    // Rows are taken as packed without padding, here and in the index below.
    if (frame.pixels->size() < width * height * channels * value_bytes) return false;

    samples.resize(kAbSampleCount);
    const uint8_t* data = frame.pixels->data();
    constexpr uint64_t kDivisions = 2 * kAbSampleGridSide;
    for (uint64_t row = 0; row < kAbSampleGridSide; ++row) {
        // Takes the pixel at the centre of each grid cell. The factor stays below 1 even for the
        // last row, so y stays below the height. A frame smaller than the grid repeats pixels.
        const uint64_t y = height * (2 * row + 1) / kDivisions;
        for (uint64_t column = 0; column < kAbSampleGridSide; ++column) {
            const uint64_t x = width * (2 * column + 1) / kDivisions;
            // The first three channels are weighted as red, green and blue; a fourth is not read.
            const size_t base = static_cast<size_t>((y * width + x) * channels);
            samples[static_cast<size_t>(row * kAbSampleGridSide + column)] =
                LumaByte(ValueAt(data, base, frame.type), ValueAt(data, base + 1, frame.type),
                         ValueAt(data, base + 2, frame.type));
        }
    }
    return true;
}

AbLumaComparison AbDifferenceBand::CompareLumaSamples(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    AbLumaComparison result;
    // A grid of the wrong size, such as the empty one from a refused frame, gives the default
    // result.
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
                // A difference of 25 gives 50 and does not count; 26 gives 51 and does. For -30
                // the sum is -5, which wraps to 65531 and counts.
                this_row[column] = changed;
                this_any |= changed;
            }
        }
        for (int32_t block = 0; block < kBlocksPerRow; ++block) {
            int32_t sum = 0;
            for (int32_t k = 0; k < kBlockSide; ++k) sum += difference[static_cast<size_t>(block * kBlockSide + k)];
            // The sums keep their sign, so noise of +3 and -3 cancels while an even shift adds up.
            // The absolute value is taken only once the block is complete.
            block_sums[block] += sum;
        }
        // A 2 x 2 square of changed samples is a real change, however small.
        if (!result.cluster && this_any != 0 && previous_any != 0) {
            uint8_t square = 0;
            for (int32_t column = 1; column < kAbSampleGridSide; ++column) {
                const auto c = static_cast<size_t>(column);
                // Tests each sample with its left neighbour and the two above them, hence the
                // start at column 1.
                square |= this_row[c] & this_row[c - 1] & previous_row[c] & previous_row[c - 1];
            }
            result.cluster = square != 0;
        }
        std::swap(previous_row, this_row);
        previous_any = this_any;
    }
    float total = 0.0f;
    for (const int32_t sum : sums) {
        const float score = static_cast<float>(std::abs(sum)) / kBlockScale;
        total += score;
        result.largest = std::max(result.largest, score);
    }
    result.mean = total / static_cast<float>(kBlockCount);
    return result;
}

bool AbDifferenceBand::SamplesDiffer(const AbLumaComparison& comparison) {
    // The limits themselves do not count as different. A block sum of 326 scores 0.01998 and
    // passes as equal; 327 scores 0.02004 and differs.
    return comparison.mean > kMeanLimit || comparison.largest > kLargestLimit || comparison.cluster;
}
