/*
 * Guards one map of sound flags with a mutex. Both calls normalize the path before locking, so the
 * lock covers the map access alone, and a later store replaces the earlier answer.
 */
#include "media/decode/film_threads/media_audio_presence.h"

#include "foundation/paths.h"

void MediaAudioPresence::Store(const std::string& path, bool has_sound) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    has_sound_[key] = has_sound;
}

std::optional<bool> MediaAudioPresence::Lookup(const std::string& path) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = has_sound_.find(key);
    if (found == has_sound_.end()) return std::nullopt;
    return found->second;
}
