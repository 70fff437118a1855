#pragma once
// A picture's metadata as the picture readers fill it: attribute names (the
// reader's and OpenEXR's) with their values printed as text. Ordered by the
// bytes of the names as stored, before any lowering: the colour-space guess
// breaks ties by that order, so callers holding an unordered map copy it into
// this one.
#include <map>
#include <string>

using ClipMetadata = std::map<std::string, std::string>;
