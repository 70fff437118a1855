#pragma once
// A picture's size from its header, without decoding any pixels: what clip
// measurement asks of still pictures.
#include <cstdint>
#include <string>

// The width and height of the picture's first subimage (its data window) as
// the header gives them. False, with the out-parameters untouched, when the
// path is not a regular file or no reader opens it. The program's own
// ".kvbx" pictures are answered by their codec once it is part of the player;
// until then they are not opened and answer false.
bool PictureDimensions(const std::string& path, int32_t& width, int32_t& height);
