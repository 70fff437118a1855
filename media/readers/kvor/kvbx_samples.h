#pragma once
// Layer samples of a ".kvbx" picture to the viewer's RGBA pixels: channel
// mapping, clamping, identifier passes as stable colours, and the pixel
// ranges the work is split into.
#include <cstdint>
#include <functional>
#include <string>

// Runs body(begin, end) over [0, count) in pieces of about 16384 pixels,
// on the codec's pool when there is more than one piece. maxThreads 0 sets no
// limit, 1 keeps everything on the calling thread.
void KvbxForPixelRanges(uint64_t count, uint32_t maxThreads,
                        const std::function<void(uint64_t begin, uint64_t end)>& body);

// Converts pixels [begin, end) of a pass (channels samples of dataType a
// pixel) into RGBA of `bitDepth` (32 float, 16 half, else 8-bit) at the same
// pixel positions of `destination`.
void AovRangeToRgba(const uint8_t* source, uint64_t begin, uint64_t end, uint32_t channels, uint16_t dataType,
                    bool withAlpha, void* destination, int32_t bitDepth);

// The whole pass into `destination`; gl type and alpha flag by output depth
// and pass. False with "unsupported AOV data type" for a type outside 1 to 5.
bool KvbxAovToRgbaInto(const uint8_t* source, uint64_t pixels, uint32_t channels, uint16_t dataType, int32_t bitDepth,
                       bool withAlpha, void* destination, int32_t& glType, bool& hasAlpha, std::string& error,
                       uint32_t maxThreads);
