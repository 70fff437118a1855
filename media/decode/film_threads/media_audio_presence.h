#pragma once
// Which opened movies have sound. The film threads store an entry whenever
// they open a movie; the timeline asks, for tracks A and B, whether their
// audio lanes are worth showing.
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class MediaAudioPresence {
public:
    // Keyed by NormalizePathKey, so the same file named with other slashes or
    // case finds its entry.
    void Store(const std::string& path, bool has_sound);
    // Nothing when the path was never opened, else whether it has sound.
    std::optional<bool> Lookup(const std::string& path) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, bool> has_sound_;
};
