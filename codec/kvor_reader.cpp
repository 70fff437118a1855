/*
 * Opens a tiled image container, checks its tables against the file size, and serves layers as
 * pixels, Morton-ordered tiles or raw BC6H blocks. Parsing runs once in openFile and fills the
 * layer list, the chunk list and one list of chunk indices per layer and level; the read methods
 * index these tables and lean on the checks made there. Pixel reads funnel through readAovRect,
 * which picks a chunk list and builds a prediction if the chunks need one, then hands over to
 * DecodeChunks to read and decode tiles in parallel. Reduced sizes come either from dropping
 * resolution levels inside the codestream or from decoding at full size and halving. close returns
 * the object to its empty state.
 */
#include "codec/kvor_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "codec/kvor_coder_links.h"
#include "codec/kvor_half.h"
#include "codec/kvor_htj2k.h"
#include "codec/kvor_pool.h"
#include "codec/kvor_tiles.h"
#include "foundation/fnv1a.h"

namespace kvor {

namespace {

// Caps one pread at 1 GiB, so the count it returns fits ssize_t; readAt loops for the rest.
constexpr uint64_t kMaxReadPerCall = 1ull << 30;
// Per-thread decode buffers with a capacity above 64 MiB are freed after a tile, smaller ones are
// reused.
constexpr size_t kKeptScratchBytes = 64ull << 20;

// The environment is looked up on the first call and the answer kept, so later changes to the
// variable have no effect. Its value does not matter, just that it is set.
bool TraceWanted() {
    static const bool wanted = std::getenv("KVOR_TRACE") != nullptr;
    return wanted;
}

// Whether [offset, offset + size) starts past the header and ends inside the file.
bool InsideFile(uint64_t offset, uint64_t size, uint64_t file_size) {
    // Testing offset against file_size first keeps the subtraction from wrapping, and subtracting
    // avoids offset + size, which could overflow. In a 1000-byte file, offset 900 with size 100
    // passes and size 101 fails.
    return offset >= kHeaderSize && offset <= file_size && size <= file_size - offset;
}

// Packs a tile's identity into one integer: layer 1, mip 2, tile (3, 4) gives 0x1200030004. Keys
// stay distinct while mip fits in 4 bits and both tile coordinates fit in 16.
uint64_t TileKey(uint32_t layerIndex, uint32_t mip, uint32_t tile_x, uint32_t tile_y) {
    return (uint64_t{layerIndex} << 36) | (uint64_t{mip} << 32) | (uint64_t{tile_x} << 16) | tile_y;
}

// Leaves out the layer id and the mip, because the question is whether two layers point at the
// same stored bytes for the same tile.
bool SameChunk(const KvbxChunkEntry& a, const KvbxChunkEntry& b) {
    return a.payload_offset == b.payload_offset && a.payload_size == b.payload_size && a.coder == b.coder &&
           a.flags == b.flags && a.reduced_read_word == b.reduced_read_word && a.tile_x == b.tile_x &&
           a.tile_y == b.tile_y && a.tile_byte_size == b.tile_byte_size;
}

double MillisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

KvorReader::~KvorReader() { close(); }

// May be called repeatedly and on a half-parsed file; openFile uses it both before opening and
// after a failure. partial_reads is a setting rather than file state and is not reset here.
void KvorReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    file_size_ = 0;
    open_ = false;
    header = KvbxHeader{};
    layers.clear();
    chunks.clear();
    camera_block.reset();
    attributes.clear();
    layer_index_by_id_.clear();
    chunk_lists_.clear();
    content_ids_.clear();
}

// The previous file is dropped before the new one is tried, so a failed open leaves the reader
// empty, not on the old file.
KvorResult KvorReader::openFile(const std::string& path) {
    close();
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return KvorResult::IoError;
    struct stat facts {};
    // Only regular files are accepted, since the bounds checks rest on a size that a pipe or
    // device does not report.
    if (::fstat(fd_, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        close();
        return KvorResult::IoError;
    }
    // Must be set before parseHeader: readAt and InsideFile compare against it, and with zero here
    // the header would be refused.
    file_size_ = static_cast<uint64_t>(facts.st_size);
    const KvorResult result = parseHeader();
    // A failure can come after some tables are already filled, so close clears them again.
    if (result != KvorResult::Ok) {
        close();
        return result;
    }
    return result;
}

// Fills the whole range or returns false, in which case destination may be partly written. It uses
// pread and changes no member, so several threads can call it at once on one descriptor.
bool KvorReader::readAt(uint64_t offset, uint8_t* destination, uint64_t length) const {
    // An empty range succeeds before the other checks; DecodeChunks relies on this for tiles that
    // have no payload.
    if (length == 0) return true;
    if (offset > file_size_ || length > file_size_ - offset) return false;
    if (fd_ < 0) return false;
    uint64_t done = 0;
    while (done < length) {
        const size_t step = static_cast<size_t>(std::min(length - done, kMaxReadPerCall));
        const ssize_t got = ::pread(fd_, destination + done, step, static_cast<off_t>(offset + done));
        // Zero means the file ended sooner than the size taken at opening, for example because it
        // was truncated since. Without this exit the loop would never finish.
        if (got <= 0) return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

// Runs before a table is allocated or read, so the sizes and offsets that ReadTables multiplies
// and reads are already within limits.
KvorResult KvorReader::CheckHeader() const {
    const KvbxHeader& h = header;
    const bool sides_ok = h.width >= 1 && h.width <= kMaxSide && h.height >= 1 && h.height <= kMaxSide;
    // Tiles are square with a power-of-two side, which the Morton layout and the shift T >> skip
    // depend on.
    const bool tile_ok = IsPowerOfTwo(h.tile_width) && h.tile_width >= kMinTile && h.tile_width <= kMaxTile &&
                         h.tile_width == h.tile_height;
    // Bounding chunk_count by how many entries the file could hold keeps a forged count from
    // causing an index allocation larger than the file.
    const bool counts_ok = h.layer_count >= 1 && h.layer_count <= kMaxLayers && h.mip_count >= 1 &&
                           h.mip_count <= kMaxMips && h.chunk_count != 0 &&
                           h.chunk_count <= file_size_ / kChunkEntrySize;
    // The products are formed in 64 bits, so a large count cannot wrap to a small table size.
    const bool tables_ok = InsideFile(h.layer_table_offset, uint64_t{kLayerRecordSize} * h.layer_count, file_size_) &&
                           InsideFile(h.chunk_index_offset, uint64_t{kChunkEntrySize} * h.chunk_count, file_size_);
    // Optional blocks are checked only when their flag is set; otherwise their offsets are
    // ignored.
    const bool camera_ok = (h.flags & kFlagCamera) == 0 || InsideFile(h.camera_offset, kCameraBlockSize, file_size_);
    const bool attributes_ok = (h.flags & kFlagAttributes) == 0 || h.attribute_size == 0 ||
                               InsideFile(h.attribute_offset, h.attribute_size, file_size_);
    if (h.header_size != kHeaderSize || !sides_ok || !tile_ok || !counts_ok || !tables_ok || !camera_ok ||
        !attributes_ok)
        return KvorResult::CorruptHeader;
    return KvorResult::Ok;
}

// Builds the tables in dependency order: layers first, then chunks, which look up their layer by
// id. One bad entry refuses the whole file, so later code can index with these values without
// checking again.
KvorResult KvorReader::ReadTables() {
    const uint32_t tile = header.tile_width;
    std::vector<uint8_t> table(size_t{kLayerRecordSize} * header.layer_count);
    if (!readAt(header.layer_table_offset, table.data(), table.size())) return KvorResult::CorruptHeader;
    layers.reserve(header.layer_count);
    for (uint32_t i = 0; i < header.layer_count; ++i) {
        const KvbxLayerRecord record = KvbxLayerRecord::decode(&table[size_t{i} * kLayerRecordSize]);
        if (record.channels < 1 || record.channels > 4 || record.SampleBytes() == 0) return KvorResult::CorruptHeader;
        // emplace reports false for an id already present; two layers with one id would make
        // lookups ambiguous.
        if (!layer_index_by_id_.emplace(record.id, i).second) return KvorResult::CorruptHeader;
        layers.push_back(record);
    }

    std::vector<uint8_t> index(size_t{kChunkEntrySize} * header.chunk_count);
    if (!readAt(header.chunk_index_offset, index.data(), index.size())) return KvorResult::CorruptHeader;
    // One list per layer and level, stored at layer * mip_count + mip. With 3 levels, layer 2 at
    // mip 1 uses slot 7. content_ids_ follows the same layout.
    chunk_lists_.assign(size_t{header.layer_count} * header.mip_count, {});
    chunks.reserve(header.chunk_count);
    // One entry per tile: a second entry for a tile would decode into it twice at once.
    std::unordered_set<uint64_t> tiles_seen;
    tiles_seen.reserve(header.chunk_count);
    for (uint32_t i = 0; i < header.chunk_count; ++i) {
        const KvbxChunkEntry entry = KvbxChunkEntry::decode(&index[size_t{i} * kChunkEntrySize]);
        const auto found = layer_index_by_id_.find(entry.layer_id);
        if (found == layer_index_by_id_.end() || entry.mip >= header.mip_count || entry.coder > kMaxCoder)
            return KvorResult::CorruptHeader;
        const KvbxLayerRecord& layer = layers[found->second];
        // A tile must lie inside its level's grid, because DecodeChunks computes output positions
        // from these coordinates.
        if (entry.tile_x >= TilesAlong(LevelSide(header.width, entry.mip), tile) ||
            entry.tile_y >= TilesAlong(LevelSide(header.height, entry.mip), tile))
            return KvorResult::CorruptHeader;
        if (!InsideFile(entry.payload_offset, entry.payload_size, file_size_)) return KvorResult::CorruptHeader;
        // Tiles at the right and bottom edges are stored at full size too, so the byte size is the
        // same for all tiles of a layer. A 256-pixel tile with 8-byte pixels must say 524288.
        if (uint64_t{entry.tile_byte_size} != uint64_t{tile} * tile * layer.PixelBytes())
            return KvorResult::CorruptHeader;
        const bool prediction_only = (entry.flags & KvbxChunkFlags::PredictionOnly) != 0;
        // An empty payload makes sense only where the prediction alone supplies the pixels.
        if (entry.payload_size == 0 && !prediction_only) return KvorResult::CorruptHeader;
        // Flagged chunks are confined to HTJ2K at level 0. aovHasFlaggedChunks therefore looks at
        // level 0 alone, and smaller sizes of such layers are made by halving.
        if (entry.flagged() && (entry.coder != static_cast<uint8_t>(KvorCoder::Htj2k) || entry.mip != 0))
            return KvorResult::CorruptHeader;
        // An unflagged chunk with coder 0 must have a payload exactly as long as its tile.
        if (!entry.flagged() && entry.coder == 0 && entry.payload_size != entry.tile_byte_size)
            return KvorResult::CorruptHeader;
        if (!tiles_seen.insert(TileKey(found->second, entry.mip, entry.tile_x, entry.tile_y)).second)
            return KvorResult::CorruptHeader;
        // The number i is also the entry's position in chunks, since an entry is either appended
        // or ends the parse. Lists keep the order of the file's index, which the content hash
        // depends on.
        chunk_lists_[size_t{found->second} * header.mip_count + entry.mip].push_back(i);
        chunks.push_back(entry);
    }
    return KvorResult::Ok;
}

// Layers that share every payload at a level report one content identifier.
// Each list is hashed once, so thousands of layers cost no pairwise comparison.
void KvorReader::buildContentIds() {
    const uint32_t mips = header.mip_count;
    content_ids_.assign(size_t{layers.size()} * mips, 0);
    // The map is rebuilt for each level, so layers are matched only within one level; two layers
    // may share their content at one mip and differ at another.
    for (uint32_t m = 0; m < mips; ++m) {
        std::unordered_map<uint64_t, std::vector<uint32_t>> earlier_by_hash;
        for (uint32_t j = 0; j < layers.size(); ++j) {
            const std::vector<uint32_t>& list = ChunkList(j, m);
            uint32_t& id = content_ids_[size_t{j} * mips + m];
            // A layer reports its own id unless an earlier one matches. Empty lists stop right
            // after this, so two layers without chunks are not called equal.
            id = layers[j].id;
            if (list.empty()) continue;
            // Channels and data type go into the hash because the same bytes read in another
            // format are different content.
            uint64_t hash =
                Fnv1aAppendUint64(Fnv1aAppendUint64(kFnv1aOffsetBasis, layers[j].channels), layers[j].data_type);
            hash = Fnv1aAppendUint64(hash, list.size());
            for (const uint32_t c : list) {
                const KvbxChunkEntry& e = chunks[c];
                hash = Fnv1aAppendUint64(hash, e.payload_offset);
                hash = Fnv1aAppendUint64(hash, (uint64_t{e.payload_size} << 32) | e.tile_byte_size);
                hash = Fnv1aAppendUint64(hash, (uint64_t{e.coder} << 56) | (uint64_t{e.flags} << 48) |
                                                   (uint64_t{e.tile_x} << 16) | e.tile_y);
                hash = Fnv1aAppendUint64(hash, e.reduced_read_word);
            }
            std::vector<uint32_t>& candidates = earlier_by_hash[hash];
            // Equal hashes only nominate candidates. The format, list length and each entry are
            // compared too, so a collision cannot merge different layers.
            for (const uint32_t k : candidates) {
                const std::vector<uint32_t>& other = ChunkList(k, m);
                if (layers[k].channels != layers[j].channels || layers[k].data_type != layers[j].data_type ||
                    other.size() != list.size())
                    continue;
                bool same = true;
                for (size_t p = 0; p < list.size() && same; ++p) same = SameChunk(chunks[other[p]], chunks[list[p]]);
                if (same) {
                    // Takes the match's reported id rather than its own, so a group agrees on its
                    // first member: if layers 5, 9 and 12 share payloads, all three report 5.
                    id = content_ids_[size_t{k} * mips + m];
                    break;
                }
            }
            candidates.push_back(j);
        }
    }
}

// Checks go from cheap to costly: length, magic, version, header limits, then tables. A foreign
// file thus gets BadMagic instead of a complaint about its fields.
KvorResult KvorReader::parseHeader() {
    if (file_size_ < kHeaderSize) return KvorResult::CorruptHeader;
    uint8_t bytes[kHeaderSize];
    if (!readAt(0, bytes, kHeaderSize)) return KvorResult::CorruptHeader;
    header = KvbxHeader::decode(bytes);
    if (!header.magic_ok) return KvorResult::BadMagic;
    // Only the low 16 bits decide: 0x00020001 is accepted, 0x00010002 is not.
    if ((header.version & 0xFFFF) != 1) return KvorResult::BadVersion;
    if (const KvorResult result = CheckHeader(); result != KvorResult::Ok) return result;
    // The tables are sized by the file, so running out of memory here is reported as a corrupt
    // header instead of escaping as an exception.
    try {
        if (const KvorResult result = ReadTables(); result != KvorResult::Ok) return result;
        buildContentIds();
        // Failing to read the camera does not fail the open; camera_block simply stays empty. A
        // failed attribute read is tolerated in the same way.
        if ((header.flags & kFlagCamera) != 0) {
            std::array<uint8_t, kCameraBlockSize> block{};
            if (readAt(header.camera_offset, block.data(), block.size())) camera_block = block;
        }
        if ((header.flags & kFlagAttributes) != 0 && header.attribute_size != 0) {
            std::vector<uint8_t> block(header.attribute_size);
            if (readAt(header.attribute_offset, block.data(), block.size()))
                attributes.parse(block.data(), block.size());
        }
    } catch (const std::bad_alloc&) {
        return KvorResult::CorruptHeader;
    }
    // Set last, so methods that test open_ never work on half-built tables.
    open_ = true;
    return KvorResult::Ok;
}

// Callers must check mip themselves: with 3 levels, layer 0 at mip 3 lands in slot 3, which is
// layer 1 at mip 0. Slots past the end give a shared empty list. The reference is valid until
// close or the next openFile.
const std::vector<uint32_t>& KvorReader::ChunkList(uint32_t layerIndex, uint32_t mip) const {
    static const std::vector<uint32_t> kNone;
    const size_t at = size_t{layerIndex} * header.mip_count + mip;
    return at < chunk_lists_.size() ? chunk_lists_[at] : kNone;
}

// Returns a pointer into layers, null for an unknown id; it dangles once the file is closed or
// another is opened.
const KvbxLayerRecord* KvorReader::LayerById(uint32_t aov_id) const {
    const auto found = layer_index_by_id_.find(aov_id);
    return found == layer_index_by_id_.end() ? nullptr : &layers[found->second];
}

bool KvorReader::aovHasFlaggedChunks(uint32_t aov_id) const {
    const auto found = layer_index_by_id_.find(aov_id);
    if (found == layer_index_by_id_.end()) return false;
    const auto& list = ChunkList(found->second, 0);
    return std::any_of(list.begin(), list.end(), [this](uint32_t c) { return chunks[c].flagged(); });
}

// True when smaller sizes can come straight from the codestream. The first level-0 chunk stands
// for the whole layer. Flagged layers are excluded because their prediction exists at full size,
// so they have to be decoded there first.
bool KvorReader::canSkipLevels(uint32_t aov_id) const {
    const auto found = layer_index_by_id_.find(aov_id);
    if (found == layer_index_by_id_.end()) return false;
    const auto& list = ChunkList(found->second, 0);
    return !list.empty() && chunks[list.front()].coder == static_cast<uint8_t>(KvorCoder::Htj2k) &&
           !aovHasFlaggedChunks(aov_id);
}

bool KvorReader::aovIsBc6h(uint32_t aov_id) const {
    const auto found = layer_index_by_id_.find(aov_id);
    if (found == layer_index_by_id_.end()) return false;
    const auto& list = ChunkList(found->second, 0);
    return !list.empty() && chunks[list.front()].coder == static_cast<uint8_t>(KvorCoder::Bc6h);
}

// Counts how often both sides can be halved and stay at least 1, up to 16: for 1920 by 1080 this
// is 10, as 1080 >> 10 is 1 and 1080 >> 11 is 0. Layers that skip levels are limited further by
// their codestream. Zero also covers a closed reader, an unknown id and an unreadable payload.
uint8_t KvorReader::maxReduction(uint32_t aov_id) {
    if (!open_ || LayerById(aov_id) == nullptr) return 0;
    uint8_t d = 0;
    while (d < 16 && (header.width >> (d + 1)) >= 1 && (header.height >> (d + 1)) >= 1) ++d;
    // Other layers are reduced by halving decoded pixels, so the image size is their only limit.
    if (!canSkipLevels(aov_id)) return d;
    // A codestream can drop only the resolution levels it was coded with.
    const KvbxChunkEntry& first = chunks[ChunkList(layer_index_by_id_.at(aov_id), 0).front()];
    uint8_t head[56];
    if (first.payload_size < sizeof(head) || !readAt(first.payload_offset, head, sizeof(head))) return 0;
    return std::min<uint8_t>(d, htj2kPayloadLevels(head, sizeof(head)));
}

// Equal answers for two layers at one level mean a caller can decode one and reuse the pixels for
// the other.
std::optional<uint32_t> KvorReader::contentIdOf(uint32_t aov_id, uint32_t mip) const {
    const auto found = layer_index_by_id_.find(aov_id);
    if (found == layer_index_by_id_.end() || mip >= header.mip_count) return std::nullopt;
    return content_ids_[size_t{found->second} * header.mip_count + mip];
}

// Size of the tightly packed image without tile padding; the leading 64-bit factor keeps the whole
// product in 64 bits. A level of 1920 by 1080 with 4 channels of 2 bytes needs 16588800.
uint64_t KvorReader::layerByteSize(const KvbxLayerRecord& layer, uint32_t mip) const {
    return uint64_t{LevelSide(header.height, mip)} * layer.channels * LevelSide(header.width, mip) *
           layer.SampleBytes();
}

// Counts 16-byte blocks of 4 by 4 pixels, rounding partial blocks up. A level of 1918 by 1080 has
// 480 by 270 blocks, or 2073600 bytes. readBc6hData uses the same formula for the output it needs.
uint64_t KvorReader::bc6hByteSize(uint32_t mip) const {
    const uint32_t w = LevelSide(header.width, mip);
    const uint32_t h = LevelSide(header.height, mip);
    const uint64_t across = w < 2 ? 1 : (w + 3) / 4;
    const uint64_t down = h < 2 ? 1 : (h + 3) / 4;
    return 16 * across * down;
}

// Passes no reference, so a layer with flagged chunks answers PredictedFrame when read this way.
KvorResult KvorReader::readAov(uint32_t aov_id, uint32_t mip, std::span<uint8_t> out, bool linear) {
    return readAovWithReference(aov_id, mip, out, linear, nullptr);
}

KvorResult KvorReader::readAovWithReference(uint32_t aov_id, uint32_t mip, std::span<uint8_t> out, bool linear,
                                            const KvorTemporalRef* reference) {
    return readAovRect(aov_id, mip, 0, 0, 0, LevelSide(header.width, mip), LevelSide(header.height, mip), true, out,
                       linear, reference);
}

// Makes a smaller level of a layer that has flagged chunks: decode level 0 against the reference,
// halve it levels times, then copy all of it or the requested rectangle. The rectangle is in the
// coordinates of the reduced level.
KvorResult KvorReader::ReadPredictedLevel(const KvbxLayerRecord& layer, uint32_t aov_id, uint32_t mip, uint32_t levels,
                                          uint32_t x, uint32_t y, uint32_t w, uint32_t h, bool whole,
                                          std::span<uint8_t> out, const KvorTemporalRef* reference) {
    if (mip >= header.mip_count) return KvorResult::InvalidArgument;
    // Allocation failures here are caught by readAovRect, which calls this inside its try block.
    std::vector<uint8_t> image(layerByteSizeFull(layer));
    // Asks for mip 0 with no skip, so readAovRect takes its direct path and does not come back
    // here.
    if (const KvorResult result = readAovWithReference(aov_id, 0, image, true, reference); result != KvorResult::Ok)
        return result;
    uint32_t width = header.width;
    uint32_t height = header.height;
    image = HalveImageTimes(std::move(image), width, height, layer.data_type, layer.channels, layer.kind, levels);
    if (whole) {
        if (out.size() < image.size()) return KvorResult::BufferTooSmall;
        std::memcpy(out.data(), image.data(), image.size());
        return KvorResult::Ok;
    }
    const size_t pixel_bytes = layer.PixelBytes();
    if (out.size() < uint64_t{w} * h * pixel_bytes) return KvorResult::BufferTooSmall;
    // Checked in 64 bits before the row copies, since x + w could wrap in 32 bits and pass.
    if (uint64_t{x} + w > width || uint64_t{y} + h > height) return KvorResult::InvalidArgument;
    for (uint32_t row = 0; row < h; ++row)
        std::memcpy(out.data() + size_t{row} * w * pixel_bytes,
                    image.data() + ((size_t{y} + row) * width + x) * pixel_bytes, size_t{w} * pixel_bytes);
    return KvorResult::Ok;
}

// mip names a stored level and skip the resolution levels to drop on top of it; their sum is the
// level of the result. x, y, w and h count pixels of that result. With linear false, out receives
// whole tiles in Morton order instead of rows.
KvorResult KvorReader::readAovRect(uint32_t aov_id, uint32_t mip, uint32_t skip, uint32_t x, uint32_t y, uint32_t w,
                                   uint32_t h, bool whole, std::span<uint8_t> out, bool linear,
                                   const KvorTemporalRef* reference) {
    // A frame whose attributes mark it as type P but which has no flagged chunk is refused, even
    // if the caller supplies a reference.
    if (const auto type = attributes.getString("temporal.type");
        type && *type == "P" &&
        std::none_of(chunks.begin(), chunks.end(), [](const KvbxChunkEntry& e) { return e.flagged(); }))
        return KvorResult::PredictedFrame;
    // Morton output consists of complete tiles, so it cannot describe an arbitrary rectangle.
    if (!linear && !whole) return KvorResult::InvalidArgument;
    try {
        const uint32_t levels = mip + skip;
        if (!open_) return KvorResult::IoError;
        // Must come before the list selection below, and it ensures that any flagged list reaching
        // the prediction step is read at full size. A layer with flagged chunks is known to exist,
        // which makes the dereference of LayerById valid.
        if (levels != 0 && aovHasFlaggedChunks(aov_id)) {
            if (!linear) return KvorResult::InvalidArgument;
            return ReadPredictedLevel(*LayerById(aov_id), aov_id, mip, levels, x, y, w, h, whole, out, reference);
        }
        if (mip >= header.mip_count) return KvorResult::InvalidArgument;
        const auto found = layer_index_by_id_.find(aov_id);
        if (found == layer_index_by_id_.end()) return KvorResult::AovNotFound;
        const KvbxLayerRecord& layer = layers[found->second];
        const uint64_t required = whole ? layerByteSize(layer, levels) : uint64_t{w} * h * layer.PixelBytes();
        if (out.size() < required) return KvorResult::BufferTooSmall;
        // The sums are 64-bit, so huge coordinates cannot wrap around and appear to fit.
        if (LevelSide(header.width, levels) < uint64_t{x} + w || LevelSide(header.height, levels) < uint64_t{y} + h)
            return KvorResult::InvalidArgument;

        const std::vector<uint32_t>* list = &ChunkList(found->second, mip);
        const std::vector<uint32_t>& level_zero = ChunkList(found->second, 0);
        // A level with no chunks of its own can still be served if level 0 is HTJ2K: asking for
        // mip 2 with skip 0 becomes level 0 with skip 2. The result keeps the same size because
        // levels is unchanged.
        if (list->empty() && mip != 0 && !level_zero.empty() &&
            chunks[level_zero.front()].coder == static_cast<uint8_t>(KvorCoder::Htj2k)) {
            list = &level_zero;
            skip = levels;
        }
        if (list->empty()) return KvorResult::CorruptHeader;
        // Dropping levels is a property of the HTJ2K codestream; tiles of other coders decode only
        // at their stored size.
        if (skip != 0 && chunks[list->front()].coder != static_cast<uint8_t>(KvorCoder::Htj2k))
            return KvorResult::InvalidArgument;

        std::vector<uint8_t> prediction;
        const bool flagged =
            std::any_of(list->begin(), list->end(), [this](uint32_t c) { return chunks[c].flagged(); });
        if (flagged) {
            // PredictedFrame tells the caller to come back with the previous frame's pixels.
            if (reference == nullptr || reference->pixels == nullptr) return KvorResult::PredictedFrame;
            const uint32_t W = LevelSide(header.width, levels);
            const uint32_t H = LevelSide(header.height, levels);
            // Tiles are cut from the prediction by position and pixel size, so a reference of
            // another size or format would yield wrong or out-of-range bytes.
            if (reference->width != W || reference->height != H || reference->channels != layer.channels ||
                reference->data_type != layer.data_type)
                return KvorResult::InvalidArgument;
            kvorPredictFrame(*reference, prediction, nullptr);
            // Confirms that the prediction covers the whole frame before extractTile indexes into
            // it.
            if (prediction.size() != uint64_t{W} * H * layer.PixelBytes()) return KvorResult::InvalidArgument;
        }
        return DecodeChunks(layer, levels, skip, *list, x, y, w, h, out, linear, prediction);
    } catch (const std::bad_alloc&) {
        return KvorResult::DecompressFailed;
    }
}

// Works in three steps: choose the tiles that touch the rectangle, read their payloads into one
// buffer, then decode and place them in parallel. On an error, out may already hold some tiles.
KvorResult KvorReader::DecodeChunks(const KvbxLayerRecord& layer, uint32_t level, uint32_t skip,
                                    const std::vector<uint32_t>& full_list, uint32_t x, uint32_t y, uint32_t w,
                                    uint32_t h, std::span<uint8_t> out, bool linear,
                                    const std::vector<uint8_t>& prediction) {
    const auto started = std::chrono::steady_clock::now();
    const uint32_t W = LevelSide(header.width, level);
    const uint32_t H = LevelSide(header.height, level);
    const uint32_t T = header.tile_width;
    // The side of a tile after dropping levels: 256 with skip 2 gives 64. The lower bound of 1
    // keeps the grid arithmetic from dividing or multiplying by zero.
    const uint32_t Ts = std::max<uint32_t>(T >> skip, 1);
    const uint32_t pixel_bytes = layer.PixelBytes();
    const uint64_t tile_bytes = uint64_t{Ts} * Ts * pixel_bytes;
    const uint32_t across = TilesAlong(W, Ts);
    const bool whole = w == W && h == H && x == 0 && y == 0;

    std::vector<uint32_t> list;
    for (const uint32_t c : full_list) {
        const uint64_t left = uint64_t{chunks[c].tile_x} * Ts;
        const uint64_t top = uint64_t{chunks[c].tile_y} * Ts;
        // Overlap test on half-open ranges. With Ts 64, x 100 and w 50, tiles 1 (64 to 128) and 2
        // (128 to 192) are kept, while tile 0 ends at 64 and is dropped.
        if (whole || (left < uint64_t{x} + w && left + Ts > x && top < uint64_t{y} + h && top + Ts > y))
            list.push_back(c);
    }
    if (list.empty()) return KvorResult::CorruptHeader;

    // Read sizes: whole payloads, or the prefix of each codestream that the
    // dropped resolution levels need.
    const bool prefixes =
        skip != 0 && partial_reads && chunks[list.front()].coder == static_cast<uint8_t>(KvorCoder::Htj2k);
    std::vector<uint64_t> read_sizes(list.size());
    uint64_t total = 0;
    uint64_t to_read = 0;
    uint64_t first = UINT64_MAX;
    uint64_t last = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const KvbxChunkEntry& entry = chunks[list[i]];
        read_sizes[i] = entry.payload_size;
        if (prefixes) {
            // A skip above 2 asks for the prefix of 2. A prefix of zero, or one not shorter than
            // the payload, means reading the payload whole.
            const uint64_t prefix =
                htj2kBytesForMip(entry.reduced_read_word, std::min<uint32_t>(skip, 2), entry.payload_size);
            if (prefix != 0 && prefix < entry.payload_size) read_sizes[i] = prefix;
        }
        total += entry.payload_size;
        to_read += read_sizes[i];
        first = std::min(first, entry.payload_offset);
        last = std::max(last, entry.payload_offset + entry.payload_size);
    }
    const uint64_t span = last - first;
    std::vector<uint8_t> buffer;
    std::vector<uint64_t> positions(list.size());
    bool read_ok = true;
    // Reads tiles separately when the gaps between payloads are large or prefixes save at least
    // half. For 8000000 payload bytes that means a span above 10065536 or at most 4000000 bytes to
    // read. If all payloads are empty the second test holds, 0 <= 0, and the zero-length reads
    // succeed.
    if (span > total + total / 4 + 65536 || 2 * to_read <= total) {
        buffer.resize(to_read);
        uint64_t at = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            // Running offsets give each tile its own part of the buffer, so parallel reads never
            // write the same bytes.
            positions[i] = at;
            at += read_sizes[i];
        }
        std::atomic<bool> ok{true};
        const auto read_one = [&](size_t i) {
            // After one failure the remaining reads are skipped, as the result is already lost.
            if (ok.load() && !readAt(chunks[list[i]].payload_offset, buffer.data() + positions[i], read_sizes[i]))
                ok.store(false);
        };
        // Positioned reads share no file offset, so they may run side by side.
        kvorParallelFor(list.size(), read_one);
        read_ok = ok.load();
    } else {
        // Payloads that lie close together are fetched in one read, gaps included.
        buffer.resize(span);
        read_ok = readAt(first, buffer.data(), span);
        for (size_t i = 0; i < list.size(); ++i) {
            positions[i] = chunks[list[i]].payload_offset - first;
            // The buffer now holds complete payloads, so any prefix length chosen earlier is
            // replaced by the full size.
            read_sizes[i] = chunks[list[i]].payload_size;
        }
    }
    if (!read_ok) return KvorResult::IoError;
    const auto read = std::chrono::steady_clock::now();

    // Zero means no error so far; tiles not yet started return early once a code is stored.
    std::atomic<int32_t> first_error{0};
    kvorParallelFor(list.size(), [&](size_t i) {
        if (first_error.load() != 0) return;
        // Scratch belongs to the thread and survives between tiles and calls, which saves an
        // allocation per tile. It may hold bytes of an earlier tile, so each path must fill it
        // completely.
        thread_local std::vector<uint8_t> morton;
        thread_local std::vector<uint8_t> row_major;
        thread_local std::vector<uint8_t> reference_tile;
        const KvbxChunkEntry& entry = chunks[list[i]];
        const std::span<const uint8_t> payload(buffer.data() + positions[i], read_sizes[i]);
        morton.resize(tile_bytes);
        row_major.resize(tile_bytes);
        KvorResult result = KvorResult::Ok;
        const uint8_t coder = entry.coder;
        // HTJ2K and coders numbered from Wavelet up produce row-major tiles, the others Morton
        // order, so the order of the enumerators matters. Conversion runs only when the caller
        // wants the other layout. The HTJ2K decoder gets the full side T plus skip and fills a
        // tile of side Ts.
        if (coder == static_cast<uint8_t>(KvorCoder::Htj2k)) {
            const uint8_t* reference = nullptr;
            if (entry.flagged()) {
                extractTile(prediction.data(), W, H, pixel_bytes, entry.tile_x * Ts, entry.tile_y * Ts, Ts,
                            reference_tile);
                reference = reference_tile.data();
            }
            // Such a tile has nothing to decode: the piece cut from the prediction is the result.
            if ((entry.flags & KvbxChunkFlags::PredictionOnly) != 0)
                std::memcpy(row_major.data(), reference_tile.data(), tile_bytes);
            else
                result = DecodeWithLinkedCoder(coder, payload, row_major, layer.data_type, layer.channels, T, T,
                                               static_cast<uint8_t>(skip), reference);
            if (!linear) kvorMortonSwizzle(row_major.data(), morton.data(), Ts, Ts, pixel_bytes);
        } else if (coder >= static_cast<uint8_t>(KvorCoder::Wavelet)) {
            result = decompressChunk(coder, payload, row_major, layer.data_type, layer.channels, Ts, Ts);
            if (!linear) kvorMortonSwizzle(row_major.data(), morton.data(), Ts, Ts, pixel_bytes);
        } else {
            result = decompressChunk(coder, payload, morton, layer.data_type, layer.channels, Ts, Ts);
            if (linear) kvorMortonUnswizzle(morton.data(), row_major.data(), Ts, Ts, pixel_bytes);
        }
        // A hostile file can ask for huge tiles; such scratch is not kept for the thread's life.
        const auto release_huge_scratch = [] {
            // Swapping with an empty vector gives the memory back; clear or resize would keep the
            // capacity.
            for (std::vector<uint8_t>* scratch : {&morton, &row_major, &reference_tile})
                if (scratch->capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(*scratch);
        };
        if (result != KvorResult::Ok) {
            StoreFirstError(first_error, result);
            release_huge_scratch();
            return;
        }
        if (!linear) {
            // Tiles are laid out row by row in the grid: with 4 tiles across, tile (1, 2) takes
            // slot 9. A tile is copied only if its full slot fits in out.
            const uint64_t at = tile_bytes * (uint64_t{across} * entry.tile_y + entry.tile_x);
            if (at + tile_bytes <= out.size()) std::memcpy(out.data() + at, morton.data(), tile_bytes);
            release_huge_scratch();
            return;
        }
        // Intersects the tile with the level and the rectangle, which also cuts off edge padding.
        // At W 1000 and Ts 256, tile 3 covers 768 to 1024 and supplies 232 pixels per row.
        const uint64_t left = std::max<uint64_t>(uint64_t{entry.tile_x} * Ts, x);
        const uint64_t right = std::min<uint64_t>({uint64_t{entry.tile_x} * Ts + Ts, W, uint64_t{x} + w});
        const uint64_t top = std::max<uint64_t>(uint64_t{entry.tile_y} * Ts, y);
        const uint64_t bottom = std::min<uint64_t>({uint64_t{entry.tile_y} * Ts + Ts, H, uint64_t{y} + h});
        if (left >= right || top >= bottom) return;
        for (uint64_t row = top; row < bottom; ++row) {
            // The source position is relative to the tile and steps by Ts pixels a row; the target
            // is relative to the rectangle and steps by w. Each tile occurs once, so threads write
            // separate pixels and need no lock.
            const uint8_t* from =
                row_major.data() +
                ((row - uint64_t{entry.tile_y} * Ts) * Ts + (left - uint64_t{entry.tile_x} * Ts)) * pixel_bytes;
            uint8_t* to = out.data() + ((row - y) * w + (left - x)) * pixel_bytes;
            std::memcpy(to, from, (right - left) * pixel_bytes);
        }
        release_huge_scratch();
    });
    if (TraceWanted()) {
        const auto decoded = std::chrono::steady_clock::now();
        std::fprintf(stderr,
                     "[kvor] mip %u (skip %u): %zu chunks, %.2f MB read of %.2f, read %.1f ms, decode %.1f ms\n", level,
                     skip, list.size(), static_cast<double>(buffer.size()) / 1e6, static_cast<double>(total) / 1e6,
                     MillisecondsBetween(started, read), MillisecondsBetween(read, decoded));
    }
    return static_cast<KvorResult>(first_error.load());
}

// Gives level 0 reduced by 2 to the power of reduction, without needing stored mips. Layers that
// can skip levels decode small directly; the rest, including flagged ones, are decoded in full and
// halved, which needs memory for the whole image.
KvorResult KvorReader::readAovReduced(uint32_t aov_id, uint32_t reduction, std::span<uint8_t> out,
                                      const KvorTemporalRef* reference) {
    if (!open_) return KvorResult::IoError;
    const KvbxLayerRecord* layer = LayerById(aov_id);
    if (layer == nullptr) return KvorResult::AovNotFound;
    if (reduction == 0) return readAovWithReference(aov_id, 0, out, true, reference);
    const uint64_t need = layerByteSize(*layer, reduction);
    if (out.size() < need) return KvorResult::BufferTooSmall;
    // Refuses a reduction that the image size or the codestream cannot supply before any decoding
    // starts.
    if (maxReduction(aov_id) < reduction) return KvorResult::InvalidArgument;
    if (canSkipLevels(aov_id))
        return readAovRect(aov_id, 0, reduction, 0, 0, LevelSide(header.width, reduction),
                           LevelSide(header.height, reduction), true, out, true, reference);
    try {
        std::vector<uint8_t> image(layerByteSizeFull(*layer));
        if (const KvorResult result = readAovWithReference(aov_id, 0, image, true, reference); result != KvorResult::Ok)
            return result;
        uint32_t width = header.width;
        uint32_t height = header.height;
        image =
            HalveImageTimes(std::move(image), width, height, layer->data_type, layer->channels, layer->kind, reduction);
        // The copy length is need, so the halved image must match it exactly.
        if (image.size() != need) return KvorResult::CorruptHeader;
        std::memcpy(out.data(), image.data(), need);
        return KvorResult::Ok;
    } catch (const std::bad_alloc&) {
        return KvorResult::DecompressFailed;
    }
}

// Copies compressed blocks without decoding them, rearranging them from tile order into rows of
// blocks across the whole level. out needs bc6hByteSize(mip) bytes.
KvorResult KvorReader::readBc6hData(uint32_t aov_id, uint32_t mip, std::span<uint8_t> out) {
    if (!open_) return KvorResult::IoError;
    const auto found = layer_index_by_id_.find(aov_id);
    if (found == layer_index_by_id_.end()) return KvorResult::AovNotFound;
    // aovIsBc6h looks at the first chunk of level 0 only, so the loop below checks the coder of
    // each chunk again.
    if (mip >= header.mip_count || !aovIsBc6h(aov_id)) return KvorResult::InvalidArgument;
    const std::vector<uint32_t>& list = ChunkList(found->second, mip);
    if (list.empty()) return KvorResult::CorruptHeader;
    const uint32_t w = LevelSide(header.width, mip);
    const uint32_t h = LevelSide(header.height, mip);
    const uint64_t bx = w < 2 ? 1 : (w + 3) / 4;
    const uint64_t by = h < 2 ? 1 : (h + 3) / 4;
    if (out.size() < 16 * bx * by) return KvorResult::BufferTooSmall;
    const uint32_t T = header.tile_width;
    // A tile must hold at least one 4-pixel block, or blocks_per_row would be zero.
    if (T <= 3) return KvorResult::CorruptHeader;
    // Finds the range that encloses all payloads so that one read fetches them, whatever their
    // order in the file.
    uint64_t first = UINT64_MAX;
    uint64_t last = 0;
    for (const uint32_t c : list) {
        first = std::min(first, chunks[c].payload_offset);
        last = std::max(last, chunks[c].payload_offset + chunks[c].payload_size);
    }
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(last - first);
    } catch (const std::bad_alloc&) {
        return KvorResult::IoError;
    }
    if (!readAt(first, buffer.data(), buffer.size())) return KvorResult::IoError;
    const uint64_t blocks_per_row = T / 4;
    for (const uint32_t c : list) {
        const KvbxChunkEntry& entry = chunks[c];
        // The payload must hold all blocks of a full tile, edge tiles included: for a side of 256
        // that is 64 * 64 * 16 = 65536 bytes. The copies below rely on it.
        if (entry.coder != static_cast<uint8_t>(KvorCoder::Bc6h) ||
            entry.payload_size < blocks_per_row * blocks_per_row * 16)
            return KvorResult::CorruptHeader;
        const uint8_t* payload = buffer.data() + (entry.payload_offset - first);
        for (uint64_t i = 0; i < blocks_per_row; ++i) {
            const uint64_t A = i + blocks_per_row * entry.tile_y;
            const uint64_t B = blocks_per_row * entry.tile_x;
            // A is the block row and B the first block column in the level. Later rows only lie
            // further down and B stays fixed, so the rest of the tile can be dropped.
            if (A >= by || B >= bx) break;
            // Trims padding blocks at the right edge: with 250 blocks across and 64 per tile, tile
            // 3 starts at 192 and gives 58. The source still advances by whole tile rows.
            const uint64_t count = std::min(bx - B, blocks_per_row);
            std::memcpy(out.data() + (A * bx + B) * 16, payload + i * blocks_per_row * 16, count * 16);
        }
    }
    return KvorResult::Ok;
}

}  // namespace kvor
