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

uint64_t roundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

struct PendingChunk {
    std::vector<uint8_t> payload;
    uint8_t flags = 0;
    uint32_t reducedReadWord = 0;
};

// What an HTJ2K tile is coded with beyond the level image.
struct Htj2kTileContext {
    const KvorWriter* writer = nullptr;
    const std::vector<uint8_t>* prediction = nullptr;  // level 0 of a predicted layer, else null
    std::vector<uint8_t>* reconstruction = nullptr;    // level 0: where the decoded picture goes
};

// Codes an HTJ2K tile, against the prediction when there is one: a tile that
// the prediction gives exactly is stored without payload, and a tile coded
// on its own is kept when that is strictly smaller.
KvorResult encodeHtj2kTile(const std::vector<uint8_t>& rowMajor, const KvbxLayerRecord& record, uint32_t tile,
                           uint32_t x0, uint32_t y0, uint32_t levelWidth, uint32_t levelHeight,
                           const Htj2kTileContext& context, PendingChunk& chunk) {
    thread_local std::vector<uint8_t> referenceTile;
    thread_local std::vector<uint8_t> reconstruction;
    thread_local std::vector<uint8_t> alternative;
    thread_local std::vector<uint8_t> alternativeReconstruction;
    const KvorWriter& writer = *context.writer;
    KvorHtj2kSettings settings;
    settings.quality = writer.quality;
    settings.knee = writer.knee;
    settings.levels = 5;
    settings.ycocg = record.channels > 2 ? 1 : 0;
    settings.fade_lo = writer.fadeLow;
    settings.fade_hi = writer.fadeHigh;
    KvorHtj2kStats stats;
    stats.reconstruction = context.reconstruction != nullptr ? &reconstruction : nullptr;
    const uint32_t pixelBytes = record.pixelBytes();
    const auto encode = [&](std::vector<uint8_t>& out, KvorHtj2kStats* into) {
        return static_cast<KvorResult>(encodeHtj2kChunk(rowMajor.data(), rowMajor.size(), out, tile, tile,
                                                        record.channels, record.dataType, settings, into));
    };
    if (context.prediction == nullptr) {
        if (const KvorResult result = encode(chunk.payload, &stats); result != KvorResult::Ok) return result;
    } else {
        extractTile(context.prediction->data(), levelWidth, levelHeight, pixelBytes, x0, y0, tile, referenceTile);
        settings.reference = referenceTile.data();
        if (const KvorResult result = encode(chunk.payload, &stats); result != KvorResult::Ok) return result;
        if (stats.residualAllZero != 0) {
            chunk.flags = KvbxChunkFlags::Predicted | KvbxChunkFlags::PredictionOnly;
            chunk.payload.clear();
        } else {
            settings.reference = nullptr;
            KvorHtj2kStats alone;
            alone.reconstruction = context.reconstruction != nullptr ? &alternativeReconstruction : nullptr;
            if (encode(alternative, &alone) == KvorResult::Ok && alternative.size() < chunk.payload.size()) {
                chunk.payload.swap(alternative);
                stats = alone;
                reconstruction.swap(alternativeReconstruction);
            } else {
                chunk.flags = KvbxChunkFlags::Predicted;
            }
        }
    }
    chunk.reducedReadWord = htj2kPartialWord(stats);
    if (context.reconstruction != nullptr) {
        // A tile that needed no payload decodes to the prediction itself.
        const std::vector<uint8_t>& decoded = chunk.payload.empty() ? referenceTile : reconstruction;
        if (decoded.size() < size_t{tile} * tile * pixelBytes) return KvorResult::CompressFailed;
        const uint32_t visibleWidth = std::min(tile, levelWidth - x0);
        const uint32_t visibleHeight = std::min(tile, levelHeight - y0);
        for (uint32_t r = 0; r < visibleHeight; ++r)
            std::memcpy(context.reconstruction->data() + ((size_t{y0} + r) * levelWidth + x0) * pixelBytes,
                        decoded.data() + size_t{r} * tile * pixelBytes, size_t{visibleWidth} * pixelBytes);
    }
    return KvorResult::Ok;
}

