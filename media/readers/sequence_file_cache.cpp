#include "media/readers/sequence_file_cache.h"

#include <utility>

void SequenceListingCache::Store(const std::string& media_key, std::vector<std::string> files) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[media_key] = std::move(files);
    stores_.fetch_add(1);
}

bool SequenceListingCache::Find(const std::string& media_key, std::vector<std::string>& files) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = files_.find(media_key);
    if (found == files_.end()) return false;
    files = found->second;
    return true;
}

SequenceListingCache& SequenceFiles() {
    static auto* const cache = new SequenceListingCache();
    return *cache;
}
