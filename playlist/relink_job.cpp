/*
 * Runs a relink search on its own thread and hands the outcome back through a shared Job.
 * StartRelinkJob copies the missing list and fills the slot on the calling thread, and the worker
 * then touches just its captures. Both sides own the Job, so replacing the slot's job does not
 * free it under a running worker.
 */
#include "playlist/relink_job.h"

#include <exception>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

namespace RelinkMediaUi {

JobSlot& WindowJobSlot() {
    static JobSlot slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

}  // namespace RelinkMediaUi

void StartRelinkJob(PlaylistManager& playlist, RelinkMediaUi::JobSlot& slot, RelinkSearch search) {
    auto job = std::make_shared<RelinkMediaUi::Job>();
    std::vector<MissingMediaEntry> missing = playlist.MissingMedia();
    job->total = static_cast<int32_t>(missing.size());
    slot.current = job;
    slot.status_text.clear();

    StartOwnedThread("qj-relink", [job, missing = std::move(missing), search = std::move(search)] {
        // An error ends the job with nothing found, which the window reports as such.
        std::vector<RelinkFind> results;
        try {
            results = search(missing);
        } catch (const std::exception& error) {
            WriteErrorLog(std::string("[Relink] The search stopped: ") + error.what());
        }
        job->results = std::move(results);
        // Has to follow the results: the atomic store publishes them, so a window that reads done
        // as true also sees the complete vector.
        job->done.exchange(true);
        RequestMainLoopWake(WakeReason::Other);
    });
}

void StartRelinkJob(RelinkSearch search) {
    StartRelinkJob(Playlist(), RelinkMediaUi::WindowJobSlot(), std::move(search));
}

std::shared_ptr<RelinkMediaUi::Job> TakeFinishedRelinkJob(RelinkMediaUi::JobSlot& slot) {
    // Null stands both for an empty slot and for a search still running.
    if (!slot.current || !slot.current->done.load()) return nullptr;
    return std::exchange(slot.current, nullptr);
}
