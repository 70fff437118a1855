#include "app/playback/track_a_seek.h"

#include <algorithm>

#include "app/loop/player_loop.h"
#include "app/shared/clip_facts.h"
#include "playback/playback_outlets.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/track_b_alignment.h"
#include "playback/playlist_access.h"

void SeekTrackA(PlayerLoop& loop, int32_t frame) {
    loop.owner.outlets.audio_playhead.store(frame);
    RaiseReseekRequest(loop.owner.outlets, 0, frame);
}

void ReseekTrackA(PlayerLoop& loop) { RaiseReseekRequest(loop.owner.outlets, 0, loop.state.current_frame); }

int32_t TrackAFrameCount() { return TrackFrameCount(ReadTrackSource(0, &FilmThreads())); }

std::optional<ShownRowFrames> ShownRowFramesOf(const PlayerLoop& loop) {
    if (CurrentRowOnScreen() < 0) return std::nullopt;
    return ShownRowFrames{CurrentFirstFrameNumber(), std::max(loop.facts.frame_count_a, 0)};
}
