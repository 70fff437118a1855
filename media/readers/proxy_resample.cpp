/*
 * Resizes interleaved four-channel pictures and loads small fitted ones from disk.
 * ProxyResampleRGBA cuts the output into bands of rows, and each band goes to the bilinear loop
 * for its sample type or, for a type without one, to the image library. The bands share one
 * ResampleJob and write separate rows of the same destination, so they need no lock.
 * LoadFittedRgba8 takes another way: it checks the file, decodes it in memory and shrinks it with
 * the averaging FitRgba8BoxFilter.
 */
#include "media/readers/proxy_resample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include <Imath/half.h>

#include "colour/byte_to_unit_float.h"
#include "foundation/pixel_helpers.h"
#include "media/readers/builtin_eight_bit/picture_reader_builtin.h"
#include "platform/file_identity.h"
#include "platform/files_query.h"
#include "platform/regular_file_reader.h"

namespace {

// Limits of LoadFittedRgba8: 16 MiB of file and 4096 pixels a side, so a decoded RGBA picture
// takes at most 4096 * 4096 * 4 bytes, which is 64 MiB.
constexpr uint64_t kMaxFittedFileBytes = 16777216;
constexpr int32_t kMaxFittedSourceSide = 4096;
constexpr int32_t kPreviewSide = 256;

// Where one output column or row reads the source: the two neighbours and
// the weight of the second.
struct Tap {
    int32_t first = 0;
    int32_t second = 0;
    float weight = 0.0f;
};

// Maps the centre of an output pixel into source coordinates, where sample n has its centre at n +
// 0.5. Reducing 4 samples to 2, index 0 gives 0.5 * 0.5 * 4 - 0.5 = 0.5, so samples 0 and 1 count
// half each; index 1 gives 2.5, so samples 2 and 3 do.
Tap TapAt(int32_t index, float inverseCount, int32_t sourceCount) {
    const float position = ((static_cast<float>(index) + 0.5f) * inverseCount) * static_cast<float>(sourceCount) - 0.5f;
    const float floor_position = std::floor(position);
    const int32_t base = static_cast<int32_t>(floor_position);
    Tap tap;
    // Positions near the border reach outside the source. Enlarging 2 samples to 4, index 0 lands
    // at -0.25 with base -1; both neighbours clamp to sample 0, so the weight of 0.75 no longer
    // matters and the edge is repeated.
    tap.first = std::clamp(base, 0, sourceCount - 1);
    tap.second = std::clamp(base + 1, 0, sourceCount - 1);
    tap.weight = position - floor_position;
    return tap;
}

std::vector<Tap> ColumnTaps(int32_t width, int32_t sourceWidth) {
    std::vector<Tap> taps(static_cast<size_t>(width));
    const float inverse = 1.0f / static_cast<float>(width);
    for (int32_t x = 0; x < width; ++x) taps[static_cast<size_t>(x)] = TapAt(x, inverse, sourceWidth);
    return taps;
}

// The shared loop of the three members: `read` widens one sample to float,
// `write` stores one result.
template <typename Sample, typename Read, typename Write>
void ResampleRgba(const Sample* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                  Sample* destination, int32_t firstRow, int32_t endRow, Read read, Write write) {
    // The column taps are the same for every row, so they are worked out once per call and only
    // the row tap changes inside the loop.
    const std::vector<Tap> columns = ColumnTaps(width, sourceWidth);
    const float inverse_height = 1.0f / static_cast<float>(height);
    const size_t source_row = static_cast<size_t>(sourceWidth) * 4;
    // The row range is cut to the picture, so an end beyond the height is harmless. Rows count
    // from the top of the whole output, and destination points at its first row, not at the
    // band's.
    for (int32_t y = std::max(firstRow, 0); y < std::min(endRow, height); ++y) {
        const Tap row = TapAt(y, inverse_height, sourceHeight);
        const Sample* upper = source + static_cast<size_t>(row.first) * source_row;
        const Sample* lower = source + static_cast<size_t>(row.second) * source_row;
        Sample* out = destination + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x) {
            const Tap& column = columns[static_cast<size_t>(x)];
            const size_t left = static_cast<size_t>(column.first) * 4;
            const size_t right = static_cast<size_t>(column.second) * 4;
            for (int c = 0; c < 4; ++c) {
                // Blends left and right in the upper and the lower source row first, then blends
                // those two results by the row weight. All four channels, alpha included, are
                // treated alike.
                const float top =
                    (1.0f - column.weight) * read(upper[left + c]) + column.weight * read(upper[right + c]);
                const float bottom =
                    (1.0f - column.weight) * read(lower[left + c]) + column.weight * read(lower[right + c]);
                write(out[static_cast<size_t>(x) * 4 + c], bottom * row.weight + top * (1.0f - row.weight));
            }
        }
    }
}