// Encodes one tile of a level image into its chunk payload.
KvorResult encodeTile(const std::vector<uint8_t>& level, uint32_t levelWidth, uint32_t levelHeight,
                      const KvbxLayerRecord& record, uint8_t coder, uint32_t tile, uint32_t column, uint32_t row,
                      int zstdLevel, const Htj2kTileContext& context, PendingChunk& chunk) {
    thread_local std::vector<uint8_t> rowMajor;
    thread_local std::vector<uint8_t> morton;
    const KvorWriter& writer = *context.writer;
    const uint32_t pixelBytes = record.pixelBytes();
    extractTile(level.data(), levelWidth, levelHeight, pixelBytes, column * tile, row * tile, tile, rowMajor);
    if (coder == static_cast<uint8_t>(KvorCoder::Htj2k))
        return encodeHtj2kTile(rowMajor, record, tile, column * tile, row * tile, levelWidth, levelHeight, context,
                               chunk);
    if (coder >= static_cast<uint8_t>(KvorCoder::Wavelet))
        return compressChunk(coder, rowMajor, chunk.payload, record.dataType, record.channels, tile, tile,
                             writer.quality, zstdLevel, writer.knee);
    morton.resize(rowMajor.size());
    kvorMortonSwizzle(rowMajor.data(), morton.data(), tile, tile, pixelBytes);
    return compressChunk(coder, morton, chunk.payload, record.dataType, record.channels, tile, tile, writer.quality,
                         zstdLevel, writer.knee);
}

struct StoredPayload {
    const std::vector<uint8_t>* bytes;
    uint64_t offset;
};

}  // namespace

KvorWriter::KvorWriter(uint32_t width_, uint32_t height_, uint16_t tileSize_, uint32_t reservedWord_)
    : width(width_), height(height_), tileSize(tileSize_), reservedWord(reservedWord_) {}

uint32_t KvorWriter::addLayer(std::string_view name, uint16_t channels, uint16_t dataType, int16_t kind,
                              uint8_t coder) {
    Layer layer;
    const size_t nameBytes = std::min<size_t>(name.size(), 31);
    std::memcpy(layer.record.name.data(), name.data(), nameBytes);
    layer.record.id = static_cast<uint32_t>(layers.size());
    layer.record.channels = channels;
    layer.record.dataType = dataType;
    layer.record.kind = kind;
    if (coder != 0) layer.record.requestedCoder = coder;
    else if (kind == 3 || dataType == 3)
        layer.record.requestedCoder = 1;
    else if (dataType == 1 || dataType == 2)
        layer.record.requestedCoder = 2;
    layer.coderExplicit = coder != 0;
    layers.push_back(std::move(layer));
    return static_cast<uint32_t>(layers.size() - 1);
}

KvorResult KvorWriter::setLayerPixels(uint32_t index, const std::vector<uint8_t>& bytes) {
    if (index >= layers.size()) return KvorResult::AovNotFound;
    const KvbxLayerRecord& record = layers[index].record;
    if (uint64_t{bytes.size()} != uint64_t{width} * height * record.pixelBytes()) return KvorResult::InvalidArgument;
    layers[index].pixels = bytes;
    return KvorResult::Ok;
}

KvorResult KvorWriter::setTemporalReference(uint32_t index, const KvorTemporalRef& reference, KvorTemporalMode* mode) {
    if (index >= layers.size()) return KvorResult::AovNotFound;
    Layer& layer = layers[index];
    if (profile != static_cast<uint8_t>(KvorProfile::Htj2k) || reference.width != width || reference.height != height ||
        reference.channels != layer.record.channels)
        return KvorResult::InvalidArgument;
    if (reference.dataType != layer.record.dataType || reference.pixels == nullptr ||
        (reference.dataType != 1 && reference.dataType != 2))
        return KvorResult::InvalidArgument;
    std::vector<uint8_t> mask;
    const KvorTemporalMode made = kvorPredictFrame(reference, layer.prediction, &mask);
    if (layer.prediction.empty()) return KvorResult::InvalidArgument;
    attributes.setInt("temporal.mode", static_cast<int32_t>(made));
    attributes.setFloat("temporal.predicted", predictedFraction(mask));
    if (mode != nullptr) *mode = made;
    return KvorResult::Ok;
}

const std::vector<uint8_t>& KvorWriter::reconstructedPixels(uint32_t index) const {
    static const std::vector<uint8_t> kNone;
    return index < layers.size() ? layers[index].reconstruction : kNone;
}

uint8_t KvorWriter::effectiveCoder(const Layer& layer) const {
    const KvbxLayerRecord& record = layer.record;
    const uint8_t requested = static_cast<uint8_t>(record.requestedCoder);
    switch (static_cast<KvorProfile>(profile)) {
        case KvorProfile::Raw: return 0;
        default: break;
    }
    if (layer.coderExplicit) return requested;
    const uint8_t fallback = record.dataType == 3 ? 1 : 2;
    switch (static_cast<KvorProfile>(profile)) {
        case KvorProfile::Lossless: return requested != 0 ? requested : fallback;
        case KvorProfile::Wavelet:
        case KvorProfile::Htj2k:
            if ((record.dataType == 1 || record.dataType == 2) && record.kind != 3 && record.kind != 6)
                return profile == static_cast<uint8_t>(KvorProfile::Wavelet) ? 3 : 4;
            return fallback;
        default: return requested;
    }
}

