/*
 * Reads the film threads' shared table under its mutex, so a clip with no entry gives known =
 * false instead of passing for silent.
 */
#include "playback/clip_audio_presence.h"

#include <mutex>

#include "foundation/paths.h"
#include "media/decode/film_thread_shared.h"

AudioPresence AudioPresenceOf(const std::string& path) {
    FilmThreadShared& shared = FilmThreads();
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(shared.clip_audio_mutex);
    const auto found = shared.clip_audio.find(key);
    if (found == shared.clip_audio.end()) return AudioPresence{};
    return AudioPresence{true, found->second.has_audio != 0};
}
