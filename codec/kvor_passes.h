#pragma once
// Render passes arrive under free-form names, cameras under whatever keys the
// renderer wrote: these rules turn them into the codec's vocabulary (layer
// kinds, visible layers, a camera record).
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/kvor_format.h"
#include "codec/kvor_prediction.h"

namespace kvor {

// Layer kind of a pass name: 0 colour, 1 normal, 2 depth, 3 identifier,
// 4 motion, 5 albedo, 6 mask or matte, 7 position.
int16_t ClassifyPass(std::string_view name);

// Whether `word` occurs in `text` with no letter or digit right before or after it.
bool ContainsWord(std::string_view text, std::string_view word);

// The layers a picture lists: all but its BC6H companions (or all of them
// when every layer is a companion).
std::vector<int32_t> VisibleLayerIndices(const std::vector<KvbxLayerRecord>& layers);

// Numbers separated by white space, commas, semicolons, parentheses or
// brackets; false at the first word that is not wholly a number, or when none.
bool ParseFloatList(std::string_view text, std::vector<float>& out);

// The value of the first alias, in order, that the attributes hold with a
// non-empty value (the name compared exactly); none when no alias has one.
std::optional<std::string> FirstPresentAttribute(const std::map<std::string, std::string>& attributes,
                                                 std::initializer_list<const char*> aliases);

// Fills `camera` from a picture's metadata; true when a world-to-camera
// matrix, a focal length or an aperture was found.
bool CameraFromMetadata(const std::map<std::string, std::string>& metadata, KvorCamera& camera);

}  // namespace kvor
