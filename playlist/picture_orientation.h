#pragma once
// How a picture asks to be turned, from its EXIF orientation.
#include <cstdint>
#include <string>

// Quarter turns clockwise: orientation 6 gives 1, 3 gives 2, 8 gives 3;
// anything else, a picture without the attribute, a ".kvbx" picture or a path
// that is not a readable regular file gives 0.
int32_t PictureOrientation(const std::string& path);
