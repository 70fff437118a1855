#pragma once
// The automation commands of the A/B compare on the running player:
// "set-ab-mode", "set-ab-view" and "set-wipe".
#include <string>

struct CommandTable;
struct MainLoopState;
class RAMCache;

struct AbCompareState;

void RegisterCompareCommands(CommandTable& table);

// The loop keeps the compare in its own fields: the shared handlers work on
// a copy that is carried back.
AbCompareState CompareOf(const MainLoopState& state);
void StoreCompare(MainLoopState& state, const AbCompareState& compare);

// Puts the clip at `path` on track B (a drop on B's side of the compare):
// compare turns on. False with the reason when B cannot take it.
bool LoadPathOnTrackB(MainLoopState& state, RAMCache& cache, const std::string& path, std::string& reason);

// The clip or folder chosen in "Load Version B" goes onto track B; a chooser
// closed without a choice turns compare off when B holds nothing. Each tick.
void ServeTrackBChoice(MainLoopState& state, RAMCache& cache);
