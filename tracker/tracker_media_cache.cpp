/*
 * Keeps downloaded previews on disk and finds them again. A file's path comes from its site key
 * and a digest of its media reference, so the same reference leads to the same file without an
 * index, and its modification time decides its freshness. DownloadPreview clears stale files,
 * reuses a fresh copy or fetches through a ".part" file, then trims the cache across sites.
 * CachedTrackerMediaOfRows only looks up: it matches references to the site and returns copies
 * already there, without fetching.
 */
#include "tracker/tracker_media_cache.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tracker/note_fingerprint.h"
#include "tracker/request_helpers.h"

namespace {

// ".mp4" of ".../1234.mp4?x=1"; empty when the last path segment has no short extension.
std::string ExtensionOfUrl(const std::string& url) {
    // The query goes first, so a dot or slash inside it cannot be mistaken for part of the file
    // name. A path ending in "/component/get" has no dot and gives no extension.
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    // The length includes the dot, so at most five characters may follow it: ".jpeg" passes,
    // ".quicktime" does not.
    if (dot == std::string::npos || name.size() - dot > 6) return {};
    std::string extension = name.substr(dot);
    for (std::size_t i = 1; i < extension.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(extension[i]);
        if (!std::isalnum(c)) return {};
        extension[i] = static_cast<char>(std::tolower(c));
    }
    return extension.size() > 1 ? extension : std::string();
}

}  // namespace

std::string TrackerSiteFolderName(const std::string& site_key) {
    std::string name;
    for (const unsigned char c : site_key) {
        const char lower = static_cast<char>(std::tolower(c));
        // Separators become '_', so a key stays one folder level: "Studio:80" gives "studio_80".
        // The test for c < 128 keeps the result ASCII whatever the locale says about higher bytes.
        name += c < 128 && (std::isalnum(c) || c == '-' || c == '.') ? lower : '_';
    }
    // "." and ".." would name the current or parent folder instead of one for the site.
    return name.empty() || name == "." || name == ".." ? "_" : name;
}

std::string TrackerMediaFolder(const std::string& root, const std::string& site_key) {
    return root + "/tracker-media/" + TrackerSiteFolderName(site_key);
}

std::string TrackerMediaPath(const std::string& root, const std::string& site_key, const std::string& media_ref) {
    // The digest covers the whole reference, query included, so references differing only in their
    // query get separate files. 32 hex digits keep 128 bits of it.
    return TrackerMediaFolder(root, site_key) + "/" + Sha256Hex(media_ref).substr(0, 32) + ExtensionOfUrl(media_ref);
}

// Zero and negative values become 1, so no setting makes a copy stale at once.
int32_t ClampTrackerCacheDays(int32_t days) { return days < 2 ? 1 : days > 365 ? 365 : days; }

namespace {

bool IsFresh(const std::filesystem::path& path, int32_t days) {
    std::error_code code;
    const auto written = std::filesystem::last_write_time(path, code);
    // A file whose time cannot be read, a missing one included, counts as stale.
    // CleanStaleTrackerMedia then tries to remove it, and DownloadPreview fetches again.
    if (code) return false;
    const auto age = std::filesystem::file_time_type::clock::now() - written;
    return age <= std::chrono::hours(24) * ClampTrackerCacheDays(days);
}

}  // namespace

void CleanStaleTrackerMedia(const std::string& folder, int32_t days) {
    std::error_code code;
    // With the error code, a folder that does not exist yet gives an empty loop instead of an
    // exception. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && !IsFresh(entry.path(), days))
            std::filesystem::remove(entry.path(), ignored);
    }
}

