/*
 * Runs the recipe editor and its two helper windows over one shared RecipeTabState.
 * DrawExportTabPanel loads the lists on first use, gathers a model of the playlist and passes the
 * editor a set of callbacks that change the state. DrawRecipeOutputWindows then draws the Output
 * settings window, which edits a copy of one output, and the Watermark window, which edits either
 * an output or that copy. Edits reach the recipe in memory first and the disk only through save or
 * duplicate. Outputs are addressed by index, so each use checks the index against the current
 * list.
 */
#include "app/windows/recipe_tab_panel.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "app/windows/export_windows.h"
#include "app/windows/recipe_tab_state.h"
#include "export/burnin/watermark_segments.h"
#include "export/dialogs/export_grid_rules.h"
#include "export/encoder_probe.h"
#include "export/export_presets.h"
#include "export/export_tasks.h"
#include "export/output_names.h"
#include "foundation/debug_log.h"
#include "foundation/sequence_frame_digits.h"
#include "foundation/text.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace {

// The lists the tab shows: the user's presets after the built-in ones, and
// the saved recipes.
void ReloadExportLists(RecipeTabState& state, const std::string& selected_name) {
    // Built-in presets go in first and are counted, so an index below `builtin_presets` is a
    // built-in one and the rest are the user's.
    state.presets.clear();
    for (ExportPreset& preset : BuiltInExportPresets()) state.presets.push_back({preset.name, preset.job, false});
    state.builtin_presets = static_cast<int32_t>(state.presets.size());
    for (ExportPreset& preset : LoadUserExportPresets()) state.presets.push_back({preset.name, preset.job, true});
    state.saved = LoadExportRecipes();
    // A reload can shift positions, so the selection is found again by name. An empty or unknown
    // name leaves -1, nothing selected.
    state.editor.selected = -1;
    for (std::size_t i = 0; i < state.saved.size(); ++i)
        if (!selected_name.empty() && state.saved[i].name == selected_name) {
            state.editor.selected = static_cast<int32_t>(i);
            break;
        }
}

// Runs once per process, on the first draw of the tab. With saved recipes the first one is opened;
// otherwise the editor keeps its default recipe under a starting name.
void FirstShow(RecipeTabState& state) {
    ReloadExportLists(state, "");
    if (state.saved.empty()) {
        state.editor.recipe.name = "New Recipe";
    } else {
        state.editor.recipe = state.saved.front().recipe;
        state.editor.selected = 0;
    }
    state.editor.first_shown = true;
}

std::vector<std::string> SavedNames(const RecipeTabState& state) {
    std::vector<std::string> names;
    for (const RecipeFile& file : state.saved) names.push_back(file.name);
    return names;
}

// The new recipe exists only in the editor until it is saved, hence no selection. The settings
// window is closed because its index pointed into the recipe being replaced.
void StartNewRecipe(RecipeTabState& state, const std::vector<std::string>& saved_names) {
    state.editor.recipe = ExportRecipe{};
    state.editor.recipe.name = UniqueRecipeName("New Recipe", saved_names);
    state.editor.selected = -1;
    state.editor.dirty = false;
    state.output_settings.open = false;
}

// Works on a renamed copy, so a failed save leaves the editor's name and dirty mark untouched. On
// success the lists are read again and the recipe is selected under its new name.
bool SaveEditedRecipeAs(RecipeTabState& state, const std::string& name, std::string& error) {
    ExportRecipe recipe = state.editor.recipe;
    recipe.name = name;
    std::string path;
    if (!SaveExportRecipe(recipe, path, error)) return false;
    WriteInfoLog("[Export] recipe saved: " + path);
    state.editor.recipe.name = name;
    state.editor.dirty = false;
    ReloadExportLists(state, name);
    return true;
}

