#pragma once
// What "dump-thumbnails" makes of a clip's thumbnails: a running checksum of
// RGBA pictures (an FNV-1a-style hash with the colour sums), its text form,
// and the grid picture the thumbnails are laid out in. Plain values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PixelChecksum {
    uint64_t hash = 1469598103934665603ull;  // deliberately not FNV-1a's usual basis
    double sum_r = 0.0, sum_g = 0.0, sum_b = 0.0;
    uint64_t pixels = 0;

    // Folds the tag, width and rows (4 bytes each, low byte first), then the
    // pixels' bytes, and adds each pixel's red, green and blue to the sums.
    // Empty pictures (null, width or rows not positive) are ignored.
    void Add(uint32_t tag, const uint8_t* bytes, int32_t width, int32_t rows);
    // Mean red, green and blue on the 0-255 scale; zeros before any pixel.
    std::array<double, 3> Mean() const;
};

// 16 lower-case hexadecimal digits ("%016llx").
std::string FrameChecksumText(uint64_t value);

// An RGBA8 picture.
struct SheetPicture {
    std::vector<uint8_t> rgba;
    int32_t width = 0;
    int32_t height = 0;
};

// ceil(sqrt(n)) columns and ceil(n / columns) rows of cells cell_width x
// cell_height, all bytes 0; picture i goes to column i mod columns, row
// i / columns, its top-left corner on the cell's, cut to the cell. Pictures
// left empty keep their cell transparent. Nothing for no pictures or cells
// without area.
SheetPicture LayOutThumbnailSheet(const std::vector<SheetPicture>& pictures, int32_t cell_width,
                                  int32_t cell_height);
