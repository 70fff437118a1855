#pragma once
// The Export tab's process-wide state, shared by its drawing and its report:
// the editor, the lists it shows, the Output settings and Watermark windows
// and the layouts each last drew. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "export/dialogs/recipe_tab.h"
#include "export/dialogs/watermark_editor.h"

struct OutputSettingsState {
    bool open = false;
    int32_t index = -1;  // the edited output of the editor's recipe
    ExportForm form = NewExportForm();
    std::string pending_preset;  // chosen in the presets list on the next frame
    ExportWindowLayout layout;
    int frame = -100;
};

struct RecipeTabState {
    RecipeEditor editor;
    std::vector<RecipeFile> saved;
    std::vector<RecipePresetEntry> presets;
    int32_t builtin_presets = 0;
    float ui_scale = 1.0f;
    RecipeTabLayout layout;
    int layout_frame = -100;
    OutputSettingsState output_settings;
    ExportWatermarkEditorState watermark;
    ExportWatermarkEditorLayout watermark_layout;
    int watermark_frame = -100;
};

RecipeTabState& TheRecipeTabState();

// A chosen folder as an output: "<folder>/<clip>/" for sequences,
// "<folder>/<clip>.mov" or ".mp4" for movies.
std::string OutputPathInFolder(const std::string& folder, int32_t format);
