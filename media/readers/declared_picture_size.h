#pragma once
// Whether a picture's declared size is believable for the file that declares
// it. A header costs a few bytes and can name a picture of gigabytes; the
// buffers are made only after this check, so a tiny crafted file cannot take
// the machine's memory.
#include <cstdint>

// Any picture up to this size passes whatever its file's size: small and
// mid-sized pictures cost little even when their file is a lie.
inline constexpr uint64_t kFreelyDeclaredPictureBytes = uint64_t{64} << 20;

// The most a file's bytes may expand on decoding: well past what flat frames
// reach (a black PIZ frame read as float, a one-bit PNG unpacked to RGBA).
inline constexpr uint64_t kMaxPictureExpansion = 65536;

// The display window beyond the stored pixels is only filled with black; it
// may be this many times the stored pixels' output, or up to the free size
// below, so a frame cropped to its content still reads.
inline constexpr uint64_t kMaxDisplayOverStoredRatio = 16;
inline constexpr uint64_t kFreelyDeclaredDisplayBytes = uint64_t{1} << 30;

// True when `declaredBytes` (the samples the file says it stores, at the
// file's own sample size) may come from a file of `fileBytes` bytes.
bool DeclaredPictureFitsFile(uint64_t declaredBytes, uint64_t fileBytes);

// True when a display buffer of `displayBytes` is in proportion to the
// output of the stored pixels, `storedOutputBytes`, and, past the free size,
// believable for a file of `fileBytes` bytes: stored pixels declared freely
// must not open a display window of gigabytes from a file of a few kilobytes.
bool DisplayWindowInProportion(uint64_t displayBytes, uint64_t storedOutputBytes, uint64_t fileBytes);
