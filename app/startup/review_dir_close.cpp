/*
 * Works out which drawn-on pictures a review folder still lacks and tells the debug log and
 * automation clients. One scan of the playlist gathers the pictures; the announcement sends only
 * their number, while the closing report turns them into an outcome that also sets the
 * process-wide exit status. That status is 0 until the closing report has run, so it must be read
 * afterwards.
 */
#include "app/startup/review_dir_close.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include "automation/automation_server.h"
#include "foundation/debug_log.h"
#include "maintenance/review_dir_events.h"
#include "playlist/playlist_manager.h"

namespace {

std::atomic<int> g_close_exit_status{0};

// Every frame with drawings of every row that has media, in row then frame order.
std::vector<MissingPicture> PicturesWithDrawings() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    std::vector<MissingPicture> pictures;
    for (uint64_t row = 0; row < playlist.size(); ++row) {
        const PlaylistItem& item = playlist.at(row);
        if (item.path.empty()) continue;
        const std::string shot =
            item.display_name.empty() ? std::filesystem::path(item.path).filename().string() : item.display_name;
        std::vector<int32_t> frames;
        for (const auto& [frame, drawings] : item.annotations)
            if (!drawings.strokes.empty()) frames.push_back(frame);
        // Sorted here so the order does not rest on how the annotations are stored: drawings on
        // frames 40 and 12 give two entries, 12 first.
        std::sort(frames.begin(), frames.end());
        for (int32_t frame : frames) pictures.push_back({row, shot, frame, frame, "", ""});
    }
    return pictures;
}

}  // namespace

void SendReviewExporting(IpcServer* ipc, const std::string& folder) {
    if (folder.empty() || Playlist().empty() || ipc == nullptr) return;
    ipc->SendEvent(ReviewExportingEventJson(folder, PicturesWithDrawings().size()));
}

void PublishReviewDirAtClose(IpcServer* ipc, const std::string& folder) {
    const ReviewPublishOutcome outcome = UnwrittenReviewOutcome(PicturesWithDrawings());
    WriteDebugLog("[ReviewDir] " + folder + " is not complete: this build does not write review folders yet (" +
                  std::to_string(outcome.missing.size()) + " picture(s) missing)");
    // Without a server only the event is skipped; the log line and the exit status are still
    // written.
    if (ipc != nullptr) ipc->SendEvent(ReviewExportedEventJson(folder, outcome));
    g_close_exit_status = ReviewDirExitStatus(outcome);
}

int CloseExitStatus() { return g_close_exit_status.load(); }
