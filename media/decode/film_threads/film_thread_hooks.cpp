/*
 * Keeps one process-wide set of hooks, replaced whole and read without a lock, which is why it has
 * to be in place before the film threads start.
 */
#include "media/decode/film_threads/film_thread_hooks.h"

#include <utility>

#include "media/decode/clip_records/frame_latency_record.h"

namespace {

FilmThreadHooks& Installed() {
    // Never deleted, so a thread still running at exit finds the hooks intact.
    static auto* const hooks = new FilmThreadHooks();
    return *hooks;
}

}  // namespace

void SetFilmThreadHooks(FilmThreadHooks hooks) { Installed() = std::move(hooks); }

const FilmThreadHooks& FilmHooks() { return Installed(); }

std::string AwaitedClipPath() {
    const auto& hook = Installed().awaited_clip_path;
    // Calling an empty std::function throws, hence the test first.
    return hook ? hook() : std::string();
}

bool IsTimedFrame(const std::string& key_path, int32_t frame) {
    return FrameLatency().IsSeekProbeTarget(key_path, frame);
}

bool AudioTakenWhole(const std::string& path) {
    const auto& hook = Installed().audio_taken_whole;
    return hook && hook(path);
}

uint64_t CacheSlackBytes() {
    const auto& hook = Installed().cache_slack_bytes;
    return hook ? hook() : 0;
}
