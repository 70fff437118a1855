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

constexpr uint64_t kMaxReadPerCall = 1ull << 30;
constexpr size_t kKeptScratchBytes = 64ull << 20;

bool traceWanted() {
    static const bool wanted = std::getenv("KVOR_TRACE") != nullptr;
    return wanted;
}

// Whether [offset, offset + size) starts past the header and ends inside the file.
bool insideFile(uint64_t offset, uint64_t size, uint64_t fileSize) {
    return offset >= kHeaderSize && offset <= fileSize && size <= fileSize - offset;
}

uint64_t tileKey(uint32_t layerIndex, uint32_t mip, uint32_t tileX, uint32_t tileY) {
    return (uint64_t{layerIndex} << 36) | (uint64_t{mip} << 32) | (uint64_t{tileX} << 16) | tileY;
}

bool sameChunk(const KvbxChunkEntry& a, const KvbxChunkEntry& b) {
    return a.payloadOffset == b.payloadOffset && a.payloadSize == b.payloadSize && a.coder == b.coder &&
           a.flags == b.flags && a.reducedReadWord == b.reducedReadWord && a.tileX == b.tileX && a.tileY == b.tileY &&
           a.tileByteSize == b.tileByteSize;
}

double millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

KvorReader::~KvorReader() { close(); }

void KvorReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileSize_ = 0;
    open_ = false;
    header = KvbxHeader{};
    layers.clear();
    chunks.clear();
    cameraBlock.reset();
    attributes.clear();
    layerIndexById_.clear();
    chunkLists_.clear();
    contentIds_.clear();
}

