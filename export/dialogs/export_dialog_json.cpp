/*
 * Copies the recorded layout of the export windows into JSON trees. ExportDialogJson builds the
 * main object, then hands the same object to AddSettingsJson and AddFormStateJson, which add their
 * own top-level keys, so a new key must not reuse one that is already there. Control rectangles
 * pass through Rect, which decides between four numbers and null. The default nlohmann object
 * sorts its keys, so the order of the assignments does not show in the output.
 */
#include "export/dialogs/export_dialog_json.h"

#include <nlohmann/json.hpp>

#include "export/dialogs/export_grid_rules.h"
#include "export/export_job_json.h"
#include "export/kvor_export_options.h"

namespace {

using nlohmann::json;

// In pixels: with a work area ending at 1080, a footer ending at 1080.4 still counts as inside and
// one ending at 1080.6 does not.
constexpr float kFooterSlack = 0.5f;
constexpr const char* kKvorWarning = "Files made with it need a recent Dovrane Review to open.";

// The valid flag decides, not the numbers, so coordinates left in the box of an undrawn control
// never reach the reader.
json Rect(const ControlRect& rect) {
    return rect.valid ? json::array({rect.box[0], rect.box[1], rect.box[2], rect.box[3]}) : json(nullptr);
}

json Rects(const std::vector<ControlRect>& rects) {
    // Undrawn entries stay in the list as null, so index i here is still index i of the layout's
    // list. Starting from an explicit array makes an empty list come out as [] and not null.
    json list = json::array();
    for (const ControlRect& rect : rects) list.push_back(Rect(rect));
    return list;
}

json ToggleRects(const std::vector<NamedRect>& toggles) {
    json out = json::object();
    // Keyed by the label, with the key standing in when the label is empty. Two toggles that end
    // up with the same name share one entry, and the later one wins.
    for (const NamedRect& toggle : toggles) out[toggle.label.empty() ? toggle.key : toggle.label] = Rect(toggle.rect);
    return out;
}

// The presets column: each group's title and its presets in the order drawn.
json PresetGroups(const ExportWindowLayout& layout) {
    // The outer loop follows the order of the group titles and the inner one the order of the
    // presets. A preset is listed under the title equal to its group, so one whose group is not
    // among the titles does not appear, and a title without presets gets an empty array.
    json groups = json::array();
    for (const std::string& title : layout.preset_groups) {
        json presets = json::array();
        for (const PresetEntryLayout& entry : layout.presets)
            if (entry.group == title) presets.push_back({{"name", entry.name}, {"rect", Rect(entry.rect)}});
        groups.push_back({{"presets", presets}, {"title", title}});
    }
    return groups;
}

// Every mode other than 1 and 2, 0 included, reads as "in_out".
std::string RangeModeKey(int32_t mode) {
    switch (mode) {
        case 1: return "whole_clip";
        case 2: return "custom";
        default: return "in_out";
    }
}

// The rectangles say where each control is, while "line", "mode" and "step_editing" carry the
// state that positions cannot show.
json RangeJson(const ExportGridLayout& grid) {
    return {{"in_handle", Rect(grid.in_handle)},     {"line", grid.range_line},
            {"mode", RangeModeKey(grid.range_mode)}, {"out_handle", Rect(grid.out_handle)},
            {"playhead", Rect(grid.playhead)},       {"step", Rect(grid.step)},
            {"step_editing", grid.step_active},      {"track", Rect(grid.track)},
            {"use_in_out", Rect(grid.use_in_out)},   {"whole_clip", Rect(grid.whole_clip)}};
}

json SaveToJson(const ExportWindowLayout& layout) {
    // The name is given in pieces, in layout order, so that a reader can tell a token from plain
    // text with the same letters.
    json parts = json::array();
    for (const NameSegment& part : layout.grid.save_to_parts)
        parts.push_back({{"text", part.text}, {"token", part.is_token}});
    return {{"browse", Rect(layout.browse)},
            {"editing", layout.grid.output_active},
            {"field", Rect(layout.output_field)},
            {"final_name", layout.output_summary},
            {"parts", parts}};
}

// A recipe output's watermark row, or the Export window's own switch and text.
json WatermarkJson(const ExportWindowLayout& layout) {
    const ExportGridLayout& grid = layout.grid;
    // Both branches return the same five keys, so a reader need not know which form was drawn. The
    // row brings its own recorded values; the window's switch takes "on" from the job and works
    // out "allowed" from the job's format.
    if (grid.watermark_row)
        return {{"allowed", grid.watermark_allowed},
                {"edit", Rect(grid.watermark_edit)},
                {"line", grid.watermark_line},
                {"on", grid.watermark_on},
                {"toggle", Rect(grid.watermark_toggle)}};
    return {{"allowed", WatermarkAllowedFor(layout.job.format)},
            {"edit", Rect(layout.watermark_text)},
            {"line", layout.watermark_row},
            {"on", layout.job.watermark.enabled},
            {"toggle", Rect(layout.watermark)}};
}

// Any coder without a case of its own is reported as "Wavelet".
std::string KvorProfileKey(const ExportJob& job) {
    switch (KvorCoderFromName(job)) {
        case kKvorCoderHtj2k: return "HTJ2K";
        case kKvorCoderLossless: return "Lossless";
        case kKvorCoderRaw: return "Raw";
        default: return "Wavelet";
    }
}

json KvorJson(const ExportWindowLayout& layout) {
    const ExportJob& job = layout.job;
    // Keyed by display title. A braced list becomes a JSON object only because each element is a
    // pair that starts with a string; one element of another shape would turn the whole list into
    // an array.
    const json toggles = {{"All EXR layers as AOVs", Rect(layout.kvor_all_layers)},
                          {"BC6H companion", Rect(layout.kvor_bc6h)},
                          {"Grain-aware", Rect(layout.kvor_grain)},
                          {"Protect blacks", Rect(layout.kvor_protect)}};
    // Grain-aware and protect-blacks are asked from helper functions that take the whole job,
    // while all_layers, bc6h and temporal_gop are read straight from its fields. The matching
    // rectangles are under "toggles", so state and place can be checked separately.
    return {{"advanced", Rect(layout.kvor_advanced)},
            {"advanced_summary", layout.kvor_advanced_summary},
            {"all_layers", job.all_layers},
            {"bc6h", job.bc6h},
            {"gop_rect", Rect(layout.kvor_gop)},
            {"grain_aware", KvorGrainAware(job)},
            {"profile", KvorProfileKey(job)},
            {"profile_segments", Rects(layout.kvor_profile_segments)},
            {"protect_blacks", KvorProtectBlacks(job)},
            {"protect_blacks_enabled", layout.kvor_protect_enabled},
            {"quality", layout.kvor_quality_text},
            {"quality_rect", Rect(layout.kvor_quality)},
            {"temporal_gop", job.temporal_gop},
            {"toggles", toggles},
            {"warning", layout.kvor_htj2k_warning ? json(kKvorWarning) : json(nullptr)}};
}

// Expects the object started by ExportDialogJson and adds one key per section of the settings.
void AddSettingsJson(const ExportWindowLayout& layout, json& out) {
    const ExportGridLayout& grid = layout.grid;
    out["lists"] = {{"audio", {{"rect", Rect(grid.audio)}, {"text", grid.audio_text}}},
                    {"codec", {{"label", grid.codec_label}, {"rect", Rect(layout.codec)}, {"text", grid.codec_text}}},
                    {"format", {{"rect", Rect(layout.format)}, {"text", grid.format_text}}}};
    // Both arms of the choice must be json values to share a type, which is why the empty case is
    // written as json(nullptr). A note without text gives null instead of an object with an empty
    // text.
    out["encoder_note"] = layout.encoder_note.empty() ? json(nullptr)
                                                      : json{{"rect", Rect(grid.encoder_note)},
                                                             {"text", layout.encoder_note},
                                                             {"warning", layout.encoder_note_warning}};
    // Null means that the format has no options line on show; "open" tells a folded line from an
    // unfolded one.
    out["format_options"] = grid.format_options_shown ? json{{"open", grid.format_options_open},
                                                             {"rect", Rect(grid.format_options)},
                                                             {"summary", grid.format_options_summary}}
                                                      : json(nullptr);
    out["colour"] = {{"all_modes", Rect(grid.all_modes)}, {"in_space", Rect(grid.in_space)},
                     {"in_text", grid.in_space_text},     {"out_space", Rect(grid.out_space)},
                     {"out_text", grid.out_space_text},   {"segments", Rects(grid.colour_segments)}};
    out["size"] = {{"choice", grid.size_choice},
                   {"h", Rect(grid.size_h)},
                   {"line", layout.size_summary},
                   {"segments", Rects(grid.size_segments)},
                   {"w", Rect(grid.size_w)}};
    out["range"] = RangeJson(grid);
    out["toggles"] = ToggleRects(grid.toggles);
    // This key is left out altogether when neither form of the watermark control was drawn, unlike
    // "kvor" below, which is then null. Readers must test for its presence first.
    if (grid.watermark_row || layout.watermark.valid) out["watermark"] = WatermarkJson(layout);
    out["save_to"] = SaveToJson(layout);
    out["kvor"] = layout.kvor_shown ? KvorJson(layout) : json(nullptr);
}

// What the window shows that scripts also need and no section above holds:
// the status line, the scope tabs' labels, the texts being typed, the
// preset-name popup and the "Use the Clip on Screen" button.
void AddFormStateJson(const ExportWindowLayout& layout, json& out) {
    out["status"] = layout.status;
    out["status_is_error"] = layout.status_is_error;
    out["clip_tab_label"] = layout.scope_clip_label;
    out["playlist_tab_label"] = layout.scope_playlist_label;
    out["output"] = layout.output;
    out["watermark_text"] = layout.watermark_text_value;
    out["preset_name_field"] = Rect(layout.preset_name_field);
    out["preset_save_button"] = Rect(layout.preset_save_button);
    // Reads back the rectangle stored just above, so it must stay after that assignment; earlier,
    // the lookup would insert a null and the popup would always seem closed.
    const bool naming = !out["preset_name_field"].is_null();
    // The recorded active flag and typed name count only while the field is drawn, so values left
    // from a closed popup are not reported.
    out["preset_name_active"] = naming && layout.preset_name_active;
    out["preset_name"] = naming ? json(layout.preset_name) : json(nullptr);
    out["use_screen"] = Rect(layout.use_screen);
}

}  // namespace

