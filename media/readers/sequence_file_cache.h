#pragma once
// The sequence file cache: for each image sequence (keyed by the media key of
// its first frame, as FrameID makes it), the paths of its frame files in frame
// order. The sequence probe and the decode workers fill it; the decode workers,
// the track-B loader and the A/B neighbour step read it. One mutex guards it;
// it is never held while a folder is listed.
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class SequenceListingCache {
public:
    // Inserts or replaces the list of a key.
    void Store(const std::string& media_key, std::vector<std::string> files);
    // Copies the list of a key into `files`; false when the key has none.
    bool Find(const std::string& media_key, std::vector<std::string>& files) const;
    // Moves with every Store, so what was worked out from the lists can be kept until then.
    uint64_t Stores() const { return stores_.load(); }

private:
    mutable std::mutex mutex_;
    std::atomic<uint64_t> stores_{0};
    std::unordered_map<std::string, std::vector<std::string>> files_;
};

// The process's one cache, kept until the process ends.
SequenceListingCache& SequenceFiles();
