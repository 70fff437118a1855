/*
 * Handles a review folder while the player closes: one event announces the export with its number
 * of drawn frames, then the folder is published and a second event carries the outcome. The
 * publish plan is turned into that outcome, from which the exit status is also derived. The status
 * is kept in an atomic, to be read once the publishing is over.
 */
#include "app/close/review_dir_close.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "app/review_export/review_report_commands.h"
#include "automation/automation_server.h"
#include "foundation/debug_log.h"
#include "maintenance/review_dir_events.h"
#include "platform/system_memory.h"
#include "platform/test_hooks.h"
#include "playlist/playlist_manager.h"
#include "review/reports/review_folder.h"
#include "review/reports/review_pictures.h"
#include "review/reports/review_publication.h"

namespace {

// Stays 0 when the publishing step never runs.
std::atomic<int> g_close_exit_status{0};

// Every frame with drawings of every row that has media, in row then frame order.
std::vector<MissingPicture> PicturesWithDrawings() {
    // The row lock is held for the whole walk, as `item` refers into the playlist.
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    std::vector<MissingPicture> pictures;
    for (uint64_t row = 0; row < playlist.size(); ++row) {
        const PlaylistItem& item = playlist.at(row);
        if (item.path.empty()) continue;
        // Without a display name, "D:/a/shot_v012.mov" is listed as "shot_v012.mov".
        const std::string shot =
            item.display_name.empty() ? std::filesystem::path(item.path).filename().string() : item.display_name;
        std::vector<int32_t> frames;
        for (const auto& [frame, drawings] : item.annotations)
            if (!drawings.strokes.empty()) frames.push_back(frame);
        // Sorted here, so the result does not depend on how the annotations are stored.
        std::sort(frames.begin(), frames.end());
        for (int32_t frame : frames) pictures.push_back({row, shot, frame, frame, "", ""});
    }
    return pictures;
}

ReviewDirJob CloseJob(const std::string& folder) {
    ReviewDirJob job = ReviewJobOfPlaylist(Playlist());
    job.folder = folder;
    job.free_memory = ReadSystemMemoryFigures(ReadMemorySimulation()).ram_free_bytes;
    job.worker_override = ActiveTestHooks().review_export_workers;
    return job;
}

// The plan's `complete` and `all_published` are carried over separately, and each missing picture
// keeps its reason.
ReviewPublishOutcome OutcomeOfPlan(const ReviewPublishPlan& plan) {
    ReviewPublishOutcome outcome;
    outcome.complete = plan.complete;
    outcome.published = plan.all_published;
    outcome.written = plan.published_names;
    for (const MissingReviewPicture& missing : plan.missing) {
        const PictureSlot& slot = missing.slot;
        outcome.missing.push_back(
            {slot.row, slot.row_name, slot.frame, slot.display_frame, slot.file_name, missing.reason});
    }
    return outcome;
}

}  // namespace

void SendReviewExporting(IpcServer* ipc, const std::string& folder) {
    if (folder.empty() || Playlist().empty() || ipc == nullptr) return;
    ipc->SendEvent(ReviewExportingEventJson(folder, PicturesWithDrawings().size()));
}

void PublishReviewDirAtClose(IpcServer* ipc, const std::string& folder) {
    // An empty playlist skips the publishing but still yields an outcome, so the event and the
    // exit status follow in either case; the status is recorded even without `ipc`.
    const ReviewPublishOutcome outcome =
        Playlist().empty() ? UnwrittenReviewOutcome({}) : OutcomeOfPlan(PublishReviewFolderAtClose(CloseJob(folder)));
    if (ipc != nullptr) ipc->SendEvent(ReviewExportedEventJson(folder, outcome));
    g_close_exit_status = ReviewDirExitStatus(outcome);
}

int CloseExitStatus() { return g_close_exit_status.load(); }
