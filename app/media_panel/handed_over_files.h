#pragma once
// Files and links that later launches handed to this player: taken once per
// tick, the window comes to the front, and the paths become playlist rows (a
// batch of one link opens the link).
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct MediaPanelPlayer;

// Tick, after the automation commands (also runs the link opening). While a
// modal, the preferences or the export window is open the files wait.
void OpenHandedOverFiles(const MediaPanelPlayer& player);

// What a batch asks for: exactly one "dovranereview:" text is a link,
// anything else a list of paths.
bool IsLinkBatch(const std::vector<std::string>& batch);

// A seat in a review session that neither hosts nor drives follows the
// pilot: files handed to it become rows, but it does not switch to them.
bool SeatFollowsConnected(bool connected, bool host, bool drives);

// After handed-over files were added: load the first added row, or (while a
// pilot keeps control) only tell the user; neither when no row was added.
struct FileAddedFlags {
    bool load_first_row = false;
    bool notice = false;
};
FileAddedFlags PackFileAddedFlags(bool row_added, bool pilot_keeps_control);
// While a dialog is open the lists wait: at most 32 of them, of at most 4096
// paths each; what is past that is dropped with an "[Instance]" log line.
inline constexpr std::size_t kMostWaitingHandOvers = 32;
inline constexpr std::size_t kMostHandedOverPaths = 4096;
// False when the list was dropped; a kept list is cut to its first 4096 paths.
bool KeepHandedOverList(std::deque<std::vector<std::string>>& waiting, std::vector<std::string> list);
