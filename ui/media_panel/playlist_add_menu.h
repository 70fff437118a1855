#pragma once
// The menu of ways to add media that the header's Add popup, the panel's
// empty-space menu and the Essential shots list share. It draws items into
// the popup or context menu that is open and carries out the one chosen
// through hooks; an empty hook leaves its item disabled or doing nothing.
#include <array>
#include <functional>
#include <string_view>

class PlaylistManager;

// Which file dialog an item starts: 1 open a file or sequence (replacing the
// playlist), 2 add media, 3 add a folder.
inline constexpr int kPlaylistDialogOpenFile = 1;
inline constexpr int kPlaylistDialogAddMedia = 2;
inline constexpr int kPlaylistDialogAddFolder = 3;

struct PlaylistAddMenuHooks {
    // Reads the missing-media list and holds the relative-paths flag.
    PlaylistManager* playlist = nullptr;
    std::function<void(int kind)> start_file_dialog;
    std::function<void()> import_shot_list;
    std::function<void()> open_relink_window;
    // Writes the session settings at once (the Auto-Detect Sequence box changed).
    std::function<void()> save_session_config;
    std::function<void()> clear_playlist;
};

// One of the three dialog items: its label and the dialog kind it starts.
struct PlaylistAddMenuEntry {
    std::string_view label;
    int kind = 0;
};

// The three dialog items in the order the flags give (essential first).
std::array<PlaylistAddMenuEntry, 3> PlaylistAddMenuOrder(bool compact, bool essential);

// The tooltip of the "Auto-Detect Sequence" item.
std::string_view AutoDetectSequenceTooltip();

// Draws the items; `compact` (the header's popup) leaves out "Clear Playlist".
void DrawPlaylistAddMenu(const PlaylistAddMenuHooks& hooks, bool compact, bool essential);
