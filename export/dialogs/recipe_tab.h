#pragma once
// The timeline's Export tab: the editor of export recipes. A pure view: it
// edits the process's RecipeEditor, calls the actions for everything that
// touches files, the saved list or the queue, and returns its layout, which
// the automation status reports.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/dialogs/export_window.h"
#include "export/export_recipes.h"

struct RecipeEditor {
    ExportRecipe recipe;
    int32_t selected = -1;  // in the saved list; -1 for a new recipe
    bool dirty = false;
    std::vector<bool> ticked;  // one per playlist row position
    std::array<char, 128> save_name{};
    std::array<char, 256> recipient{};
    std::string status;
    bool status_is_error = false;
    bool first_shown = false;
};

struct RecipePresetEntry {
    std::string name;
    ExportJob job;
    bool user = false;
};

struct RecipeTabModel {
    float scale = 1.0f;
    std::vector<std::string> clip_names;         // one per playlist row
    std::vector<std::string> clip_input_spaces;  // one per row, empty when none
    int32_t current_clip = -1;
    std::vector<std::string> recipe_names;   // the saved list
    std::vector<RecipePresetEntry> presets;  // built-in first, then the user's
};

struct RecipeTabActions {
    std::function<void(int32_t index)> select;
    std::function<void()> new_recipe;
    std::function<bool(const std::string& name, std::string& error)> save;
    std::function<bool(std::string& error)> duplicate;
    std::function<bool(const std::string& recipient, int32_t& queued, std::string& error)> run;
    std::function<void(int32_t output)> open_output;
    std::function<void(int32_t output)> edit_watermark;
};

struct RecipeCardLayout {
    std::string title, format, out_space, size, burn_in, path, problem;
    int accent = 11;  // theme colour 11, 45 or 44 by the card's position
    ControlRect rect, remove;
    // The watermark row.
    std::string line;
    bool on = false, allowed = false;
    ControlRect toggle, edit;
};

struct RecipeClipRow {
    std::string name;
    ControlRect rect;
};

struct RecipeAddEntry {
    std::string preset;
    ControlRect rect;
};

struct RecipeTabLayout {
    bool drawn = false;
    ControlRect area, bar, recipe_list, save, duplicate, run;
    ControlRect total, message_box;  // the total line and the status or blocker, where drawn
    ControlRect sources_column, playlist_segment, clip_segment, start_column, outputs_column, add_card;
    std::string name, total_line, run_label, blocker, input_line, sources_line, message;
    bool run_enabled = false;  // the blocker is empty
    std::vector<RecipeClipRow> rows;
    std::vector<bool> ticked;
    std::vector<ControlRect> start_rows;
    std::vector<ControlRect> start_labels;       // where each start row's label was drawn
    ControlRect sources_caption, sources_count;  // "SOURCES" and "Playlist · 24 clips"
    ControlRect sources_list;                    // the part of the clip list in view
    std::vector<RecipeCardLayout> cards;
    std::vector<RecipeAddEntry> add_menu;
    bool save_popup_open = false, recipient_popup_open = false;
    ControlRect save_field, save_ok, recipient_field, recipient_ok, recipient_cancel;
    bool entered = false;  // a recipient has been typed
    int32_t queued = 0;
};

// Resizes the ticks to the row count: new positions ticked, positions past
// the end dropped.
void FitRecipeTicks(std::vector<bool>& ticked, std::size_t rows);
// The clips a run covers: the clip on screen alone, or the ticked rows.
int32_t RecipeClipCount(const ExportRecipe& recipe, const std::vector<bool>& ticked, int32_t current_clip);

// "+ 3 more · 4 of 12 selected", or "4 of 12 selected" when all rows show.
std::string RecipeSelectionLine(int32_t visible, int32_t total, int32_t ticked);
// "Export 6 files"; 0 when either count is not above 0.
std::string RecipeRunLabel(int32_t clips, int32_t outputs);
// "MOV · ProRes 422 HQ"; for sequences the format key and its depth, chroma or compression.
std::string RecipeFormatLabel(const ExportJob& job);
// The size target, "Source" for the source size.
std::string RecipeSizeLabel(const ExportJob& job);
// "As each clip", then the first two distinct spaces of the rows and "...".
std::string RecipeInputSpaceLine(const std::vector<std::string>& spaces);
// The card's out space: "Source, no grade", "As the grade" or the space's label.
std::string RecipeOutSpaceText(const ExportJob& job, int32_t start_from);
// "Custom", "Info Bar" or "None".
std::string RecipeBurnInText(const ExportJob& job);
// The output made from a preset in the add menu: no name, no source, the
// whole clip, no path yet.
RecipeOutput RecipeOutputFromPreset(const std::string& preset, const ExportJob& job);

RecipeTabLayout DrawRecipeTab(const RecipeTabModel& model, RecipeEditor& editor, const RecipeTabActions& actions);

// The OUTPUTS column: a card per output, the add tile and its preset menu;
// an output whose close button was clicked is removed after the cards.
void DrawRecipeOutputs(const RecipeTabModel& model, RecipeEditor& editor, const RecipeTabActions& actions,
                       RecipeTabLayout& layout, float scale);
