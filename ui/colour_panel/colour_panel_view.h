#pragma once
// The colour panel of the "Color & Image" tab as a pure view: a model of the
// live colour state in, an output record of what the user asked for out. The
// host applies the output in one place and one fixed order. Drawn at the
// cursor of the current window; interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "colour/scopes/scope_geometry.h"
#include "model/grade_param_table.h"
#include "model/grading_params.h"

struct ImDrawList;
struct ImFont;

// The colour panel's controls with a tooltip of their own: reset all, edit
// target, the six channels, exposure and gamma modes, the resets of the
// multiplier, brightness, contrast, levels, hue and saturation, the input
// and display spaces, highlight clipping, the 3D LUT and loading a .cube.
inline constexpr int32_t kGradeTooltipCount = 21;

struct ColorPanelModel {
    float ui_scale = 1.0f;  // not above 0 reads as 1
    ImFont* small_font = nullptr;
    bool has_rows = false;
    bool seat_drives = true;
    std::string row_name;
    GradingParams grade;  // the target's grade (A's with A+B)
    int32_t target = 0;   // 0 A, 1 B, 2 A+B
    bool b_has_source = false;
    bool before_shown = false;
    bool grade_copied = false;
    // The colour presets, in list order, and (below) the configuration's colour
    // spaces: views of the lists the host keeps, which outlive the frame's draw.
    std::span<const std::string> preset_names;
    bool presets_loading = false;  // the presets folder is being read or written
    int32_t channel_a = 0, channel_b = 0;
    int32_t picker = -1;      // -1 none, 0 black, 1 grey, 2 white
    int32_t par_index = 0;    // pixel aspect: 0 Auto, 1 square, 2 1.33, 3 1.5, 4 2.0, 5 custom
    float custom_par = 1.0f;  // the custom pixel aspect
    std::string picker_refusal, auto_refusal;
    std::string notice;
    std::string cdl_note;  // the row on screen's CDL line; empty: no CDL line
    bool shot_cdl_present = false, shot_cdl_on = false;
    // The scope block.
    int32_t scope_index = 0;
    std::function<void(ImDrawList*, const ScopeRect&, int32_t)> draw_scope;
    bool scope_results = false;
    float clipped_blacks_pct = 0.0f, clipped_whites_pct = 0.0f;
    bool scope_ui = false;      // the block's fold, window and height controls exist
    float scope_height = 0.0f;  // pixels
    bool scopes_folded = false;
    float* scope_drag_start = nullptr;  // kept by the host across frames of a drag
    // The curves and hue-range editors of the target's grade, drawn at the
    // cursor in the given width; they write the live grades themselves. Null:
    // not drawn here.
    std::function<void(float)> draw_curves_editor, draw_hue_ranges_editor;
    // The Levels band's histogram, drawn into the given box; null: the box stays empty.
    std::function<void(ImDrawList*, const ScopeRect&)> draw_levels_histogram;
    // The pipeline stack.
    uint32_t sections_folded = 0;  // bit k: section k folded
    bool highlight_clipping = false;
    bool lut_on = false;
    std::string lut_name;
    std::string colour_status;
    // With an OpenColorIO configuration: its colour spaces, the track's input space and its note.
    bool ocio_loaded = false;
    std::span<const std::string> ocio_spaces;
    std::string ocio_input_space, ocio_input_note, ocio_input_summary;
    // A control's own tooltip in place of its default, by index (a view of
    // texts the host keeps); an empty or missing one keeps the default.
    std::span<const std::string> tooltip_overrides;
};

// The tooltip of control `index`: the model's override when set, else the
// default text; empty outside 0 .. kGradeTooltipCount - 1.
std::string GradeControlTooltip(const ColorPanelModel& model, int32_t index);

// Each control's tooltip as the keymap has it now: its command with the key
// in brackets when bound, and for the two space choosers the keys of all six
// spaces of their kind. Built again only when the key maps or the keyboard
// layout differ from those they were built from. Main thread.
const std::array<std::string, kGradeTooltipCount>& GradeShortcutTexts();

struct ColorPanelOutput {
    GradingParams grade;
    std::vector<GradeParamEdit> edits;
    int32_t target_choice = -1;
    bool toggle_before_after = false, copy_grade = false, paste_grade = false, reset_grade = false;
    bool menu_open = false;
    int32_t apply_preset = -1;  // the preset chosen in the menu
    bool save_preset = false, import_presets = false, export_presets = false;
    int32_t channel = -1;
    bool channel_alt = false;
    int32_t par_index = -1;  // the pixel aspect chosen
    bool custom_par_changed = false;
    float custom_par = 1.0f;
    int32_t scope_index = -1;
    int32_t picker = -1;
    bool auto_levels = false;
    bool toggle_shot_cdl = false;
    // The pipeline stack: -1 when nothing was pressed.
    int32_t stage_eye = -1, stage_reset = -1, stage_open_toggled = -1, section_fold_toggled = -1;
    std::array<bool, kGradeStageCount> stage_open{};
    std::array<std::string, 4> section_summary;
    std::array<bool, 4> section_modified{};
    int32_t highlight_clipping = -1;  // -1 unchanged, 0 off, 1 on
    int32_t lut_on = -1;
    bool load_lut = false;
    int32_t ocio_input_choice = -1;  // the chosen colour space's place in the configuration's list
    std::string tooltip;             // the last tooltip shown
    // Shows a non-empty text as a tooltip in the main viewport and keeps it as the last one.
    void ShowGradeTooltip(const std::string& text);
    std::vector<std::pair<std::string, ScopeRect>> rectangles;  // by item name, as drawn this frame
    int32_t header_lines = 0;
    bool scope_fold_pressed = false, scope_window_pressed = false, scope_block_folded = false;
    bool scope_height_drag = false, scope_height_default = false, scope_height_dragging = false;
    float scope_height_new = 0.0f;
    ScopeRect scope_plot;  // the box the scope was drawn in; empty while folded
};

void DrawColorPanel(ColorPanelOutput& out, const ColorPanelModel& model);

// Header items placed on lines: for each width its offset from the panel's
// left edge and its line; the first line keeps `reserve` for the title.
struct HeaderPlace {
    float offset = 0.0f;
    int32_t line = 0;
};
std::vector<HeaderPlace> WrapHeaderItems(const std::vector<float>& widths, float available, float reserve, float gap);

// "%.1f %%" of a clip figure, or an em dash without scope results.
std::string ClipFigureText(bool results, float percent);
// A clip figure with its measure's name: every view of the clipped shares
// reads the same words, so the scopes window and the panel never disagree.
std::string ClipFigureLabel(bool white, bool results, float percent);
