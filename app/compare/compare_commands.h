#pragma once
// The automation commands of the A/B compare on the running player:
// "set-ab-mode", "set-ab-view" and "set-wipe".
#include <string>
#include <vector>

#include "app/commands/command_entry.h"

struct CommandTable;
struct MainLoopState;
class RAMCache;

struct AbCompareState;

std::vector<CommandEntry> CompareCommands();

// The loop keeps the compare in its own fields: the shared handlers work on
// a copy that is carried back.
AbCompareState CompareOf(const MainLoopState& state);
void StoreCompare(MainLoopState& state, const AbCompareState& compare);

// Puts the clip at `path` on track B (a drop on B's side of the compare):
// compare turns on. False with the reason when B cannot take it.
bool LoadPathOnTrackB(MainLoopState& state, RAMCache& cache, const std::string& path, std::string& reason);

// Takes the clip off track B (UnloadTrackB) and empties B's frame index and
// strip thumbnails; compare turns off, the pin falls and an edit target of B
// returns to A.
void ClearTrackB(MainLoopState& state, RAMCache& cache);

// Takes the report of "qj-pin-check-b" once no clip switch runs: a pinned
// file that has gone from disk leaves track B with a notice. The switch word
// becomes "missing" then. Each tick.
void TakePinnedTrackBCheck(MainLoopState& state, RAMCache& cache, std::string& switch_word);

// The clip or folder chosen in "Load Version B" goes onto track B; a chooser
// closed without a choice turns compare off when B holds nothing. Each tick.
void ServeTrackBChoice(MainLoopState& state, RAMCache& cache);
