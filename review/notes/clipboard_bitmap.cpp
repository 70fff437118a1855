#include "review/notes/clipboard_bitmap.h"

#include <cstdlib>
#include <cstring>

#include <stb/stb_image_write.h>

namespace {

constexpr int32_t kMostSide = 8192;

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

bool DecodeClipboardBitmap(const std::string& bytes, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    pixels.clear();
    if (bytes.size() < 40) return false;
    const uint32_t header = Le32(bytes, 0);
    const int64_t w = static_cast<int32_t>(Le32(bytes, 4));
    const int64_t h_signed = static_cast<int32_t>(Le32(bytes, 8));
    const uint16_t bits = Le16(bytes, 14);
    const uint32_t compression = Le32(bytes, 16);
    const int64_t h = std::llabs(h_signed);
    if (header < 40 || header > bytes.size() || (bits != 24 && bits != 32) || (compression != 0 && compression != 3) ||
        w < 1 || h < 1 || w > kMostSide || h > kMostSide)
        return false;
    // Bit fields follow a 40-byte header as three masks; the common order is BGR(A).
    size_t offset = header + (compression == 3 && header == 40 ? 12 : 0);
    const size_t stride = ((static_cast<size_t>(w) * bits / 8) + 3) & ~size_t{3};
    if (offset + stride * static_cast<size_t>(h) > bytes.size()) return false;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const bool has_alpha = bits == 32 && compression == 0 ? false : bits == 32;
    for (int64_t y = 0; y < h; ++y) {
        const int64_t source_row = h_signed > 0 ? h - 1 - y : y;  // positive height: bottom-up
        const char* row = bytes.data() + offset + stride * static_cast<size_t>(source_row);
        for (int64_t x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(row + x * (bits / 8));
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = has_alpha ? p[3] : 255;
        }
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

std::string EncodePng(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    std::string png;
    if (width < 1 || height < 1 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return png;
    if (stbi_write_png_to_func(AppendToString, &png, width, height, 4, pixels.data(), width * 4) == 0) png.clear();
    return png;
}
