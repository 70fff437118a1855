#include "model/thumbnail_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t kChecksumPrime = 1099511628211ull;

void FoldChecksumWord(uint64_t& hash, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((word >> shift) & 0xFFu)) * kChecksumPrime;
}

}  // namespace

void PixelChecksum::Add(uint32_t tag, const uint8_t* bytes, int32_t width, int32_t rows) {
    if (bytes == nullptr || width <= 0 || rows <= 0) return;
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(rows);
    FoldChecksumWord(hash, tag);
    FoldChecksumWord(hash, static_cast<uint32_t>(width));
    FoldChecksumWord(hash, static_cast<uint32_t>(rows));
    for (uint64_t i = 0; i < count * 4; ++i) hash = (hash ^ bytes[i]) * kChecksumPrime;
    for (uint64_t i = 0; i < count; ++i) {
        sum_r += bytes[i * 4];
        sum_g += bytes[i * 4 + 1];
        sum_b += bytes[i * 4 + 2];
    }
    pixels += count;
}

std::array<double, 3> PixelChecksum::Mean() const {
    if (pixels == 0) return {0.0, 0.0, 0.0};
    const double n = static_cast<double>(pixels);
    return {sum_r / n, sum_g / n, sum_b / n};
}

std::string FrameChecksumText(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

SheetPicture LayOutThumbnailSheet(const std::vector<SheetPicture>& pictures, int32_t cell_width,
                                  int32_t cell_height) {
    SheetPicture sheet;
    const auto n = static_cast<int32_t>(pictures.size());
    if (n == 0 || cell_width <= 0 || cell_height <= 0) return sheet;
    const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int32_t rows = (n + columns - 1) / columns;
    sheet.width = columns * cell_width;
    sheet.height = rows * cell_height;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4, 0);
    for (int32_t i = 0; i < n; ++i) {
        const SheetPicture& picture = pictures[static_cast<size_t>(i)];
        if (picture.rgba.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
            continue;
        const int32_t copy_width = std::min(picture.width, cell_width);
        const int32_t copy_rows = std::min(picture.height, cell_height);
        const int32_t x0 = (i % columns) * cell_width, y0 = (i / columns) * cell_height;
        for (int32_t y = 0; y < copy_rows; ++y) {
            const uint8_t* from = picture.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width) * 4;
            uint8_t* to = sheet.rgba.data() + (static_cast<size_t>(y0 + y) * static_cast<size_t>(sheet.width) + x0) * 4;
            std::memcpy(to, from, static_cast<size_t>(copy_width) * 4);
        }
    }
    return sheet;
}