// The limits the reader holds a file to: a picture the writer accepts always
// opens again.
KvorResult KvorWriter::checkLimits() const {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return KvorResult::InvalidArgument;
    if (!isPowerOfTwo(tileSize) || tileSize < kMinTile || tileSize > kMaxTile) return KvorResult::InvalidArgument;
    if (layers.empty() || layers.size() > kMaxLayers) return KvorResult::InvalidArgument;
    if (mipCount == 0 || mipCount > kMaxMips) return KvorResult::InvalidArgument;
    for (const Layer& layer : layers) {
        const KvbxLayerRecord& record = layer.record;
        if (record.channels < 1 || record.channels > 4 || record.sampleBytes() == 0) return KvorResult::InvalidArgument;
        if (uint64_t{layer.pixels.size()} != uint64_t{width} * height * record.pixelBytes())
            return KvorResult::InvalidArgument;
        if (effectiveCoder(layer) > kMaxCoder) return KvorResult::InvalidArgument;
    }
    return KvorResult::Ok;
}

KvorResult KvorWriter::writeToFile(const std::string& path, std::string* reason) {
    if (const KvorResult limits = checkLimits(); limits != KvorResult::Ok) return limits;

    uint64_t chunkCount = 0;
    for (const Layer& layer : layers) {
        const uint32_t levels = effectiveCoder(layer) == 4 ? 1 : mipCount;
        for (uint32_t m = 0; m < levels; ++m)
            chunkCount +=
                uint64_t{tilesAlong(levelSide(width, m), tileSize)} * tilesAlong(levelSide(height, m), tileSize);
    }
    if (chunkCount > UINT32_MAX) return KvorResult::InvalidArgument;

    attributes.setInt("kvor.compression_profile", profile);
    attributes.setInt("kvor.mip_levels", mipCount);
    std::vector<uint8_t> attributeBlock;
    attributes.serialize(attributeBlock);

    KvbxHeader header;
    header.flags = (cameraBlockPresent ? kFlagCamera : 0) | (attributeBlock.empty() ? 0 : kFlagAttributes) |
                   (mipCount > 1 ? kFlagMips : 0);
    header.width = width;
    header.height = height;
    header.tileWidth = header.tileHeight = tileSize;
    header.layerCount = static_cast<uint16_t>(layers.size());
    header.mipCount = mipCount;
    header.layerTableOffset = kHeaderSize;
    header.chunkIndexOffset = kHeaderSize + uint64_t{kLayerRecordSize} * layers.size();
    header.chunkCount = static_cast<uint32_t>(chunkCount);
    header.reservedWord = reservedWord;
    uint64_t metadataEnd = header.chunkIndexOffset + uint64_t{kChunkEntrySize} * chunkCount;
    if (cameraBlockPresent) {
        header.cameraOffset = metadataEnd;
        metadataEnd += kCameraBlockSize;
    }
    if (!attributeBlock.empty()) {
        header.attributeOffset = metadataEnd;
        header.attributeSize = static_cast<uint32_t>(attributeBlock.size());
        metadataEnd += attributeBlock.size();
    }

    const bool wholePages = profile == 0 || profile == 2;
    const uint64_t align = alignment != 0 ? (isPowerOfTwo(alignment) ? alignment : 64) : (wholePages ? 4096 : 64);
    const int zstdLevel = profile == 0 ? 3 : 1;
    uint64_t nextOffset = roundUp(metadataEnd, align);

    sharedChunks = 0;
    sharedBytes = 0;
    std::vector<KvbxChunkEntry> entries;
    entries.reserve(chunkCount);
    std::vector<std::vector<PendingChunk>> levelsKept;  // keeps every stored payload alive until written
    std::vector<StoredPayload> stored;
    std::unordered_map<uint64_t, std::vector<size_t>> storedByHash;

    for (Layer& layer : layers) {
        const uint8_t coder = effectiveCoder(layer);
        const uint32_t levels = coder == 4 ? 1 : mipCount;
        const KvbxLayerRecord& record = layer.record;
        const uint32_t tileBytes = uint32_t{tileSize} * tileSize * record.pixelBytes();
        layer.reconstruction.clear();
        const bool predicted =
            coder == 4 && !layer.prediction.empty() && layer.prediction.size() == layer.pixels.size();
        if (coder == 4) layer.reconstruction.assign(layer.pixels.size(), 0);
        std::vector<uint8_t> level = layer.pixels;
        uint32_t levelWidth = width;
        uint32_t levelHeight = height;
        for (uint32_t m = 0; m < levels; ++m) {
            if (m > 0) {
                level = halveImage(level, levelWidth, levelHeight, record.dataType, record.channels, record.kind);
                levelWidth = std::max<uint32_t>(levelWidth >> 1, 1);
                levelHeight = std::max<uint32_t>(levelHeight >> 1, 1);
            }
            const uint32_t across = tilesAlong(levelWidth, tileSize);
            const uint32_t down = tilesAlong(levelHeight, tileSize);
            std::vector<PendingChunk> chunks(size_t{across} * down);
            std::atomic<int32_t> firstError{0};
            kvorParallelFor(chunks.size(), [&](size_t t) {
                if (firstError.load() != 0) return;
                Htj2kTileContext context{this, nullptr, nullptr};
                if (m == 0 && coder == 4) {
                    context.prediction = predicted ? &layer.prediction : nullptr;
                    context.reconstruction = &layer.reconstruction;
                }
                const KvorResult result = encodeTile(level, levelWidth, levelHeight, record, coder, tileSize,
                                                     t % across, t / across, zstdLevel, context, chunks[t]);
                if (result != KvorResult::Ok) storeFirstError(firstError, result);
            });
            if (firstError.load() != 0) return static_cast<KvorResult>(firstError.load());

            for (size_t t = 0; t < chunks.size(); ++t) {
                const PendingChunk& chunk = chunks[t];
                KvbxChunkEntry entry;
                entry.layerId = record.id;
                entry.mip = static_cast<uint16_t>(m);
                entry.tileX = static_cast<uint16_t>(t % across);
                entry.tileY = static_cast<uint16_t>(t / across);
                entry.coder = coder;
                entry.flags = chunk.flags;
                entry.reducedReadWord = chunk.reducedReadWord;
                entry.payloadSize = static_cast<uint32_t>(chunk.payload.size());
                entry.tileByteSize = tileBytes;
                uint64_t hash = kFnv1aOffsetBasis;
                for (const uint64_t word : {uint64_t{coder}, uint64_t{tileBytes}, uint64_t{chunk.reducedReadWord},
                                            uint64_t{entry.payloadSize}})
                    hash = Fnv1aAppendUint64(hash, word);
                hash = Fnv1aAppend(hash, chunk.payload.data(), chunk.payload.size());
                std::vector<size_t>& sameHash = storedByHash[hash];
                const auto shared = std::find_if(sameHash.begin(), sameHash.end(),
                                                 [&](size_t s) { return *stored[s].bytes == chunk.payload; });
                if (shared != sameHash.end()) {
                    entry.payloadOffset = stored[*shared].offset;
                    ++sharedChunks;
                    sharedBytes += chunk.payload.size();
                } else {
                    entry.payloadOffset = nextOffset;
                    sameHash.push_back(stored.size());
                    stored.push_back(StoredPayload{&chunk.payload, nextOffset});
                    nextOffset = roundUp(nextOffset + chunk.payload.size(), align);
                }
                entries.push_back(entry);
            }
            levelsKept.push_back(std::move(chunks));
        }
    }

    std::string file(nextOffset, '\0');
    auto put = [&file](uint64_t offset, const uint8_t* bytes, size_t size) {
        if (size != 0) std::memcpy(file.data() + offset, bytes, size);
    };
    const auto headerBytes = header.encode();
    put(0, headerBytes.data(), headerBytes.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto record = layers[i].record.encode();
        put(header.layerTableOffset + i * kLayerRecordSize, record.data(), record.size());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto entry = entries[i].encode();
        put(header.chunkIndexOffset + i * kChunkEntrySize, entry.data(), entry.size());
    }
    if (cameraBlockPresent) put(header.cameraOffset, cameraBlock.data(), cameraBlock.size());
    put(header.attributeOffset, attributeBlock.data(), attributeBlock.size());
    for (const StoredPayload& payload : stored) put(payload.offset, payload.bytes->data(), payload.bytes->size());

    const FileReplaceResult written = ReplaceFileDurably(path, file, FileAccess::Exported);
    if (written.Succeeded()) return KvorResult::Ok;
    if (reason != nullptr) {
        const bool renaming = written.failure == FileReplaceFailure::ReplaceTarget;
        *reason = (renaming ? "cannot rename " + written.temporary_path + " to " + path
                            : "cannot write " + written.temporary_path) +
                  ": " + written.error;
    }
    return KvorResult::IoError;
}

}  // namespace kvor
