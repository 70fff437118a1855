#pragma once
// The sequence file cache: for each image sequence (keyed by the media key of
// its first frame, as FrameID makes it), the paths of its frame files in frame
// order. The sequence probe and the decode workers fill it; the decode workers,
// the track-B loader and the A/B neighbour step read it. One mutex guards it;
// it is never held while a folder is listed.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SequenceListingCache {
public:
    // Inserts or replaces the list of a key.
    void Store(const std::string& media_key, std::vector<std::string> files);
    // Copies the list of a key into `files`; false when the key has none.
    bool Find(const std::string& media_key, std::vector<std::string>& files) const;
    // The list of a key; on a miss `list` lists the sequence and its list is
    // stored. Threads that miss while the same key is being listed wait for
    // that listing and take its list, so a sequence that many decode workers
    // ask for at once is listed once. When the listing throws, the exception
    // goes to its own caller and the waiters list for themselves.
    std::vector<std::string> FindOrList(const std::string& media_key,
                                        const std::function<std::vector<std::string>()>& list);
    // Moves with every Store, so what was worked out from the lists can be kept until then.
    uint64_t Stores() const { return stores_.load(); }

private:
    void EndListing(const std::string& media_key);

    mutable std::mutex mutex_;
    std::condition_variable listing_ended_;
    std::unordered_set<std::string> listing_;  // keys being listed right now
    std::atomic<uint64_t> stores_{0};
    std::unordered_map<std::string, std::vector<std::string>> files_;
};

// The process's one cache, kept until the process ends.
SequenceListingCache& SequenceFiles();
