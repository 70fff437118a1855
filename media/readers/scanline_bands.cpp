/*
 * Reads a scanline picture as row bands that run as parallel tasks and write to separate parts of
 * one buffer. ReadScanlineBands checks that the picture qualifies, plans the bands on chunk edges,
 * runs them and then compares the file's stamp. After a false result the caller has to read the
 * whole picture itself, since the buffer may be partly filled. The test hook and its mutex are the
 * only state kept between calls.
 */
#include "media/readers/scanline_bands.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Pictures under 128 rows make a single band and are left to the caller's own read.
constexpr int32_t kMinBandRows = 64;

std::mutex& BandHookMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(int32_t)>& BandHook() {
    static std::function<void(int32_t)> hook;
    return hook;
}

// The hook is copied under the mutex and called after its release, so bands do not wait for each
// other's hook and a hook may install another without deadlock.
void RunBandHook(int32_t band) {
    std::function<void(int32_t)> hook;
    {
        std::lock_guard<std::mutex> guard(BandHookMutex());
        hook = BandHook();
    }
    if (hook) hook(band);
}

bool QualifiesForBands(const ImageReader* reader, const ImageHeader& spec, ParallelFor parallelFor) {
    if (!parallelFor || !reader) return false;
    if (spec.tile_width >= 1 || spec.deep || spec.depth > 1) return false;
    const std::string& format = reader->FormatName();
    return format == "openexr" || format == "dpx";
}

int32_t BandAlignment(const ImageReader& reader, const ImageHeader& spec) {
    if (reader.FormatName() == "dpx") return 1;
    return ExrChunkRows(spec.compression);
}

// Reads one band; false on any failure, whose text is taken and dropped: the
// whole-picture read that follows a failed band reports its own.
bool ReadOneBand(const std::string& path, ImageReader* callerReader, int32_t band, int32_t subimage,
                 const ImageHeader& spec, const RowBand& rows, int32_t firstChannel, int32_t endChannel,
                 SampleKind sampleType, uint8_t* bandData) {
    RunBandHook(band);
    // Only band 0 borrows the caller's reader, so no two tasks share one.
    ImageReader* reader = callerReader;
    std::unique_ptr<ImageReader> own;
    if (band != 0) {
        std::string error;
        own = OpenImageFile(path, error);
        if (!own) return false;
        if (!own->SeekSubimage(subimage)) {
            (void)own->TakeError();
            return false;
        }
        reader = own.get();
    }
    // Bands count rows from 0, the library from the data window's top: with spec.y = -10, rows 0
    // to 16 are scanlines -10 to 6, end excluded.
    const bool read = reader->ReadScanlines(subimage, spec.y + rows.first, spec.y + rows.end, spec.z, firstChannel,
                                            endChannel, sampleType, bandData);
    if (!read) (void)reader->TakeError();
    if (own) own->Close();
    return read;
}

}  // namespace

// The band count is rounded down and the band height up, then up again to the alignment, so there
// may be fewer bands than threads. With 1080 rows, alignment 256, 8 threads and minRows 64, 16
// bands would fit, 8 are allowed, 135 rows each become 256, and the plan is four bands of 256 and
// a last one of 56.
BandPlan SplitRowsIntoBands(int32_t rows, int32_t alignment, int32_t threads, int32_t minRows) {
    BandPlan plan;
    if (rows <= 0) return plan;
    int64_t count = rows / std::max(minRows, 1);
    count = std::max<int64_t>(std::min<int64_t>(count, threads), 1);
    const int64_t align = std::max(alignment, 1);
    int64_t per_band = (rows + count - 1) / count;
    per_band = (per_band + align - 1) / align * align;
    for (int64_t first = 0; first < rows; first += per_band) {
        plan.push_back(
            RowBand{static_cast<int32_t>(first), static_cast<int32_t>(std::min<int64_t>(first + per_band, rows))});
    }
    return plan;
}

int32_t ExrChunkRows(std::string_view compression) {
    // The library may add a quality level ("dwab:45"); the chunk height
    // depends on the method alone.
    const std::string_view method = compression.substr(0, compression.find(':'));
    if (method == "none" || method == "rle" || method == "zips") return 1;
    if (method == "zip" || method == "pxr24") return 16;
    if (method == "dwab") return 256;
    if (method.substr(0, 5) == "htj2k") return 256;
    return 32;
}

bool ReadScanlineBands(const std::string& path, ImageReader* reader, int32_t subimage, const ImageHeader& spec,
                       int32_t firstChannel, int32_t endChannel, SampleKind sampleType, void* data,
                       ParallelFor parallelFor, int32_t threads, const std::optional<FileStamp>& openedStamp) {
    if (!QualifiesForBands(reader, spec, parallelFor)) return false;
    const std::optional<FileStamp> stamp = openedStamp ? openedStamp : ReadFileStamp(path);
    if (!stamp) return false;
    const BandPlan plan = SplitRowsIntoBands(spec.height, BandAlignment(*reader, spec), threads, kMinBandRows);
    if (plan.size() < 2) return false;

    const uint64_t row_bytes = static_cast<uint64_t>(endChannel - firstChannel) * SampleKindBytes(sampleType) *
                               static_cast<uint64_t>(spec.width);
    std::atomic<bool> all_read{true};
    auto* bytes = static_cast<uint8_t*>(data);
    parallelFor(plan.size(), [&](uint64_t index) {
        const RowBand& rows = plan[index];
        bool read = false;
        // An exception counts as a failed band and does not leave the task; the other bands still
        // run.
        try {
            read = ReadOneBand(path, reader, static_cast<int32_t>(index), subimage, spec, rows, firstChannel,
                               endChannel, sampleType, bytes + static_cast<uint64_t>(rows.first) * row_bytes);
        } catch (...) {
            read = false;
        }
        if (!read) all_read.exchange(false);
    });
    // Band readers opened the file one by one: a replacement in between would
    // mix two versions in one picture.
    return all_read.load() && FileStampUnchanged(path, stamp);
}

namespace detail {
void SetBandStartHookForTest(std::function<void(int32_t band)> hook) {
    std::lock_guard<std::mutex> guard(BandHookMutex());
    BandHook() = std::move(hook);
}
}  // namespace detail
