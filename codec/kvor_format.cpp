#include "codec/kvor_format.h"

namespace kvor {

std::array<uint8_t, kHeaderSize> KvbxHeader::encode() const {
    std::array<uint8_t, kHeaderSize> out{};
    std::memcpy(out.data(), "KVBX", 4);
    storeLe(&out[4], version);
    storeLe(&out[8], headerSize);
    storeLe(&out[12], flags);
    storeLe(&out[16], width);
    storeLe(&out[20], height);
    storeLe(&out[24], tileWidth);
    storeLe(&out[26], tileHeight);
    storeLe(&out[28], layerCount);
    storeLe(&out[30], mipCount);
    storeLe(&out[32], layerTableOffset);
    storeLe(&out[40], chunkIndexOffset);
    storeLe(&out[48], chunkCount);
    storeLe(&out[52], reservedWord);
    storeLe(&out[56], cameraOffset);
    storeLe(&out[64], attributeOffset);
    storeLe(&out[72], attributeSize);
    return out;
}

KvbxHeader KvbxHeader::decode(const uint8_t* bytes) {
    KvbxHeader header;
    header.magicOk = std::memcmp(bytes, "KVBX", 4) == 0;
    header.version = loadLe<uint32_t>(&bytes[4]);
    header.headerSize = loadLe<uint32_t>(&bytes[8]);
    header.flags = loadLe<uint32_t>(&bytes[12]);
    header.width = loadLe<uint32_t>(&bytes[16]);
    header.height = loadLe<uint32_t>(&bytes[20]);
    header.tileWidth = loadLe<uint16_t>(&bytes[24]);
    header.tileHeight = loadLe<uint16_t>(&bytes[26]);
    header.layerCount = loadLe<uint16_t>(&bytes[28]);
    header.mipCount = loadLe<uint16_t>(&bytes[30]);
    header.layerTableOffset = loadLe<uint64_t>(&bytes[32]);
    header.chunkIndexOffset = loadLe<uint64_t>(&bytes[40]);
    header.chunkCount = loadLe<uint32_t>(&bytes[48]);
    header.reservedWord = loadLe<uint32_t>(&bytes[52]);
    header.cameraOffset = loadLe<uint64_t>(&bytes[56]);
    header.attributeOffset = loadLe<uint64_t>(&bytes[64]);
    header.attributeSize = loadLe<uint32_t>(&bytes[72]);
    return header;
}

std::array<uint8_t, kLayerRecordSize> KvbxLayerRecord::encode() const {
    std::array<uint8_t, kLayerRecordSize> out{};
    std::memcpy(out.data(), name.data(), name.size());
    out[31] = 0;
    storeLe(&out[32], id);
    storeLe(&out[36], channels);
    storeLe(&out[38], dataType);
    storeLe(&out[40], static_cast<uint16_t>(kind));
    storeLe(&out[42], requestedCoder);
    return out;
}

KvbxLayerRecord KvbxLayerRecord::decode(const uint8_t* bytes) {
    KvbxLayerRecord record;
    std::memcpy(record.name.data(), bytes, record.name.size());
    record.name[31] = 0;
    record.id = loadLe<uint32_t>(&bytes[32]);
    record.channels = loadLe<uint16_t>(&bytes[36]);
    record.dataType = loadLe<uint16_t>(&bytes[38]);
    record.kind = static_cast<int16_t>(loadLe<uint16_t>(&bytes[40]));
    record.requestedCoder = loadLe<uint16_t>(&bytes[42]);
    return record;
}

std::array<uint8_t, kChunkEntrySize> KvbxChunkEntry::encode() const {
    std::array<uint8_t, kChunkEntrySize> out{};
    storeLe(&out[0], layerId);
    storeLe(&out[4], mip);
    storeLe(&out[6], tileX);
    storeLe(&out[8], tileY);
    out[10] = coder;
    out[11] = flags;
    storeLe(&out[12], reducedReadWord);
    storeLe(&out[16], payloadOffset);
    storeLe(&out[24], payloadSize);
    storeLe(&out[28], tileByteSize);
    return out;
}

KvbxChunkEntry KvbxChunkEntry::decode(const uint8_t* bytes) {
    KvbxChunkEntry entry;
    entry.layerId = loadLe<uint32_t>(&bytes[0]);
    entry.mip = loadLe<uint16_t>(&bytes[4]);
    entry.tileX = loadLe<uint16_t>(&bytes[6]);
    entry.tileY = loadLe<uint16_t>(&bytes[8]);
    entry.coder = bytes[10];
    entry.flags = bytes[11];
    entry.reducedReadWord = loadLe<uint32_t>(&bytes[12]);
    entry.payloadOffset = loadLe<uint64_t>(&bytes[16]);
    entry.payloadSize = loadLe<uint32_t>(&bytes[24]);
    entry.tileByteSize = loadLe<uint32_t>(&bytes[28]);
    return entry;
}

}  // namespace kvor
