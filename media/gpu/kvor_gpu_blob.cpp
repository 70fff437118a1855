/*
 * Packs one decode job into a single flat buffer and reads it back as a view of pointers into that
 * buffer. The header is followed by the coded bytes, job records, tile records, tables and path,
 * each starting at a multiple of 16, with offsets and counts stored from byte 40 on. The writer
 * takes the job's values as they are; the parser checks sections, then header values, then
 * records, each step relying on the one before. The view owns nothing, so the blob must outlive
 * it.
 */
#include "media/gpu/kvor_gpu_blob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 0 stays 0, 1 and 16 give 16, and 17 gives 32.
uint64_t BlobRoundUp16(uint64_t value) { return (value + 15) & ~uint64_t{15}; }

template <typename T>
void BlobPut(std::vector<uint8_t>& buffer, uint64_t offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof(T));  // the blob is little-endian, as the hosts are
}

// Makes no bounds check: the caller must already know that offset + sizeof(T) lies inside the
// blob.
template <typename T>
T BlobGet(const uint8_t* blob, uint64_t offset) {
    T value{};
    std::memcpy(&value, blob + offset, sizeof(T));
    return value;
}

// Luma values start at 0, chroma scales at 131072 and the two steps at 262144. A table longer than
// the limit is cut; a shorter one leaves the zeros the buffer was filled with.
void PutLut(std::vector<uint8_t>& buffer, uint64_t at, const kvor::KvorGpuLut& lut) {
    const size_t luma = std::min<size_t>(lut.y_values.size(), kvor::kKvorGpuLutEntries);
    const size_t chroma = std::min<size_t>(lut.chroma_scales.size(), kvor::kKvorGpuLutEntries);
    if (luma != 0) std::memcpy(buffer.data() + at, lut.y_values.data(), luma * 4);
    if (chroma != 0) std::memcpy(buffer.data() + at + 131072, lut.chroma_scales.data(), chroma * 4);
    BlobPut<float>(buffer, at + 262144, lut.step_co);
    BlobPut<float>(buffer, at + 262148, lut.step_a);
}

// A section of `count` records of `record` bytes at `offset` inside `total`.
bool SectionFits(uint64_t offset, uint64_t count, uint64_t record, uint64_t total) {
    // An offset past the end must be refused before the subtraction below, which is unsigned and
    // would wrap.
    if (offset % 16 != 0 || offset > total) return false;
    // Dividing avoids the overflow a huge count would cause in count * record. With a total of
    // 1000, an offset of 160 and records of 32 bytes, at most 26 fit.
    return count <= (total - offset) / record;
}

// Rounds up, so a partial tile counts: 1921 across tiles of 512 gives 4. The sum is made in 64
// bits so it cannot wrap.
uint64_t TilesAcross(uint32_t side, uint32_t tile) { return (uint64_t{side} + tile - 1) / tile; }

// The code-block's rectangle lies in one plane of its tile, rows a tile apart,
// with even sides of at most 64: what the card's passes write.
bool CodeBlockFits(const kvor::KvorGpuJobRecord& job, uint32_t tileSize, uint32_t channels) {
    // The low half of `size` is the width and the high half the height: 0x00200040 is 64 wide and
    // 32 high.
    const uint32_t width = job.size & 0xFFFF, height = job.size >> 16;
    if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0) return false;
    if (width > kKvorGpuMostCodeBlockSide || height > kKvorGpuMostCodeBlockSide) return false;
    if (job.out_stride != tileSize) return false;
    const uint64_t side = tileSize;
    // The planes of a tile lie one after another. With a side of 256, an offset of 66080 is x 32
    // in row 258, which is row 2 of plane 1.
    const uint64_t x = job.out_offset % side, row = job.out_offset / side;
    if (row / side >= channels) return false;
    // Keeps the block from running over the right edge into the next row or past the last row into
    // the next plane: a width of 64 at x 224 ends at 288 and is refused in a tile of 256.
    return x + width <= side && row % side + height <= side;
}

