/*
 * Picks the sequence files the kernel is told to read early and keeps the per-track switches that
 * permit it. The main loop sets the switches; decode workers test them, claim the next frames
 * under the track's mutex, then advise the files with no lock held. Switching a track off forgets
 * its claim, so the next playback starts afresh.
 */
#include "media/decode/decode_workers/read_ahead_hints.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "media/decode/tracks/track_movie_state.h"

ReadAheadSpan NextReadAheadSpan(ReadAheadSpan& advised, int64_t frame, int32_t look_ahead, bool reverse,
                                int64_t count) {
    if (count < 1 || look_ahead < 1 || frame < 0 || frame >= count) return {};
    const int64_t step = reverse ? -1 : 1;
    const int64_t near = std::clamp<int64_t>(frame + step, 0, count - 1);
    const int64_t far = std::clamp<int64_t>(frame + step * look_ahead, 0, count - 1);
    const int64_t lo = std::min(near, far), hi = std::max(near, far);
    if (near == frame) return {};  // at the end of the clip in play order
    // One frame of slack keeps the playhead just before a fresh claim inside it; a jump further
    // out replaces the claim.
    const bool inside = advised.first <= advised.last && frame >= advised.first - 1 && frame <= advised.last + 1;
    if (!inside) {
        advised = {lo, hi};
        return advised;
    }
    // Still ahead: top up once half of the lookahead is used.
    const int64_t left = reverse ? frame - advised.first : advised.last - frame;
    // With 100 frames and a lookahead of 8, frame 10 claims 11 to 18. Frame 14 has 4 left and adds
    // nothing; frame 15 has 3, so 19 to 23 become due.
    if (left * 2 >= look_ahead) return {};
    // Once the claim reaches the clip's end this span is empty, first being one past last.
    ReadAheadSpan due = reverse ? ReadAheadSpan{lo, advised.first - 1} : ReadAheadSpan{advised.last + 1, hi};
    advised = {std::min(advised.first, lo), std::max(advised.last, hi)};
    return due;
}

ReadAheadHints& PlaybackReadAheadHints() {
    static ReadAheadHints* hints = new ReadAheadHints;  // decode workers may read it while the process ends
    return *hints;
}

namespace {

void SetTrackCode(ReadAheadTrack& track, int32_t code) {
    if (track.code.exchange(code) != code && code == kReadAheadNone) {
        std::lock_guard lock(track.mutex);
        track.advised = {};
    }
}

void AdviseWillNeed(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
}

}  // namespace

void SetPlaybackReadAheadHints(int64_t frames_a, int64_t frames_b, bool ab_mode) {
    ReadAheadHints& hints = PlaybackReadAheadHints();
    hints.playback_running.store(true);
    const bool movie_a = TrackMovies().movie_a.load(), movie_b = TrackMovies().movie_b.load();
    SetTrackCode(hints.tracks[0], !movie_a && frames_a != 0 ? kReadAheadSequencePlay : kReadAheadNone);
    SetTrackCode(hints.tracks[1], ab_mode && !movie_b && frames_b != 0 ? kReadAheadSequencePlay : kReadAheadNone);
}

void StopPlaybackReadAhead() {
    ReadAheadHints& hints = PlaybackReadAheadHints();
    // The exchange lets only the first tick after playback clear the codes.
    if (!hints.playback_running.exchange(false)) return;
    for (ReadAheadTrack& track : hints.tracks) SetTrackCode(track, kReadAheadNone);
}

void ReadSequenceAhead(int track, const std::vector<std::string>& files, int64_t frame, int32_t look_ahead,
                       bool reverse) {
    ReadAheadHints& hints = PlaybackReadAheadHints();
    ReadAheadTrack& hint = hints.tracks[track == 0 ? 0 : 1];
    if (!hints.playback_running.load() || hint.code.load() != kReadAheadSequencePlay) return;
    ReadAheadSpan due;
    {
        // Claiming under the lock keeps two workers from advising the same span, and the slow file
        // opens wait until it is released.
        std::lock_guard lock(hint.mutex);
        due = NextReadAheadSpan(hint.advised, frame, look_ahead, reverse, static_cast<int64_t>(files.size()));
    }
    for (int64_t i = due.first; i <= due.last; ++i) AdviseWillNeed(files[static_cast<size_t>(i)]);
}