// What the bands of one call share. Only all_done changes while they run, and it is atomic because
// several bands may fail at once.
struct ResampleJob {
    const void* source = nullptr;
    int32_t source_width = 0;
    int32_t source_height = 0;
    SampleKind sample_type = SampleKind::Unknown;
    int32_t width = 0;
    int32_t height = 0;
    void* destination = nullptr;
    bool banded = false;
    std::atomic<bool> all_done{true};
};

// Other sample types go through the image library's resampler on the same
// rows, with the buffers wrapped in place.
bool ResampleThroughLibrary(const ResampleJob& job, int32_t firstRow, int32_t endRow) {
    // Without a loaded library there is no resampler for these types, and the band counts as
    // failed.
    const ImageLibrary* library = LoadedImageLibrary();
    return library && library->ResampleRgba(job.source, job.source_width, job.source_height, job.sample_type, job.width,
                                            job.height, job.destination, firstRow, endRow, job.banded);
}

// One band of a ProxyResampleRGBA call.
void ProxyResampleBand(ResampleJob& job, int32_t band) {
    int32_t first = 0;
    int32_t end = job.height;
    // An unbanded job keeps the full height set above. Otherwise the bands meet without overlap,
    // and the last one ends at the picture's height even when fewer rows remain.
    if (job.banded) {
        first = band * kResampleBandRows;
        end = std::min(first + kResampleBandRows, job.height);
    }
    if (ResampleRgbaDirect(job.source, job.source_width, job.source_height, job.sample_type, job.width, job.height,
                           job.destination, first, end)) {
        return;
    }
    // A throw from the library becomes a failed band here instead of leaving through the caller's
    // parallel loop. The other bands still run, but the whole call then reports false.
    bool done = false;
    try {
        done = ResampleThroughLibrary(job, first, end);
    } catch (...) {
        done = false;
    }
    if (!done) job.all_done.exchange(false);
}

}  // namespace

// Picks one source pixel for each output pixel without blending, so the output holds only values
// found in the source. Sizes below 1 or a source shorter than its claimed size give an empty
// vector.
std::vector<float> NearestResampleRGBA(const std::vector<float>& source, int32_t sourceWidth, int32_t sourceHeight,
                                       int32_t width, int32_t height) {
    if (source.empty() || sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1) return {};
    if (source.size() < static_cast<size_t>(sourceWidth) * static_cast<size_t>(sourceHeight) * 4) return {};
    const float row_step = static_cast<float>(sourceHeight) / static_cast<float>(height);
    const float column_step = static_cast<float>(sourceWidth) / static_cast<float>(width);
    std::vector<float> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        // The product is cut down to a whole row: 4 rows reduced to 2 have a step of 2 and read
        // rows 0 and 2. The minimum keeps a product rounded up in float from passing the last row.
        const int32_t row = std::min(sourceHeight - 1, static_cast<int32_t>(row_step * static_cast<float>(y)));
        for (int32_t x = 0; x < width; ++x) {
            const int32_t column = std::min(sourceWidth - 1, static_cast<int32_t>(static_cast<float>(x) * column_step));
            const float* from = &source[(static_cast<size_t>(row) * sourceWidth + column) * 4];
            std::copy(from, from + 4, &out[(static_cast<size_t>(y) * width + x) * 4]);
        }
    }
    return out;
}

// One float for each of the 65536 bit patterns of a half, so reading a sample is a plain lookup.
// The table is built on first use, and the language makes other threads wait until it is complete.
const std::vector<float>& HalfToFloatTable() {
    static const std::vector<float> table = [] {
        std::vector<float> values(65536);
        for (uint32_t bits = 0; bits < 65536; ++bits) values[bits] = HalfToFloat(static_cast<uint16_t>(bits));
        return values;
    }();
    return table;
}