void TrimTrackerMedia(const std::string& media_root, uint64_t largest_total, const std::string& keep) {
    struct Kept {
        std::filesystem::file_time_type written;
        uint64_t bytes;
        std::filesystem::path path;
    };
    std::vector<Kept> kept;
    uint64_t total = 0;
    std::error_code code;
    if (std::filesystem::is_symlink(media_root, code) || !std::filesystem::is_directory(media_root, code)) return;
    for (const auto& site : std::filesystem::directory_iterator(media_root, code)) {
        std::error_code ignored;
        if (site.is_symlink(ignored) || !site.is_directory(ignored)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(site.path(), ignored)) {
            std::error_code entry_code;
            // is_regular_file follows links, so links have to be ruled out first.
            if (entry.is_symlink(entry_code) || !entry.is_regular_file(entry_code)) continue;
            const uint64_t bytes = entry.file_size(entry_code);
            const auto written = entry.last_write_time(entry_code);
            if (entry_code) continue;
            total += bytes;
            kept.push_back({written, bytes, entry.path()});
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.written < b.written; });
    for (const Kept& file : kept) {
        // `keep` counts towards the total though it is never removed. With a limit of 20 and sizes
        // 8, 9 and 7 from oldest to newest, the total is 24; removing the 8 leaves 16 and the loop
        // stops.
        if (total <= largest_total) break;
        // Paths are compared as written, not resolved, so `keep` must be spelled with the same
        // media_root prefix.
        if (file.path == std::filesystem::path(keep)) continue;
        std::error_code ignored;
        // A file that could not be removed still takes up space, so its size stays in the total
        // and the next oldest is tried.
        if (std::filesystem::remove(file.path, ignored)) total -= file.bytes;
    }
}

std::string PreviewSizeRefusal(int64_t bytes) {
    // Exactly 2 GiB still passes. The message divides by 1024 * 1024 and rounds down, so 3 GiB
    // reads as 3072 MB.
    if (bytes <= kLargestTrackerPreview) return {};
    return "the preview is " + std::to_string(bytes / (1024 * 1024)) +
           " MB: more than 2 GB is not downloaded in this version";
}

std::string FormatMegabytes(int64_t bytes) {
    if (bytes < 0) return {};
    // A megabyte here is 1048576 bytes: 13107200 gives "12.5 MB" and 157286400 gives "150 MB".
    // Zero is a known size and gives "0.0 MB".
    const double megabytes = static_cast<double>(bytes) / 1048576.0;
    char text[64];
    std::snprintf(text, sizeof text, megabytes < 100.0 ? "%.1f MB" : "%.0f MB", megabytes);
    return text;
}

std::string DownloadPreviewLabel(int64_t bytes) {
    const std::string size = FormatMegabytes(bytes);
    return "Download preview (" + (size.empty() ? std::string("size unknown") : size) + ")";
}

TrackerResult<int64_t> DownloadPreview(TrackerConnector& connector, const std::string& url, const std::string& target,
                                       int32_t days, int64_t announced_bytes) {
    std::error_code code;
    // Runs before the lookup, so a stale copy of the target is normally gone by then, along with
    // old ".part" files left in the same folder.
    CleanStaleTrackerMedia(std::filesystem::path(target).parent_path().string(), days);
    if (std::filesystem::is_regular_file(target, code) && IsFresh(target, days))
        return static_cast<int64_t>(std::filesystem::file_size(target, code));
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), code);
    struct statvfs disk {};
    // Skipped when the size is unknown or the disk cannot be queried. The block count is widened
    // to 64 bits before multiplying so that large disks do not overflow. The folder must exist by
    // now for statvfs to answer.
    if (announced_bytes > 0 && ::statvfs(std::filesystem::path(target).parent_path().c_str(), &disk) == 0 &&
        static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize < static_cast<uint64_t>(announced_bytes))
        return TrackerError{"network", "the preview does not fit on the disk (" +
                                           std::to_string(announced_bytes / (1024 * 1024)) + " MB)"};
    const std::string part = target + ".part";
    std::ofstream out;
    // The stream is opened nowhere else, so the connector has to call this before its first write,
    // and again to start over from an empty file. Closing first matters because open fails on a
    // stream already open; a successful open also clears an earlier failure.
    const auto restart = [&] {
        out.close();
        out.open(part, std::ios::binary | std::ios::trunc);
    };
    const auto write = [&](const char* data, std::size_t size) {
        out.write(data, static_cast<std::streamsize>(size));
        // False tells the connector that the bytes did not reach the stream, for example on a full
        // disk.
        return static_cast<bool>(out);
    };
    TrackerResult<int64_t> result = connector.Download(url, restart, write);
    // Closing flushes the last buffered bytes, so a late write error shows in out.fail() before
    // the rename.
    out.close();
    if (!ErrorOf(result) && !out.fail()) {
        // Both names are in one folder, so the rename stays on one file system and replaces an
        // older target in a single step. Readers of `target` do not see a half-written preview.
        std::filesystem::rename(part, target, code);
        if (!code) {
            // The folder two levels above the target holds all the site folders. Deriving it from
            // `target` also gives both paths the same spelling, which TrimTrackerMedia needs to
            // recognise the file to keep.
            TrimTrackerMedia(std::filesystem::path(target).parent_path().parent_path().string(),
                             kLargestTrackerMediaTotal, target);
            return result;
        }
        result = TrackerError{"network", "the preview could not be kept: " + code.message()};
    }
    // A failed fetch or rename ends here, and the partial file is dropped.
    std::filesystem::remove(part, code);
    return result;
}

