#include "codec/kvor_format.h"

namespace kvor {

std::array<uint8_t, kHeaderSize> KvbxHeader::encode() const {
    std::array<uint8_t, kHeaderSize> out{};
    std::memcpy(out.data(), "KVBX", 4);
    StoreLe(&out[4], version);
    StoreLe(&out[8], header_size);
    StoreLe(&out[12], flags);
    StoreLe(&out[16], width);
    StoreLe(&out[20], height);
    StoreLe(&out[24], tile_width);
    StoreLe(&out[26], tile_height);
    StoreLe(&out[28], layer_count);
    StoreLe(&out[30], mip_count);
    StoreLe(&out[32], layer_table_offset);
    StoreLe(&out[40], chunk_index_offset);
    StoreLe(&out[48], chunk_count);
    StoreLe(&out[52], reserved_word);
    StoreLe(&out[56], camera_offset);
    StoreLe(&out[64], attribute_offset);
    StoreLe(&out[72], attribute_size);
    return out;
}

KvbxHeader KvbxHeader::decode(const uint8_t* bytes) {
    KvbxHeader header;
    header.magic_ok = std::memcmp(bytes, "KVBX", 4) == 0;
    header.version = LoadLe<uint32_t>(&bytes[4]);
    header.header_size = LoadLe<uint32_t>(&bytes[8]);
    header.flags = LoadLe<uint32_t>(&bytes[12]);
    header.width = LoadLe<uint32_t>(&bytes[16]);
    header.height = LoadLe<uint32_t>(&bytes[20]);
    header.tile_width = LoadLe<uint16_t>(&bytes[24]);
    header.tile_height = LoadLe<uint16_t>(&bytes[26]);
    header.layer_count = LoadLe<uint16_t>(&bytes[28]);
    header.mip_count = LoadLe<uint16_t>(&bytes[30]);
    header.layer_table_offset = LoadLe<uint64_t>(&bytes[32]);
    header.chunk_index_offset = LoadLe<uint64_t>(&bytes[40]);
    header.chunk_count = LoadLe<uint32_t>(&bytes[48]);
    header.reserved_word = LoadLe<uint32_t>(&bytes[52]);
    header.camera_offset = LoadLe<uint64_t>(&bytes[56]);
    header.attribute_offset = LoadLe<uint64_t>(&bytes[64]);
    header.attribute_size = LoadLe<uint32_t>(&bytes[72]);
    return header;
}

std::array<uint8_t, kLayerRecordSize> KvbxLayerRecord::encode() const {
    std::array<uint8_t, kLayerRecordSize> out{};
    std::memcpy(out.data(), name.data(), name.size());
    out[31] = 0;
    StoreLe(&out[32], id);
    StoreLe(&out[36], channels);
    StoreLe(&out[38], data_type);
    StoreLe(&out[40], static_cast<uint16_t>(kind));
    StoreLe(&out[42], requested_coder);
    return out;
}

KvbxLayerRecord KvbxLayerRecord::decode(const uint8_t* bytes) {
    KvbxLayerRecord record;
    std::memcpy(record.name.data(), bytes, record.name.size());
    record.name[31] = 0;
    record.id = LoadLe<uint32_t>(&bytes[32]);
    record.channels = LoadLe<uint16_t>(&bytes[36]);
    record.data_type = LoadLe<uint16_t>(&bytes[38]);
    record.kind = static_cast<int16_t>(LoadLe<uint16_t>(&bytes[40]));
    record.requested_coder = LoadLe<uint16_t>(&bytes[42]);
    return record;
}

std::array<uint8_t, kChunkEntrySize> KvbxChunkEntry::encode() const {
    std::array<uint8_t, kChunkEntrySize> out{};
    StoreLe(&out[0], layer_id);
    StoreLe(&out[4], mip);
    StoreLe(&out[6], tile_x);
    StoreLe(&out[8], tile_y);
    out[10] = coder;
    out[11] = flags;
    StoreLe(&out[12], reduced_read_word);
    StoreLe(&out[16], payload_offset);
    StoreLe(&out[24], payload_size);
    StoreLe(&out[28], tile_byte_size);
    return out;
}

KvbxChunkEntry KvbxChunkEntry::decode(const uint8_t* bytes) {
    KvbxChunkEntry entry;
    entry.layer_id = LoadLe<uint32_t>(&bytes[0]);
    entry.mip = LoadLe<uint16_t>(&bytes[4]);
    entry.tile_x = LoadLe<uint16_t>(&bytes[6]);
    entry.tile_y = LoadLe<uint16_t>(&bytes[8]);
    entry.coder = bytes[10];
    entry.flags = bytes[11];
    entry.reduced_read_word = LoadLe<uint32_t>(&bytes[12]);
    entry.payload_offset = LoadLe<uint64_t>(&bytes[16]);
    entry.payload_size = LoadLe<uint32_t>(&bytes[24]);
    entry.tile_byte_size = LoadLe<uint32_t>(&bytes[28]);
    return entry;
}

}  // namespace kvor
