#pragma once
// The metadata keys pinned at the top of the metadata panel.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr std::size_t kMaxPinnedMetadataKeys = 64;
inline constexpr std::size_t kMaxPinnedMetadataKeyCodePoints = 128;

// The keys in order without empty texts, texts of more than 128 code points and
// repeats of a key kept earlier (exact comparison), stopping at 64 kept keys.
// Skipped keys do not count towards the 64.
std::vector<std::string> SanitizePinnedKeys(const std::vector<std::string>& keys);

// `metadata_pinned_keys`: the text elements of the array, in order, sanitised;
// other elements are skipped. Empty when the key is missing or not an array.
std::vector<std::string> PinnedMetadataKeysFromJson(const nlohmann::json& settings);
// Always writes the array.
void PinnedMetadataKeysToJson(nlohmann::json& settings, const std::vector<std::string>& keys);
