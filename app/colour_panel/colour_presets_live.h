#pragma once
// The colour presets as the player uses them: the list read from the
// presets folder on first need, applying one to the grading target, saving
// the target's grade through the "Save preset" dialog, and importing and
// exporting through native file dialogs. Every outcome is a message in the
// colour panel's notice. The folder is read and written on the presets'
// worker; while it works the list is not ready, and apply, save, import and
// export refuse rather than act on a list about to change. Interface thread
// only.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct MainLoopState;
class ColorPresetWorker;

inline constexpr const char* kPresetsLoadingRefusal = "Presets are still loading: try again in a moment";

// The player's one presets worker.
ColorPresetWorker& TheColorPresetWorker();
// Queues a new read of the presets folder; the list is replaced when it ends.
void ReloadColorPresets();
// Whether the list is whole: read once, and no read or write in flight.
// Takes the worker's finished results (the list, the notice). Starts the
// first read when none was asked yet.
bool ColorPresetsReady();
// Waits up to `wait` for the list to be ready (for scripts, which ask once).
bool WaitForColorPresets(std::chrono::milliseconds wait);
// Whether the last finished job (save, import, export) did what it was asked.
bool LastColorPresetWorkOk();
// At close: lets a running job end within `deadline_ms`, else logs and leaves it.
void StopColorPresetWork(int32_t deadline_ms);
// The names of the presets in list order (empty until the first read ends),
// kept with the list: valid until the next call that takes the worker's results.
const std::vector<std::string>& ColorPresetNames();
// The index of the preset whose name is the cleaned `name`, or -1.
int32_t FindColorPresetIndex(const std::string& name);
// Applies preset `index` to A and/or B by the target's rule (each keeps its
// mask and spaces); the message says what happened.
bool ApplyColorPresetByName(const MainLoopState& state, int32_t index, std::string& message);
// Queues the save of the target's grade (B's when B alone is graded, else
// A's) as preset `name`, replacing a preset of the same file name; the
// folder is read again after. False, with `status` saying why, while the
// list is not ready; else `status` says the save is under way and the
// notice gets its outcome.
bool SaveGradeAsPreset(const MainLoopState& state, const std::string& name, std::string& status);
// Suggests a name from the row on screen and asks the save dialog to open.
void OpenSavePresetDialog();
void ExportColorPresetsFromDialog();
void ImportColorPresetsFromDialog();
// Once a frame: the save dialog while it is asked for or open.
void DrawColorPresetWindows(const MainLoopState& state);
// Whether the save dialog is open (for the "status" report).
bool SavePresetDialogOpen();

namespace detail {
// Test-only: once the worker is idle, forgets the list, its results and the
// first read, as a process that never read a presets folder (a case of its
// own profile must not see the presets of an earlier case's).
void ForgetColorPresetsForTest();
}  // namespace detail
