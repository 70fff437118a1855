/*
 * Writes a fingerprint as text and tiles RGBA8 pictures into one near-square sheet. The sheet
 * starts transparent, and each usable picture is copied in row by row, cut to its cell but never
 * scaled.
 */
#include "model/thumbnail_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

std::string FrameChecksumText(uint64_t value) {
    // Sixteen digits and the closing zero byte.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

SheetPicture LayOutThumbnailSheet(const std::vector<SheetPicture>& pictures, int32_t cell_width, int32_t cell_height) {
    SheetPicture sheet;
    const auto n = static_cast<int32_t>(pictures.size());
    if (n == 0 || cell_width <= 0 || cell_height <= 0) return sheet;
    // Five pictures give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows; the sixth cell stays
    // empty.
    const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int32_t rows = (n + columns - 1) / columns;
    sheet.width = columns * cell_width;
    sheet.height = rows * cell_height;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4, 0);
    for (int32_t i = 0; i < n; ++i) {
        const SheetPicture& picture = pictures[static_cast<size_t>(i)];
        // A buffer shorter than its stated size would be read past its end, so its cell stays
        // transparent.
        if (picture.rgba.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
            continue;
        const int32_t copy_width = std::min(picture.width, cell_width);
        const int32_t copy_rows = std::min(picture.height, cell_height);
        const int32_t x0 = (i % columns) * cell_width, y0 = (i / columns) * cell_height;
        for (int32_t y = 0; y < copy_rows; ++y) {
            const uint8_t* from = picture.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width) * 4;
            // Picture rows and sheet rows differ in length, so each row needs its own offsets.
            uint8_t* to = sheet.rgba.data() + (static_cast<size_t>(y0 + y) * static_cast<size_t>(sheet.width) + x0) * 4;
            std::memcpy(to, from, static_cast<size_t>(copy_width) * 4);
        }
    }
    return sheet;
}