// Copies what is in the editor, unsaved changes included, and then goes on editing the copy. A
// recipe named "Dailies" asks for a unique name based on "Dailies copy", and an unnamed one for
// "Recipe copy". The editor changes only after the file is written.
bool DuplicateEditedRecipe(RecipeTabState& state, std::string& error) {
    ExportRecipe copy = state.editor.recipe;
    const std::string base = copy.name.empty() ? "Recipe" : copy.name;
    copy.name = UniqueRecipeName(base + " copy", SavedNames(state));
    std::string path;
    if (!SaveExportRecipe(copy, path, error)) return false;
    WriteInfoLog("[Export] recipe saved: " + path);
    state.editor.recipe = copy;
    state.editor.dirty = false;
    ReloadExportLists(state, copy.name);
    return true;
}

// Turns the tick marks into ascending row numbers: ticks of true, false, true give rows 0 and 2.
std::vector<int32_t> TickedRows(const RecipeEditor& editor) {
    std::vector<int32_t> rows;
    for (std::size_t i = 0; i < editor.ticked.size(); ++i)
        if (editor.ticked[i]) rows.push_back(static_cast<int32_t>(i));
    return rows;
}

// The recipient comes from the caller and the studio from the recipe. The queue window is brought
// up only when the run was queued; on failure `error` goes back to the tab.
bool StartRecipeFromWindow(RecipeTabState& state, const std::string& recipient, int32_t& queued, std::string& error) {
    ExportIdentity identity;
    identity.recipient = recipient;
    identity.studio = state.editor.recipe.studio;
    const int32_t current = CurrentRowIndex();
    if (!QueueRecipeRun(state.editor.recipe, TickedRows(state.editor), identity, &Playlist(), current, queued, error))
        return false;
    ShowExportQueueWindow();
    return true;
}

// Starts from a fresh form so that nothing carries over from the output edited before, then fills
// in this output's job. An index outside the recipe is ignored and leaves an open window as it
// was.
void OpenOutputSettings(RecipeTabState& state, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(state.editor.recipe.outputs.size())) return;
    const RecipeOutput& output = state.editor.recipe.outputs[static_cast<std::size_t>(index)];
    OutputSettingsState& settings = state.output_settings;
    settings.form = NewExportForm();
    settings.form.job = output.job;
    settings.form.whole_playlist = true;
    // The form edits a fixed character buffer, so the output path is copied out of the job;
    // StoreEditedRecipeOutput copies it back.
    CopyTextToBufferAtCharacter(output.job.output, settings.form.output_text.data(), settings.form.output_text.size());
    // Outputs remember their preset by name. DrawOutputSettings turns it into a list position, as
    // the list is built there.
    settings.pending_preset = output.preset;
    settings.index = index;
    settings.open = true;
}

// The callbacks hold a reference to `state`, which must therefore outlive them; the caller passes
// the process-wide state.
RecipeTabActions ActionsOf(RecipeTabState& state) {
    RecipeTabActions actions;
    // Replaces the edited recipe with the saved one and clears the dirty mark. Unsaved changes are
    // not kept, and the settings window closes because its index belonged to the previous recipe.
    actions.select = [&state](int32_t index) {
        if (index < 0 || index >= static_cast<int32_t>(state.saved.size())) return;
        state.editor.recipe = state.saved[static_cast<std::size_t>(index)].recipe;
        state.editor.selected = index;
        state.editor.dirty = false;
        state.editor.status.clear();
        state.output_settings.open = false;
    };
    actions.new_recipe = [&state] { StartNewRecipe(state, SavedNames(state)); };
    actions.save = [&state](const std::string& name, std::string& error) {
        return SaveEditedRecipeAs(state, name, error);
    };
    actions.duplicate = [&state](std::string& error) { return DuplicateEditedRecipe(state, error); };
    actions.run = [&state](const std::string& recipient, int32_t& queued, std::string& error) {
        return StartRecipeFromWindow(state, recipient, queued, error);
    };
    actions.open_output = [&state](int32_t index) { OpenOutputSettings(state, index); };
    actions.edit_watermark = [](int32_t index) { OpenRecipeOutputWatermark(index); };
    return actions;
}

