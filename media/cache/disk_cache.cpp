#include "media/cache/disk_cache.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "media/cache/spill_file_format.h"
#include "platform/file_identity.h"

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
    if (!enabled_) return std::nullopt;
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
    static DiskCache* const cache = [] {
        std::error_code error;
        std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        if (error) temp = "/tmp";
        return new DiskCache((temp / "DovraneCache").string());
    }();
    return *cache;
}
