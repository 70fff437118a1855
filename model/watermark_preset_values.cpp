/*
 * Copies watermark settings between the preferences and a preset, and changes presets in a list by
 * their index. Each list operation checks the index first and leaves the list untouched when it
 * refuses.
 */
#include "model/watermark_preset_values.h"

namespace {

// The negative test comes before the cast, so -1, the "not found" of FindWatermarkPreset, is
// refused without being turned into a huge unsigned index.
bool InList(const std::vector<WatermarkPreset>& presets, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < presets.size();
}

}  // namespace

// Any setting left out here would be stored in the preset as its default instead of the user's
// current value.
WatermarkPresetSettings WatermarkSettingsOf(const PreferenceValues& v) {
    WatermarkPresetSettings s;
    s.type = v.watermark_type;
    s.source = v.watermark_source;
    s.show_name = v.watermark_show_name;
    s.show_email = v.watermark_show_email;
    s.show_ip = v.watermark_show_ip;
    s.show_time = v.watermark_show_time;
    s.custom_text = v.watermark_custom_text;
    s.image_path = v.watermark_image_path;
    s.pos_mode = v.watermark_pos_mode;
    s.cell = v.watermark_cell;
    s.scale = v.watermark_scale;
    s.opacity = v.watermark_opacity;
    s.tile_angle = v.watermark_tile_angle;
    s.tile_spacing = v.watermark_tile_spacing;
    s.legibility = v.watermark_legibility;
    return s;
}

// The counterpart of WatermarkSettingsOf, and both must cover the same members: one left out here
// would keep its old value when a preset is applied.
void ApplyWatermarkPreset(PreferenceValues& v, const WatermarkPresetSettings& s) {
    v.watermark_type = s.type;
    v.watermark_source = s.source;
    v.watermark_show_name = s.show_name;
    v.watermark_show_email = s.show_email;
    v.watermark_show_ip = s.show_ip;
    v.watermark_show_time = s.show_time;
    v.watermark_custom_text = s.custom_text;
    v.watermark_image_path = s.image_path;
    v.watermark_pos_mode = s.pos_mode;
    v.watermark_cell = s.cell;
    v.watermark_scale = s.scale;
    v.watermark_opacity = s.opacity;
    v.watermark_tile_angle = s.tile_angle;
    v.watermark_tile_spacing = s.tile_spacing;
    v.watermark_legibility = s.legibility;
}

WatermarkPresetResult RenameWatermarkPreset(std::vector<WatermarkPreset>& presets, int32_t index, std::string_view name) {
    if (!InList(presets, index)) return WatermarkPresetResult::NoneChosen;
    const std::string normalized = NormalizeWatermarkPresetName(name);
    if (normalized.empty()) return WatermarkPresetResult::NoName;
    const int32_t holder = FindWatermarkPreset(presets, normalized);
    // A match at the same index is the preset itself, which allows a change of letter case only,
    // such as "client" to "Client".
    if (holder >= 0 && holder != index) return WatermarkPresetResult::NameTaken;
    presets[static_cast<size_t>(index)].name = normalized;
    return WatermarkPresetResult::Done;
}

WatermarkPresetResult UpdateWatermarkPreset(std::vector<WatermarkPreset>& presets, int32_t index,
                                            const WatermarkPresetSettings& settings) {
    if (!InList(presets, index)) return WatermarkPresetResult::NoneChosen;
    // Only the settings are replaced; the name and the place in the list stay.
    presets[static_cast<size_t>(index)].settings = settings;
    return WatermarkPresetResult::Done;
}

WatermarkPresetResult DeleteWatermarkPreset(std::vector<WatermarkPreset>& presets, int32_t index) {
    if (!InList(presets, index)) return WatermarkPresetResult::NoneChosen;
    // The presets behind it move down by one, so an index held from before then means the next
    // preset, or lies outside the list if the last one was deleted.
    presets.erase(presets.begin() + index);
    return WatermarkPresetResult::Done;
}