// Copies what the tab needs from the playlist, so the drawing itself does not hold the row mutex.
RecipeTabModel GatherRecipeModel(const RecipeTabState& state, float scale) {
    RecipeTabModel model;
    model.scale = scale;
    const PlaylistManager& playlist = Playlist();
    {
        // Names and input spaces are collected in one pass under the lock, so the same index means
        // the same clip in both lists.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        for (uint64_t row = 0; row < playlist.size(); ++row) {
            const PlaylistItem& item = playlist.at(row);
            model.clip_names.push_back(item.display_name.empty() ? ClipNameForOutput(item.path) : item.display_name);
            model.clip_input_spaces.push_back(item.input_space_name);
        }
    }
    const int32_t current = CurrentRowIndex();
    // The current row is read after the lock is released, so it is checked against the names just
    // gathered. With 5 clips, row 4 is kept and row 5 becomes -1.
    model.current_clip = current >= 0 && current < static_cast<int32_t>(model.clip_names.size()) ? current : -1;
    model.recipe_names = SavedNames(state);
    model.presets = state.presets;
    return model;
}

// Called with the dialog's result, so it fetches the state anew instead of relying on a form from
// the frame that opened the dialog. No path means nothing was chosen, and the output stays.
void TakeChosenOutputFolder(const DialogPaths& paths, int32_t format) {
    if (paths.empty()) return;
    const std::string path = OutputPathInFolder(paths.front(), format);
    std::array<char, 1024>& output = TheRecipeTabState().output_settings.form.output_text;
    // The path is copied whole or not at all, since a shortened path would name another place. The
    // buffer has 1024 bytes, one of them for the terminator, so the notice gives 1023 as the
    // limit.
    if (!CopyWholeTextToBuffer(path, output.data(), output.size()))
        ShowPlaylistNotice("The chosen folder is longer than " + std::to_string(output.size() - 1) +
                           " bytes: the output stays as it was.");
}

// The Output settings window's folder: one folder per clip for sequences,
// one movie per clip named after it.
void BrowseOutputFolder(ExportForm& form) {
    // Taken by value, so the path follows the format set when the dialog was opened, even if the
    // form changes meanwhile.
    const int32_t format = form.job.format;
    StartDialogOffRenderThread("Export folder", MakeDialogWork(ChooseFolderDialogRequest("Export folder")),
                               [format](const DialogPaths& paths) { TakeChosenOutputFolder(paths, format); });
}

// Stands in for the export window's start action: it writes the form back into the recipe and
// exports nothing. The recipe is marked dirty and reaches the disk only when saved.
bool StoreEditedRecipeOutput(RecipeTabState& state, ExportForm& form, const std::vector<ExportPreset>& presets,
                             std::string& error) {
    OutputSettingsState& settings = state.output_settings;
    std::vector<RecipeOutput>& outputs = state.editor.recipe.outputs;
    // The recipe may have changed since the window opened, so the index is checked again before
    // anything is written.
    if (settings.index < 0 || settings.index >= static_cast<int32_t>(outputs.size())) {
        error = "the output is gone";
        return false;
    }
    ExportJob job = form.job;
    job.output = form.output_text.data();
    // An output describes how to export, not what. Dropping the sources and setting both range
    // ends to -1 keeps the stored job from being tied to a clip or frame range.
    job.source.clear();
    job.sources.clear();
    job.in = -1;
    job.out = -1;
    const bool chosen = form.preset_index >= 0 && form.preset_index < static_cast<int32_t>(presets.size());
    // Stored by name because list positions change when presets are added. With no preset chosen
    // the name is empty.
    job.preset = chosen ? presets[static_cast<std::size_t>(form.preset_index)].name : std::string();
    RecipeOutput& output = outputs[static_cast<std::size_t>(settings.index)];
    // Has to be read before the move on the next line, which leaves `job` with unspecified
    // contents.
    output.preset = job.preset;
    output.job = std::move(job);
    state.editor.dirty = true;
    return true;
}

