#pragma once
// Putting another version of the shot on screen: by its media path (the A/B
// labels, the shot groups) and by its place in a shot group. Main thread.
#include <cstdint>
#include <functional>
#include <string>

struct ShotGroup;

// What a version switch reaches above the playlist; each may be empty.
struct VersionSwitchHooks {
    // Loads a playlist row on screen; without it nothing switches.
    std::function<void(int32_t row)> load_row;
    // Marks the version of the (slashed) path on the version board under
    // the board's mutex (SelectVersionOnBoard).
    std::function<void(const std::string& slashed_path)> mark_on_board;
    // Asks the pipeline for the shot's versions on a track (0 = A).
    std::function<void(const std::string& version_name, int32_t track)> request_versions;
};

// Finds the path's row, adding the media when none has it; marks the version
// on the board and loads the row unless it is already the current row. When
// no row can be had, a notice says "<file name>: not in the playlist yet --
// the shot on screen stays" and nothing else changes. Nothing for an empty
// path or without a load_row hook.
void OpenVersionOnA(const std::string& path, const VersionSwitchHooks& hooks);

// What picking a group's version does.
enum class VersionPick : int32_t { Nothing = 0, AskPipeline = 1, Switch = 2 };

// Nothing for a negative position, one outside the group's versions or the
// current one; Switch when the version is on disk or has a path with a
// playlist row; otherwise the pipeline is asked for the shot's versions.
VersionPick VersionAvailability(const ShotGroup& group, int32_t position, int32_t current_position);
// Decides, then acts: asks the pipeline on track A or switches to the path.
VersionPick PickShotGroupVersion(const ShotGroup& group, int32_t position, int32_t current_position,
                                 const VersionSwitchHooks& hooks);

// "Compare <name> as B": the drop target that puts a row on track B.
std::string CompareAsBLabel(const std::string& name);
