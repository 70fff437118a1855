#pragma once
// Applying a finished relink search on the main thread: the rows and kept
// notes take their new paths, the version board follows, the rows' cards and
// probes are asked for again and the picture on screen reloads.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/debug_log.h"
#include "model/playlist_item.h"
#include "playlist/relink_job.h"

class PlaylistManager;

struct RelinkTakeBackHooks {
    // Under the version board's lock: moves the board's entries of the old
    // path to the row (RelinkVersionBoardPath), else files the row by the
    // naming rules, and raises the board's change count.
    std::function<void(const std::string& old_path, const PlaylistItem& row)> follow_version_board;
    // Asks for the row's thumbnail and probe again (nothing for an empty path).
    std::function<void(int32_t row, const PlaylistItem& item)> queue_row_path_request;
    // Loads the row on screen, not forced.
    std::function<void(int32_t row)> load_row;
    int32_t current_row = -1;
    LogSink log;  // the debug log when empty
};

// Applies the job's finds and answers the result sentence (also logged as
// "[Relink] ..."). A non-empty result marks every row unsaved.
std::string TakeBackRelinkJob(PlaylistManager& playlist, const RelinkMediaUi::Job& job,
                              const RelinkTakeBackHooks& hooks);
