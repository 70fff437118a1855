/*
 * Keeps the previous published play state beside the current one, so that a change shows for one
 * turn.
 */
#include "media/cache/playing_or_switching.h"

#include <atomic>

namespace {

std::atomic<bool> g_playing{false};
std::atomic<bool> g_last_seen_playing{false};
std::atomic<bool> g_switching{false};

}  // namespace

void PublishPlayState(bool playing, bool switching) {
    // The exchange yields last turn's state: after a stop the two flags differ until the next
    // publish makes them equal.
    g_last_seen_playing.store(g_playing.exchange(playing));
    g_switching.store(switching);
}

bool IsPlayingOrSwitching() {
    const bool playing = g_playing.load();
    return playing || playing != g_last_seen_playing.load() || g_switching.load();
}
