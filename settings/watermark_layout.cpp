/*
 * Carries the watermark layout and presets between the settings JSON and the program's own types,
 * and translates the older fixed positions to grid cells and back through one table. Reading
 * refuses a bad value instead of adjusting it: the cell then comes from the fixed position, and
 * the other fields keep what the caller passed in. The two clamp functions instead pull a number
 * to the nearest limit.
 */
#include "settings/watermark_layout.h"
#include "settings/watermark_values.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// Indexed by the older position, holding the cell. FixedPositionOfCell searches it backwards, so
// the cells must stay distinct.
constexpr std::array<int32_t, 5> kCellOfFixedPosition{0, 2, 6, 8, 4};
constexpr int32_t kLastCell = 8;

// The pointer leads into `settings` itself and must not be used after that object changes.
const nlohmann::json* LayoutMember(const nlohmann::json& settings, const char* key) {
    if (!settings.is_object()) return nullptr;
    const auto found = settings.find(key);
    return found == settings.end() ? nullptr : &*found;
}

}  // namespace

int32_t CellOfFixedPosition(int32_t fixed_pos) {
    return fixed_pos >= 0 && fixed_pos < static_cast<int32_t>(kCellOfFixedPosition.size())
               ? kCellOfFixedPosition[fixed_pos]
               : kCellOfFixedPosition[2];
}

int32_t FixedPositionOfCell(int32_t cell) {
    // Cell 8 is found at index 3; cell 1 is not in the table and gives -1.
    for (int32_t position = 0; position < static_cast<int32_t>(kCellOfFixedPosition.size()); ++position)
        if (kCellOfFixedPosition[position] == cell) return position;
    return -1;
}

// The finite test has to come first: std::clamp would hand a NaN back unchanged and turn an
// infinity into a limit.
float ClampTileAngle(float degrees) { return std::isfinite(degrees) ? std::clamp(degrees, -90.0f, 90.0f) : -30.0f; }

float ClampTileSpacing(float spacing) { return std::isfinite(spacing) ? std::clamp(spacing, 0.5f, 8.0f) : 2.0f; }

void WatermarkLayoutFromJson(const nlohmann::json& settings, int32_t fixed_pos, WatermarkLayout& layout,
                             std::vector<WatermarkPreset>& presets) {
    // Set before the lookup, so that a missing or refused cell leaves this one standing.
    layout.cell = CellOfFixedPosition(fixed_pos);
    if (const nlohmann::json* cell = LayoutMember(settings, kWatermarkCellKey); cell && cell->is_number()) {
        // A whole number: 8.0 counts, 7.5 does not.
        const double value = cell->get<double>();
        if (value >= 0 && value <= kLastCell && value == std::trunc(value)) layout.cell = static_cast<int32_t>(value);
    }
    if (const nlohmann::json* angle = LayoutMember(settings, kWatermarkTileAngleKey); angle && angle->is_number()) {
        const double value = angle->get<double>();
        // Compared as a double before narrowing, so 90.000000001 is refused and not first rounded
        // to 90.
        if (std::isfinite(value) && value >= -90.0 && value <= 90.0) layout.tile_angle = static_cast<float>(value);
    }
    if (const nlohmann::json* spacing = LayoutMember(settings, kWatermarkTileSpacingKey);
        spacing && spacing->is_number()) {
        const double value = spacing->get<double>();
        if (std::isfinite(value) && value >= 0.5 && value <= 8.0) layout.tile_spacing = static_cast<float>(value);
    }
    if (const nlohmann::json* legibility = LayoutMember(settings, kWatermarkLegibilityKey);
        legibility && legibility->is_string())
        ParseLegibilityWord(legibility->get_ref<const std::string&>(), layout.legibility);
    if (const nlohmann::json* stored = LayoutMember(settings, kWatermarkPresetsKey); stored && stored->is_array())
        presets = WatermarkPresetsFromJson(*stored);
}

void WatermarkLayoutToJson(nlohmann::json& settings, const WatermarkLayout& layout,
                           const std::vector<WatermarkPreset>& presets) {
    // Indexing turns a null `settings` into an object but throws on an array or a string. Members
    // under other keys stay as they are.
    settings[kWatermarkCellKey] = layout.cell;
    settings[kWatermarkTileAngleKey] = layout.tile_angle;
    settings[kWatermarkTileSpacingKey] = layout.tile_spacing;
    settings[kWatermarkLegibilityKey] = LegibilityWord(layout.legibility);
    settings[kWatermarkPresetsKey] = WatermarkPresetsToJson(presets);
}
