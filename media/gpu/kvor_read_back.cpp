/*
 * Runs one GPU decode attempt from header parsing through the memory estimate and size check to
 * the decoder hook, with errors on the way ending in `Fail`. Hooks, counters and the memory
 * high-water mark share one function-local static that takes no lock, so calls must stay on one
 * thread. Until the hooks are set, a read-back answers false without counting a failure.
 */
#include "media/gpu/kvor_read_back.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/debug_log.h"

namespace {

constexpr int32_t kFailuresBeforeOff = 3;
constexpr uint64_t kHeaderBytes = 128;
constexpr uint64_t kBlockBytes = 262152;
constexpr uint64_t kTileRecordBytes = 20;
constexpr uint64_t kChunkRecordBytes = 36;
constexpr uint64_t kDefaultLimit = 256ull << 20;
constexpr uint64_t kStorageBlockWithoutDriverFigure = 128ull << 20;
constexpr uint64_t kMostTilesInFlight = 64;

struct ReadBack {
    KvorReadBackHooks hooks;
    KvorReadBackFigures figures;
    // A picture needing more than this high-water mark triggers a new look at the room on the
    // card; zeroing it on failure makes the next attempt look again.
    uint64_t largest_working = 0;  // since the last failure
    bool reset_pending = false;
};

ReadBack& ReadBackStore() {
    static ReadBack state;
    return state;
}

template <typename T>
T BlobField(const uint8_t* bytes, uint64_t at) {
    T value;
    std::memcpy(&value, bytes + at, sizeof(T));
    return value;
}

uint64_t PlusAnEighth(uint64_t value) { return value + value / 8; }

// The allowance is halved, but the default stands in for the half and is not halved itself. With
// neither figure given the result is min(128 MiB, 256 MiB) = 128 MiB.
uint64_t DecodeLimit(const KvorReadBackHooks& hooks) {
    const uint64_t allowance = hooks.memory_allowance ? hooks.memory_allowance() : 0;
    const uint64_t half = allowance > 0 ? allowance / 2 : kDefaultLimit;
    const uint64_t block = hooks.largest_storage_block ? hooks.largest_storage_block() : 0;
    return std::min(block > 0 ? block : kStorageBlockWithoutDriverFigure, half);
}

// Returns false in every case so that callers can write `return Fail(...)`. The third failure in a
// row sets the switch, the status and the pending reset together.
bool Fail(ReadBack& state, const std::string& error) {
    KvorReadBackFigures& f = state.figures;
    f.error = error;
    state.largest_working = 0;
    if (++f.failures_in_row < kFailuresBeforeOff || f.switched_off) return false;
    f.switched_off = true;
    f.status = "three GPU decode failures in a row (" + error + "): the CPU decodes from now on";
    state.reset_pending = true;
    WriteDebugLog("[KVOR GPU] " + f.status);
    return false;
}

}  // namespace

bool ParseKvorGpuBlob(const uint8_t* bytes, uint64_t count, KvorBlobHeader& header) {
    if (bytes == nullptr || count < kHeaderBytes || std::memcmp(bytes, "KVG1", 4) != 0) return false;
    header.width = BlobField<int32_t>(bytes, 4);
    header.height = BlobField<int32_t>(bytes, 8);
    header.tile_side = BlobField<int32_t>(bytes, 16);
    header.channels = BlobField<int32_t>(bytes, 20);
    header.scale = BlobField<float>(bytes, 28);
    const int64_t payload = BlobField<int64_t>(bytes, 48);
    const int64_t chunks = BlobField<int64_t>(bytes, 64);
    const int64_t tiles = BlobField<int64_t>(bytes, 80);
    const int64_t blocks = BlobField<int64_t>(bytes, 96);
    const int64_t total = BlobField<int64_t>(bytes, 120);
    // The counts are read signed so that negatives are refused here, before the casts below would
    // turn them into huge values. `header` may already be partly filled when this returns false.
    if (header.width < 1 || header.height < 1 || payload < 0 || chunks < 0 || tiles < 0 || blocks < 0 ||
        total < 0 || static_cast<uint64_t>(total) > count)
        return false;
    header.payload_bytes = static_cast<uint64_t>(payload);
    header.chunk_records = static_cast<uint64_t>(chunks);
    header.tile_count = static_cast<uint64_t>(tiles);
    header.block_count = static_cast<uint64_t>(blocks);
    return true;
}

