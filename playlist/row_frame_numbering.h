#pragma once
// How a playlist row numbers its frames: the number shown for its first frame.
#include <cstdint>
#include <string>

struct PlaylistItem;

struct RowFrameNumbering {
    int32_t start_frame = -1;  // set on the row; -1: none
    bool single_picture = false;
    std::string first_number_text;  // the number in the first file's name ("1001"); may be empty
    int32_t default_start = 1001;   // the preference for clips that carry none

    RowFrameNumbering() = default;
    // The number text is read from the path's file name unless the row is a
    // single picture, whose name number is not a frame number.
    RowFrameNumbering(int32_t start, bool single, const std::string& path, int32_t default_start_number);

    // The start frame set on the row when it is 0 or more; else the number in
    // the first file's name when the row is not a single picture and the text
    // is all digits within 0..2147483647; else the default start.
    static int32_t FirstFrameNumber(const RowFrameNumbering& numbering);
};

// How a row numbers its frames, with the player's default start number; a
// sequence row not probed yet takes the number in its path's file name.
RowFrameNumbering RowFrameNumberingOfRow(const PlaylistItem& row, int32_t default_start);
