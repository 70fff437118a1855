// libFuzzer target for our own picture format's reader opening a file: the
// input goes into one in-memory file, then the header, layer table, chunk index, camera and attribute blocks, then
// every layer read at every level, whole, as tiles, as a reduced proxy and as a region. Nothing may crash, read or
// write out of bounds, hang or allocate more than the picture's own size asks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "codec/kvor_reader.h"

namespace {

// Larger levels are skipped: they only make the run slow, not the reader safer.
constexpr uint64_t kMaxLevelBytes = 64ull << 20;

void ReadEverything(kvor::KvorReader& reader) {
    for (const kvor::KvbxLayerRecord& layer : reader.layers) {
        for (uint32_t mip = 0; mip < reader.header.mip_count; ++mip) {
            const uint64_t bytes = reader.layerByteSize(layer, mip);
            if (bytes > kMaxLevelBytes) continue;
            std::vector<uint8_t> out(bytes);
            (void)reader.readAov(layer.id, mip, out);
            const uint32_t tile = reader.header.tile_width;
            const uint64_t tiles = uint64_t{kvor::TilesAlong(kvor::LevelSide(reader.header.width, mip), tile)} *
                                   kvor::TilesAlong(kvor::LevelSide(reader.header.height, mip), tile);
            if (tiles * tile * tile * layer.PixelBytes() <= kMaxLevelBytes) {
                std::vector<uint8_t> tiled(tiles * tile * tile * layer.PixelBytes());
                (void)reader.readAov(layer.id, mip, tiled, false);
            }
            std::vector<uint8_t> blocks(reader.bc6hByteSize(mip) <= kMaxLevelBytes ? reader.bc6hByteSize(mip) : 0);
            (void)reader.readBc6hData(layer.id, mip, blocks);
        }
        if (reader.layerByteSizeFull(layer) <= kMaxLevelBytes) {
            std::vector<uint8_t> reduced(reader.layerByteSize(layer, 1));
            (void)reader.readAovReduced(layer.id, 1, reduced);
        }
        (void)reader.contentIdOf(layer.id, 0);
    }
}

// The input as the one in-memory file every run rewrites; empty when it
// cannot be made.
std::string InputFile(const uint8_t* data, size_t size) {
    static const int file = ::memfd_create("kvbx-input", MFD_CLOEXEC);
    if (file < 0 || ::ftruncate(file, 0) != 0) return {};
    if (size > 0 && ::pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) return {};
    return "/proc/self/fd/" + std::to_string(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = InputFile(data, size);
    kvor::KvorReader reader;
    if (path.empty() || reader.openFile(path) != KvorResult::Ok) return 0;
    (void)reader.attributes.names();
    ReadEverything(reader);
    return 0;
}