// `tile` counts samples, and tiles run together while they fit in `limit` at 4 bytes a sample. A
// side of 512 with 3 channels makes 3 MiB a tile, so a 128 MiB limit allows 42. If not even one
// fits, the tile term is 0.
uint64_t KvorDecodeWorkingBytes(const KvorBlobHeader& h, uint64_t limit) {
    const uint64_t side = static_cast<uint64_t>(std::max(h.tile_side, 0));
    const uint64_t tile = side * static_cast<uint64_t>(std::max(h.channels, 0)) * side;
    const uint64_t in_flight =
        tile == 0 || limit < 4 * tile ? 0 : std::min(h.tile_count, std::min(limit / (4 * tile), kMostTilesInFlight));
    const uint64_t inputs = std::max<uint64_t>(PlusAnEighth(h.block_count * kBlockBytes), 16) +
                            std::max<uint64_t>(PlusAnEighth(h.tile_count * kTileRecordBytes), 16) +
                            std::max<uint64_t>(h.chunk_records * kChunkRecordBytes, 16) +
                            std::max<uint64_t>(PlusAnEighth(h.payload_bytes), 16);
    const uint64_t texels = uint64_t(h.width) * uint64_t(h.height) + 514;
    return 3 * inputs + 8 * (tile * in_flight + 2 * texels);
}

void SetKvorReadBackHooks(KvorReadBackHooks hooks) { ReadBackStore().hooks = std::move(hooks); }

bool GpuKvorReadBack(const uint8_t* bytes, uint64_t count, uint32_t texture, int32_t width, int32_t height) {
    ReadBack& state = ReadBackStore();
    const KvorReadBackHooks& hooks = state.hooks;
    if (state.figures.switched_off || !hooks.ready || !hooks.decode_into || !hooks.ready()) return false;
    KvorBlobHeader header;
    if (!ParseKvorGpuBlob(bytes, count, header)) return Fail(state, "a packed frame did not read back");

    const uint64_t working = KvorDecodeWorkingBytes(header, DecodeLimit(hooks));
    if (working > state.largest_working) {
        state.largest_working = working;
        const uint64_t resident = hooks.resident_bytes ? hooks.resident_bytes() : 0;
        const uint64_t frame_bytes = uint64_t(width) * uint64_t(height) * 8;  // RGBA16F
        // The `resident < working` test also keeps the unsigned subtraction from wrapping.
        if (resident < working && hooks.make_room) hooks.make_room(working + frame_bytes - resident);
    }
    int32_t out_width = header.width, out_height = header.height;
    if (header.scale > 0.0f && header.scale < 1.0f) {
        // The product is truncated, so 1001 at scale 0.5 gives 500; a texture sized with other
        // rounding fails the check below.
        out_width = std::max(1, static_cast<int32_t>(out_width * header.scale));
        out_height = std::max(1, static_cast<int32_t>(out_height * header.scale));
    }
    if (width != out_width || height != out_height) return Fail(state, "texture size differs from the decoded frame");
    std::string error;
    if (!hooks.decode_into(bytes, count, header, texture, width, height, error)) return Fail(state, error);
    // One success ends the run, so failures have to be consecutive to switch the path off.
    state.figures.failures_in_row = 0;
    ++state.figures.successes;
    return true;
}

KvorReadBackFigures KvorReadBackState() { return ReadBackStore().figures; }

bool TakeKvorReadBackReset() { return std::exchange(ReadBackStore().reset_pending, false); }

void ResetKvorReadBackForTest() { ReadBackStore() = ReadBack{}; }
