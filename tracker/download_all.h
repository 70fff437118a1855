#pragma once
// Which rows of the connected site still lack their media, asked once after
// a tracker playlist is loaded ("3 shots are not on this machine ..."), and
// the identities of the rows queued for download, fetched one at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/playlist_item.h"

struct MissingPreviews {
    bool complete = true;  // false while some row's media check is pending
    std::vector<int32_t> rows;
    int64_t known_bytes = 0;
    int32_t unknown_count = 0;
    bool operator==(const MissingPreviews&) const = default;
};

// Rows of that site whose media is not here and whose preview the site serves.
MissingPreviews SummariseMissingPreviews(const std::vector<PlaylistItem>& rows, const std::string& kind,
                                         const std::string& site_key,
                                         const std::function<bool(const std::string& path)>& media_check_pending);
// "3 shots are not on this machine (at least 120 MB)."; empty without rows.
std::string MissingPreviewsQuestion(const MissingPreviews& missing);
// The same tracked media: the same site, shot, task, version and preview.
bool SameTrackedMedia(const TrackingMetadata& a, const TrackingMetadata& b);
