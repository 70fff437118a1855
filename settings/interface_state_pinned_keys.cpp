/*
 * Reads the pinned metadata keys into a bounded list without repeats, and writes such a list back.
 * Cleaning happens on the way in, through SanitizePinnedKeys; PinnedMetadataKeysToJson writes the
 * list exactly as it is given.
 */
#include "settings/interface_state_pinned_keys.h"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "settings/interface_state_json.h"
#include "settings/interface_state_keys.h"

namespace {

// Code points of a UTF-8 text: every byte that is not a continuation byte.
std::size_t CountCodePoints(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 singles them out: the two
    // bytes C3 A9 count as one code point.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<std::string> SanitizePinnedKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> kept;
    for (const std::string& key : keys) {
        if (kept.size() >= kMaxPinnedMetadataKeys) break;
        if (key.empty() || CountCodePoints(key) > kMaxPinnedMetadataKeyCodePoints) continue;
        // A linear search is enough here, because the kept list never grows beyond 64 entries.
        if (std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
        kept.push_back(key);
    }
    return kept;
}

std::vector<std::string> PinnedMetadataKeysFromJson(const nlohmann::json& settings) {
    const nlohmann::json* array = detail::MemberOf(settings, kMetadataPinnedKeysKey);
    if (array == nullptr || !array->is_array()) return {};
    std::vector<std::string> texts;
    for (const nlohmann::json& element : *array) {
        // The type test comes first because get<std::string>() throws on any other kind of
        // element.
        if (element.is_string()) texts.push_back(element.get<std::string>());
    }
    return SanitizePinnedKeys(texts);
}

void PinnedMetadataKeysToJson(nlohmann::json& settings, const std::vector<std::string>& keys) {
    settings[kMetadataPinnedKeysKey] = keys;
}
