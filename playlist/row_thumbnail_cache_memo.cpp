#include "playlist/row_thumbnail_cache.h"

void ThumbnailCacheMemo::Set(const std::string& path, uint64_t fingerprint, bool written) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (written) {
        fingerprints_[path] = fingerprint;
    } else {
        fingerprints_.erase(path);
    }
}

bool ThumbnailCacheMemo::Holds(const std::string& path, uint64_t fingerprint) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto entry = fingerprints_.find(path);
    return entry != fingerprints_.end() && entry->second == fingerprint;
}

ThumbnailCacheMemo& RowThumbnailCacheMemo() {
    static ThumbnailCacheMemo memo;
    return memo;
}
