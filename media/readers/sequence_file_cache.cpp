/*
 * Keeps the file lists of image sequences by key and makes sure that threads asking for the same
 * missing list share one listing. FindOrList claims the key, lists without the mutex, stores the
 * result and then gives the key up, which wakes the waiters.
 */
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

std::vector<std::string> SequenceListingCache::FindOrList(const std::string& media_key,
                                                          const std::function<std::vector<std::string>()>& list) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Each wake-up looks again from the start: the list may be there, the key may be free to
        // claim after a failed listing, or the wake-up was for another key.
        for (;;) {
            const auto found = files_.find(media_key);
            if (found != files_.end()) return found->second;
            if (listing_.insert(media_key).second) break;
            listing_ended_.wait(lock);
        }
    }
    // However the listing ends, the key is given up and the waiters woken:
    // a listing that threw leaves no entry, so one of them lists again.
    struct GiveUpKey {
        SequenceListingCache* cache;
        const std::string& key;
        ~GiveUpKey() { cache->EndListing(key); }
    } give_up{this, media_key};
    std::vector<std::string> files = list();
    // The list is stored before give_up runs its destructor, so woken waiters find it and do not
    // list again.
    Store(media_key, files);
    return files;
}

void SequenceListingCache::EndListing(const std::string& media_key) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listing_.erase(media_key);
    }
    listing_ended_.notify_all();
}

SequenceListingCache& SequenceFiles() {
    static auto* const cache = new SequenceListingCache();
    return *cache;
}
