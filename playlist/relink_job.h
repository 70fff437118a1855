#pragma once
// The relink window's background search: one job shared between the window
// and a detached "qj-relink" worker. The worker searches a copy of the
// missing list, stores its results, sets done and wakes the main loop; the
// window polls done once per frame and applies the results on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playlist/relink_search.h"

class PlaylistManager;

namespace RelinkMediaUi {

struct Job {
    std::atomic<bool> done{false};
    std::vector<RelinkFind> results;  // written once by the worker before done
    int32_t total = 0;                // missing entries when the job started
};

// What the window keeps of its search: the current job and its status line.
struct JobSlot {
    std::shared_ptr<Job> current;
    std::string status_text;
};

// The relink window's slot (main thread only).
JobSlot& WindowJobSlot();

}  // namespace RelinkMediaUi

using RelinkSearch = std::function<std::vector<RelinkFind>(const std::vector<MissingMediaEntry>&)>;

// Starts a search of the manager's MissingMedia on a detached "qj-relink"
// thread; the new job replaces the slot's job, whose results are then dropped
// unseen. The worker never takes the manager's lock. A thread that cannot be
// started raises std::system_error to the caller.
void StartRelinkJob(PlaylistManager& playlist, RelinkMediaUi::JobSlot& slot, RelinkSearch search);
// The same for the process's playlist and the window's slot.
void StartRelinkJob(RelinkSearch search);

// The slot's job once it is done, taken out of the slot; null before.
std::shared_ptr<RelinkMediaUi::Job> TakeFinishedRelinkJob(RelinkMediaUi::JobSlot& slot);
