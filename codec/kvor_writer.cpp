/*
 * Gathers layers in memory, then codes them tile by tile and lays out the whole file as one
 * buffer. Callers add a layer, give it pixels and, for the HTJ2K profile, may add a prediction
 * before writeToFile. That call checks the limits, counts the chunks to fix where the metadata
 * ends, codes the tiles of each level in parallel and then assigns payload offsets on one thread.
 * effectiveCoder picks the coder for the limit check, the chunk count and the coding alike, so the
 * three agree. The disk is touched only after all tiles have been coded.
 */
#include "codec/kvor_writer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "codec/kvor_half.h"
#include "codec/kvor_htj2k.h"
#include "codec/kvor_pool.h"
#include "codec/kvor_tiles.h"
#include "foundation/fnv1a.h"
#include "platform/files.h"

namespace kvor {

namespace {

// Rounds up to the next multiple and leaves an exact multiple alone: 130 with alignment 64 gives
// 193 / 64 = 3, so 192. The alignment must not be zero.
uint64_t RoundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// What one tile's encoding hands back to writeToFile. Offset and tile position are not here: they
// are worked out later, in the serial pass.
struct PendingChunk {
    std::vector<uint8_t> payload;
    uint8_t flags = 0;
    // Stays 0 except for HTJ2K tiles, the only ones that set it.
    uint32_t reduced_read_word = 0;
};

// What an HTJ2K tile is coded with beyond the level image.
struct Htj2kTileContext {
    // Needed for every coder, since encodeTile reads the quality and knee through it; the two
    // pointers below stay null unless the coder is HTJ2K.
    const KvorWriter* writer = nullptr;
    const std::vector<uint8_t>* prediction = nullptr;  // level 0 of a predicted layer, else null
    std::vector<uint8_t>* reconstruction = nullptr;    // level 0: where the decoded picture goes
};

// Codes an HTJ2K tile, against the prediction when there is one: a tile that
// the prediction gives exactly is stored without payload, and a tile coded
// on its own is kept when that is strictly smaller.
KvorResult EncodeHtj2kTile(const std::vector<uint8_t>& row_major, const KvbxLayerRecord& record, uint32_t tile,
                           uint32_t x0, uint32_t y0, uint32_t level_width, uint32_t level_height,
                           const Htj2kTileContext& context, PendingChunk& chunk) {
    // Scratch buffers per thread: tiles coded in parallel do not share them, and their capacity
    // carries over from tile to tile. Contents of an earlier tile stay until something overwrites
    // them.
    thread_local std::vector<uint8_t> reference_tile;
    thread_local std::vector<uint8_t> reconstruction;
    thread_local std::vector<uint8_t> alternative;
    thread_local std::vector<uint8_t> alternative_reconstruction;
    const KvorWriter& writer = *context.writer;
    KvorHtj2kSettings settings;
    settings.quality = writer.quality;
    settings.knee = writer.knee;
    settings.levels = 5;
    settings.ycocg = record.channels > 2 ? 1 : 0;
    settings.fade_lo = writer.fade_low;
    settings.fade_hi = writer.fade_high;
    KvorHtj2kStats stats;
    // The decoded picture is requested only when the caller has a place for it.
    stats.reconstruction = context.reconstruction != nullptr ? &reconstruction : nullptr;
    const uint32_t pixel_bytes = record.PixelBytes();
    // Captures the settings by reference, so changing settings.reference between two calls changes
    // what the next call codes against.
    const auto encode = [&](std::vector<uint8_t>& out, KvorHtj2kStats* into) {
        return static_cast<KvorResult>(encodeHtj2kChunk(row_major.data(), row_major.size(), out, tile, tile,
                                                        record.channels, record.data_type, settings, into));
    };
    // Without a prediction the tile is coded once, on its own, and its flags stay 0.
    if (context.prediction == nullptr) {
        if (const KvorResult result = encode(chunk.payload, &stats); result != KvorResult::Ok) return result;
    } else {
        extractTile(context.prediction->data(), level_width, level_height, pixel_bytes, x0, y0, tile, reference_tile);
        settings.reference = reference_tile.data();
        if (const KvorResult result = encode(chunk.payload, &stats); result != KvorResult::Ok) return result;
        // Nothing is left to code beyond the prediction. The empty payload is also what later
        // selects reference_tile as the decoded picture.
        if (stats.residual_all_zero != 0) {
            chunk.flags = KvbxChunkFlags::Predicted | KvbxChunkFlags::PredictionOnly;
            chunk.payload.clear();
        } else {
            // Second attempt, without the reference. Its failure is not an error, because the
            // predicted payload is already valid; on equal sizes, say 900 and 900 bytes, the
            // predicted one stays.
            settings.reference = nullptr;
            KvorHtj2kStats alone;
            alone.reconstruction = context.reconstruction != nullptr ? &alternative_reconstruction : nullptr;
            if (encode(alternative, &alone) == KvorResult::Ok && alternative.size() < chunk.payload.size()) {
                chunk.payload.swap(alternative);
                // Statistics and decoded picture must change together with the payload, or the
                // partial word and the reconstruction would describe the attempt that was dropped.
                // The flags stay 0, which marks a tile that stands alone.
                stats = alone;
                reconstruction.swap(alternative_reconstruction);
            } else {
                chunk.flags = KvbxChunkFlags::Predicted;
            }
        }
    }
    // Taken only now, when it is settled which attempt's statistics belong to the tile.
    chunk.reduced_read_word = htj2kPartialWord(stats);
    if (context.reconstruction != nullptr) {
        // A tile that needed no payload decodes to the prediction itself.
        const std::vector<uint8_t>& decoded = chunk.payload.empty() ? reference_tile : reconstruction;
        // The copy below reads up to a full tile from this buffer, so a shorter one fails the tile
        // instead of being read past its end.
        if (decoded.size() < size_t{tile} * tile * pixel_bytes) return KvorResult::CompressFailed;
        // Tiles on the right and bottom edges reach past the picture, and only their visible part
        // is copied back. With a level 100 wide and tiles of 64, the second column starts at 64
        // and copies min(64, 36) = 36 pixels per row.
        const uint32_t visible_width = std::min(tile, level_width - x0);
        const uint32_t visible_height = std::min(tile, level_height - y0);
        // Source rows are a tile apart and target rows a level width apart. Each tile writes only
        // its own rectangle, so parallel tiles need no lock here.
        for (uint32_t r = 0; r < visible_height; ++r)
            std::memcpy(context.reconstruction->data() + ((size_t{y0} + r) * level_width + x0) * pixel_bytes,
                        decoded.data() + size_t{r} * tile * pixel_bytes, size_t{visible_width} * pixel_bytes);
    }
    return KvorResult::Ok;
}

// Encodes one tile of a level image into its chunk payload.
KvorResult encodeTile(const std::vector<uint8_t>& level, uint32_t level_width, uint32_t level_height,
                      const KvbxLayerRecord& record, uint8_t coder, uint32_t tile, uint32_t column, uint32_t row,
                      int zstd_level, const Htj2kTileContext& context, PendingChunk& chunk) {
    // Per-thread scratch again, so each worker extracts and reorders its tile without disturbing
    // the others.
    thread_local std::vector<uint8_t> row_major;
    thread_local std::vector<uint8_t> morton;
    const KvorWriter& writer = *context.writer;
    const uint32_t pixel_bytes = record.PixelBytes();
    extractTile(level.data(), level_width, level_height, pixel_bytes, column * tile, row * tile, tile, row_major);
    // HTJ2K is handled first because it also needs the tile's origin, to cut the same rectangle
    // out of the prediction and to place the decoded pixels.
    if (coder == static_cast<uint8_t>(KvorCoder::Htj2k))
        return EncodeHtj2kTile(row_major, record, tile, column * tile, row * tile, level_width, level_height, context,
                               chunk);
    // The wavelet coder works on rows as they are. Coders numbered below it get the tile in Morton
    // order instead.
    if (coder >= static_cast<uint8_t>(KvorCoder::Wavelet))
        return compressChunk(coder, row_major, chunk.payload, record.data_type, record.channels, tile, tile,
                             writer.quality, zstd_level, writer.knee);
    morton.resize(row_major.size());
    kvorMortonSwizzle(row_major.data(), morton.data(), tile, tile, pixel_bytes);
    return compressChunk(coder, morton, chunk.payload, record.data_type, record.channels, tile, tile, writer.quality,
                         zstd_level, writer.knee);
}

// Where a distinct payload lies in memory and in the file. The bytes are borrowed from a
// PendingChunk, which has to outlive this record.
struct StoredPayload {
    const std::vector<uint8_t>* bytes;
    uint64_t offset;
};

}  // namespace

// Takes the values unchecked. The fields are public and may change until the write, so CheckLimits
// judges them there.
KvorWriter::KvorWriter(uint32_t width_, uint32_t height_, uint16_t tile_size_, uint32_t reserved_word_)
    : width(width_), height(height_), tile_size(tile_size_), reserved_word(reserved_word_) {}

// Id and returned index are both the layer's position in the list. The layer has no pixels yet,
// and writeToFile refuses the picture until setLayerPixels has supplied them.
uint32_t KvorWriter::addLayer(std::string_view name, uint16_t channels, uint16_t data_type, int16_t kind,
                              uint8_t coder) {
    Layer layer;
    // Longer names are cut to 31 bytes.
    const size_t name_bytes = std::min<size_t>(name.size(), 31);
    std::memcpy(layer.record.name.data(), name.data(), name_bytes);
    layer.record.id = static_cast<uint32_t>(layers.size());
    layer.record.channels = channels;
    layer.record.data_type = data_type;
    layer.record.kind = kind;
    // The first match wins: a layer of kind 3 with data type 2 gets coder 1, not 2. When no branch
    // matches, the record keeps its default coder.
    if (coder != 0) layer.record.requested_coder = coder;
    else if (kind == 3 || data_type == 3)
        layer.record.requested_coder = 1;
    else if (data_type == 1 || data_type == 2)
        layer.record.requested_coder = 2;
    // Kept separately because the requested coder no longer shows whether the caller named it or
    // it was chosen above; effectiveCoder treats the two differently.
    layer.coder_explicit = coder != 0;
    layers.push_back(std::move(layer));
    return static_cast<uint32_t>(layers.size() - 1);
}

// Copies the pixels, which must fill the picture exactly; the product is taken in 64 bits so that
// large sides do not wrap. At 1920 by 1080 with 8 bytes a pixel that is 16,588,800 bytes.
KvorResult KvorWriter::setLayerPixels(uint32_t index, const std::vector<uint8_t>& bytes) {
    if (index >= layers.size()) return KvorResult::AovNotFound;
    const KvbxLayerRecord& record = layers[index].record;
    if (uint64_t{bytes.size()} != uint64_t{width} * height * record.PixelBytes()) return KvorResult::InvalidArgument;
    layers[index].pixels = bytes;
    return KvorResult::Ok;
}

// The profile must already be HTJ2K when this is called, and the reference must match the layer in
// size, channels and data type. The prediction stays with the layer until writeToFile codes level
// 0 against it.
KvorResult KvorWriter::setTemporalReference(uint32_t index, const KvorTemporalRef& reference, KvorTemporalMode* mode) {
    if (index >= layers.size()) return KvorResult::AovNotFound;
    Layer& layer = layers[index];
    if (profile != static_cast<uint8_t>(KvorProfile::Htj2k) || reference.width != width || reference.height != height ||
        reference.channels != layer.record.channels)
        return KvorResult::InvalidArgument;
    if (reference.data_type != layer.record.data_type || reference.pixels == nullptr ||
        (reference.data_type != 1 && reference.data_type != 2))
        return KvorResult::InvalidArgument;
    std::vector<uint8_t> mask;
    const KvorTemporalMode made = kvorPredictFrame(reference, layer.prediction, &mask);
    // An empty prediction means none could be made. Returning here leaves the attributes and the
    // caller's mode untouched.
    if (layer.prediction.empty()) return KvorResult::InvalidArgument;
    // The attributes belong to the picture, not to a layer, so their names do not tell which layer
    // they describe.
    attributes.setInt("temporal.mode", static_cast<int32_t>(made));
    attributes.setFloat("temporal.predicted", predictedFraction(mask));
    if (mode != nullptr) *mode = made;
    return KvorResult::Ok;
}

// Holds the decoded level 0 of an HTJ2K layer after a write, and is empty for other coders or an
// unknown index. The reference points into the layer list, so adding a layer can invalidate it and
// the next write replaces its contents.
const std::vector<uint8_t>& KvorWriter::reconstructedPixels(uint32_t index) const {
    static const std::vector<uint8_t> kNone;
    return index < layers.size() ? layers[index].reconstruction : kNone;
}

// Precedence runs from the raw profile, which overrides even an explicit coder, to an explicit
// coder, and last to what the profile prefers for the layer's type and kind.
uint8_t KvorWriter::effectiveCoder(const Layer& layer) const {
    const KvbxLayerRecord& record = layer.record;
    const uint8_t requested = static_cast<uint8_t>(record.requested_coder);
    switch (static_cast<KvorProfile>(profile)) {
        case KvorProfile::Raw: return 0;
        default: break;
    }
    if (layer.coder_explicit) return requested;
    const uint8_t fallback = record.data_type == 3 ? 1 : 2;
    switch (static_cast<KvorProfile>(profile)) {
        case KvorProfile::Lossless: return requested != 0 ? requested : fallback;
        case KvorProfile::Wavelet:
        case KvorProfile::Htj2k:
            // Only data types 1 and 2 go to the lossy coders, and kinds 3 and 6 are held back even
            // then: data type 1 with kind 6 under HTJ2K falls back to coder 2.
            if ((record.data_type == 1 || record.data_type == 2) && record.kind != 3 && record.kind != 6)
                return profile == static_cast<uint8_t>(KvorProfile::Wavelet) ? 3 : 4;
            return fallback;
        default: return requested;
    }
}

// The limits the reader holds a file to: a picture the writer accepts always
// opens again.
KvorResult KvorWriter::CheckLimits() const {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return KvorResult::InvalidArgument;
    if (!IsPowerOfTwo(tile_size) || tile_size < kMinTile || tile_size > kMaxTile) return KvorResult::InvalidArgument;
    if (layers.empty() || layers.size() > kMaxLayers) return KvorResult::InvalidArgument;
    if (mip_count == 0 || mip_count > kMaxMips) return KvorResult::InvalidArgument;
    for (const Layer& layer : layers) {
        const KvbxLayerRecord& record = layer.record;
        // A sample size of 0 stands for a data type the record cannot measure.
        if (record.channels < 1 || record.channels > 4 || record.SampleBytes() == 0) return KvorResult::InvalidArgument;
        // Checked again although setLayerPixels did so, because width, height and the layers can
        // be changed directly. It also catches a layer that never received pixels.
        if (uint64_t{layer.pixels.size()} != uint64_t{width} * height * record.PixelBytes())
            return KvorResult::InvalidArgument;
        if (effectiveCoder(layer) > kMaxCoder) return KvorResult::InvalidArgument;
    }
    return KvorResult::Ok;
}

KvorResult KvorWriter::writeToFile(const std::string& path, std::string* reason) {
    if (const KvorResult limits = CheckLimits(); limits != KvorResult::Ok) return limits;

    uint64_t chunk_count = 0;
    for (const Layer& layer : layers) {
        // HTJ2K layers store level 0 only. The coding loop below applies the same rule, and both
        // must change together or the chunk count would not match the entries written.
        const uint32_t levels = effectiveCoder(layer) == 4 ? 1 : mip_count;
        for (uint32_t m = 0; m < levels; ++m)
            chunk_count +=
                uint64_t{TilesAlong(LevelSide(width, m), tile_size)} * TilesAlong(LevelSide(height, m), tile_size);
    }
    // The header stores the count in 32 bits.
    if (chunk_count > UINT32_MAX) return KvorResult::InvalidArgument;

    // Set before serialising, because the size of the block decides where the payloads can start.
    attributes.setInt("kvor.compression_profile", profile);
    attributes.setInt("kvor.mip_levels", mip_count);
    std::vector<uint8_t> attribute_block;
    attributes.serialize(attribute_block);

    KvbxHeader header;
    header.flags = (camera_block_present ? kFlagCamera : 0) | (attribute_block.empty() ? 0 : kFlagAttributes) |
                   (mip_count > 1 ? kFlagMips : 0);
    header.width = width;
    header.height = height;
    header.tile_width = header.tile_height = tile_size;
    header.layer_count = static_cast<uint16_t>(layers.size());
    header.mip_count = mip_count;
    header.layer_table_offset = kHeaderSize;
    // Layout in order: header, layer table, chunk index, camera block if present, attributes if
    // any, then the aligned payloads. metadata_end moves along as each optional block claims its
    // place.
    header.chunk_index_offset = kHeaderSize + uint64_t{kLayerRecordSize} * layers.size();
    header.chunk_count = static_cast<uint32_t>(chunk_count);
    header.reserved_word = reserved_word;
    uint64_t metadata_end = header.chunk_index_offset + uint64_t{kChunkEntrySize} * chunk_count;
    if (camera_block_present) {
        header.camera_offset = metadata_end;
        metadata_end += kCameraBlockSize;
    }
    if (!attribute_block.empty()) {
        header.attribute_offset = metadata_end;
        header.attribute_size = static_cast<uint32_t>(attribute_block.size());
        metadata_end += attribute_block.size();
    }

    const bool whole_pages = profile == 0 || profile == 2;
    // An alignment that is not a power of two, such as 100, becomes 64. Left at 0, it becomes 4096
    // for profiles 0 and 2 and 64 for the others.
    const uint64_t align = alignment != 0 ? (IsPowerOfTwo(alignment) ? alignment : 64) : (whole_pages ? 4096 : 64);
    const int zstd_level = profile == 0 ? 3 : 1;
    uint64_t next_offset = RoundUp(metadata_end, align);

    // Both counters describe the latest write that got this far; a call refused earlier leaves the
    // previous figures.
    shared_chunks = 0;
    shared_bytes = 0;
    std::vector<KvbxChunkEntry> entries;
    entries.reserve(chunk_count);
    std::vector<std::vector<PendingChunk>> levels_kept;  // keeps every stored payload alive until written
    std::vector<StoredPayload> stored;
    std::unordered_map<uint64_t, std::vector<size_t>> stored_by_hash;

    for (Layer& layer : layers) {
        const uint8_t coder = effectiveCoder(layer);
        const uint32_t levels = coder == 4 ? 1 : mip_count;
        const KvbxLayerRecord& record = layer.record;
        const uint32_t tile_bytes = uint32_t{tile_size} * tile_size * record.PixelBytes();
        // Dropped for every layer, so a picture decoded in an earlier write cannot linger after
        // the layer's coder has changed.
        layer.reconstruction.clear();
        // A prediction whose size no longer fits the pixels is ignored, and the layer is then
        // coded without one.
        const bool predicted =
            coder == 4 && !layer.prediction.empty() && layer.prediction.size() == layer.pixels.size();
        // Sized before the parallel loop, because the workers write straight into it and must not
        // see it reallocate.
        if (coder == 4) layer.reconstruction.assign(layer.pixels.size(), 0);
        // A working copy, halved from level to level, so the layer's own pixels survive the write.
        std::vector<uint8_t> level = layer.pixels;
        uint32_t level_width = width;
        uint32_t level_height = height;
        for (uint32_t m = 0; m < levels; ++m) {
            if (m > 0) {
                // Each level is made from the one before it. halveImage needs the old sides, so
                // they are halved only afterwards; a side of 5 becomes 2, and a side of 1 stays 1.
                level = halveImage(level, level_width, level_height, record.data_type, record.channels, record.kind);
                level_width = std::max<uint32_t>(level_width >> 1, 1);
                level_height = std::max<uint32_t>(level_height >> 1, 1);
            }
            const uint32_t across = TilesAlong(level_width, tile_size);
            const uint32_t down = TilesAlong(level_height, tile_size);
            std::vector<PendingChunk> chunks(size_t{across} * down);
            std::atomic<int32_t> first_error{0};
            // Each worker fills only its own slot in chunks. Once an error is recorded, tiles not
            // yet started return at once, and the whole write ends after the loop.
            kvorParallelFor(chunks.size(), [&](size_t t) {
                if (first_error.load() != 0) return;
                Htj2kTileContext context{this, nullptr, nullptr};
                if (m == 0 && coder == 4) {
                    context.prediction = predicted ? &layer.prediction : nullptr;
                    context.reconstruction = &layer.reconstruction;
                }
                // Tiles are numbered row by row: with 3 across, tile 7 is column 1, row 2.
                const KvorResult result = encodeTile(level, level_width, level_height, record, coder, tile_size,
                                                     t % across, t / across, zstd_level, context, chunks[t]);
                if (result != KvorResult::Ok) StoreFirstError(first_error, result);
            });
            if (first_error.load() != 0) return static_cast<KvorResult>(first_error.load());

            // Runs on one thread in tile order, so offsets and sharing do not depend on which
            // worker finished first.
            for (size_t t = 0; t < chunks.size(); ++t) {
                const PendingChunk& chunk = chunks[t];
                KvbxChunkEntry entry;
                entry.layer_id = record.id;
                entry.mip = static_cast<uint16_t>(m);
                entry.tile_x = static_cast<uint16_t>(t % across);
                entry.tile_y = static_cast<uint16_t>(t / across);
                entry.coder = coder;
                entry.flags = chunk.flags;
                entry.reduced_read_word = chunk.reduced_read_word;
                entry.payload_size = static_cast<uint32_t>(chunk.payload.size());
                entry.tile_byte_size = tile_bytes;
                // Coder, tile size, partial word and payload size go into the hash ahead of the
                // bytes, which normally keeps equal bytes from different coders in separate lists.
                // The byte comparison afterwards keeps a hash collision from pointing an entry at
                // other data.
                uint64_t hash = kFnv1aOffsetBasis;
                for (const uint64_t word : {uint64_t{coder}, uint64_t{tile_bytes}, uint64_t{chunk.reduced_read_word},
                                            uint64_t{entry.payload_size}})
                    hash = Fnv1aAppendUint64(hash, word);
                hash = Fnv1aAppend(hash, chunk.payload.data(), chunk.payload.size());
                std::vector<size_t>& same_hash = stored_by_hash[hash];
                const auto shared = std::find_if(same_hash.begin(), same_hash.end(),
                                                 [&](size_t s) { return *stored[s].bytes == chunk.payload; });
                // A shared chunk still gets its own entry, with its own position and flags; only
                // the offset is reused. Tiles without payload share too, counting as chunks but
                // adding 0 bytes.
                if (shared != same_hash.end()) {
                    entry.payload_offset = stored[*shared].offset;
                    ++shared_chunks;
                    shared_bytes += chunk.payload.size();
                } else {
                    entry.payload_offset = next_offset;
                    same_hash.push_back(stored.size());
                    stored.push_back(StoredPayload{&chunk.payload, next_offset});
                    // With alignment 64, 100 bytes at 4096 put the next payload at 4224. An empty
                    // payload does not move the offset, which is already aligned.
                    next_offset = RoundUp(next_offset + chunk.payload.size(), align);
                }
                entries.push_back(entry);
            }
            // Moving the vector hands over its storage without relocating the chunks, so the
            // pointers in stored remain valid.
            levels_kept.push_back(std::move(chunks));
        }
    }

    // Zero filling supplies the padding between payloads. The length includes the padding after
    // the last one.
    std::string file(next_offset, '\0');
    // Does nothing for an empty block, so the attribute block needs no test of its own below.
    auto put = [&file](uint64_t offset, const uint8_t* bytes, size_t size) {
        if (size != 0) std::memcpy(file.data() + offset, bytes, size);
    };
    const auto header_bytes = header.encode();
    put(0, header_bytes.data(), header_bytes.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto record = layers[i].record.encode();
        put(header.layer_table_offset + i * kLayerRecordSize, record.data(), record.size());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto entry = entries[i].encode();
        put(header.chunk_index_offset + i * kChunkEntrySize, entry.data(), entry.size());
    }
    if (camera_block_present) put(header.camera_offset, camera_block.data(), camera_block.size());
    put(header.attribute_offset, attribute_block.data(), attribute_block.size());
    for (const StoredPayload& payload : stored) put(payload.offset, payload.bytes->data(), payload.bytes->size());

    const FileReplaceResult written = ReplaceFileDurably(path, file, FileAccess::Exported);
    if (written.Succeeded()) return KvorResult::Ok;
    if (reason != nullptr) {
        // Tells a failed rename from a failure while writing the temporary file, so the message
        // names the step that went wrong.
        const bool renaming = written.failure == FileReplaceFailure::ReplaceTarget;
        *reason = (renaming ? "cannot rename " + written.temporary_path + " to " + path
                            : "cannot write " + written.temporary_path) +
                  ": " + written.error;
    }
    return KvorResult::IoError;
}

}  // namespace kvor
