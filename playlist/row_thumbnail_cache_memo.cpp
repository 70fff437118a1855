#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "playlist/row_thumbnail_cache.h"

namespace {

// The entry itself, never a link's target: none when nothing is there.
std::optional<ThumbnailCacheMemo::FileStamp> StampOf(const std::string& path) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return std::nullopt;
    return ThumbnailCacheMemo::FileStamp{static_cast<uint64_t>(facts.st_ino), static_cast<int64_t>(facts.st_size),
                                         int64_t{facts.st_ctim.tv_sec} * 1000000000 + facts.st_ctim.tv_nsec};
}

}  // namespace

void ThumbnailCacheMemo::Set(const std::string& path, uint64_t change, bool written) {
    const std::optional<FileStamp> stamp = written ? StampOf(path) : std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stamp) {
        entries_[path] = {change, *stamp};
    } else {
        entries_.erase(path);
    }
}

std::vector<uint64_t> ThumbnailCacheMemo::StandingChanges(const std::string& folder) const {
    // Keys are made as the folder joined with a row file's name.
    const std::string prefix = (std::filesystem::path(folder) / "").string();
    std::vector<std::pair<std::string, Entry>> candidates;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [path, entry] : entries_) {
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
                candidates.emplace_back(path, entry);
        }
    }
    // Each stamp is a system call: they are read after the memo's lock is let go.
    std::vector<uint64_t> changes;
    for (const auto& [path, entry] : candidates) {
        const int64_t row = IsRowThumbnailCacheFileName(std::string_view(path).substr(prefix.size()));
        if (row < 0 || StampOf(path) != entry.stamp) continue;
        if (static_cast<uint64_t>(row) >= changes.size()) changes.resize(static_cast<size_t>(row) + 1, 0);
        changes[static_cast<size_t>(row)] = entry.change;
    }
    return changes;
}

ThumbnailCacheMemo& RowThumbnailCacheMemo() {
    static ThumbnailCacheMemo memo;
    return memo;
}