KvorResult KvorReader::openFile(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return KvorResult::IoError;
    struct stat facts {};
    if (::fstat(fd_, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        close();
        return KvorResult::IoError;
    }
    fileSize_ = static_cast<uint64_t>(facts.st_size);
    const KvorResult result = parseHeader();
    if (result != KvorResult::Ok) {
        close();
        return result;
    }
    return result;
}

bool KvorReader::readAt(uint64_t offset, uint8_t* destination, uint64_t length) const {
    if (length == 0) return true;
    if (offset > fileSize_ || length > fileSize_ - offset) return false;
    if (fd_ < 0) return false;
    uint64_t done = 0;
    while (done < length) {
        const size_t step = static_cast<size_t>(std::min(length - done, kMaxReadPerCall));
        const ssize_t got = ::pread(fd_, destination + done, step, static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

KvorResult KvorReader::checkHeader() const {
    const KvbxHeader& h = header;
    const bool sidesOk = h.width >= 1 && h.width <= kMaxSide && h.height >= 1 && h.height <= kMaxSide;
    const bool tileOk =
        isPowerOfTwo(h.tileWidth) && h.tileWidth >= kMinTile && h.tileWidth <= kMaxTile && h.tileWidth == h.tileHeight;
    const bool countsOk = h.layerCount >= 1 && h.layerCount <= kMaxLayers && h.mipCount >= 1 &&
                          h.mipCount <= kMaxMips && h.chunkCount != 0 && h.chunkCount <= fileSize_ / kChunkEntrySize;
    const bool tablesOk = insideFile(h.layerTableOffset, uint64_t{kLayerRecordSize} * h.layerCount, fileSize_) &&
                          insideFile(h.chunkIndexOffset, uint64_t{kChunkEntrySize} * h.chunkCount, fileSize_);
    const bool cameraOk = (h.flags & kFlagCamera) == 0 || insideFile(h.cameraOffset, kCameraBlockSize, fileSize_);
    const bool attributesOk = (h.flags & kFlagAttributes) == 0 || h.attributeSize == 0 ||
                              insideFile(h.attributeOffset, h.attributeSize, fileSize_);
    if (h.headerSize != kHeaderSize || !sidesOk || !tileOk || !countsOk || !tablesOk || !cameraOk || !attributesOk)
        return KvorResult::CorruptHeader;
    return KvorResult::Ok;
}

KvorResult KvorReader::readTables() {
    const uint32_t tile = header.tileWidth;
    std::vector<uint8_t> table(size_t{kLayerRecordSize} * header.layerCount);
    if (!readAt(header.layerTableOffset, table.data(), table.size())) return KvorResult::CorruptHeader;
    layers.reserve(header.layerCount);
    for (uint32_t i = 0; i < header.layerCount; ++i) {
        const KvbxLayerRecord record = KvbxLayerRecord::decode(&table[size_t{i} * kLayerRecordSize]);
        if (record.channels < 1 || record.channels > 4 || record.sampleBytes() == 0) return KvorResult::CorruptHeader;
        if (!layerIndexById_.emplace(record.id, i).second) return KvorResult::CorruptHeader;
        layers.push_back(record);
    }

    std::vector<uint8_t> index(size_t{kChunkEntrySize} * header.chunkCount);
    if (!readAt(header.chunkIndexOffset, index.data(), index.size())) return KvorResult::CorruptHeader;
    chunkLists_.assign(size_t{header.layerCount} * header.mipCount, {});
    chunks.reserve(header.chunkCount);
    // One entry per tile: a second entry for a tile would decode into it twice at once.
    std::unordered_set<uint64_t> tilesSeen;
    tilesSeen.reserve(header.chunkCount);
    for (uint32_t i = 0; i < header.chunkCount; ++i) {
        const KvbxChunkEntry entry = KvbxChunkEntry::decode(&index[size_t{i} * kChunkEntrySize]);
        const auto found = layerIndexById_.find(entry.layerId);
        if (found == layerIndexById_.end() || entry.mip >= header.mipCount || entry.coder > kMaxCoder)
            return KvorResult::CorruptHeader;
        const KvbxLayerRecord& layer = layers[found->second];
        if (entry.tileX >= tilesAlong(levelSide(header.width, entry.mip), tile) ||
            entry.tileY >= tilesAlong(levelSide(header.height, entry.mip), tile))
            return KvorResult::CorruptHeader;
        if (!insideFile(entry.payloadOffset, entry.payloadSize, fileSize_)) return KvorResult::CorruptHeader;
        if (uint64_t{entry.tileByteSize} != uint64_t{tile} * tile * layer.pixelBytes())
            return KvorResult::CorruptHeader;
        const bool predictionOnly = (entry.flags & KvbxChunkFlags::PredictionOnly) != 0;
        if (entry.payloadSize == 0 && !predictionOnly) return KvorResult::CorruptHeader;
        if (entry.flagged() && (entry.coder != static_cast<uint8_t>(KvorCoder::Htj2k) || entry.mip != 0))
            return KvorResult::CorruptHeader;
        if (!entry.flagged() && entry.coder == 0 && entry.payloadSize != entry.tileByteSize)
            return KvorResult::CorruptHeader;
        if (!tilesSeen.insert(tileKey(found->second, entry.mip, entry.tileX, entry.tileY)).second)
            return KvorResult::CorruptHeader;
        chunkLists_[size_t{found->second} * header.mipCount + entry.mip].push_back(i);
        chunks.push_back(entry);
    }
    return KvorResult::Ok;
}

// Layers that share every payload at a level report one content identifier.
// Each list is hashed once, so thousands of layers cost no pairwise comparison.
void KvorReader::buildContentIds() {
    const uint32_t mips = header.mipCount;
    contentIds_.assign(size_t{layers.size()} * mips, 0);
    for (uint32_t m = 0; m < mips; ++m) {
        std::unordered_map<uint64_t, std::vector<uint32_t>> earlierByHash;
        for (uint32_t j = 0; j < layers.size(); ++j) {
            const std::vector<uint32_t>& list = chunkList(j, m);
            uint32_t& id = contentIds_[size_t{j} * mips + m];
            id = layers[j].id;
            if (list.empty()) continue;
            uint64_t hash =
                Fnv1aAppendUint64(Fnv1aAppendUint64(kFnv1aOffsetBasis, layers[j].channels), layers[j].dataType);
            hash = Fnv1aAppendUint64(hash, list.size());
            for (const uint32_t c : list) {
                const KvbxChunkEntry& e = chunks[c];
                hash = Fnv1aAppendUint64(hash, e.payloadOffset);
                hash = Fnv1aAppendUint64(hash, (uint64_t{e.payloadSize} << 32) | e.tileByteSize);
                hash = Fnv1aAppendUint64(
                    hash, (uint64_t{e.coder} << 56) | (uint64_t{e.flags} << 48) | (uint64_t{e.tileX} << 16) | e.tileY);
                hash = Fnv1aAppendUint64(hash, e.reducedReadWord);
            }
            std::vector<uint32_t>& candidates = earlierByHash[hash];
            for (const uint32_t k : candidates) {
                const std::vector<uint32_t>& other = chunkList(k, m);
                if (layers[k].channels != layers[j].channels || layers[k].dataType != layers[j].dataType ||
                    other.size() != list.size())
                    continue;
                bool same = true;
                for (size_t p = 0; p < list.size() && same; ++p) same = sameChunk(chunks[other[p]], chunks[list[p]]);
                if (same) {
                    id = contentIds_[size_t{k} * mips + m];
                    break;
                }
            }
            candidates.push_back(j);
        }
    }
}

KvorResult KvorReader::parseHeader() {
    if (fileSize_ < kHeaderSize) return KvorResult::CorruptHeader;
    uint8_t bytes[kHeaderSize];
    if (!readAt(0, bytes, kHeaderSize)) return KvorResult::CorruptHeader;
    header = KvbxHeader::decode(bytes);
    if (!header.magicOk) return KvorResult::BadMagic;
    if ((header.version & 0xFFFF) != 1) return KvorResult::BadVersion;
    if (const KvorResult result = checkHeader(); result != KvorResult::Ok) return result;
    try {
        if (const KvorResult result = readTables(); result != KvorResult::Ok) return result;
        buildContentIds();
        if ((header.flags & kFlagCamera) != 0) {
            std::array<uint8_t, kCameraBlockSize> block{};
            if (readAt(header.cameraOffset, block.data(), block.size())) cameraBlock = block;
        }
        if ((header.flags & kFlagAttributes) != 0 && header.attributeSize != 0) {
            std::vector<uint8_t> block(header.attributeSize);
            if (readAt(header.attributeOffset, block.data(), block.size()))
                attributes.parse(block.data(), block.size());
        }
    } catch (const std::bad_alloc&) {
        return KvorResult::CorruptHeader;
    }
    open_ = true;
    return KvorResult::Ok;
}

const std::vector<uint32_t>& KvorReader::chunkList(uint32_t layerIndex, uint32_t mip) const {
    static const std::vector<uint32_t> kNone;
    const size_t at = size_t{layerIndex} * header.mipCount + mip;
    return at < chunkLists_.size() ? chunkLists_[at] : kNone;
}

const KvbxLayerRecord* KvorReader::layerById(uint32_t aovId) const {
    const auto found = layerIndexById_.find(aovId);
    return found == layerIndexById_.end() ? nullptr : &layers[found->second];
}

bool KvorReader::aovHasFlaggedChunks(uint32_t aovId) const {
    const auto found = layerIndexById_.find(aovId);
    if (found == layerIndexById_.end()) return false;
    const auto& list = chunkList(found->second, 0);
    return std::any_of(list.begin(), list.end(), [this](uint32_t c) { return chunks[c].flagged(); });
}

bool KvorReader::canSkipLevels(uint32_t aovId) const {
    const auto found = layerIndexById_.find(aovId);
    if (found == layerIndexById_.end()) return false;
    const auto& list = chunkList(found->second, 0);
    return !list.empty() && chunks[list.front()].coder == static_cast<uint8_t>(KvorCoder::Htj2k) &&
           !aovHasFlaggedChunks(aovId);
}

bool KvorReader::aovIsBc6h(uint32_t aovId) const {
    const auto found = layerIndexById_.find(aovId);
    if (found == layerIndexById_.end()) return false;
    const auto& list = chunkList(found->second, 0);
    return !list.empty() && chunks[list.front()].coder == static_cast<uint8_t>(KvorCoder::Bc6h);
}

uint8_t KvorReader::maxReduction(uint32_t aovId) {
    if (!open_ || layerById(aovId) == nullptr) return 0;
    uint8_t d = 0;
    while (d < 16 && (header.width >> (d + 1)) >= 1 && (header.height >> (d + 1)) >= 1) ++d;
    if (!canSkipLevels(aovId)) return d;
    // A codestream can drop only the resolution levels it was coded with.
    const KvbxChunkEntry& first = chunks[chunkList(layerIndexById_.at(aovId), 0).front()];
    uint8_t head[56];
    if (first.payloadSize < sizeof(head) || !readAt(first.payloadOffset, head, sizeof(head))) return 0;
    return std::min<uint8_t>(d, htj2kPayloadLevels(head, sizeof(head)));
}

std::optional<uint32_t> KvorReader::contentIdOf(uint32_t aovId, uint32_t mip) const {
    const auto found = layerIndexById_.find(aovId);
    if (found == layerIndexById_.end() || mip >= header.mipCount) return std::nullopt;
    return contentIds_[size_t{found->second} * header.mipCount + mip];
}

uint64_t KvorReader::layerByteSize(const KvbxLayerRecord& layer, uint32_t mip) const {
    return uint64_t{levelSide(header.height, mip)} * layer.channels * levelSide(header.width, mip) *
           layer.sampleBytes();
}

uint64_t KvorReader::bc6hByteSize(uint32_t mip) const {
    const uint32_t w = levelSide(header.width, mip);
    const uint32_t h = levelSide(header.height, mip);
    const uint64_t across = w < 2 ? 1 : (w + 3) / 4;
    const uint64_t down = h < 2 ? 1 : (h + 3) / 4;
    return 16 * across * down;
}

KvorResult KvorReader::readAov(uint32_t aovId, uint32_t mip, std::span<uint8_t> out, bool linear) {
    return readAovWithReference(aovId, mip, out, linear, nullptr);
}

KvorResult KvorReader::readAovWithReference(uint32_t aovId, uint32_t mip, std::span<uint8_t> out, bool linear,
                                            const KvorTemporalRef* reference) {
    return readAovRect(aovId, mip, 0, 0, 0, levelSide(header.width, mip), levelSide(header.height, mip), true, out,
                       linear, reference);
}

KvorResult KvorReader::readPredictedLevel(const KvbxLayerRecord& layer, uint32_t aovId, uint32_t mip, uint32_t levels,
                                          uint32_t x, uint32_t y, uint32_t w, uint32_t h, bool whole,
                                          std::span<uint8_t> out, const KvorTemporalRef* reference) {
    if (mip >= header.mipCount) return KvorResult::InvalidArgument;
    std::vector<uint8_t> image(layerByteSizeFull(layer));
    if (const KvorResult result = readAovWithReference(aovId, 0, image, true, reference); result != KvorResult::Ok)
        return result;
    uint32_t width = header.width;
    uint32_t height = header.height;
    image = halveImageTimes(std::move(image), width, height, layer.dataType, layer.channels, layer.kind, levels);
    if (whole) {
        if (out.size() < image.size()) return KvorResult::BufferTooSmall;
        std::memcpy(out.data(), image.data(), image.size());
        return KvorResult::Ok;
    }
    const size_t pixelBytes = layer.pixelBytes();
    if (out.size() < uint64_t{w} * h * pixelBytes) return KvorResult::BufferTooSmall;
    if (uint64_t{x} + w > width || uint64_t{y} + h > height) return KvorResult::InvalidArgument;
    for (uint32_t row = 0; row < h; ++row)
        std::memcpy(out.data() + size_t{row} * w * pixelBytes,
                    image.data() + ((size_t{y} + row) * width + x) * pixelBytes, size_t{w} * pixelBytes);
    return KvorResult::Ok;
}

KvorResult KvorReader::readAovRect(uint32_t aovId, uint32_t mip, uint32_t skip, uint32_t x, uint32_t y, uint32_t w,
                                   uint32_t h, bool whole, std::span<uint8_t> out, bool linear,
                                   const KvorTemporalRef* reference) {
    if (const auto type = attributes.getString("temporal.type");
        type && *type == "P" &&
        std::none_of(chunks.begin(), chunks.end(), [](const KvbxChunkEntry& e) { return e.flagged(); }))
        return KvorResult::PredictedFrame;
    if (!linear && !whole) return KvorResult::InvalidArgument;
    try {
        const uint32_t levels = mip + skip;
        if (!open_) return KvorResult::IoError;
        if (levels != 0 && aovHasFlaggedChunks(aovId)) {
            if (!linear) return KvorResult::InvalidArgument;
            return readPredictedLevel(*layerById(aovId), aovId, mip, levels, x, y, w, h, whole, out, reference);
        }
        if (mip >= header.mipCount) return KvorResult::InvalidArgument;
        const auto found = layerIndexById_.find(aovId);
        if (found == layerIndexById_.end()) return KvorResult::AovNotFound;
        const KvbxLayerRecord& layer = layers[found->second];
        const uint64_t required = whole ? layerByteSize(layer, levels) : uint64_t{w} * h * layer.pixelBytes();
        if (out.size() < required) return KvorResult::BufferTooSmall;
        if (levelSide(header.width, levels) < uint64_t{x} + w || levelSide(header.height, levels) < uint64_t{y} + h)
            return KvorResult::InvalidArgument;

        const std::vector<uint32_t>* list = &chunkList(found->second, mip);
        const std::vector<uint32_t>& levelZero = chunkList(found->second, 0);
        if (list->empty() && mip != 0 && !levelZero.empty() &&
            chunks[levelZero.front()].coder == static_cast<uint8_t>(KvorCoder::Htj2k)) {
            list = &levelZero;
            skip = levels;
        }
        if (list->empty()) return KvorResult::CorruptHeader;
        if (skip != 0 && chunks[list->front()].coder != static_cast<uint8_t>(KvorCoder::Htj2k))
            return KvorResult::InvalidArgument;

        std::vector<uint8_t> prediction;
        const bool flagged =
            std::any_of(list->begin(), list->end(), [this](uint32_t c) { return chunks[c].flagged(); });
        if (flagged) {
            if (reference == nullptr || reference->pixels == nullptr) return KvorResult::PredictedFrame;
            const uint32_t W = levelSide(header.width, levels);
            const uint32_t H = levelSide(header.height, levels);
            if (reference->width != W || reference->height != H || reference->channels != layer.channels ||
                reference->dataType != layer.dataType)
                return KvorResult::InvalidArgument;
            kvorPredictFrame(*reference, prediction, nullptr);
            if (prediction.size() != uint64_t{W} * H * layer.pixelBytes()) return KvorResult::InvalidArgument;
        }
        return decodeChunks(layer, levels, skip, *list, x, y, w, h, out, linear, prediction);
    } catch (const std::bad_alloc&) {
        return KvorResult::DecompressFailed;
    }
}

KvorResult KvorReader::decodeChunks(const KvbxLayerRecord& layer, uint32_t level, uint32_t skip,
                                    const std::vector<uint32_t>& fullList, uint32_t x, uint32_t y, uint32_t w,
                                    uint32_t h, std::span<uint8_t> out, bool linear,
                                    const std::vector<uint8_t>& prediction) {
    const auto started = std::chrono::steady_clock::now();
    const uint32_t W = levelSide(header.width, level);
    const uint32_t H = levelSide(header.height, level);
    const uint32_t T = header.tileWidth;
    const uint32_t Ts = std::max<uint32_t>(T >> skip, 1);
    const uint32_t pixelBytes = layer.pixelBytes();
    const uint64_t tileBytes = uint64_t{Ts} * Ts * pixelBytes;
    const uint32_t across = tilesAlong(W, Ts);
    const bool whole = w == W && h == H && x == 0 && y == 0;

    std::vector<uint32_t> list;
    for (const uint32_t c : fullList) {
        const uint64_t left = uint64_t{chunks[c].tileX} * Ts;
        const uint64_t top = uint64_t{chunks[c].tileY} * Ts;
        if (whole || (left < uint64_t{x} + w && left + Ts > x && top < uint64_t{y} + h && top + Ts > y))
            list.push_back(c);
    }
    if (list.empty()) return KvorResult::CorruptHeader;

    // Read sizes: whole payloads, or the prefix of each codestream that the
    // dropped resolution levels need.
    const bool prefixes =
        skip != 0 && partialReads && chunks[list.front()].coder == static_cast<uint8_t>(KvorCoder::Htj2k);
    std::vector<uint64_t> readSizes(list.size());
    uint64_t total = 0;
    uint64_t toRead = 0;
    uint64_t first = UINT64_MAX;
    uint64_t last = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const KvbxChunkEntry& entry = chunks[list[i]];
        readSizes[i] = entry.payloadSize;
        if (prefixes) {
            const uint64_t prefix =
                htj2kBytesForMip(entry.reducedReadWord, std::min<uint32_t>(skip, 2), entry.payloadSize);
            if (prefix != 0 && prefix < entry.payloadSize) readSizes[i] = prefix;
        }
        total += entry.payloadSize;
        toRead += readSizes[i];
        first = std::min(first, entry.payloadOffset);
        last = std::max(last, entry.payloadOffset + entry.payloadSize);
    }
    const uint64_t span = last - first;
    std::vector<uint8_t> buffer;
    std::vector<uint64_t> positions(list.size());
    bool readOk = true;
    if (span > total + total / 4 + 65536 || 2 * toRead <= total) {
        buffer.resize(toRead);
        uint64_t at = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            positions[i] = at;
            at += readSizes[i];
        }
        std::atomic<bool> ok{true};
        const auto readOne = [&](size_t i) {
            if (ok.load() && !readAt(chunks[list[i]].payloadOffset, buffer.data() + positions[i], readSizes[i]))
                ok.store(false);
        };
        // Positioned reads share no file offset, so they may run side by side.
        kvorParallelFor(list.size(), readOne);
        readOk = ok.load();
    } else {
        buffer.resize(span);
        readOk = readAt(first, buffer.data(), span);
        for (size_t i = 0; i < list.size(); ++i) {
            positions[i] = chunks[list[i]].payloadOffset - first;
            readSizes[i] = chunks[list[i]].payloadSize;
        }
    }
    if (!readOk) return KvorResult::IoError;
    const auto read = std::chrono::steady_clock::now();

    std::atomic<int32_t> firstError{0};
    kvorParallelFor(list.size(), [&](size_t i) {
        if (firstError.load() != 0) return;
        thread_local std::vector<uint8_t> morton;
        thread_local std::vector<uint8_t> rowMajor;
        thread_local std::vector<uint8_t> referenceTile;
        const KvbxChunkEntry& entry = chunks[list[i]];
        const std::span<const uint8_t> payload(buffer.data() + positions[i], readSizes[i]);
        morton.resize(tileBytes);
        rowMajor.resize(tileBytes);
        KvorResult result = KvorResult::Ok;
        const uint8_t coder = entry.coder;
        if (coder == static_cast<uint8_t>(KvorCoder::Htj2k)) {
            const uint8_t* reference = nullptr;
            if (entry.flagged()) {
                extractTile(prediction.data(), W, H, pixelBytes, entry.tileX * Ts, entry.tileY * Ts, Ts, referenceTile);
                reference = referenceTile.data();
            }
            if ((entry.flags & KvbxChunkFlags::PredictionOnly) != 0)
                std::memcpy(rowMajor.data(), referenceTile.data(), tileBytes);
            else
                result = decodeWithLinkedCoder(coder, payload, rowMajor, layer.dataType, layer.channels, T, T,
                                               static_cast<uint8_t>(skip), reference);
            if (!linear) kvorMortonSwizzle(rowMajor.data(), morton.data(), Ts, Ts, pixelBytes);
        } else if (coder >= static_cast<uint8_t>(KvorCoder::Wavelet)) {
            result = decompressChunk(coder, payload, rowMajor, layer.dataType, layer.channels, Ts, Ts);
            if (!linear) kvorMortonSwizzle(rowMajor.data(), morton.data(), Ts, Ts, pixelBytes);
        } else {
            result = decompressChunk(coder, payload, morton, layer.dataType, layer.channels, Ts, Ts);
            if (linear) kvorMortonUnswizzle(morton.data(), rowMajor.data(), Ts, Ts, pixelBytes);
        }
        // A hostile file can ask for huge tiles; such scratch is not kept for the thread's life.
        const auto releaseHugeScratch = [] {
            for (std::vector<uint8_t>* scratch : {&morton, &rowMajor, &referenceTile})
                if (scratch->capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(*scratch);
        };
        if (result != KvorResult::Ok) {
            storeFirstError(firstError, result);
            releaseHugeScratch();
            return;
        }
        if (!linear) {
            const uint64_t at = tileBytes * (uint64_t{across} * entry.tileY + entry.tileX);
            if (at + tileBytes <= out.size()) std::memcpy(out.data() + at, morton.data(), tileBytes);
            releaseHugeScratch();
            return;
        }
        const uint64_t left = std::max<uint64_t>(uint64_t{entry.tileX} * Ts, x);
        const uint64_t right = std::min<uint64_t>({uint64_t{entry.tileX} * Ts + Ts, W, uint64_t{x} + w});
        const uint64_t top = std::max<uint64_t>(uint64_t{entry.tileY} * Ts, y);
        const uint64_t bottom = std::min<uint64_t>({uint64_t{entry.tileY} * Ts + Ts, H, uint64_t{y} + h});
        if (left >= right || top >= bottom) return;
        for (uint64_t row = top; row < bottom; ++row) {
            const uint8_t* from =
                rowMajor.data() +
                ((row - uint64_t{entry.tileY} * Ts) * Ts + (left - uint64_t{entry.tileX} * Ts)) * pixelBytes;
            uint8_t* to = out.data() + ((row - y) * w + (left - x)) * pixelBytes;
            std::memcpy(to, from, (right - left) * pixelBytes);
        }
        releaseHugeScratch();
    });
    if (traceWanted()) {
        const auto decoded = std::chrono::steady_clock::now();
        std::fprintf(stderr,
                     "[kvor] mip %u (skip %u): %zu chunks, %.2f MB read of %.2f, read %.1f ms, decode %.1f ms\n", level,
                     skip, list.size(), static_cast<double>(buffer.size()) / 1e6, static_cast<double>(total) / 1e6,
                     millisecondsBetween(started, read), millisecondsBetween(read, decoded));
    }
    return static_cast<KvorResult>(firstError.load());
}

KvorResult KvorReader::readAovReduced(uint32_t aovId, uint32_t reduction, std::span<uint8_t> out,
                                      const KvorTemporalRef* reference) {
    if (!open_) return KvorResult::IoError;
    const KvbxLayerRecord* layer = layerById(aovId);
    if (layer == nullptr) return KvorResult::AovNotFound;
    if (reduction == 0) return readAovWithReference(aovId, 0, out, true, reference);
    const uint64_t need = layerByteSize(*layer, reduction);
    if (out.size() < need) return KvorResult::BufferTooSmall;
    if (maxReduction(aovId) < reduction) return KvorResult::InvalidArgument;
    if (canSkipLevels(aovId))
        return readAovRect(aovId, 0, reduction, 0, 0, levelSide(header.width, reduction),
                           levelSide(header.height, reduction), true, out, true, reference);
    try {
        std::vector<uint8_t> image(layerByteSizeFull(*layer));
        if (const KvorResult result = readAovWithReference(aovId, 0, image, true, reference); result != KvorResult::Ok)
            return result;
        uint32_t width = header.width;
        uint32_t height = header.height;
        image =
            halveImageTimes(std::move(image), width, height, layer->dataType, layer->channels, layer->kind, reduction);
        if (image.size() != need) return KvorResult::CorruptHeader;
        std::memcpy(out.data(), image.data(), need);
        return KvorResult::Ok;
    } catch (const std::bad_alloc&) {
        return KvorResult::DecompressFailed;
    }
}

KvorResult KvorReader::readBc6hData(uint32_t aovId, uint32_t mip, std::span<uint8_t> out) {
    if (!open_) return KvorResult::IoError;
    const auto found = layerIndexById_.find(aovId);
    if (found == layerIndexById_.end()) return KvorResult::AovNotFound;
    if (mip >= header.mipCount || !aovIsBc6h(aovId)) return KvorResult::InvalidArgument;
    const std::vector<uint32_t>& list = chunkList(found->second, mip);
    if (list.empty()) return KvorResult::CorruptHeader;
    const uint32_t w = levelSide(header.width, mip);
    const uint32_t h = levelSide(header.height, mip);
    const uint64_t bx = w < 2 ? 1 : (w + 3) / 4;
    const uint64_t by = h < 2 ? 1 : (h + 3) / 4;
    if (out.size() < 16 * bx * by) return KvorResult::BufferTooSmall;
    const uint32_t T = header.tileWidth;
    if (T <= 3) return KvorResult::CorruptHeader;
    uint64_t first = UINT64_MAX;
    uint64_t last = 0;
    for (const uint32_t c : list) {
        first = std::min(first, chunks[c].payloadOffset);
        last = std::max(last, chunks[c].payloadOffset + chunks[c].payloadSize);
    }
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(last - first);
    } catch (const std::bad_alloc&) {
        return KvorResult::IoError;
    }
    if (!readAt(first, buffer.data(), buffer.size())) return KvorResult::IoError;
    const uint64_t blocksPerRow = T / 4;
    for (const uint32_t c : list) {
        const KvbxChunkEntry& entry = chunks[c];
        if (entry.coder != static_cast<uint8_t>(KvorCoder::Bc6h) ||
            entry.payloadSize < blocksPerRow * blocksPerRow * 16)
            return KvorResult::CorruptHeader;
        const uint8_t* payload = buffer.data() + (entry.payloadOffset - first);
        for (uint64_t i = 0; i < blocksPerRow; ++i) {
            const uint64_t A = i + blocksPerRow * entry.tileY;
            const uint64_t B = blocksPerRow * entry.tileX;
            if (A >= by || B >= bx) break;
            const uint64_t count = std::min(bx - B, blocksPerRow);
            std::memcpy(out.data() + (A * bx + B) * 16, payload + i * blocksPerRow * 16, count * 16);
        }
    }
    return KvorResult::Ok;
}

}  // namespace kvor