namespace {

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "/api/v1.1/entity/versions/<id>/uploaded_movie" with an optional "/<id>" after it.
bool IsFlowUploadedMovie(const std::string& path) {
    const std::string start = "/api/v1.1/entity/versions/";
    if (!StartsWith(path, start)) return false;
    const std::string rest = path.substr(start.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || !AllDigits(rest.substr(0, slash))) return false;
    const std::string tail = rest.substr(slash);
    const std::string movie = "/uploaded_movie";
    if (tail == movie) return true;
    // Digits must follow the second slash: ".../42/uploaded_movie/7" passes, while a bare trailing
    // slash or a query after the id does not.
    return StartsWith(tail, movie + "/") && AllDigits(tail.substr(movie.size() + 1));
}

}  // namespace

bool TrackerMediaRefOfSite(const TrackerSiteConfig& site, const std::string& media_ref) {
    std::string root = site.base_url;
    while (!root.empty() && root.back() == '/') root.pop_back();
    // The trailing slashes are gone, so what follows the root must itself begin with '/' in the
    // kind checks below. A longer host name that merely starts with this root therefore fails.
    if (root.empty() || !StartsWith(media_ref, root)) return false;
    const std::string path = media_ref.substr(root.size());
    if (path.find("..") != std::string::npos || path.find("://") != std::string::npos) return false;
    if (site.kind == "kitsu") return StartsWith(path, "/api/");
    if (site.kind == "ftrack") {
        const std::string component = "/component/get?id=";
        return StartsWith(path, component) && path.size() > component.size();
    }
    if (site.kind == "flow") return IsFlowUploadedMovie(path);
    return false;
}

std::string TrackerMediaCachedFile(const std::string& root, const TrackerSiteConfig& site, const std::string& media_ref,
                                   int32_t days, int64_t now_seconds) {
    const std::string path = TrackerMediaPath(root, SiteKeyOfUrl(site.base_url), media_ref);
    struct stat facts {};
    // lstat describes a link itself rather than its destination, so a link fails the regular-file
    // test even when it points at a good preview.
    if (::lstat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size <= 0) return {};
    const int64_t age = now_seconds - static_cast<int64_t>(facts.st_mtime);
    // Strictly younger than the limit: with days at 3, an age of 259199 seconds passes and 259200
    // does not.
    return age < int64_t{86400} * ClampTrackerCacheDays(days) ? path : std::string();
}

std::map<std::string, std::string> CachedTrackerMediaOfRows(const std::vector<TrackerPlaylistRow>& rows,
                                                            const TrackerSiteConfig& site, const std::string& root,
                                                            int32_t days) {
    std::map<std::string, std::string> kept;
    if (root.empty()) return kept;
    // Read once, so all rows are judged against the same moment.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const TrackerPlaylistRow& row : rows) {
        const std::string& reference = row.item.x_tracking->media_ref;
        // Cheap checks come before the disk lookup: rows with a local path, references of other
        // sites and references already found are skipped.
        if (!row.item.path.empty() || !TrackerMediaRefOfSite(site, reference) || kept.count(reference) > 0) continue;
        if (std::string file = TrackerMediaCachedFile(root, site, reference, days, now); !file.empty())
            kept.emplace(reference, std::move(file));
    }
    return kept;
}
