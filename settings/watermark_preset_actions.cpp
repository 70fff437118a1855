/*
 * Copies watermark settings between the Preferences working copy and a preset, and carries out the
 * actions of the presets block. An action on an existing preset looks it up by the name in
 * `block.selected`, so that name has to follow each rename, save and delete. The actions change
 * only the working copy and the block; nothing here writes a file.
 */
#include "settings/watermark_preset_actions.h"

#include "settings/watermark_layout.h"
#include "settings/watermark_values.h"

namespace {

constexpr std::size_t kCustomTextBytes = 127;
constexpr std::size_t kImagePathBytes = 255;

// At most `limit` bytes, never splitting a UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t limit) {
    // Past this return the text is longer than `limit`, so `text[end]` below is within the string.
    if (text.size() <= limit) return text;
    // `end` is the first byte dropped. While that is a continuation byte (10xxxxxx), the cut would
    // fall inside a character, so it moves back to the lead byte, which is dropped too. With a
    // limit of 127 and a three-byte character at 126 to 128, the result is 126 bytes.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

// The mirror of ApplyPresetSettings: a field added to one has to be added to the other, or presets
// would lose it on saving or applying.
WatermarkPresetSettings PresetSettingsFromPreferences(const PreferenceValues& v) {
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
    s.cell = v.watermark_layout.cell;
    s.scale = v.watermark_scale;
    s.opacity = v.watermark_opacity;
    s.tile_angle = v.watermark_layout.tile_angle;
    s.tile_spacing = v.watermark_layout.tile_spacing;
    s.legibility = v.watermark_layout.legibility;
    return s;
}

void ApplyPresetSettings(const WatermarkPresetSettings& s, PreferenceValues& v) {
    v.watermark_type = s.type;
    v.watermark_source = s.source;
    v.watermark_show_name = s.show_name;
    v.watermark_show_email = s.show_email;
    v.watermark_show_ip = s.show_ip;
    v.watermark_show_time = s.show_time;
    // The preset itself keeps its full text. Saving over it after applying it stores the shortened
    // one.
    v.watermark_custom_text = CutAtCharacter(s.custom_text, kCustomTextBytes);
    v.watermark_image_path = CutAtCharacter(s.image_path, kImagePathBytes);
    v.watermark_pos_mode = s.pos_mode;
    v.watermark_layout.cell = s.cell;
    // Cell 8 sets position 3. An edge cell such as 1 has no older position, so the previous one
    // stays.
    if (const int32_t fixed = FixedPositionOfCell(s.cell); fixed >= 0) v.watermark_fixed_pos = fixed;
    v.watermark_scale = s.scale;
    v.watermark_opacity = s.opacity;
    v.watermark_layout.tile_angle = s.tile_angle;
    v.watermark_layout.tile_spacing = s.tile_spacing;
    v.watermark_layout.legibility = s.legibility;
}

void ApplySelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block) {
    const int32_t found = FindWatermarkPreset(values.watermark_presets, block.selected);
    if (found < 0) return;
    // The settings passed here live inside `values`, which is also written to. This works because
    // ApplyPresetSettings never touches the preset list.
    ApplyPresetSettings(values.watermark_presets[found].settings, values);
    block.message = "Applied.";
}

void UpdateSelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block) {
    const int32_t found = FindWatermarkPreset(values.watermark_presets, block.selected);
    if (found < 0) {
        block.message = WatermarkPresetMessage(WatermarkPresetResult::NoneChosen);
        return;
    }
    // Only the settings are replaced; the preset keeps its name and its place in the list.
    values.watermark_presets[found].settings = PresetSettingsFromPreferences(values);
    block.message = "Saved over.";
}

void DeleteSelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block) {
    const int32_t found = FindWatermarkPreset(values.watermark_presets, block.selected);
    if (found < 0) return;
    values.watermark_presets.erase(values.watermark_presets.begin() + found);
    // The name no longer leads to a preset, so the selection goes with it.
    block.selected.clear();
    block.message = "Deleted.";
}

void SaveNewWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block) {
    const WatermarkPresetResult result =
        AddWatermarkPreset(values.watermark_presets, block.name_field, PresetSettingsFromPreferences(values));
    // The typed name stays in its field on failure, so the user can correct it.
    if (result != WatermarkPresetResult::Done) {
        block.message = WatermarkPresetMessage(result);
        return;
    }
    // Relies on a successful add putting the preset last. The name is taken as stored, not as
    // typed, so that the next lookup finds it.
    block.selected = values.watermark_presets.back().name;
    block.name_field.clear();
    block.message = "Saved.";
}

void RenameSelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block) {
    const int32_t found = FindWatermarkPreset(values.watermark_presets, block.selected);
    if (found < 0) {
        block.message = WatermarkPresetMessage(WatermarkPresetResult::NoneChosen);
        return;
    }
    const std::string name = NormalizeWatermarkPresetName(block.name_field);
    if (name.empty()) {
        block.message = WatermarkPresetMessage(WatermarkPresetResult::NoName);
        return;
    }
    const int32_t other = FindWatermarkPreset(values.watermark_presets, name);
    // Finding the preset itself is no clash, so a new name that still matches its own entry is
    // accepted.
    if (other >= 0 && other != found) {
        block.message = WatermarkPresetMessage(WatermarkPresetResult::NameTaken);
        return;
    }
    values.watermark_presets[found].name = name;
    // The selection is the key of the next lookup and must change together with the preset's name.
    block.selected = name;
    block.name_field.clear();
    block.message = "Renamed.";
}
