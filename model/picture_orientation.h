#pragma once
// How a picture stands on screen: turned by quarter turns clockwise, then the
// turned picture mirrored. A row's turns start as its file's own orientation
// (a still whose orientation says 6, 3 or 8 comes in turned 1, 2 or 3 times)
// and follow the viewer's Flip & Rotate menu after. The viewer's program and
// the drawings' mapping place pictures so; every picture made from a row on
// the processor (screenshots, row cards, strips, contact-sheet cells, note
// reports) is turned here by the same rule.
#include <cstddef>
#include <cstdint>
#include <vector>

struct PlaylistItem;

struct PictureOrientation {
    bool flip_h = false;
    bool flip_v = false;
    int32_t rotation = 0;  // quarter turns clockwise; any integer, taken modulo 4

    bool operator==(const PictureOrientation&) const = default;
};

// The row's flips and quarter turns, as the viewer shows it.
PictureOrientation OrientationOfRow(const PlaylistItem& row);

// The quarter turns brought into 0..3.
int32_t QuarterTurns(int32_t rotation);

// Whether the turns stand the picture on its side (its width and height swap).
bool TurnsSideways(int32_t rotation);

// Turns and mirrors a picture of `pixel_bytes` bytes a pixel (rows top to
// bottom, no padding) into a new buffer; `width` and `height` become the
// shown picture's (swapped by an odd number of turns). A buffer shorter than
// its size says is left as it is.
void OrientPicture(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, std::size_t pixel_bytes,
                   const PictureOrientation& orientation);
