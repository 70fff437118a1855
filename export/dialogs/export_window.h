#pragma once
// The Export window (set up an export of the clip on screen, one clip or the
// whole playlist and queue it) and the Exports window (the queue). Pure
// views: they edit a form, call hooks and return their layout, which the
// automation status reports.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/dialogs/export_form.h"
#include "export/dialogs/export_grid_rules.h"
#include "export/dialogs/export_summaries.h"
#include "export/export_queue.h"

// Two corners; valid false when not drawn.
struct ControlRect {
    std::array<float, 4> box{};
    bool valid = false;
};

struct ExportSettingsView {
    std::vector<ExportPreset> presets;  // built-in first, then the user's
    int32_t builtin_presets = 0;        // how many of them are built in
    int32_t clip_count = 0;
    bool clip_on_screen = false;
    std::array<float, 4> viewport{};  // x, y, width, height
    int32_t queued_tasks = 0;
    std::string queue_summary;  // ExportQueueHeader, the "Exports" button's tooltip
    float scale = 1.0f;         // the interface scale; 0 or less counts as 1
    // The clip the export covers (GatherExportClipInfo): its size, frames,
    // range and numbering are known only for the clip on screen.
    ExportClipInfo clip;
    // The grid edits one output of a recipe: the scope is every clip, the
    // watermark row is shown and the plates' formats carry none.
    bool recipe_output = false;
    std::string output_title;  // the recipe output's title, shown for the scope
    // What opened for H.264 and HEVC on this machine (nothing while the probe
    // runs) and what the last export of each opened; the window takes the
    // pair of the codec the form holds after its edits of the frame.
    std::optional<std::vector<std::string>> offered_h264, offered_hevc;
    std::string last_h264, last_hevc;
};

struct ExportHooks {
    std::function<bool(ExportForm& form, int32_t& queued, std::string& error)> start;
    std::function<bool(const std::string& name, const ExportJob& job, std::string& message)> save_preset;
    std::function<void()> show_queue;
    std::function<void(ExportForm& form)> browse;
    std::function<void(ExportForm& form)> edit_watermark;
};

struct PresetEntryLayout {
    std::string name;
    std::string group;  // "REVIEW" ... "CUSTOM"
    ControlRect rect;
    std::string description;  // the second line: what the preset writes
};

struct NamedRect {
    std::string key;
    ControlRect rect;
    std::string label;  // as drawn
};

// What the settings grid draws, for the automation dump.
struct ExportGridLayout {
    std::string format_text, codec_label, codec_text, audio_text;
    ControlRect audio, encoder_note;
    bool format_options_shown = false, format_options_open = false;
    std::string format_options_summary;
    ControlRect format_options;
    std::vector<ControlRect> colour_segments;
    ControlRect all_modes, in_space, out_space;
    std::string in_space_text, out_space_text;
    std::string size_choice;
    std::vector<ControlRect> size_segments;
    ControlRect size_w, size_h;
    bool range_controls = false;
    int32_t range_mode = 0;
    std::string range_line;
    ControlRect track, in_handle, out_handle, playhead, use_in_out, whole_clip, step;
    std::vector<NamedRect> toggles;
    // The watermark row of a recipe output.
    bool watermark_row = false, watermark_allowed = false, watermark_on = false;
    std::string watermark_line;
    ControlRect watermark_toggle, watermark_edit;
    std::vector<NameSegment> save_to_parts;
    bool output_active = false;  // the output text field has the keyboard
    bool step_active = false;    // and the step field
};

