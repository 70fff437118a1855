#pragma once
// Reading a scanline OpenEXR or DPX picture in row bands at once, each band
// through its own reader of the file, with band edges on the file's compressed
// chunks so that no chunk is decompressed twice.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/readers/file_stamp.h"
#include "media/readers/image_library.h"
#include "media/readers/picture_reader_parallel.h"

// Rows [first, end) of a picture.
struct RowBand {
    int32_t first = 0;
    int32_t end = 0;

    bool operator==(const RowBand&) const = default;
};

using BandPlan = std::vector<RowBand>;

// Splits `rows` rows into at most `threads` bands of at least `minRows` rows
// (one band when there are fewer), each a multiple of `alignment` rows except
// the last. Empty for rows <= 0.
BandPlan SplitRowsIntoBands(int32_t rows, int32_t alignment, int32_t threads, int32_t minRows);

// Scanlines per compressed chunk of an OpenEXR file by its "compression" name.
int32_t ExrChunkRows(std::string_view compression);

// Reads the whole data window of `subimage` (channels [firstChannel,
// endChannel) in `sampleType`, rows packed one after another) into `data` in
// bands on `parallelFor`. `reader` is the caller's open reader, already on
// `subimage`, and `spec` its image header; band 0 uses it, every other band opens its
// own reader of `path`. False, without touching `data`, when the picture does
// not qualify (tiled, deep, a volume, not OpenEXR or DPX, no parallelFor) or
// makes fewer than two bands; false also when any band fails, or when the file
// changed on disk since `openedStamp` was taken, which the caller does just
// before it opens `reader` (the bands may then hold two versions; the caller
// reads the picture again through its own reader, which sees one file). With
// no stamp the file is stamped when the call starts.
bool ReadScanlineBands(const std::string& path, ImageReader* reader, int32_t subimage, const ImageHeader& spec,
                       int32_t firstChannel, int32_t endChannel, SampleKind sampleType, void* data,
                       ParallelFor parallelFor, int32_t threads, const std::optional<FileStamp>& openedStamp);

namespace detail {
// Test seam: called at the start of every band task with the band's index,
// before the band opens its reader. Null (the default) for none.
void SetBandStartHookForTest(std::function<void(int32_t band)> hook);
}  // namespace detail
