/*
 * Asks the pipeline for a version on behalf of one track. RequestVersionsFromPipeline reads the
 * track's present path first, then looks up the version, files the request and builds the JSON
 * event under VersionMatrixMutex, and sends, logs and notifies only after letting the lock go. The
 * table of pending requests decides whether an event goes out, so a repeated ask ends in the
 * notice alone.
 */
#include "versions/pipeline_version_request.h"

#include <chrono>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_notice.h"
#include "model/tracking_metadata_json.h"
#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"
#include "foundation/json_text.h"

namespace {

const char* TrackName(int32_t track) { return track == 1 ? "B" : "A"; }

}  // namespace

std::string CurrentTrackPath(int32_t track) {
    if (track == 1) return TrackMovies().movie_b.load() ? TrackMovies().MoviePath(1) : TrackClipFiles(1).FirstPath();
    PlaylistManager& playlist = Playlist();
    // The row index, the bounds test and the read must see the same playlist. The path is copied
    // into the result before the lock is released.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t row = CurrentRowIndex();
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size() ? playlist.at(static_cast<uint64_t>(row)).path
                                                                    : std::string();
}

double SteadyNowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

nlohmann::json MediaRequestEvent(const VersionMatrixPlace& place, const MatchedShot& version, int32_t track) {
    nlohmann::json tracking = TrackingMetadataJsonOf(version.item.x_tracking());
    // Clients get an object here even when the version's tracking data is of another JSON kind.
    if (!tracking.is_object()) tracking = nlohmann::json::object();
    return {{"event", "media-request"},       {"sequence", place.sequence},       {"shot", place.shot},
            {"department", place.department}, {"version", version.name},          {"version_id", version.version_id},
            {"track", TrackName(track)},      {"x_tracking", std::move(tracking)}};
}

bool RequestVersionsFromPipeline(const std::string& version_id, int32_t track, double now_seconds,
                                 const std::function<void(const std::string& line)>& send_event) {
    std::optional<nlohmann::json> event;
    std::string label;
    // Taken before the matrix lock, so RowMutex is not acquired inside it here.
    const std::string shown = CurrentTrackPath(track);
    {
        std::lock_guard lock(VersionMatrixMutex());
        VersionMatrixPlace place;
        // The pointer leads into the matrix, so the label and the event are built before the lock
        // is released.
        const MatchedShot* version = FindInVersionMatrix(TheVersionMatrix(), version_id, &place);
        if (version == nullptr) return false;
        label = place.shot + " " + version->name;
        if (RecordMediaRequest(ThePendingMediaRequests(), version_id, track, now_seconds, shown))
            event = MediaRequestEvent(place, *version, track);
    }
    if (event) {
        if (send_event) send_event(JsonText(*event));
        WriteInfoLog("[Versions] " + label + " asked of the pipeline, for track " + TrackName(track));
    }
    ShowViewerNotice("Downloading " + label + "...");
    // True means that the version was found, not that an event was sent just now.
    return true;
}
