#pragma once
// Read-ahead of image sequences while they play. The main loop raises a
// track's read-ahead code each tick its track plays an image sequence; the
// decode workers then ask the kernel to start reading the files ahead of the
// frame they decode, as far ahead as the film threads read a movie, so a
// file's bytes are already in memory when its decode begins. Movies need none
// of this: their film threads read them in order anyway.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int32_t kReadAheadNone = 0;
inline constexpr int32_t kReadAheadSequencePlay = 3;

// The frames of a sequence whose files were last handed to the kernel.
struct ReadAheadSpan {
    int64_t first = 0;
    int64_t last = -1;  // empty when below first
};

// The next files to hand to the kernel for `frame` of a `count`-frame clip:
// the lookahead frames past it in play order, once, and topped up when fewer
// than half of them are left. An empty span when nothing is due. Pure.
ReadAheadSpan NextReadAheadSpan(ReadAheadSpan& advised, int64_t frame, int32_t look_ahead, bool reverse, int64_t count);

struct ReadAheadTrack {
    std::atomic<int32_t> code{kReadAheadNone};
    std::mutex mutex;  // guards `advised`
    ReadAheadSpan advised;
};

struct ReadAheadHints {
    std::array<ReadAheadTrack, 2> tracks;  // A, B
    std::atomic<bool> playback_running{false};
};

// Process-wide; any thread.
ReadAheadHints& PlaybackReadAheadHints();

// Main thread, every tick while playing: track A's code is 3 when it plays an
// image sequence of some frames, B's when A/B compare is on and B plays one;
// every other case 0.
void SetPlaybackReadAheadHints(int64_t frames_a, int64_t frames_b, bool ab_mode);
// Main thread, every tick while not playing: no file is read ahead.
void StopPlaybackReadAhead();

// Decode workers, after a frame of the clip on screen of `track` was asked:
// hands the files ahead of the playhead `frame` to the kernel while that
// track's code asks for it.
void ReadSequenceAhead(int track, const std::vector<std::string>& files, int64_t frame, int32_t look_ahead,
                       bool reverse);
