#pragma once
// What track B's loading keeps beside the clip itself. The clip lives where
// its readers are: the movie flag and movie path in TrackMovies() (track B's
// lock is its path mutex), the frame list in TrackClipFiles(1), the frame
// count in the film threads' shared record and the requested frames in the
// decode side's in-flight set of track B.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// The prefix of track B's sequence key: "seq_b_" and the first frame's path.
inline constexpr const char* kTrackBSequenceKeyPrefix = "seq_b_";

struct TrackBLoadingState {
    // Raised by every load; the main loop frees B's timeline thumbnails and
    // empties the thumbnail strip cache when it finds it set, then clears it.
    std::atomic<bool> thumbnails_stale{false};
    // Raised when B's input colour space was set from a file (B's frame
    // preparation reads it).
    std::atomic<bool> space_set{false};
    // True while a track-B file or folder chooser is open: at most one at a time.
    std::atomic<bool> chooser_open{false};
};

// The process's record.
TrackBLoadingState& TrackBLoading();

// The main loop's side of `thumbnails_stale`: true once per raise.
bool TakeTrackBThumbnailsStale();

// What the loading needs of the floors above it, installed by the app at
// start; an unset hook does nothing.
struct TrackBLoadingHooks {
    // Makes `input_space` the built-in input space of track 0's or 1's grade
    // (the main loop owns both grades).
    std::function<void(int track, int32_t input_space)> set_grade_input_space;
    // Starts the timeline strip of what B shows now: its movie, or with an
    // empty path the sequence of B's file list (a new strip generation).
    std::function<void(const std::string& movie_path)> start_movie_thumbnails;
};

void SetTrackBLoadingHooks(TrackBLoadingHooks hooks);
// A copy of the hooks installed last.
TrackBLoadingHooks CurrentTrackBLoadingHooks();
