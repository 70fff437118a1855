#pragma once
// The byte layout of ".kvbx" pictures: header, layer records and chunk
// entries, their limits, and the little-endian field access both the writer
// and the reader go through.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kvor {

inline constexpr uint32_t kHeaderSize = 128;
inline constexpr uint32_t kLayerRecordSize = 64;
inline constexpr uint32_t kChunkEntrySize = 32;
inline constexpr uint32_t kCameraBlockSize = 256;

inline constexpr uint32_t kMaxSide = 65536;
inline constexpr uint32_t kMinTile = 4;
inline constexpr uint32_t kMaxTile = 4096;
inline constexpr uint32_t kMaxLayers = 4096;
inline constexpr uint32_t kMaxMips = 16;

inline constexpr uint32_t kFlagMips = 0x2;
inline constexpr uint32_t kFlagCamera = 0x4;
inline constexpr uint32_t kFlagAttributes = 0x10;

enum class KvorDataType : uint16_t { Half = 1, Float = 2, Id32 = 3, Unsigned16 = 4, Int32 = 5 };

enum class KvorCoder : uint8_t { Raw = 0, ZstdShuffle = 1, LosslessPlanar = 2, Wavelet = 3, Htj2k = 4, Bc6h = 5 };
inline constexpr uint8_t kMaxCoder = 5;

struct KvbxChunkFlags {
    static constexpr uint8_t Predicted = 0x1;
    static constexpr uint8_t PredictionOnly = 0x2;
};

// Bytes of one sample of a data type; 0 for a type the format does not know.
constexpr uint32_t bytesPerSample(uint16_t data_type) {
    switch (data_type) {
        case 1:
        case 4: return 2;
        case 2:
        case 3:
        case 5: return 4;
        default: return 0;
    }
}

constexpr bool IsPowerOfTwo(uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Side of mip level `mip` of a side of `side` pixels.
constexpr uint32_t LevelSide(uint32_t side, uint32_t mip) {
    const uint32_t shifted = mip >= 32 ? 0 : side >> mip;
    return shifted == 0 ? 1 : shifted;
}

constexpr uint32_t TilesAlong(uint32_t side, uint32_t tile) { return (side + tile - 1) / tile; }

template <typename T>
T LoadLe(const uint8_t* bytes) {
    T value{};
    for (size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | (static_cast<T>(bytes[i]) << (8 * i)));
    return value;
}

template <typename T>
void StoreLe(uint8_t* bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

inline float LoadFloatLe(const uint8_t* bytes) {
    const uint32_t bits = LoadLe<uint32_t>(bytes);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void StoreFloatLe(uint8_t* bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    StoreLe(bytes, bits);
}

struct KvbxHeader {
    uint32_t version = 1;
    uint32_t header_size = kHeaderSize;
    uint32_t flags = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t tile_width = 0;
    uint16_t tile_height = 0;
    uint16_t layer_count = 0;
    uint16_t mip_count = 0;
    uint64_t layer_table_offset = 0;
    uint64_t chunk_index_offset = 0;
    uint32_t chunk_count = 0;
    uint32_t reserved_word = 0;
    uint64_t camera_offset = 0;
    uint64_t attribute_offset = 0;
    uint32_t attribute_size = 0;
    bool magic_ok = false;  // set by decode

    std::array<uint8_t, kHeaderSize> encode() const;
    static KvbxHeader decode(const uint8_t* bytes);
};

struct KvbxLayerRecord {
    std::array<char, 32> name{};  // at most 31 bytes, zero-filled
    uint32_t id = 0;
    uint16_t channels = 0;
    uint16_t data_type = 0;
    int16_t kind = 0;
    uint16_t requested_coder = 0;

    std::string_view NameView() const { return std::string_view(name.data(), ::strnlen(name.data(), name.size())); }
    uint32_t SampleBytes() const { return bytesPerSample(data_type); }
    uint32_t PixelBytes() const { return channels * SampleBytes(); }

    std::array<uint8_t, kLayerRecordSize> encode() const;
    // Byte 31 of the name is forced to zero, so the name always ends inside the record.
    static KvbxLayerRecord decode(const uint8_t* bytes);
};

struct KvbxChunkEntry {
    uint32_t layer_id = 0;
    uint16_t mip = 0;
    uint16_t tile_x = 0;
    uint16_t tile_y = 0;
    uint8_t coder = 0;
    uint8_t flags = 0;
    uint32_t reduced_read_word = 0;
    uint64_t payload_offset = 0;
    uint32_t payload_size = 0;
    uint32_t tile_byte_size = 0;

    bool flagged() const { return (flags & (KvbxChunkFlags::Predicted | KvbxChunkFlags::PredictionOnly)) != 0; }

    std::array<uint8_t, kChunkEntrySize> encode() const;
    static KvbxChunkEntry decode(const uint8_t* bytes);
};

}  // namespace kvor