// Float samples are neither clamped nor rounded to steps, so values below 0 or above 1 survive the
// resize.
void ResampleRgbaFloat(const float* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                       float* destination, int32_t firstRow, int32_t endRow) {
    ResampleRgba(
        source, sourceWidth, sourceHeight, width, height, destination, firstRow, endRow,
        [](float sample) { return sample; }, [](float& out, float value) { out = value; });
}

void ResampleRgbaHalf(const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                      uint16_t* destination, int32_t firstRow, int32_t endRow) {
    // Fetched once before the loop, so the function's static is not checked again for every
    // sample.
    const float* table = HalfToFloatTable().data();
    ResampleRgba(
        source, sourceWidth, sourceHeight, width, height, destination, firstRow, endRow,
        [table](uint16_t sample) { return table[sample]; },
        [](uint16_t& out, float value) { out = Imath::half(value).bits(); });
}

void ResampleRgba8(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                   uint8_t* destination, int32_t firstRow, int32_t endRow) {
    const float* table = ByteToUnitFloatTable().data();
    ResampleRgba(
        source, sourceWidth, sourceHeight, width, height, destination, firstRow, endRow,
        [table](uint8_t sample) { return table[sample]; },
        [](uint8_t& out, float value) {
            // Rounds to the nearest byte: 0.5 becomes 127.5, then 128.0, and is stored as 128. The
            // clamp must come before the cast, since converting a float outside the byte range is
            // undefined.
            float scaled = 255.0f * value;
            scaled += scaled < 0.0f ? -0.5f : 0.5f;
            out = static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
        });
}

// The sample type alone decides how the untyped buffers are read, so it must match what they hold.
// False means the type has no loop here and nothing was written, which sends the band to the
// library.
bool ResampleRgbaDirect(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind sampleType,
                        int32_t width, int32_t height, void* destination, int32_t firstRow, int32_t endRow) {
    if (sampleType == SampleKind::Float) {
        ResampleRgbaFloat(static_cast<const float*>(source), sourceWidth, sourceHeight, width, height,
                          static_cast<float*>(destination), firstRow, endRow);
        return true;
    }
    if (sampleType == SampleKind::Half) {
        ResampleRgbaHalf(static_cast<const uint16_t*>(source), sourceWidth, sourceHeight, width, height,
                         static_cast<uint16_t*>(destination), firstRow, endRow);
        return true;
    }
    if (sampleType == SampleKind::UInt8) {
        ResampleRgba8(static_cast<const uint8_t*>(source), sourceWidth, sourceHeight, width, height,
                      static_cast<uint8_t*>(destination), firstRow, endRow);
        return true;
    }
    return false;
}

bool ProxyResampleRGBA(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind sampleType,
                       int32_t width, int32_t height, void* destination, ParallelFor parallelFor) {
    // Nothing to read from or nowhere to write: there is no picture to make.
    if (!source || !destination || sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1) return false;
    ResampleJob job;
    job.source = source;
    job.source_width = sourceWidth;
    job.source_height = sourceHeight;
    job.sample_type = sampleType;
    job.width = width;
    job.height = height;
    job.destination = destination;
    // Rounds up so that leftover rows get a band of their own. Without a parallel function, or
    // when one band covers the height, the work stays on the calling thread.
    const int32_t bands = parallelFor ? (height + kResampleBandRows - 1) / kResampleBandRows : 1;
    job.banded = bands >= 2;
    if (!job.banded) {
        ProxyResampleBand(job, 0);
    } else {
        // The job lives on this stack frame and is captured by reference. That holds because
        // parallelFor returns only after every band has finished, which also makes all_done final
        // when it is read below.
        parallelFor(static_cast<uint64_t>(bands),
                    [&job](uint64_t band) { ProxyResampleBand(job, static_cast<int32_t>(band)); });
    }
    return job.all_done.load();
}

