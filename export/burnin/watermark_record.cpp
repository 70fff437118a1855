/*
 * Translates between the watermark settings and the words people and files use for them. Names are
 * matched through one table of spellings, while a second table indexed by position gives the
 * single spelling written back, so what ExportWatermarkToJson writes for a position can be read
 * again by ExportWatermarkFromJson. Reading changes only the fields whose values have the right
 * type and collects a message for each refused one. No state is kept between calls, and the
 * caller's ExportWatermark holds the result.
 */
#include "export/burnin/watermark_record.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

using nlohmann::json;

struct PositionName {
    const char* name;
    int32_t position;
};

// Names are stored in lower case because the lookup lowers its input before comparing. The array
// size must equal the number of rows: a larger size would leave entries with a null name, and
// comparing a string with null is undefined.
constexpr std::array<PositionName, 23> kNames = {{{"top_left", 0},
                                                  {"tl", 0},
                                                  {"top_center", 1},
                                                  {"top_centre", 1},
                                                  {"tc", 1},
                                                  {"top_right", 2},
                                                  {"tr", 2},
                                                  {"middle_left", 3},
                                                  {"ml", 3},
                                                  {"center", 4},
                                                  {"centre", 4},
                                                  {"c", 4},
                                                  {"middle_right", 5},
                                                  {"mr", 5},
                                                  {"bottom_left", 6},
                                                  {"bl", 6},
                                                  {"bottom_center", 7},
                                                  {"bottom_centre", 7},
                                                  {"bc", 7},
                                                  {"bottom_right", 8},
                                                  {"br", 8},
                                                  {"tiled", 9},
                                                  {"tile", 9}}};

// Indexed by position, so the order must follow 0 to 9. Each word must also be present in kNames,
// or a saved position could not be read back.
constexpr std::array<const char*, 10> kCanonical = {"top_left",     "top_center",   "top_right",   "middle_left",
                                                    "center",       "middle_right", "bottom_left", "bottom_center",
                                                    "bottom_right", "tiled"};
constexpr std::array<const char*, 10> kLabels = {"Top Left",     "Top Center",   "Top Right",   "Middle Left",
                                                 "Center",       "Middle Right", "Bottom Left", "Bottom Center",
                                                 "Bottom Right", "Tiled"};

}  // namespace

std::optional<int32_t> WatermarkPositionFromName(std::string_view name) {
    const std::string lower = ToLowerAscii(name);
    // Only whole names match: "TL" gives 0 and "Centre" gives 4, but "top left" with a space gives
    // nothing.
    for (const PositionName& entry : kNames)
        if (lower == entry.name) return entry.position;
    return std::nullopt;
}

std::string WatermarkPositionName(int32_t position) {
    // The range test comes before the indexing, so 9 gives "tiled" while -1 and 10 both fall back
    // to entry 8.
    return kCanonical[position >= 0 && position <= 9 ? position : 8];
}

std::string WatermarkPositionLabel(int32_t position) { return kLabels[position >= 0 && position <= 9 ? position : 8]; }

std::vector<std::string> ExportWatermarkFromJson(const json& value, ExportWatermark& mark) {
    std::vector<std::string> messages;
    // A bare true or false changes the switch alone; text, position, opacity and size keep what
    // the caller had.
    if (value.is_boolean()) {
        mark.enabled = value.get<bool>();
        return messages;
    }
    // Anything else is refused before the first assignment, so the watermark stays as it was.
    if (!value.is_object()) return {"watermark: true/false or an object (text, position, opacity, size)"};
    // Giving an object switches the watermark on unless its "enabled" says false. This is set
    // before the loop, so {"text": "A"} enables it and a false inside the object still wins.
    mark.enabled = true;
    // Keys that are absent leave their fields alone, and a refused member does not stop the others
    // from being applied.
    for (const auto& [key, member] : value.items()) {
        if (key == "enabled") {
            if (member.is_boolean()) mark.enabled = member.get<bool>();
            else
                messages.push_back("watermark.enabled: true or false");
        } else if (key == "text") {
            if (member.is_string()) mark.text = member.get<std::string>();
            else
                messages.push_back("watermark.text: a string");
        } else if (key == "position") {
            const auto position =
                member.is_string() ? WatermarkPositionFromName(member.get<std::string>()) : std::nullopt;
            if (position) mark.position = *position;
            else
                messages.push_back(
                    "watermark.position: top_left, top_center, top_right, middle_left, center, "
                    "middle_right, bottom_left, bottom_center, bottom_right or tiled");
        } else if (key == "opacity") {
            // Rounds to the nearest whole percentage, halves away from zero: 49.5 is stored as 50.
            if (member.is_number()) mark.opacity = static_cast<int32_t>(std::lround(member.get<double>()));
            else
                messages.push_back("watermark.opacity: a percentage, 10 to 100");
        } else if (key == "size") {
            if (member.is_number()) mark.size = member.get<float>();
            else
                messages.push_back("watermark.size: a percentage of the height");
        } else {
            messages.push_back("watermark: unknown key '" + key + "'");
        }
    }
    return messages;
}

// The position is written as its canonical name, so a value outside 0 to 9 is saved as
// "bottom_right". A double holds every finite float exactly, so the size reads back as the same
// float.
json ExportWatermarkToJson(const ExportWatermark& mark) {
    return {{"enabled", mark.enabled},
            {"text", mark.text},
            {"position", WatermarkPositionName(mark.position)},
            {"opacity", mark.opacity},
            {"size", static_cast<double>(mark.size)}};
}

bool WatermarkUsesRecipient(std::string_view text) {
    // A plain substring search on the lowered text: "For {Recipient}" matches, "{ recipient }"
    // with spaces inside the braces does not.
    return ToLowerAscii(text).find("{recipient}") != std::string::npos;
}
