#include "media/cache/disk_cache.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "media/cache/spill_file_format.h"
#include "platform/file_identity.h"
#include "platform/folders.h"

DiskCache::DiskCache(std::string folder) : folder_(std::move(folder)) {}

bool DiskCache::IsEnabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enabled_;
}

void DiskCache::SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = enabled;
}

std::string DiskCache::SpillPathOf(const FrameID& key) const { return folder_ + "/" + SpillFileNameOf(key); }

bool DiskCache::Contains(const FrameID& key) const { return ExistingSpillPath(key).has_value(); }

std::optional<std::string> DiskCache::ExistingSpillPath(const FrameID& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!enabled_ || folder_.empty()) return std::nullopt;
    std::string path = SpillPathOf(key);
    if (ReadFileIdentity(path).type == FileEntryType::Missing) return std::nullopt;
    return path;
}

std::string SpillFileNameOf(const FrameID& key) {
    std::string name = key.path;
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    name += "_" + std::to_string(key.frame);
    if (key.layer >= 1) name += "_l" + std::to_string(key.layer);
    return name + kSpillFileExtension;
}

DiskCache& ProcessDiskCache() {
    // Spill files hold the user's pictures: they live in the user's own cache
    // folder, never under a shared, predictable name in /tmp. Without a home
    // there is no folder, and the cache simply holds nothing.
    static DiskCache* const cache = [] {
        const std::string base = UserCacheDir({});
        return new DiskCache(base.empty() ? std::string() : base + "/DovraneReview/DovraneCache");
    }();
    return *cache;
}
