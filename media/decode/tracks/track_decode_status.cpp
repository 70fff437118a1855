/*
 * Holds both tracks' status words in one static array; tracks are numbered from 1 while the array
 * starts at 0, so the range check must come before the index.
 */
#include "media/decode/tracks/track_decode_status.h"
#include "platform/main_thread.h"

std::array<TrackDecodeStatusWords, 2>& TrackDecodeStatuses() {
    static std::array<TrackDecodeStatusWords, 2> words;
    DOVRANE_MAIN_THREAD_STATIC(words);
    return words;
}

void SetTrackDecodeStatus(int32_t track, uint32_t status, uint32_t detail) {
    if (track != kDecodeStatusTrackA && track != kDecodeStatusTrackB) return;
    TrackDecodeStatusWords& words = TrackDecodeStatuses()[static_cast<size_t>(track - 1)];
    // Status goes first, so a thread that acquire-loads the new detail also sees this status or a
    // later one.
    words.status.store(status, std::memory_order_release);
    words.detail.store(detail, std::memory_order_release);
}