bool HeaderValuesValid(const uint8_t* blob) {
    const uint32_t width = BlobGet<uint32_t>(blob, 4), height = BlobGet<uint32_t>(blob, 8);
    const uint32_t tile = BlobGet<uint32_t>(blob, 12), channels = BlobGet<uint32_t>(blob, 16);
    const uint32_t levels = BlobGet<uint32_t>(blob, 20);
    const float scale = BlobGet<float>(blob, 28);
    if (channels != 3 && channels != 4) return false;
    // The lower bound also keeps zero out of the divisions by the tile size here and in
    // CodeBlockFits.
    if (tile < 64 || tile > 1024) return false;
    if (width == 0 || width > 65536 || height == 0 || height > 65536) return false;
    if (levels == 0 || levels > 16) return false;
    // At least one tile and one table are required, while a frame with no jobs is accepted.
    if (BlobGet<uint64_t>(blob, 80) == 0 || BlobGet<uint64_t>(blob, 96) == 0 ||
        BlobGet<uint64_t>(blob, 64) > kKvorGpuMostJobs)
        return false;
    // Written as a negated range so that NaN, which fails every comparison, is refused.
    if (!(scale > 0.0f && scale <= 1.0f)) return false;
    // The count must match the grid exactly: 1920 by 1080 in tiles of 512 needs 4 * 3 = 12.
    return BlobGet<uint64_t>(blob, 80) == TilesAcross(width, tile) * TilesAcross(height, tile);
}

// Checks every index a record holds against the section it points into. It reads the records
// themselves, so the section bounds and header values must have passed first.
bool RecordsValid(const uint8_t* blob, const KvorGpuFrameView& view) {
    const uint64_t across = TilesAcross(view.width, view.tile_size), down = TilesAcross(view.height, view.tile_size);
    for (uint64_t i = 0; i < view.tiles_count; ++i) {
        const auto tile = BlobGet<kvor::KvorGpuTileRecord>(blob, BlobGet<uint64_t>(blob, 72) + 20 * i);
        // The sum is made in 64 bits: a first job of 0xFFFFFFFF plus 1 would wrap to 0 in 32 and
        // pass.
        if (uint64_t{tile.first_job} + tile.job_count > view.jobs_count || tile.lut >= view.luts_count ||
            tile.tile_x >= across || tile.tile_y >= down)
            return false;
    }
    for (uint64_t i = 0; i < view.jobs_count; ++i) {
        const kvor::KvorGpuJobRecord& job = view.jobs[i];
        if (uint64_t{job.data_offset} + job.length > view.bytes_size || job.tile >= view.tiles_count) return false;
        if (!CodeBlockFits(job, view.tile_size, view.channels)) return false;
    }
    return true;
}

}  // namespace

uint64_t WriteKvorGpuBlob(const kvor::KvbxGpuJob& job, const std::string& path, uint32_t layer, bool loadAlpha,
                          float scale, std::vector<uint8_t>& buffer) {
    const uint64_t bytesAt = kKvorGpuBlobHeaderBytes;
    const uint64_t jobsAt = BlobRoundUp16(bytesAt + job.bytes.size());
    // Needs no rounding: the jobs start at a multiple of 16 and each record takes 32 bytes.
    const uint64_t tilesAt = jobsAt + sizeof(kvor::KvorGpuJobRecord) * uint64_t{job.jobs.size()};
    const uint64_t lutsAt = BlobRoundUp16(tilesAt + sizeof(kvor::KvorGpuTileRecord) * uint64_t{job.tiles.size()});
    const uint64_t pathAt = BlobRoundUp16(lutsAt + kKvorGpuLutBytes * job.luts.size());
    const uint64_t total = BlobRoundUp16(pathAt + path.size());
    // The zeros also fill the padding between sections and the unused part of short tables.
    buffer.assign(total, 0);

    std::memcpy(buffer.data(), "KVG1", 4);
    // Stored in this order from byte 4, so the alpha flag lands at 24; the parser and ReadBlob
    // read these fields by fixed offset.
    const uint32_t fields[] = {job.width, job.height, job.tile_size, job.channels, job.levels, loadAlpha ? 1u : 0u};
    for (size_t i = 0; i < std::size(fields); ++i) BlobPut<uint32_t>(buffer, 4 + 4 * i, fields[i]);
    BlobPut<float>(buffer, 28, scale > 0.0f && scale < 1.0f ? scale : 1.0f);
    BlobPut<uint32_t>(buffer, 32, layer);
    // Pairs of offset and count from byte 40, with the total size last at 120.
    const uint64_t sections[] = {bytesAt, job.bytes.size(), jobsAt, job.jobs.size(), tilesAt, job.tiles.size(),
                                 lutsAt,  job.luts.size(),  pathAt, path.size(),     total};
    for (size_t i = 0; i < std::size(sections); ++i) BlobPut<uint64_t>(buffer, 40 + 8 * i, sections[i]);

    if (!job.bytes.empty()) std::memcpy(buffer.data() + bytesAt, job.bytes.data(), job.bytes.size());
    // The sizes 32 here and 20 below must equal the sizeof values used for the offsets above and
    // the strides in the parser.
    if (!job.jobs.empty()) std::memcpy(buffer.data() + jobsAt, job.jobs.data(), 32 * job.jobs.size());
    if (!job.tiles.empty()) std::memcpy(buffer.data() + tilesAt, job.tiles.data(), 20 * job.tiles.size());
    for (size_t i = 0; i < job.luts.size(); ++i) PutLut(buffer, lutsAt + kKvorGpuLutBytes * i, job.luts[i]);
    if (!path.empty()) std::memcpy(buffer.data() + pathAt, path.data(), path.size());
    return total;
}