bool ExportFooterVisible(const ExportWindowLayout& layout) {
    // The boxes are read only after both are known to be drawn.
    if (!layout.footer.valid || !layout.window.valid) return false;
    const auto& footer = layout.footer.box;
    const auto& work = layout.work_area;
    const bool inside = footer[0] >= work[0] - kFooterSlack && footer[1] >= work[1] - kFooterSlack &&
                        footer[2] <= work[2] + kFooterSlack && footer[3] <= work[3] + kFooterSlack;
    // The window's bottom edge is tested apart from the work area, because a footer can lie within
    // the work area and still run past the end of a shorter window.
    return inside && footer[3] <= layout.window.box[3] + kFooterSlack;
}

json ExportDialogJson(const ExportWindowLayout& layout, int frame) {
    // The export button is reported as enabled exactly when the blocker text is empty, so the two
    // cannot disagree. An empty preset name becomes null, and the job is written by
    // ExportJobToJson.
    json out = {{"blocker", layout.blocker},
                {"blocker_is_error", layout.blocker_is_error},
                {"body", Rect(layout.body)},
                {"buttons",
                 {{"cancel", Rect(layout.cancel)},
                  {"export", Rect(layout.main_button)},
                  {"queue", Rect(layout.queue)},
                  {"save_preset", Rect(layout.save_preset)},
                  {"status_link", Rect(layout.status_link)}}},
                {"clip_tab", Rect(layout.clip_tab)},
                {"close", Rect(layout.close)},
                {"dpi_scale", layout.dpi_scale},
                {"export_enabled", layout.blocker.empty()},
                {"export_label", layout.export_label},
                {"footer", Rect(layout.footer)},
                {"footer_visible", ExportFooterVisible(layout)},
                {"frame", frame},
                {"groups", PresetGroups(layout)},
                {"header", Rect(layout.header)},
                {"height", layout.height},
                {"job", ExportJobToJson(layout.job)},
                {"playlist_tab", Rect(layout.playlist_tab)},
                {"preset", layout.preset.empty() ? json(nullptr) : json(layout.preset)},
                {"preset_label", layout.preset_label},
                {"presets_column", Rect(layout.presets_column)},
                {"presets_scroll_max", layout.presets_scroll_max},
                {"scope", layout.whole_playlist ? "playlist" : "clip"},
                {"settings_column", Rect(layout.settings_column)},
                {"settings_scroll_max", layout.settings_scroll_max},
                {"source_line", layout.header_summary},
                {"summary", layout.summary},
                {"window", Rect(layout.window)},
                {"work_area",
                 json::array({layout.work_area[0], layout.work_area[1], layout.work_area[2], layout.work_area[3]})}};
    AddSettingsJson(layout, out);
    AddFormStateJson(layout, out);
    return out;
}

// "open" is the constant true and not read from the layout, so a caller must use this only while
// the window is open. Rows keep the layout's order, and with no rows the value is an empty array.
json ExportQueueWindowJson(const ExportQueueLayout& layout) {
    json rows = json::array();
    // Some keys differ from the field names: "meta" is the row's state text, "note" its detail and
    // "name" its title. "state" is the word for the task state, made separately from the text on
    // show.
    for (const ExportQueueRowLayout& row : layout.rows)
        rows.push_back({{"action", row.action},
                        {"action_enabled", row.action_enabled},
                        {"action_rect", Rect(row.action_rect)},
                        {"bar", Rect(row.bar_rect)},
                        {"id", row.id},
                        {"meta", row.state_text},
                        {"name", row.title},
                        {"note", row.detail},
                        {"row", Rect(row.row_rect)},
                        {"state", ExportTaskStateWord(row.state)}});
    return {{"clear", Rect(layout.clear_finished)},
            {"clear_enabled", layout.clear_enabled},
            {"close", Rect(layout.close)},
            {"header", layout.header},
            {"open", true},
            {"rows", rows},
            {"window", Rect(layout.window)}};
}
