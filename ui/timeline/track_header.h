#pragma once
// The header at the left of a timeline track row: a pure view. The track
// rows fill a model, DrawTrackHeader draws it at the cursor and answers what
// the user pressed and where every control lies; the rows apply the answer.
// Rows from the top: the title row (eye, "A"/"B" tag, title, expand
// triangle), the controls row (version and layer combos, sound buttons) and,
// for a loaded track B, the chips row ("Pin", "Replace...", "Clear").
// Controls that do not fit go into the "More" menu, whose button ends the
// controls row, or the title row when that is the only one. Main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct ImDrawList;
struct ImFont;

enum class TrackHeaderIcon : int32_t { Eye = 0, Sound = 1, Wave = 2, Pin = 3 };

// Controls that can overflow into the "More" menu.
enum class TrackHeaderItem : int32_t { Version = 0, Layers, Hear, Equalizer, Pin, Replace, Clear };

// The automation's name of an overflowing control ("version", "layers"...).
const char* TrackHeaderItemName(TrackHeaderItem item);

struct TrackHeaderModel {
    float ui_scale = 1.0f;
    ImFont* font = nullptr;  // null: the current interface font
    int32_t track = 0;       // 0 A, 1 B
    std::string title;
    std::size_t title_distinct_start = 0;  // from DistinctNameStarts of the tracks' titles
    float width = 0.0f;
    float height = 0.0f;
    float title_band_height = 0.0f;
    bool eye_on = true;
    bool expanded = true;
    bool graded = false;
    bool has_audio = false;
    bool hear_on = true;
    bool equalizer_on = false;
    bool show_track_b_chips = false;
    bool pinned = false;
    std::string pin_tooltip;
    std::vector<std::string> versions;
    int32_t version_index = 0;
    std::string version_text = "v01";
    std::vector<std::string> layers;  // empty: one layer, "Beauty"
    int32_t layer_index = 0;
};

struct TrackHeaderHooks {
    std::function<void(TrackHeaderIcon, ImDrawList*, float x0, float y0, float x1, float y1, uint32_t colour)>
        draw_icon;
};

struct TrackHeaderRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool operator==(const TrackHeaderRect&) const = default;
};

struct TrackHeaderOut {
    bool eye_clicked = false;
    bool tag_clicked = false;
    bool expand_clicked = false;
    bool hear_clicked = false;
    bool hear_ctrl = false;
    bool equalizer_clicked = false;
    bool pin_clicked = false;
    bool replace_clicked = false;
    bool clear_clicked = false;
    int32_t version_pick = -1;
    int32_t layer_pick = -1;
    bool row2 = false;
    bool row3 = false;
    std::vector<TrackHeaderItem> overflow;
    float title_top = 0.0f, row2_top = 0.0f, row3_top = 0.0f, title_height = 0.0f;
    std::optional<TrackHeaderRect> box, more, eye, tag, expand, version, layers, hear, equalizer, pin, replace, clear;
    bool more_open = false;
    std::string title_shown;    // the title as drawn, cut to its room
    std::string version_shown;  // the version combo's text as drawn, without the older-version mark
    // The open "More" menu's entries as drawn: its items by label, a
    // submenu's entries as "<submenu>/<entry>"; an open chooser's entries
    // as "Version/<entry>" or "Layers / AOV/<entry>".
    std::vector<std::pair<std::string, TrackHeaderRect>> items;
};

struct TrackHeaderMetrics {
    float padding = 4.0f;
    float title_row = 24.0f;
    float controls_row = 24.0f;
    float chips_row = 22.0f;
    float gap = 4.0f;
};

struct TrackHeaderLayout {
    bool row2 = false;
    bool row3 = false;
    std::vector<TrackHeaderItem> overflow;
    float title_top = 0.0f, row2_top = 0.0f, row3_top = 0.0f, title_height = 0.0f;
};

// Version and Layers, then Hear and Equalizer for a clip with sound.
std::vector<TrackHeaderItem> BaseOverflowItems(bool has_audio);

TrackHeaderLayout LayoutTrackHeader(float height, float scale, bool expanded, bool chips, bool has_audio,
                                    const TrackHeaderMetrics& metrics);

// The least header height that holds the name row and the controls row
// (version, layers, sound) below it.
float TrackHeaderControlsHeight(float scale, const TrackHeaderMetrics& metrics = {});

TrackHeaderOut DrawTrackHeader(const TrackHeaderModel& model, const TrackHeaderHooks& hooks);

// The version combo's entries: numbered names ("v003", "V12") ascending, then
// the others in their order; a current version below the highest is marked
// with " ·".
struct VersionComboList {
    std::vector<std::string> labels;
    std::vector<int32_t> indices;  // each label's position in the input
    int32_t current = -1;
};
VersionComboList VersionComboItems(std::vector<std::string> names, int32_t current);

// The sound buttons' click: inverts `flag`; turning it on without the
// modifier turns `other` off, so a plain click solos and a modified click adds.
void ToggleWithModifier(bool& flag, bool& other, bool modifier_held);