void DrawOutputSettings(RecipeTabState& state, float scale) {
    OutputSettingsState& settings = state.output_settings;
    if (!settings.open) return;
    const std::vector<RecipeOutput>& outputs = state.editor.recipe.outputs;
    // The edited output can vanish while the window is open; the window then closes instead of
    // showing another output.
    if (settings.index < 0 || settings.index >= static_cast<int32_t>(outputs.size())) {
        settings.open = false;
        return;
    }
    ExportSettingsView view;
    for (const RecipePresetEntry& preset : state.presets) view.presets.push_back({preset.name, preset.job});
    view.builtin_presets = state.builtin_presets;
    // Resolves a preset name left by OpenOutputSettings or by saving a preset. An unknown name
    // selects nothing (-1). The name is cleared afterwards, so this happens once and does not
    // override a later choice by the user.
    if (!settings.pending_preset.empty()) {
        settings.form.preset_index = -1;
        for (std::size_t i = 0; i < view.presets.size(); ++i)
            if (view.presets[i].name == settings.pending_preset) {
                settings.form.preset_index = static_cast<int32_t>(i);
                break;
            }
        settings.pending_preset.clear();
    }
    view.clip_count = static_cast<int32_t>(Playlist().size());
    view.clip_on_screen = true;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    view.viewport = {viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkSize.x, viewport->WorkSize.y};
    StartEncoderProbe();
    view.offered_h264 = ProbedEncoders(kCodecH264);
    view.offered_hevc = ProbedEncoders(kCodecH265);
    view.scale = scale;
    view.recipe_output = true;
    view.output_title = RecipeOutputTitle(outputs[static_cast<std::size_t>(settings.index)]);
    ExportHooks hooks;
    // The start callback owns this copy, so `preset_index` is looked up in the very list that was
    // drawn, even when saving a preset reloads `state.presets` in the same frame.
    const std::vector<ExportPreset> presets = view.presets;
    hooks.start = [&state, presets](ExportForm& form, int32_t&, std::string& error) {
        return StoreEditedRecipeOutput(state, form, presets, error);
    };
    // After a save the lists are read again, keeping the recipe selection by name if there was
    // one. The new preset is left pending, because the list in use this frame does not contain it.
    hooks.save_preset = [&state](const std::string& name, const ExportJob& job, std::string& message) {
        if (!SaveFormAsPreset(name, job, "", message)) return false;
        ReloadExportLists(state, state.editor.selected >= 0 ? state.editor.recipe.name : std::string());
        state.output_settings.pending_preset = name;
        return true;
    };
    hooks.browse = BrowseOutputFolder;
    // The -1 makes the Watermark window work on the open form, not on the recipe's stored output.
    hooks.edit_watermark = [](ExportForm&) { OpenRecipeOutputWatermark(-1); };
    settings.layout = DrawExportWindow(settings.open, settings.form, view, hooks);
    // Updated only when the window was really drawn, so the number tells how old the layout is.
    if (settings.layout.drawn) settings.frame = ImGui::GetFrameCount();
}

// What the preview's tokens show: the clip on screen, today, a stand-in recipient.
WatermarkRecipient PreviewValues(const RecipeTabState& state) {
    WatermarkRecipient values;
    values.recipient = "Recipient";
    BurnInValues stamp;
    BurnInValues::StampNow(stamp);
    values.date = stamp.date;
    values.time = stamp.time;
    // With no row on screen the clip falls back to "clip" and the version stays empty. A version
    // label set on the item goes before one derived from its file name.
    const int32_t row = CurrentRowOnScreen();
    if (row >= 0) {
        const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
        values.clip = ClipNameForOutput(item.path);
        values.version = item.version_label.empty() ? VersionTokenOf(ExportFileName(item.path)) : item.version_label;
    }
    if (values.clip.empty()) values.clip = "clip";
    values.studio = state.editor.recipe.studio;
    return values;
}

