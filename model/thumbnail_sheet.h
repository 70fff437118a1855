#pragma once
// What "dump-thumbnails" makes of a clip's thumbnails: the text form of a
// thumbnail fingerprint (model/thumb_digest.h) and the grid picture the
// thumbnails are laid out in. Plain values.
#include <cstdint>
#include <string>
#include <vector>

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
SheetPicture LayOutThumbnailSheet(const std::vector<SheetPicture>& pictures, int32_t cell_width, int32_t cell_height);
