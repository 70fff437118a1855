#pragma once
// The small built-in decoder for 8-bit JPEG and PNG pictures (and the fitted
// previews): always four 8-bit channels, with the file's own channel count.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct BuiltinPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t file_channels = 0;  // channels stored in the file (1 to 4)
    // width x height x 4 bytes, owned by the decoder's allocator.
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> rgba{nullptr, nullptr};
};

// Size and channel count from the header alone; false when the decoder does
// not know the file.
bool ReadBuiltinPictureInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& channels);
bool ReadBuiltinPictureInfoFromMemory(const uint8_t* bytes, std::size_t size, int32_t& width, int32_t& height,
                                      int32_t& channels);

// Decodes to 8-bit RGBA (16-bit files reduced to 8); false when it cannot, or
// when the header declares a picture larger than the file could hold.
bool DecodeBuiltinRgba8(const std::string& path, BuiltinPicture& picture);
bool DecodeBuiltinRgba8FromMemory(const uint8_t* bytes, std::size_t size, BuiltinPicture& picture);
