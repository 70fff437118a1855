#pragma once
// What the player opens first: the files of the command line, else the last
// session (restored or offered), else nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "app/shared_state/startup_facts.h"

class PlaylistManager;

// Launch files win; without a last session nothing opens; a player reopened
// by its own update restores without asking; startup_behavior 2 ("Start
// empty") opens nothing; otherwise the reopen is offered.
StartupOpen ChooseStartupOpen(bool has_launch_files, bool has_last_session, bool reopened_after_update,
                              int32_t startup_behavior);

// True when the last session object has a non-empty "playlist" array.
bool HasLastSessionPlaylist();
// The "path" texts of the last session's "playlist" entries, in order.
std::vector<std::string> LastSessionPlaylistPaths();

struct FirstPlaylistInputs {
    std::vector<std::string> launch_files;  // already distinct
    bool singleshot_child = false;
    bool reopened_after_update = false;
    int32_t startup_behavior = 0;
    // Relative launch paths are made absolute against it (empty: the
    // process's working folder).
    std::string working_folder;
    // Where a displaced last session is kept (empty: PreviousSessionPlaylistPath()).
    std::string previous_session_path;
    // Switches the player to a row (not forced); called for row 0 when the
    // launch files left the playlist with rows.
    std::function<void(int32_t row)> load_row;
    // Hands a launch folder to the window's drop handling; without it a
    // folder is refused with a notice.
    std::function<void(const std::string& path)> drop_folder;
};

// The offer record of the last session kept by the settings load.
RestoreOffer PrepareRestoreOffer();

// Decides and opens the first playlist. Launch files displace a last session
// (kept as the previous-session playlist unless they open that file), are
// made absolute and grouped into sequences. A launch file that does not exist
// is reported to the user and the log and left out of the playlist and the
// recent media; a playlist file is read whole and added only when valid.
FirstPlaylistResult OpenFirstPlaylist(PlaylistManager& playlist, const FirstPlaylistInputs& inputs);

// Starts measuring the first launch file, when it is a movie, while the
// window and the interface are still being made: its row's probe then finds
// the measure ready. Relative paths are taken against the working folder.
void MeasureFirstLaunchMovieAhead(const std::vector<std::string>& launch_files);
