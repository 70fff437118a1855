// Sequence read-ahead while playing: which tracks the main loop marks, and
// which files the decode workers hand to the kernel as the playhead moves.
#include "media/decode/decode_workers/read_ahead_hints.h"

#include <gtest/gtest.h>

#include "media/decode/tracks/track_movie_state.h"

namespace {

TEST(ReadAheadHints, OnlyTracksPlayingASequenceAreMarked) {
    const struct {
        bool movie_a, movie_b, ab;
        int64_t frames_a, frames_b;
        int32_t code_a, code_b;
    } cases[] = {
        {false, false, false, 48, 48, 3, 0},                                     // B only counts in A/B compare
        {false, false, true, 48, 48, 3, 3},  {true, false, true, 48, 48, 0, 3},  // a movie reads ahead on its own
        {false, true, true, 48, 48, 3, 0},   {false, false, true, 0, 0, 0, 0},   // nothing to read yet
    };
    ReadAheadHints& hints = PlaybackReadAheadHints();
    for (const auto& c : cases) {
        TrackMovies().movie_a.store(c.movie_a);
        TrackMovies().movie_b.store(c.movie_b);
        SetPlaybackReadAheadHints(c.frames_a, c.frames_b, c.ab);
        EXPECT_TRUE(hints.playback_running.load());
        EXPECT_EQ(hints.tracks[0].code.load(), c.code_a) << c.movie_a << c.ab << c.frames_a;
        EXPECT_EQ(hints.tracks[1].code.load(), c.code_b) << c.movie_b << c.ab << c.frames_b;
    }
    StopPlaybackReadAhead();
    EXPECT_FALSE(hints.playback_running.load());
    EXPECT_EQ(hints.tracks[0].code.load(), kReadAheadNone);
    TrackMovies().movie_a.store(false);
    TrackMovies().movie_b.store(false);
}

TEST(ReadAheadHints, FilesAheadAreAskedOnceAndToppedUpAtHalfTheLookahead) {
    ReadAheadSpan advised;
    const struct {
        int64_t frame;
        bool reverse;
        int64_t first, last;  // the span due; last < first: none
    } steps[] = {
        {10, false, 11, 18},  // the first frame played asks for the lookahead of 8
        {11, false, 0, -1},   // 7 of them still ahead
        {15, false, 19, 23},  // 3 left: topped up to 8 ahead
        {60, false, 61, 68},  // a jump starts afresh
        {99, false, 0, -1},   // the last frame has nothing after it
        {50, true, 42, 49},   // reverse play reads the files before
        {45, true, 37, 41},
    };
    for (const auto& s : steps) {
        const ReadAheadSpan due = NextReadAheadSpan(advised, s.frame, 8, s.reverse, 100);
        if (s.last < s.first) {
            EXPECT_LT(due.last, due.first) << s.frame;
        } else {
            EXPECT_EQ(due.first, s.first) << s.frame;
            EXPECT_EQ(due.last, s.last) << s.frame;
        }
    }
    ReadAheadSpan none;
    EXPECT_LT(NextReadAheadSpan(none, 0, 8, false, 0).last, 0);  // an empty clip
    EXPECT_LT(NextReadAheadSpan(none, 5, 0, false, 10).last, 0);
}

}  // namespace
