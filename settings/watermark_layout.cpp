#include "settings/watermark_layout.h"

#include <array>

#include <nlohmann/json.hpp>

namespace {

constexpr std::array<int32_t, 5> kCellOfFixedPosition{0, 2, 6, 8, 4};
constexpr int32_t kLastCell = 8;

const nlohmann::json* Member(const nlohmann::json& settings, const char* key) {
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

void WatermarkLayoutFromJson(const nlohmann::json& settings, int32_t fixed_pos, WatermarkLayout& layout,
                             std::vector<WatermarkPreset>& presets) {
    layout.cell = CellOfFixedPosition(fixed_pos);
    if (const nlohmann::json* cell = Member(settings, "watermark_cell"); cell && cell->is_number_integer()) {
        const double value = cell->get<double>();
        if (value >= 0 && value <= kLastCell) layout.cell = cell->get<int32_t>();
    }
    if (const nlohmann::json* angle = Member(settings, "watermark_tile_angle"); angle && angle->is_number())
        layout.tile_angle = angle->get<float>();
    if (const nlohmann::json* spacing = Member(settings, "watermark_tile_spacing");
        spacing && spacing->is_number())
        layout.tile_spacing = spacing->get<float>();
    if (const nlohmann::json* legibility = Member(settings, "watermark_legibility");
        legibility && legibility->is_string())
        ParseLegibilityWord(legibility->get_ref<const std::string&>(), layout.legibility);
    if (const nlohmann::json* stored = Member(settings, "watermark_presets"); stored && stored->is_array())
        presets = WatermarkPresetsFromJson(*stored);
}

void WatermarkLayoutToJson(nlohmann::json& settings, const WatermarkLayout& layout,
                           const std::vector<WatermarkPreset>& presets) {
    settings["watermark_cell"] = layout.cell;
    settings["watermark_tile_angle"] = layout.tile_angle;
    settings["watermark_tile_spacing"] = layout.tile_spacing;
    settings["watermark_legibility"] = LegibilityWord(layout.legibility);
    settings["watermark_presets"] = WatermarkPresetsToJson(presets);
}
