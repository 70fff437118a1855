#include <sys/stat.h>

#include <optional>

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

void ThumbnailCacheMemo::Set(const std::string& path, uint64_t fingerprint, bool written) {
    const std::optional<FileStamp> stamp = written ? StampOf(path) : std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stamp) {
        entries_[path] = {fingerprint, *stamp};
    } else {
        entries_.erase(path);
    }
}

bool ThumbnailCacheMemo::Holds(const std::string& path, uint64_t fingerprint) const {
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto entry = entries_.find(path);
    return entry != entries_.end() && entry->second.fingerprint == fingerprint && entry->second.stamp == *stamp;
}

ThumbnailCacheMemo& RowThumbnailCacheMemo() {
    static ThumbnailCacheMemo memo;
    return memo;
}
