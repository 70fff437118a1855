/*
 * Writes decode status per track and reads the two shared slots back: track A lands in slot 0,
 * track B in slot 1, and track numbers 0 and 3 change neither.
 */
#include "media/decode/tracks/track_decode_status.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackDecodeStatus, EachTrackKeepsItsOwnWordsAndOtherTracksAreIgnored) {
    SetTrackDecodeStatus(kDecodeStatusTrackA, kDecodeStatusPlaying, 0);
    SetTrackDecodeStatus(kDecodeStatusTrackB, 3, 77);
    SetTrackDecodeStatus(0, 9, 9);
    SetTrackDecodeStatus(3, 9, 9);
    EXPECT_EQ(TrackDecodeStatuses()[0].status.load(), kDecodeStatusPlaying);
    EXPECT_EQ(TrackDecodeStatuses()[0].detail.load(), 0u);
    EXPECT_EQ(TrackDecodeStatuses()[1].status.load(), 3u);
    EXPECT_EQ(TrackDecodeStatuses()[1].detail.load(), 77u);
}

}  // namespace
