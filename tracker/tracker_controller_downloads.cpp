// Previews fetched from the site into the media cache: one row when asked,
// or, after "download all?", the missing ones one at a time while nothing
// plays and no review session runs.
#include "tracker/tracker_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tracker/request_helpers.h"
#include "tracker/tracker_controller_parts.h"
#include "tracker/tracker_media_cache.h"

using namespace tracker_controller_parts;

// StartDownload checks one row and hands its fetch to the worker; the completion it returns
// updates the controller and sends tracker-download-done. AnswerDownloadAll turns a yes into
// download_queue_, and DownloadAllTick, called repeatedly, drains that queue through
// StartDownload. The queue holds tracking identities rather than row numbers, because rows can
// move or vanish before their turn. downloads_in_flight_ links the two paths: a download asked for
// directly also holds back the queue until it ends.
bool TrackerController::StartDownload(int32_t index, std::string& error) {
    if (!Connected()) {
        error = "not_connected: connect first (tracker-connect)";
        return false;
    }
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        error = "'index' " + std::to_string(index) + " is not a playlist row";
        return false;
    }
    const PlaylistItem& row = rows[static_cast<std::size_t>(index)];
    const TrackingMetadata& tracking = row.x_tracking;
    if (const std::string refusal = PreviewSizeRefusal(row.preview_size); !refusal.empty()) {
        error = refusal;
        return false;
    }
    if (tracking.tracker_site != SiteKey()) {
        error = "row " + std::to_string(index + 1) + " does not come from the connected site";
        return false;
    }
    if (tracking.media_ref.empty()) {
        error = "row " + std::to_string(index + 1) + " has no preview on the site";
        return false;
    }
    if (profile_folder.empty()) {
        error = "no preview can be downloaded: the player runs without a profile folder";
        return false;
    }
    const std::string target = TrackerMediaPath(profile_folder, SiteKeyOfUrl(site_.base_url), tracking.media_ref);
    auto outcome = std::make_shared<TrackerResult<int64_t>>();
    // The job outlives rows, a local copy of the playlist, so it takes its own strings instead of
    // references into the row.
    const std::string url = tracking.media_ref;
    const std::string version_id = tracking.version_id;
    // Raised before the job is queued, so a tick that comes before the job has run already sees a
    // download in flight and starts no second one.
    ++downloads_in_flight_;
    downloading_rows_.insert(index);
    Enqueue("downloading", [this, outcome, url, target, index, version_id, days = cache_days_,
                            announced = row.preview_size, connector = connector_](const std::atomic<bool>& cancel) {
        *outcome = DownloadPreview(*ConnectorUse(connector, cancel), url, target, days, announced);
        return TrackerWorker::Completion([this, outcome, target, index, version_id] {
            // Undone ahead of the error check so that success and failure both release the row; a
            // count left above zero would stop DownloadAllTick from starting anything more.
            --downloads_in_flight_;
            downloading_rows_.erase(index);
            if (const TrackerError* failure = ErrorOf(*outcome)) {
                Log("download of row " + std::to_string(index + 1) + " failed: " + NoteError(*failure));
                SendEvent({{"event", "tracker-download-done"},
                           {"index", index},
                           {"ok", false},
                           {"reason", ErrorText(*failure)}});
                return;
            }
            // The index is the row's place when the download was asked for, and the version id
            // captured at that moment goes with it.
            if (hooks.record_download) hooks.record_download(index, version_id, target);
            Log("downloaded the preview of row " + std::to_string(index + 1));
            SendEvent({{"event", "tracker-download-done"}, {"index", index}, {"ok", true}, {"path", target}});
        });
    });
    return true;
}

// Either answer closes the offer and clears the question. Returns how many previews this call
// added, so 0 on no, without a connection, or when all were queued already. A no leaves earlier
// queue entries in place.
int32_t TrackerController::AnswerDownloadAll(bool yes) {
    media_offer_pending_ = false;
    download_question_ = {};
    if (!yes || !Connected()) return 0;
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    const MissingPreviews missing = SummariseMissingPreviews(rows, site_.kind, SiteKey(), hooks.media_check_pending);
    int32_t queued = 0;
    for (const int32_t index : missing.rows) {
        const TrackingMetadata& tracking = rows[static_cast<std::size_t>(index)].x_tracking;
        // Also catches repeats within this pass: if rows 2, 5 and 7 miss previews and 5 tracks the
        // same media as 2, two entries are queued.
        const bool already = std::any_of(download_queue_.begin(), download_queue_.end(),
                                         [&](const TrackingMetadata& q) { return SameTrackedMedia(q, tracking); });
        if (already) continue;
        download_queue_.push_back(tracking);
        ++queued;
    }
    Log("download all: " + std::to_string(queued) + " previews queued");
    return queued;
}

void TrackerController::DownloadAllTick() {
    if (!Connected() || (!media_offer_pending_ && download_queue_.empty())) return;
    const bool busy = hooks.viewer_busy && hooks.viewer_busy();
    const bool in_session = hooks.in_review_session && hooks.in_review_session();
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    // Playback postpones the question but a review session does not; in_session only holds back
    // the downloads below.
    if (media_offer_pending_ && !busy) {
        const MissingPreviews missing =
            SummariseMissingPreviews(rows, site_.kind, SiteKey(), hooks.media_check_pending);
        // While the summary is incomplete the offer stays pending, and a later tick summarises
        // again.
        if (missing.complete) {
            media_offer_pending_ = false;
            download_question_ = missing;
            if (!missing.rows.empty()) Log("asking: " + MissingPreviewsQuestion(missing));
        }
    }
    if (download_queue_.empty() || downloads_in_flight_ > 0 || busy || in_session) return;
    const MissingPreviews missing = SummariseMissingPreviews(rows, site_.kind, SiteKey(), hooks.media_check_pending);
    // Identities whose row is here now, was removed or no longer qualifies leave the queue.
    int32_t first = -1;
    std::vector<TrackingMetadata> kept;
    for (const TrackingMetadata& queued : download_queue_) {
        const auto row = std::find_if(missing.rows.begin(), missing.rows.end(), [&](int32_t index) {
            return SameTrackedMedia(rows[static_cast<std::size_t>(index)].x_tracking, queued);
        });
        if (row == missing.rows.end()) continue;
        kept.push_back(queued);
        // Picks the lowest row whatever the queue order: matches at 6, 2 and 4 leave first at 2.
        if (first < 0 || *row < first) first = *row;
    }
    download_queue_ = std::move(kept);
    // Nothing matched, so the queue has just become empty as well.
    if (first < 0) return;
    const TrackingMetadata& chosen = rows[static_cast<std::size_t>(first)].x_tracking;
    // Taken out before the start, so a refused or failed preview is not tried again on every tick.
    std::erase_if(download_queue_, [&](const TrackingMetadata& q) { return SameTrackedMedia(q, chosen); });
    std::string refusal;
    if (!StartDownload(first, refusal)) Log("download all: row " + std::to_string(first + 1) + " skipped: " + refusal);
}
