#pragma once
// The colour presets as the player uses them: the list read from the
// presets folder on first need, applying one to the grading target, saving
// the target's grade through the "Save preset" dialog, and importing and
// exporting through native file dialogs. Every outcome is a message in the
// colour panel's notice. Interface thread only.
#include <cstdint>
#include <string>
#include <vector>

struct MainLoopState;

// Reads the presets folder again and replaces the list.
void ReloadColorPresets();
// The names of the presets in list order (the list is read when needed).
std::vector<std::string> ColorPresetNames();
// The index of the preset whose name is the cleaned `name`, or -1.
int32_t FindColorPresetIndex(const std::string& name);
// Applies preset `index` to A and/or B by the target's rule (each keeps its
// mask and spaces); the message says what happened.
bool ApplyColorPresetByName(const MainLoopState& state, int32_t index, std::string& message);
// Saves the target's grade (B's when B alone is graded, else A's) as preset
// `name`, replacing a preset of the same file name, then reads the folder
// again; `status` says what happened.
bool SaveGradeAsPreset(const MainLoopState& state, const std::string& name, std::string& status);
// Suggests a name from the row on screen and asks the save dialog to open.
void OpenSavePresetDialog();
void ExportColorPresetsFromDialog();
void ImportColorPresetsFromDialog();
// Once a frame: the save dialog while it is asked for or open.
void DrawColorPresetWindows(const MainLoopState& state);
// Whether the save dialog is open (for the "status" report).
bool SavePresetDialogOpen();
