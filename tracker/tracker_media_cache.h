#pragma once
// Previews downloaded from tracker sites, kept under the profile folder: one
// folder per site, one file per media reference.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tracker/tracker_connector.h"
#include "tracker/tracker_records.h"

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
// The largest preview fetched: 2 GiB.
inline constexpr int64_t kLargestTrackerPreview = int64_t{2} << 30;
// Empty for a size up to the limit (unknown, negative sizes too); else
// "the preview is N MB: more than 2 GB is not downloaded in this version".
std::string PreviewSizeRefusal(int64_t bytes);
// "50.0 MB" below 100 MB, "150 MB" above; empty for a negative (unknown) size.
std::string FormatMegabytes(int64_t bytes);
// "Download preview (12.5 MB)", or "(size unknown)".
std::string DownloadPreviewLabel(int64_t bytes);
// Fetches the preview into `target` through a ".part" file renamed onto it;
// a kept copy younger than `days` is used as it is, without a request. The
// cache is trimmed to kLargestTrackerMediaTotal after each new preview.
// A known `announced_bytes` that the disk has no room for fails before any request.
TrackerResult<int64_t> DownloadPreview(TrackerConnector& connector, const std::string& url, const std::string& target,
                                       int32_t days, int64_t announced_bytes = -1);

// Whether a media reference names a preview of the site: the site's address
// followed by the kind's own media path ("/api/..." for Kitsu,
// "/component/get?id=<id>" for ftrack, a version's uploaded movie for Flow),
// with no ".." and no further "://" after the address.
bool TrackerMediaRefOfSite(const TrackerSiteConfig& site, const std::string& media_ref);
// The kept copy of a reference under `root` when it is a regular, non-empty
// file (never a link) written less than `days` (1..365) before `now_seconds`;
// empty otherwise.
std::string TrackerMediaCachedFile(const std::string& root, const TrackerSiteConfig& site, const std::string& media_ref,
                                   int32_t days, int64_t now_seconds);
// The kept copies of the rows that have no media on this computer: media
// reference -> kept file, each reference once, only references of the site.
// An empty root gives an empty map.
std::map<std::string, std::string> CachedTrackerMediaOfRows(const std::vector<TrackerPlaylistRow>& rows,
                                                            const TrackerSiteConfig& site, const std::string& root,
                                                            int32_t days);
