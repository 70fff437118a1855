#include "playlist/add_media_rows_probe.h"

#include <deque>
#include <string>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/row_walks_hold.h"
#include "media/readers/installed_hooks.h"
#include "media/readers/picture_attributes_probe.h"
#include "platform/main_thread.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/content_check.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "settings/last_session_restore.h"

namespace {

InstalledHooks<BackgroundProbeStarter>& StarterSlot() {
    static InstalledHooks<BackgroundProbeStarter> slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

// A row a document placed by its name alone has its first bytes read by its
// probe, marked for the content check as the probe goes out: marked at the
// load, a long list's marks would be forgotten before their probes (the
// check keeps a few thousand).
void MarkDocumentRowForContentCheck(const std::string& path) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    if (playlist.document_rows_awaiting_probe.contains(path)) MarkForContentCheck(path);
}

// Set while the queue is being sent, from the first probe sent out of it
// until it is empty.
bool& QueueGoingOut() {
    static bool going_out = false;
    DOVRANE_MAIN_THREAD_STATIC(going_out);
    return going_out;
}

// The log tells when a queue of rows starts going out, once per queue: read
// beside the first picture's line, it shows whether the rows waited for it.
void LogQueueGoingOut(int32_t sent, std::size_t queued) {
    if (sent == 0 || QueueGoingOut()) return;
    QueueGoingOut() = true;
    WriteInfoLog("[ClipProbe] the rows' probes go out: " + std::to_string(sent) + " sent, " + std::to_string(queued) +
                 " still queued");
}

}  // namespace

void SetBackgroundProbeStarter(BackgroundProbeStarter starter) { StarterSlot().Install(std::move(starter)); }

bool RequestClipProbe(int32_t row) {
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return false;
    const PlaylistItem item = playlist.CopyItemAt(static_cast<uint64_t>(row));
    PendingProbeMap& pending = PendingClipProbes();
    if (!pending.Contains(item.path) || pending.IsInFlight(item.path)) return false;
    const auto starter = StarterSlot().Current();
    if (!*starter) return false;  // the entry stays free for when a starter is installed

    pending.MarkInFlight(item.path);
    ClipProbeJob job;
    job.request_id = 0;
    job.path = item.path;
    job.is_movie = item.is_video;
    job.list_files = !item.is_video;
    job.read_attributes = false;
    job.count_frames = true;
    job.attributes_from_first_file = true;
    (*starter)(row, job);
    return true;
}

void ProbeNextUnprobedRowOf(const std::string& path, int32_t landed_row) {
    const int32_t row = Playlist().FirstUnprobedRowOf(path);
    if (row < 0 || row == landed_row) return;
    PendingClipProbes().Add(path);
    RequestClipProbe(row);
}

bool RowProbesOutstanding() { return !DeferredProbeList().empty() || PendingClipProbes().InFlightCount() > 0; }

void RunQueuedRowPaths() {
    std::deque<std::string>& queue = DeferredProbeList();
    PendingProbeMap& pending = PendingClipProbes();
    // The probes would wait behind the shown row's first picture anyway, and
    // sending a long playlist's requests costs that picture's turn its time.
    if (queue.empty()) QueueGoingOut() = false;
    if (queue.empty() || RowWalksHeld(RowWalk::kProbe)) return;
    int32_t room = kMostQueuedProbesOut - pending.InFlightCount();
    int32_t sent = 0;
    while (!queue.empty() && room > 0) {
        const std::string path = std::move(queue.front());
        queue.pop_front();
        const int32_t row = IndexOfMediaPath(path);
        if (row < 0 || !pending.Contains(path)) continue;
        MarkDocumentRowForContentCheck(path);
        if (RequestClipProbe(row)) {
            --room;
            ++sent;
        }
    }
    LogQueueGoingOut(sent, queue.size());
}
