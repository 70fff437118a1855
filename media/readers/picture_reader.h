#pragma once
// The player's common entry for pictures: one still, or one frame of an image
// sequence, becomes interleaved RGBA of a requested sample type, optionally
// reduced to a proxy size. The decode threads, thumbnail workers, full-size
// frame reads, export and the "screenshot" command all come through here.
//
// Readers behind it, chosen by the file name: the program's own ".kvbx"
// pictures go to their codec; 8-bit requests for JPEG and PNG go to a small
// built-in decoder; everything else (OpenEXR with parts, layers and deep data,
// DPX, TIFF ...) goes through OpenImageIO.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/picture_reader_parallel.h"
#include "model/decode_result.h"

// The metadata key of a failure's text.
inline constexpr const char* kDecodeErrorKey = "Error";

// Reads `path` into `pixels` (resized by the call; rows top to bottom, R, G,
// B, A per pixel, no padding) and describes the picture.
// - layerIndex: index into the picture's layer list; out of range (negative
//   included) reads the first four channels of the first subimage.
// - proxyScale: only values strictly between 0 and 1 reduce.
// - bitDepth: 16 half floats, 32 floats, anything else 8-bit.
// - withAlpha: false reads no alpha and makes every pixel opaque.
// - allowCompressed: lets the ".kvbx" reader hand back compressed blocks.
// - parallelFor: spreads band reads, conversion and resampling; null runs
//   everything on the calling thread.
// Never throws for a bad file: `ok` false and, mostly, an "Error" text. After a
// failure the content of `pixels` is unspecified. Re-entrant.
DecodeResult DecodeImage(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex, float proxyScale,
                         int32_t bitDepth, bool withAlpha, bool allowCompressed, ParallelFor parallelFor);

// DecodeImage with alpha, no compressed output and no parallel steps; floats
// when wantFloat32, else half floats.
DecodeResult DecodeImageSimple(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                               float proxyScale, bool wantFloat32);

// Reduces a decoded RGBA picture in place by 0 < scale < 1 (bilinear, on the
// calling thread); nothing for any other scale, an empty size, a compressed
// picture or a buffer shorter than the result claims.
void ReduceDecodedPicture(DecodeResult& result, std::vector<uint8_t>& pixels, float scale);

// The reader's extension rule: the text after the path's last ".", lower-cased
// (the rest of the path when that dot lies in a folder name); empty without one.
std::string PictureReaderExtension(const std::string& path);
