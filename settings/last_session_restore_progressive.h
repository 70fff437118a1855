#pragma once
// The restore after an update restart: the last session comes back without
// asking, one row per main-loop tick, so the window stays responsive while
// clips are added. The main loop drives it and draws the small progress window.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/last_session_restore.h"
#include "settings/last_session_restore_hooks.h"
#include "settings/last_session_restore_layers.h"

class ProgressiveSessionRestore {
public:
    ProgressiveSessionRestore(nlohmann::json last_session, LastSessionRestoreHooks hooks);

    // Queues the path of every entry that has one.
    void Begin();
    // Adds the next queued path as a row; false when nothing was left to add.
    bool AddNext();
    bool HasQueued() const { return !queue_.empty(); }
    // The share of queued paths already added, 0 to 1.
    float Progress() const;
    // Once the queue is empty: merges the notes, applies each entry to the row
    // it made (an entry that does not read leaves its row at its defaults and
    // is logged), reloads the thumbnails, and gives the row to open and the
    // playhead, then applies track B and the framing guides. Nothing is
    // applied when the playlist has no rows.
    LastSessionRestoreResult Finish();

private:
    struct QueuedPath {
        std::size_t entry_index = 0;
        std::string path;
    };

    nlohmann::json last_session_;
    LastSessionRestoreHooks hooks_;
    std::deque<QueuedPath> queue_;
    std::size_t queued_total_ = 0;
    std::vector<EntryRow> pairs_;
};

// "Restoring session" followed by zero to three dots, three steps a second.
std::string RestoringSessionCaption(double seconds_since_start);