bool ParseKvorGpuBlob(const uint8_t* blob, uint64_t size, KvorGpuFrameView& view,
                      std::array<uint8_t, kKvorGpuBlobHeaderBytes>& header, std::string* path) {
    if (blob == nullptr || size < kKvorGpuBlobHeaderBytes) return false;
    // The header is copied out before the checks, so it may be filled even on failure; `view` and
    // `path` change only on success.
    std::memcpy(header.data(), blob, header.size());
    if (std::memcmp(blob, "KVG1", 4) != 0) return false;
    const uint64_t total = BlobGet<uint64_t>(blob, 120);
    // The blob may be followed by spare bytes, but no section may reach past its own total.
    if (total > size || reinterpret_cast<uintptr_t>(blob) % 16 != 0) return false;
    const uint64_t bytesAt = BlobGet<uint64_t>(blob, 40), bytesSize = BlobGet<uint64_t>(blob, 48);
    if (!SectionFits(bytesAt, bytesSize, 1, total)) return false;
    if (!SectionFits(BlobGet<uint64_t>(blob, 56), BlobGet<uint64_t>(blob, 64), 32, total)) return false;
    if (!SectionFits(BlobGet<uint64_t>(blob, 72), BlobGet<uint64_t>(blob, 80), 20, total)) return false;
    if (!SectionFits(BlobGet<uint64_t>(blob, 88), BlobGet<uint64_t>(blob, 96), kKvorGpuLutBytes, total)) return false;
    const uint64_t pathAt = BlobGet<uint64_t>(blob, 104), pathSize = BlobGet<uint64_t>(blob, 112);
    if (!SectionFits(pathAt, pathSize, 1, total)) return false;
    if (!HeaderValuesValid(blob)) return false;

    // Filled apart from the caller's view, which stays as it was if a record is refused.
    KvorGpuFrameView read;
    read.width = BlobGet<uint32_t>(blob, 4);
    read.height = BlobGet<uint32_t>(blob, 8);
    read.tile_size = BlobGet<uint32_t>(blob, 12);
    read.channels = BlobGet<uint32_t>(blob, 16);
    read.levels = BlobGet<uint32_t>(blob, 20);
    read.bytes = blob + bytesAt;
    read.bytes_size = bytesSize;
    // Offsets are multiples of 16 from a 16-byte aligned start: the records are aligned.
    read.jobs = reinterpret_cast<const kvor::KvorGpuJobRecord*>(blob + BlobGet<uint64_t>(blob, 56));
    read.jobs_count = BlobGet<uint64_t>(blob, 64);
    read.tiles = reinterpret_cast<const kvor::KvorGpuTileRecord*>(blob + BlobGet<uint64_t>(blob, 72));
    read.tiles_count = BlobGet<uint64_t>(blob, 80);
    read.luts = blob + BlobGet<uint64_t>(blob, 88);
    read.luts_count = BlobGet<uint64_t>(blob, 96);
    if (!RecordsValid(blob, read)) return false;
    if (path != nullptr) path->assign(reinterpret_cast<const char*>(blob + pathAt), pathSize);
    view = read;
    return true;
}
