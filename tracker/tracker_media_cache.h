#pragma once
// Previews downloaded from tracker sites, kept under the profile folder: one
// folder per site, one file per media reference.
#include <cstdint>
#include <string>

#include "tracker/tracker_connector.h"

// The site folder's name: the site key lower-cased, bytes other than letters,
// digits, '-' and '.' as '_'; "_" for an empty, "." or ".." result.
std::string TrackerSiteFolderName(const std::string& site_key);
// root + "/tracker-media/" + site folder
std::string TrackerMediaFolder(const std::string& root, const std::string& site_key);
// The kept file of a media reference: its digest and the extension of its URL.
std::string TrackerMediaPath(const std::string& root, const std::string& site_key, const std::string& media_ref);
// Days a kept preview stays fresh, bounded to 1..365.
int32_t ClampTrackerCacheDays(int32_t days);
// Removes the kept previews of the folder older than `days` (and stale ".part" files).
void CleanStaleTrackerMedia(const std::string& folder, int32_t days);
// The kept previews of all sites together stay under this many bytes.
inline constexpr uint64_t kLargestTrackerMediaTotal = uint64_t{20} << 30;
// Removes kept previews under `media_root` (the "tracker-media" folder, its
// site folders one level deep, links never followed), oldest first, until
// they total at most `largest_total` bytes; `keep` is never removed.
void TrimTrackerMedia(const std::string& media_root, uint64_t largest_total, const std::string& keep);
// Fetches the preview into `target` through a ".part" file renamed onto it;
// a kept copy younger than `days` is used as it is, without a request. The
// cache is trimmed to kLargestTrackerMediaTotal after each new preview.
TrackerResult<int64_t> DownloadPreview(TrackerConnector& connector, const std::string& url, const std::string& target,
                                       int32_t days);
