#pragma once
// The editing state of the Export window and what it computes from it: the
// scope's labels, the blocker that keeps the export from starting, the
// summaries, saving a preset and queueing the export.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "export/export_presets.h"
#include "ui/typed_ahead.h"

class PlaylistManager;

struct ExportForm {
    ExportJob job;
    int32_t preset_index = -1;  // in the view's preset list; -1 "Custom"
    bool whole_playlist = false;
    std::array<char, 1024> output_text{};
    std::array<char, 128> preset_name{};
    std::array<char, 256> watermark_text{};
    std::array<char, 512> cc_text{};  // custom colour values, "key=value,..."
    std::string status;
    bool status_is_error = false;
    bool placed = false;
    bool kvor_advanced_open = false;
    // The settings grid's own flags: Custom size chosen (it stays chosen even
    // for a size another segment would name), Format options open, and the
    // output field being edited and wanting the keyboard.
    bool custom_size = false;
    bool format_options_open = false;
    bool output_editing = false;
    bool output_focus = false;
    // Set by the footer's "where to save" link: the settings scroll to Save to.
    bool scroll_to_save_to = false;
    TypedAhead output_typed;
    // The window numbers the files from the clip on screen's own numbering
    // (first exported frame); the queued job keeps that number.
    bool start_number_from_clip = false;
    // The outputs already on disk that the last press of Export named, one a
    // line: a press that finds the same ones replaces them.
    std::string replace_named;
};

// The form as the window first shows it: MOV, ProRes 422 HQ, the grade as
// shown, PCM sound, the clip's own range.
ExportForm NewExportForm();

// "One clip" / "Clip on screen", and "Whole playlist · N clip(s)".
std::string ExportScopeClipLabel(const ExportForm& form);
std::string ExportScopePlaylistLabel(int32_t clip_count);
// "Export", "Export N clips" for a playlist.
std::string ExportButtonLabel(const ExportForm& form, int32_t clip_count);
// Why the export cannot start now; empty when it can. `offered` are the
// encoders that opened here for the form's codec (null while unknown).
// The blocker of a form with no place to save; the footer makes it a link to Browse....
inline constexpr char kExportAskWhereToSave[] = "Choose where to save: a folder and a file name (Browse...).";
// Save to takes a full path, or one in the home folder written "~/..." (the
// field's hint shows that form); the blocker for any other text, else empty.
std::string SaveToPathProblem(const std::string& output);
// "~" and "~/..." with the home folder in the tilde's place; other texts as
// they are. The field shows the result, so the folder is seen before Export.
std::string SaveToPathInHome(const std::string& output, const std::string& home);
std::string ExportRunBlocker(const ExportForm& form, int32_t clip_count, bool clip_on_screen,
                             const std::vector<std::string>* offered = nullptr);

// After the body is drawn: a clicked preset (-1 none) loads its settings but
// keeps this export's clip, range, output and watermark; without a click, any
// setting changed since `before` turns the choice into "Custom".
void SettleExportPresetChoice(ExportForm& form, const ExportJob& before, const std::vector<ExportPreset>& presets,
                              int32_t clicked);

// A name a preset file may carry: no "/", "\", control bytes, ".." or leading ".".
bool IsSavablePresetName(const std::string& name);
// Saves the form's job under the name; the message the window shows.
bool SaveFormAsPreset(const std::string& name, const ExportJob& job, const std::string& folder, std::string& message);

// Completes the job(s) from the playlist, checks them and adds one queue
// task per job; false with the engine's reason.
bool QueueExportForm(ExportForm& form, const std::string& preset_label, const PlaylistManager* playlist,
                     int32_t current_row, int32_t& queued, std::string& error);
