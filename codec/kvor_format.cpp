#include "codec/kvor_format.h"

namespace kvor {

std::array<uint8_t, kHeaderSize> KvbxHeader::encode() const {
    std::array<uint8_t, kHeaderSize> out{};
    std::memcpy(out.data(), "KVBX", 4);
    storeLe(&out[4], version);
    storeLe(&out[8], header_size);
    storeLe(&out[12], flags);
    storeLe(&out[16], width);
    storeLe(&out[20], height);
    storeLe(&out[24], tile_width);
    storeLe(&out[26], tile_height);
    storeLe(&out[28], layer_count);
    storeLe(&out[30], mipCount);
    storeLe(&out[32], layer_table_offset);
    storeLe(&out[40], chunk_index_offset);
    storeLe(&out[48], chunk_count);
    storeLe(&out[52], reserved_word);
    storeLe(&out[56], camera_offset);
    storeLe(&out[64], attribute_offset);
    storeLe(&out[72], attribute_size);
    return out;
}

KvbxHeader KvbxHeader::decode(const uint8_t* bytes) {
    KvbxHeader header;
    header.magic_ok = std::memcmp(bytes, "KVBX", 4) == 0;
    header.version = loadLe<uint32_t>(&bytes[4]);
    header.header_size = loadLe<uint32_t>(&bytes[8]);
    header.flags = loadLe<uint32_t>(&bytes[12]);
    header.width = loadLe<uint32_t>(&bytes[16]);
    header.height = loadLe<uint32_t>(&bytes[20]);
    header.tile_width = loadLe<uint16_t>(&bytes[24]);
    header.tile_height = loadLe<uint16_t>(&bytes[26]);
    header.layer_count = loadLe<uint16_t>(&bytes[28]);
    header.mipCount = loadLe<uint16_t>(&bytes[30]);
    header.layer_table_offset = loadLe<uint64_t>(&bytes[32]);
    header.chunk_index_offset = loadLe<uint64_t>(&bytes[40]);
    header.chunk_count = loadLe<uint32_t>(&bytes[48]);
    header.reserved_word = loadLe<uint32_t>(&bytes[52]);
    header.camera_offset = loadLe<uint64_t>(&bytes[56]);
    header.attribute_offset = loadLe<uint64_t>(&bytes[64]);
    header.attribute_size = loadLe<uint32_t>(&bytes[72]);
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
    storeLe(&out[42], requested_coder);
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
    record.requested_coder = loadLe<uint16_t>(&bytes[42]);
    return record;
}

std::array<uint8_t, kChunkEntrySize> KvbxChunkEntry::encode() const {
    std::array<uint8_t, kChunkEntrySize> out{};
    storeLe(&out[0], layer_id);
    storeLe(&out[4], mip);
    storeLe(&out[6], tile_x);
    storeLe(&out[8], tile_y);
    out[10] = coder;
    out[11] = flags;
    storeLe(&out[12], reduced_read_word);
    storeLe(&out[16], payload_offset);
    storeLe(&out[24], payload_size);
    storeLe(&out[28], tile_byte_size);
    return out;
}

KvbxChunkEntry KvbxChunkEntry::decode(const uint8_t* bytes) {
    KvbxChunkEntry entry;
    entry.layer_id = loadLe<uint32_t>(&bytes[0]);
    entry.mip = loadLe<uint16_t>(&bytes[4]);
    entry.tile_x = loadLe<uint16_t>(&bytes[6]);
    entry.tile_y = loadLe<uint16_t>(&bytes[8]);
    entry.coder = bytes[10];
    entry.flags = bytes[11];
    entry.reduced_read_word = loadLe<uint32_t>(&bytes[12]);
    entry.payload_offset = loadLe<uint64_t>(&bytes[16]);
    entry.payload_size = loadLe<uint32_t>(&bytes[24]);
    entry.tile_byte_size = loadLe<uint32_t>(&bytes[28]);
    return entry;
}

}  // namespace kvor