// Shrinks by averaging whole blocks of source pixels, so each source pixel counts in the result. A
// picture already within maxSide keeps its size, as this never enlarges.
std::vector<uint8_t> FitRgba8BoxFilter(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                       int32_t maxSide, int32_t& outWidth, int32_t& outHeight) {
    outWidth = 0;
    outHeight = 0;
    if (width <= 0 || height <= 0) return {};
    int64_t fitted_width = width;
    int64_t fitted_height = height;
    if (maxSide < width || maxSide < height) {
        // The longer side becomes maxSide and the other follows, rounded to nearest: 4000 x 3000
        // with 256 has a scale of 0.064 and becomes 256 x 192. The floor of 1 keeps very thin
        // pictures: 1000 x 1 becomes 256 x 1, not 256 x 0.
        const double scale = static_cast<double>(maxSide) / static_cast<double>(std::max(width, height));
        fitted_width = std::max<int64_t>(1, static_cast<int64_t>(std::floor(width * scale + 0.5)));
        fitted_height = std::max<int64_t>(1, static_cast<int64_t>(std::floor(height * scale + 0.5)));
    }
    // The size is set before the buffer is checked, so success shows in the returned pixels and
    // not in the size.
    outWidth = static_cast<int32_t>(fitted_width);
    outHeight = static_cast<int32_t>(fitted_height);
    // A buffer shorter than the size it claims has no pixels to fit.
    if (pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return {};

    std::vector<uint8_t> fitted(static_cast<size_t>(fitted_width * fitted_height * 4));
    const int64_t w = width, h = height;
    for (int64_t j = 0; j < fitted_height; ++j) {
        // Whole-number bounds let each block begin where the last one ended: 5 rows fitted to 2
        // give rows 0 to 1 and rows 2 to 4. Every block has at least one row, so the division
        // below is never by zero.
        const int64_t row_first = j * h / fitted_height;
        const int64_t row_end = std::max((j + 1) * h / fitted_height, row_first + 1);
        for (int64_t i = 0; i < fitted_width; ++i) {
            const int64_t column_first = i * w / fitted_width;
            const int64_t column_end = std::max((i + 1) * w / fitted_width, column_first + 1);
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int64_t y = row_first; y < row_end; ++y) {
                const uint8_t* row = pixels.data() + static_cast<size_t>((y * w + column_first) * 4);
                for (int64_t x = column_first; x < column_end; ++x, row += 4) {
                    for (int c = 0; c < 4; ++c) sums[c] += row[c];
                }
            }
            const uint64_t count = static_cast<uint64_t>((row_end - row_first) * (column_end - column_first));
            uint8_t* out = fitted.data() + static_cast<size_t>((j * fitted_width + i) * 4);
            // Adding half the count rounds to nearest: a sum of 3 over 2 pixels gives (3 + 1) / 2
            // = 2, where plain division would give 1.
            for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return fitted;
}

FittedPicture LoadFittedRgba8(const std::string& path, bool full, int32_t maxSide) {
    FittedPicture result;
    // Filled in before any check, so a picture that fails still says which request it answers.
    // PreviewPictureLoader also needs full to drop finished pictures nobody wants any more.
    result.path = path;
    result.full = full;
    if (IsLinkPath(path)) return result;
    const FileIdentity identity = ReadFileIdentity(path);
    if (identity.type != FileEntryType::RegularFile) return result;
    if (identity.size == 0 || identity.size > kMaxFittedFileBytes) return result;

    // Opened without blocking and checked again on the open file: a pipe put
    // in the picture's place meanwhile cannot hold the reading thread.
    RegularFileReader reader;
    if (!reader.Open(path) || reader.Size() == 0 || reader.Size() > kMaxFittedFileBytes) return result;
    std::vector<uint8_t> bytes(static_cast<size_t>(reader.Size()));
    if (!reader.ReadExactAt(0, bytes.data(), bytes.size())) return result;
    int32_t width = 0, height = 0, channels = 0;
    // The size is read from the header and checked before decoding, since a small compressed file
    // can declare a picture that needs far more memory than its own length suggests.
    if (!ReadBuiltinPictureInfoFromMemory(bytes.data(), bytes.size(), width, height, channels)) return result;
    if (width < 1 || width > kMaxFittedSourceSide || height < 1 || height > kMaxFittedSourceSide) return result;
    BuiltinPicture picture;
    if (!DecodeBuiltinRgba8FromMemory(bytes.data(), bytes.size(), picture)) return result;

    // A preview ignores maxSide. A full picture uses it when positive and otherwise falls back to
    // 4096, which the check above has already ensured, so it is then not reduced.
    int32_t side = kPreviewSide;
    if (full) side = maxSide > 0 ? maxSide : kMaxFittedSourceSide;
    const size_t decoded_bytes = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    const std::vector<uint8_t> decoded(picture.rgba.get(), picture.rgba.get() + decoded_bytes);
    result.pixels = FitRgba8BoxFilter(decoded, picture.width, picture.height, side, result.width, result.height);
    result.loaded = !result.pixels.empty();
    return result;
}