struct ExportWindowLayout {
    ExportGridLayout grid;
    bool drawn = false;
    ControlRect window, settings_column, clip_tab, playlist_tab, close, main_button, cancel, save_preset, queue;
    // The footer's status line while it asks where to save: a link to Browse...
    ControlRect status_link;
    ControlRect output_field, browse, format, codec, watermark, watermark_text;
    ControlRect preset_name_field, preset_save_button;  // the Save as Preset popup
    bool preset_name_active = false;                    // its name field has the keyboard
    std::string preset_name;                            // and holds this
    ControlRect use_screen;  // "Use the Clip on Screen", shown while the form names another clip
    std::vector<PresetEntryLayout> presets;
    std::string scope_clip_label, scope_playlist_label, export_label, blocker, summary, status, preset_label;
    std::string header_summary;
    // The blocker is shown in red only when it is a fault; a step not yet
    // taken (no place chosen to save to) reads as a hint.
    bool blocker_is_error = false;
    float header_height = 0, body_height = 0, footer_height = 0;
    // The bands as drawn, each the window's width: header down to where the
    // body starts, the two columns, and the footer's separator to its last row.
    ControlRect header, body, footer, presets_column;
    float height = 0;  // the window's height as laid out this frame
    float presets_scroll_max = 0, settings_scroll_max = 0;
    bool whole_playlist = false;  // the scope drawn: every row, else one clip
    std::string preset;           // the chosen preset's own name; empty when none
    std::string output, watermark_text_value;
    std::string output_summary, size_summary, encoder_note, watermark_row;
    bool encoder_note_warning = false;
    std::vector<std::string> preset_groups;
    // The KVOR block, while the format is our own picture format.
    bool kvor_shown = false, kvor_protect_enabled = false, kvor_htj2k_warning = false;
    std::string kvor_quality_text, kvor_advanced_summary;
    ControlRect kvor_quality, kvor_grain, kvor_protect, kvor_all_layers, kvor_advanced, kvor_gop, kvor_bc6h;
    std::vector<ControlRect> kvor_profile_segments;
    bool status_is_error = false;
    bool confirmed = false;  // the confirm callback succeeded this frame
    // What the draw worked with: the job as it left it, the interface scale
    // and the main viewport's work area (x0, y0, x1, y1).
    ExportJob job;
    float dpi_scale = 1.0f;
    std::array<float, 4> work_area{};
};

// Where the Export window sits in the work area and how its height is shared
// between header, body and footer. A work area too low for the header and
// the footer squeezes them, the footer first to keep, and leaves no body.
struct ExportWindowGeometry {
    float x = 0, y = 0, width = 0, height = 0;
    float header = 0, body = 0, footer = 0;
};
ExportWindowGeometry ExportWindowGeometryFor(const std::array<float, 4>& viewport, float scale);

// Draws nothing and returns an empty layout while `open` is clear; clears it
// when the window closes.
ExportWindowLayout DrawExportWindow(bool& open, ExportForm& form, const ExportSettingsView& view,
                                    const ExportHooks& hooks);

struct ExportQueueRowLayout {
    int32_t id = 0;
    int32_t state = 0;
    std::string title, state_text, action, detail;
    bool action_enabled = false;
    ControlRect action_rect;
    ControlRect row_rect, bar_rect;  // the whole row, separator excluded, and its progress bar
};

struct ExportQueueLayout {
    bool drawn = false;
    std::string header;  // ExportQueueHeader of the tasks drawn
    ControlRect window, clear_finished, close;
    bool clear_enabled = false;
    std::vector<ExportQueueRowLayout> rows;
};

// What a row's button does, by task id; the window calls the one its state offers.
struct ExportQueueActions {
    std::function<void(int32_t id)> remove, cancel, retry, show_in_folder;
    std::function<void()> clear_finished;
};

// The floating "Exports" window over copies of the tasks; `take_focus` is the
// request of whoever opened it, consumed by this frame. It opens at the work
// area's top right, or below `open_below` (the Export window's header while
// that is open, so the queue never covers it; 0 for none).
ExportQueueLayout DrawExportQueue(bool& open, const std::vector<ExportTask>& tasks,
                                  const ExportQueueActions& actions = {}, bool take_focus = false,
                                  float open_below = 0.0f);

// The queue window's height for `rows` tasks in a work area `work_height`
// high, with rows `row_height` high: at least 60% of the work area (or the
// header and the empty note), never more than the rows need.
float ExportQueueWindowHeight(std::size_t rows, float row_height, float work_height);
// The top-left corner that keeps a window of `size` inside the work area
// (`work`: x, y, width, height); `pos` unchanged when it already fits.
std::array<float, 2> ClampIntoWorkArea(std::array<float, 2> pos, std::array<float, 2> size,
                                       const std::array<float, 4>& work);

// A preset entry's tooltip: the name the list shows (never a built-in's id),
// marked when the studio saved it.
std::string ExportPresetTooltip(const std::string& name, bool studio);

// A row's short state ("12 / 48", "done", "queued"...), its detail line and
// its button: "Remove", "Cancel", "Show in Folder" or "Retry".
std::string ExportTaskStateText(const ExportTask& task);
std::string ExportTaskDetailText(const ExportTask& task, bool is_next);
// The theme slot of a row's dot and bar: running accent, done positive,
// failed negative, queued and cancelled dim.
int32_t ExportTaskStateSlot(int32_t state);
std::string ExportTaskActionLabel(int32_t state);
