#pragma once
// The layout of the disk cache's spill files: a header, then the pixels
// exactly as the frame held them. All numbers little-endian, no padding.
//
//   0  4  magic "QCA3"
//   4  4  int32 width          8  4  int32 height
//  12  4  int32 GL sample type 16  4  float32 proxy scale (1 = full size)
//  20  8  uint64 pixel byte count N
//  28  8  uint64 source stamp of the media file (0 = none)
//  36  4  float32 decode milliseconds
//  40  4  int32 frame number   44  4  int32 layer
//  48  4  uint32 path length L 52  L  the key's path, as the FrameID holds it
//  52+L N the pixels
//
// File names are hashes, so the full key is kept in the header and compared
// on every read: a file of another key never shows as this frame. Earlier
// forms carried no key and cannot be checked; they are never used.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class RegularFileReader;

inline constexpr std::array<char, 4> kSpillMagic{'Q', 'C', 'A', '3'};
inline constexpr std::size_t kSpillFixedHeaderBytes = 52;

// Bounds a header may announce: larger values mark a damaged file.
inline constexpr uint32_t kMaxSpillKeyPathBytes = 65536;
inline constexpr int32_t kMaxSpillSide = 65536;
inline constexpr uint64_t kMaxSpillBytes = 4294967296ull;  // 4 GiB

// The file name extension of a finished spill file.
inline constexpr const char* kSpillFileExtension = ".bin";

struct SpillHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = 0;
    float scale = 1.0f;
    uint64_t byte_count = 0;
    uint64_t stamp = 0;
    float decode_ms = 0.0f;
    std::string key_path;
    int32_t key_frame = 0;
    int32_t key_layer = 0;
    // Derived, not stored: four samples per pixel (else three), header length.
    bool four_channels = true;
    uint64_t header_bytes = 0;
};

// The header's bytes.
std::string EncodeSpillHeader(const SpillHeader& header);

// True when the sides, type, scale and byte count describe a picture this
// program makes: sane sides, a known sample type, a scale in (0, 1] and a
// count of exactly width x height x sample bytes x 3 or 4. Sets
// `four_channels`.
bool SpillShapeIsSound(SpillHeader& header);

// The header of an open spill file when it is whole and sound and the file
// holds exactly the pixels it announces; nothing for a torn, short, older or
// damaged file.
std::optional<SpillHeader> ReadSpillHeader(const RegularFileReader& file);

// Our own names in the cache folder: a finished spill file is 16 lower-case
// hex digits and ".bin"; one being written is "spill-", digits and ".part".
// Upkeep touches nothing else in the folder.
bool IsSpillFileName(std::string_view name);
bool IsSpillTemporaryName(std::string_view name);
