#pragma once
// What the autosave takes from the document writer and from the floors above:
// the writer's pieces (so a long playlist is built one row at a time) and the
// way a failure reaches the user, and the clock it waits by.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/steady_now.h"

class PlaylistManager;
struct PlaylistItem;

struct AutoSaveHooks {
    // The row object of one row; called with RowMutex held.
    std::function<nlohmann::json(const PlaylistItem& row)> write_row;
    // The document root around the rows array: the current row index plus what
    // belongs to the playlist as a whole (kept notes, framing guides). Called
    // with RowMutex held.
    std::function<nlohmann::json(const PlaylistManager& playlist, int32_t current_row, nlohmann::json rows)> write_root;
    // Shows a sentence to the user (a viewer notice). Called from the
    // autosave thread; may be empty.
    std::function<void(const std::string& text)> notice;
    // The clock of the longest wait under a stream of changes.
    SteadyNow now = RealSteadyNow;

    bool CanBuild() const { return write_row && write_root; }
};

// The playlist document writer's pieces, no notice. Every new PlaylistManager
// starts with these; start-up adds the notice.
AutoSaveHooks DefaultAutoSaveHooks();
