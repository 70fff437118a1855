/*
 * Reads pictures with stb_image, from a path or from bytes in memory. The info functions parse the
 * header and write their results only on success. The decode functions read the header first,
 * weigh the declared size against the bytes that back it, and only then let the decoder allocate.
 * TakeDecoded hands the pixels to the BuiltinPicture, which owns them from then on.
 */
#include "media/readers/builtin_eight_bit/picture_reader_builtin.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "colour/pixel_buffer_bytes.h"
#include "media/readers/declared_picture_size.h"
#include "media/readers/file_stamp.h"

// The decoder's code lives in this one file, kept private to it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace {

// The deleter stored in BuiltinPicture::rgba: memory from the decoder has to go back through the
// decoder's own free function, not delete.
void FreeDecoded(uint8_t* pixels) { stbi_image_free(pixels); }

bool TakeDecoded(stbi_uc* pixels, int width, int height, int channels, BuiltinPicture& picture) {
    // A failed decode leaves the caller's picture as it was.
    if (!pixels) return false;
    picture.width = width;
    picture.height = height;
    picture.file_channels = channels;
    // Ownership passes before the size is tested, so the pixels are freed with the picture even
    // when this returns false.
    picture.rgba = std::unique_ptr<uint8_t, void (*)(uint8_t*)>(pixels, FreeDecoded);
    return width > 0 && height > 0;
}

// The decoder makes its whole buffer from the header before it reads a pixel
// and fills what the file lacks with zeros: a header of a few bytes would
// cost gigabytes. Only a size the file can stand behind is decoded.
bool DeclaredSizeBelievable(int width, int height, int channels, uint64_t fileBytes) {
    const uint64_t declared = PixelBufferBytes(width, height, std::max(channels, 1), 1);
    // A 4000 x 3000 RGB file declares 36,000,000 bytes and decodes to 48,000,000 as RGBA. Both
    // counts must be non-zero, but only the first is weighed against the file.
    return declared != 0 && PixelBufferBytes(width, height, 4, 1) != 0 && DeclaredPictureFitsFile(declared, fileBytes);
}

}  // namespace

bool ReadBuiltinPictureInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& channels) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n)) return false;
    width = w;
    height = h;
    channels = n;
    return true;
}

bool ReadBuiltinPictureInfoFromMemory(const uint8_t* bytes, std::size_t size, int32_t& width, int32_t& height,
                                      int32_t& channels) {
    // The decoder takes the length as an int, so a larger buffer is turned away before the cast
    // could change its size.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n)) return false;
    width = w;
    height = h;
    channels = n;
    return true;
}

bool DecodeBuiltinRgba8(const std::string& path, BuiltinPicture& picture) {
    int w = 0, h = 0, n = 0;
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    // The order matters: the stamp is tested before its size is read, and w, h and n mean nothing
    // until stbi_info succeeds.
    if (!stamp || !stbi_info(path.c_str(), &w, &h, &n) || !DeclaredSizeBelievable(w, h, n, stamp->size)) return false;
    // The 4 asks for RGBA output, while n still receives the channel count stored in the file.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    return TakeDecoded(pixels, w, h, n, picture);
}

bool DecodeBuiltinRgba8FromMemory(const uint8_t* bytes, std::size_t size, BuiltinPicture& picture) {
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    // The buffer's length stands in for the file size that the path version takes from the stamp.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n) || !DeclaredSizeBelievable(w, h, n, size)) {
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    return TakeDecoded(pixels, w, h, n, picture);
}
