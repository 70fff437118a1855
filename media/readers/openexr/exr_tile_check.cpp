/*
 * Walks the chunk records of a tiled part without decoding a pixel. The file is opened through the
 * library's C interface, the grid of level 0,0 is worked out from its size and the tile size, and
 * each tile's record is looked up row by row. The first bad tile ends the walk, so `problem` names
 * that one alone.
 */
#include "media/readers/openexr/exr_tile_check.h"

#include <OpenEXR/openexr.h>

namespace {

// The library's own report goes nowhere: the caller words the failure.
void IgnoreExrError(exr_const_context_t, exr_result_t, const char*) {}

// Closes the file on each way out of the check; a handle still null after a failed open is
// skipped.
struct ReadContext {
    exr_context_t handle = nullptr;
    ~ReadContext() {
        if (handle) exr_finish(&handle);
    }
};

std::string TileText(int32_t x, int32_t y) { return "tile " + std::to_string(x) + "," + std::to_string(y); }

}  // namespace

bool ExrTilesIntact(const std::string& path, int32_t part, std::string& problem) {
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.error_handler_fn = IgnoreExrError;
    ReadContext context;
    if (exr_start_read(&context.handle, path.c_str(), &init) != EXR_ERR_SUCCESS) {
        problem = "the file's header cannot be read";
        return false;
    }
    exr_storage_t storage = EXR_STORAGE_LAST_TYPE;
    // A part whose storage type cannot be queried also passes here, so true alone does not prove
    // that `part` exists.
    if (exr_get_storage(context.handle, part, &storage) != EXR_ERR_SUCCESS || storage != EXR_STORAGE_TILED) return true;
    int32_t level_width = 0, level_height = 0, tile_width = 0, tile_height = 0;
    if (exr_get_level_sizes(context.handle, part, 0, 0, &level_width, &level_height) != EXR_ERR_SUCCESS ||
        exr_get_tile_sizes(context.handle, part, 0, 0, &tile_width, &tile_height) != EXR_ERR_SUCCESS ||
        tile_width <= 0 || tile_height <= 0) {
        problem = "the tile layout cannot be read";
        return false;
    }
    // Rounds up so a partly filled edge tile counts: 100 pixels in tiles of 32 give (100 + 31) /
    // 32 = 4 columns. The sum is taken in 64 bits, as it could overflow 32.
    const int64_t columns = (int64_t{level_width} + tile_width - 1) / tile_width;
    const int64_t rows = (int64_t{level_height} + tile_height - 1) / tile_height;
    for (int64_t y = 0; y < rows; ++y) {
        for (int64_t x = 0; x < columns; ++x) {
            exr_chunk_info_t chunk{};
            const auto tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
            if (exr_read_tile_chunk_info(context.handle, part, tx, ty, 0, 0, &chunk) != EXR_ERR_SUCCESS) {
                problem = TileText(tx, ty) + " is missing or misplaced";
                return false;
            }
            if (chunk.packed_size == 0 && chunk.unpacked_size != 0) {
                problem = TileText(tx, ty) + " holds no data";
                return false;
            }
        }
    }
    return true;
}