// The index fixed at opening decides the target. At 0 or above the mark goes straight into that
// output and makes the recipe dirty. At -1 it goes into the settings form and enters the recipe
// only when the form is stored, so the recipe is not marked here.
void ApplyEditedWatermark(RecipeTabState& state, const ExportWatermark& mark) {
    const int32_t index = state.watermark.output_index;
    std::vector<RecipeOutput>& outputs = state.editor.recipe.outputs;
    if (index >= 0) {
        if (index >= static_cast<int32_t>(outputs.size())) return;
        outputs[static_cast<std::size_t>(index)].job.watermark = mark;
        state.editor.dirty = true;
    } else if (state.output_settings.open) {
        state.output_settings.form.job.watermark = mark;
    }
}

// The preview values are gathered anew each frame, so the preview follows the clip on screen and
// the clock while the window is open.
void DrawWatermarkSettings(RecipeTabState& state, float scale) {
    if (!state.watermark.open) return;
    ExportWatermarkEditorView view;
    view.scale = scale;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    view.viewport = {viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkSize.x, viewport->WorkSize.y};
    view.preview = PreviewValues(state);
    state.watermark_layout = DrawExportWatermarkEditor(
        state.watermark, view, [&state](const ExportWatermark& mark) { ApplyEditedWatermark(state, mark); });
    if (state.watermark_layout.drawn) state.watermark_frame = ImGui::GetFrameCount();
}

}  // namespace

// The clip token is left in the path as literal text. For the folder "/renders", a format whose
// key is "mov" gives one file name per clip, while a sequence format gives a subfolder ending in a
// slash.
std::string OutputPathInFolder(const std::string& folder, int32_t format) {
    if (IsMovieExportFormat(format)) return folder + "/<clip>." + ExportFormatKey(format);
    return folder + "/<clip>/";
}

void ConnectRecipeTab(TimelinePanelHooks& hooks) { hooks.export_tab = DrawExportTabPanel; }

// FirstShow has to come before the model is gathered, since the model copies the lists it loads.
// The hook passes no scale, so the one last stored by DrawRecipeOutputWindows is used, 1.0 until
// that has run.
void DrawExportTabPanel() {
    RecipeTabState& state = TheRecipeTabState();
    if (!state.editor.first_shown) FirstShow(state);
    state.layout = DrawRecipeTab(GatherRecipeModel(state, state.ui_scale), state.editor, ActionsOf(state));
    state.layout_frame = ImGui::GetFrameCount();
}

// The settings window goes first: a Watermark window opened from it is then drawn in the same
// frame.
void DrawRecipeOutputWindows(float ui_scale) {
    RecipeTabState& state = TheRecipeTabState();
    state.ui_scale = ui_scale;
    DrawOutputSettings(state, ui_scale);
    DrawWatermarkSettings(state, ui_scale);
}

// For 0 and above the stored output's job is opened. For -1 the job comes from the settings form,
// so edits not yet stored in the recipe are included; nothing happens unless that window is open
// on an existing output.
void OpenRecipeOutputWatermark(int32_t index) {
    RecipeTabState& state = TheRecipeTabState();
    const std::vector<RecipeOutput>& outputs = state.editor.recipe.outputs;
    if (index >= 0) {
        if (index >= static_cast<int32_t>(outputs.size())) return;
        const RecipeOutput& output = outputs[static_cast<std::size_t>(index)];
        OpenExportWatermarkEditor(state.watermark, output.job, RecipeOutputTitle(output), index);
        return;
    }
    const OutputSettingsState& settings = state.output_settings;
    if (!settings.open || settings.index < 0 || settings.index >= static_cast<int32_t>(outputs.size())) return;
    OpenExportWatermarkEditor(state.watermark, settings.form.job,
                              RecipeOutputTitle(outputs[static_cast<std::size_t>(settings.index)]), -1);
}
