#pragma once
// The media key: the identity of media across rows. Kept notes,
// missing media, relinking and the drawings of a track B clip all find their
// media by it.
#include <string>
#include <string_view>

// The path with every "\" turned into "/" (letter case is kept, see
// platform/path_rules.h). For a picture whose file name carries frame digits,
// those digits become "#", so every frame file of one image sequence gives the
// same key: "/s/plate.1001.exr" and "\s\plate.1017.exr" both give
// "/s/plate.#.exr". Movies, names without frame digits and version numbers
// ("shot_v0012.exr") keep their whole text. Keys compare byte for byte.
std::string MediaKeyOf(std::string_view path);
