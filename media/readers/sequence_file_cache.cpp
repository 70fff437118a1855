#include "media/readers/sequence_file_cache.h"

#include <utility>

void SequenceFileCache::Store(const std::string& media_key, std::vector<std::string> files) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[media_key] = std::move(files);
}

bool SequenceFileCache::Find(const std::string& media_key, std::vector<std::string>& files) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = files_.find(media_key);
    if (found == files_.end()) return false;
    files = found->second;
    return true;
}

SequenceFileCache& SequenceFiles() {
    static auto* const cache = new SequenceFileCache();
    return *cache;
}
