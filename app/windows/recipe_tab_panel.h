#pragma once
// The timeline's Export tab in the running player: the process's recipe
// editor, the saved recipes and presets, the actions that save, duplicate and
// run a recipe, the Output settings window of one output and the Watermark
// window of an output's watermark, and their report for "status".
#include <nlohmann/json_fwd.hpp>

struct TimelinePanelHooks;

// Fills the timeline's `export_tab` hook with the Recipe tab.
void ConnectRecipeTab(TimelinePanelHooks& hooks);

// Draws the Recipe tab into the current region (the Export tab's body).
void DrawExportTabPanel();

// Once per interface frame, after the Export window: the Output settings
// window and the Watermark window when open.
void DrawRecipeOutputWindows(float ui_scale);

// Opens the Watermark window on output `index` of the edited recipe, or with
// -1 on the output open in the Output settings window.
void OpenRecipeOutputWatermark(int32_t index);

// "export_tab": the editor's state always; the tab's layout while it shows,
// the Watermark window's and the Output settings window's while open.
nlohmann::json ExportTabStateJson();
