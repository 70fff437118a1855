#pragma once
// The layout of the disk cache's spill files: a header, then the pixels
// exactly as the frame held them. All numbers little-endian, no padding.
//
// Current form, 40 bytes: "QCA2", int32 width, int32 height, int32 GL sample
// type, float32 proxy scale, uint64 pixel byte count, uint64 source stamp,
// float32 decode milliseconds.
// Older form, 28 bytes: the bytes "CACQ", then width, height, type, scale and
// the byte count as above (no stamp, no decode time).
// Oldest form, 12 bytes: width, height and type from the first byte; the
// pixels fill the rest of the file and the scale is 1.
#include <array>
#include <cstddef>

inline constexpr std::array<char, 4> kSpillMagicCurrent{'Q', 'C', 'A', '2'};
inline constexpr std::array<char, 4> kSpillMagicOlder{'C', 'A', 'C', 'Q'};

inline constexpr std::size_t kSpillHeaderCurrentBytes = 40;
inline constexpr std::size_t kSpillHeaderOlderBytes = 28;
inline constexpr std::size_t kSpillHeaderOldestBytes = 12;

// The file name extension of a finished spill file.
inline constexpr const char* kSpillFileExtension = ".bin";
