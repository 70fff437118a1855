#pragma once
// The OpenEXR library reads a tile whose stored size is 0 as if it were
// there: the picture comes back "read" with that tile's pixels left as they
// were (black, or leftovers). Such a file is damaged, like one cut short, so
// the tiles of the part about to be shown are checked against the file's
// chunk table first.
#include <cstdint>
#include <string>

// Every tile of the full-resolution level of `part` has a chunk the library
// can find, of the right part and place, with stored data. True for parts
// that are not flat tiled pictures (scan lines and deep data read their own
// way); otherwise false with `problem` set.
bool ExrTilesIntact(const std::string& path, int32_t part, std::string& problem);
