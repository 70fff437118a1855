#include "tracker/download_all.h"

#include "tracker/tracker_media_cache.h"

namespace {

// Rounded up: a few kilobytes still read as something to fetch.
std::string Megabytes(int64_t bytes) {
    constexpr int64_t kMegabyte = 1024 * 1024;
    return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

}  // namespace

MissingPreviews SummariseMissingPreviews(const std::vector<PlaylistItem>& rows, const std::string& kind,
                                         const std::string& site_key,
                                         const std::function<bool(const std::string& path)>& media_check_pending) {
    MissingPreviews missing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlaylistItem& row = rows[i];
        const TrackingMetadata& tracking = row.x_tracking;
        if (tracking.tracker_kind != kind || tracking.tracker_site != site_key) continue;
        if (!row.path.empty()) {
            if (media_check_pending && media_check_pending(row.path)) {
                missing.complete = false;
                continue;
            }
            if (row.duration >= 1) continue;
        }
        if (tracking.media_ref.empty() || !PreviewSizeRefusal(row.preview_size).empty()) continue;
        missing.rows.push_back(static_cast<int32_t>(i));
        if (row.preview_size < 0) ++missing.unknown_count;
        else
            missing.known_bytes += row.preview_size;
    }
    return missing;
}

std::string MissingPreviewsQuestion(const MissingPreviews& missing) {
    if (missing.rows.empty()) return {};
    const int64_t count = static_cast<int64_t>(missing.rows.size());
    const std::string size = missing.unknown_count == count ? "size unknown"
                             : missing.unknown_count <= 0   ? Megabytes(missing.known_bytes)
                                                            : "at least " + Megabytes(missing.known_bytes);
    return std::to_string(count) + (count == 1 ? " shot is" : " shots are") + " not on this machine (" + size + ").";
}

bool SameTrackedMedia(const TrackingMetadata& a, const TrackingMetadata& b) {
    return a.tracker_kind == b.tracker_kind && a.tracker_site == b.tracker_site && a.shot_id == b.shot_id &&
           a.task_id == b.task_id && a.version_id == b.version_id && a.ftrack_id == b.ftrack_id &&
           a.shotgrid_version_id == b.shotgrid_version_id && a.media_ref == b.media_ref;
}
