/*
 * Checks how changes in the clips on screen, the proxy tier and the decode scale are noticed from
 * one main loop tick to the next. ShownClips describes what is on screen now, and ShownClipWatch
 * keeps what earlier calls saw. A call compares the two, reports the difference and updates the
 * watch, so the same call repeated reports nothing new. The order and number of calls in a test
 * are therefore part of what it checks.
 */
#include "app/playback/shown_clips.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/shared_state/main_loop_state.h"

namespace {

// Default for looks that are not about the slow tier: a constant value keeps it from counting as a
// change.
constexpr int32_t kSlowTier = 0;

// Two movies on screen; the watch has seen nothing yet.
class ShownClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clips.movie_a = "/shots/a.mov";
        clips.movie_b = "/shots/b.mov";
        state.current_frame = 17;
    }

    // Moves the watch on as well as returning the result, so even a call inside an expectation
    // affects the looks after it.
    ProxyTierLook Look(int32_t tier, int32_t slow = kSlowTier) { return LookAtProxyTier(clips, watch, tier, slow); }

    MainLoopState state;
    ShownClipWatch watch;
    ShownClips clips;
};

TEST_F(ShownClipsTest, ATierChangeGivesItsScaleOnceAndTheFirstLookOnlyNotesIt) {
    EXPECT_FALSE(Look(0).tier_scale);
    EXPECT_FALSE(Look(0).tier_scale);
    // Going from tier 0 to tier 2 yields a scale of 0.25; asking for tier 2 again yields an empty
    // optional.
    const ProxyTierLook quarter = Look(2);
    ASSERT_TRUE(quarter.tier_scale);
    EXPECT_FLOAT_EQ(*quarter.tier_scale, 0.25f);
    EXPECT_FALSE(quarter.automatic);
    EXPECT_FALSE(Look(2).tier_scale);

    // Back on the automatic tier the clips are looked at again, though they stayed.
    const ProxyTierLook automatic = Look(kAutomaticProxyTier);
    // The automatic tier has no fixed scale to hand out, so tier_scale stays empty and the
    // automatic flag is set instead.
    EXPECT_FALSE(automatic.tier_scale);
    EXPECT_TRUE(automatic.automatic);
    EXPECT_TRUE(automatic.clips_changed);
    EXPECT_FALSE(Look(kAutomaticProxyTier).clips_changed);
}

TEST_F(ShownClipsTest, AShrinkingScaleRecomputesTheRunsOfTheTracksWithASource) {
    EXPECT_FALSE(NoteDecodeScale(state, clips, watch, 1.0f).retier);  // the first look only notes the scale
    // Pretends both tracks already show the current frame, so that the reset to -1 by the scale
    // change can be seen.
    state.shown_frame_a = 17;
    state.shown_frame_b = 17;

    const DecodeScaleChange shrink = NoteDecodeScale(state, clips, watch, 0.25f);
    EXPECT_TRUE(shrink.retier);
    EXPECT_EQ(shrink.recompute_runs, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(state.shown_frame_a, -1);
    EXPECT_EQ(state.shown_frame_b, -1);

    EXPECT_FALSE(NoteDecodeScale(state, clips, watch, 0.25f).retier);  // nothing changed since

    // Track B now has neither a movie nor a first file. The scale still has to drop, here from
    // 0.25 to 0.125, because an unchanged one would ask for no runs at all.
    clips.movie_b.clear();
    const DecodeScaleChange smaller = NoteDecodeScale(state, clips, watch, 0.125f);
    EXPECT_EQ(smaller.recompute_runs, (std::array<bool, 2>{true, false}));

    // A growing scale keeps the cached runs as they are; the requests still go.
    const DecodeScaleChange grow = NoteDecodeScale(state, clips, watch, 1.0f);
    EXPECT_TRUE(grow.retier);
    EXPECT_EQ(grow.recompute_runs, (std::array<bool, 2>{false, false}));
}

TEST_F(ShownClipsTest, TrackBSourceChangeIsTakenOnce) {
    clips.movie_b.clear();
    clips.first_file_b = "/seq/b.0001.exr";
    clips.file_count_b = 24;
    // A movie path names the source when there is one, otherwise the first file of the sequence
    // does.
    EXPECT_EQ(TakeTrackBSourceChange(clips, watch), "/seq/b.0001.exr");
    EXPECT_EQ(TakeTrackBSourceChange(clips, watch), std::nullopt);
    clips.movie_b = "/shots/b.mov";
    clips.first_file_b.clear();
    EXPECT_EQ(TakeTrackBSourceChange(clips, watch), "/shots/b.mov");
    clips.movie_b.clear();
    // An empty string means the source changed to nothing, while nullopt means it did not change;
    // callers must keep the two apart.
    EXPECT_EQ(TakeTrackBSourceChange(clips, watch), "");  // B emptied
}

TEST_F(ShownClipsTest, AClipChangeSeenUnderTheAutomaticScaleMakesTheNextTickLookAgain) {
    clips.movie_a.clear();
    clips.first_file_a = "/seq/a.0001.exr";
    clips.file_count_a = 10;
    const ProxyTierLook first = Look(kAutomaticProxyTier);
    EXPECT_TRUE(first.clips_changed);
    EXPECT_TRUE(first.publish_sequence_source_size);

    AutoDecodeScale found;
    found.scale = 0.5f;
    found.clip_changed = true;
    // The scale is handed back either way. A set clip_changed also makes the next look treat the
    // same clips as new, so the sequence size is published a second time.
    EXPECT_EQ(TakeAutoDecodeScale(watch, found), 0.5f);
    EXPECT_TRUE(Look(kAutomaticProxyTier).publish_sequence_source_size);

    found.clip_changed = false;
    EXPECT_EQ(TakeAutoDecodeScale(watch, found), 0.5f);
    EXPECT_FALSE(Look(kAutomaticProxyTier).clips_changed);

    clips.movie_a = "/shots/a.mov";  // a movie publishes no sequence size
    const ProxyTierLook movie = Look(kAutomaticProxyTier);
    EXPECT_TRUE(movie.clips_changed);
    EXPECT_FALSE(movie.publish_sequence_source_size);
}

TEST_F(ShownClipsTest, SlowDecodeTierChangeForgetsTheClipProxyLimitsOnce) {
    EXPECT_FALSE(Look(0, 0).forget_clip_proxy_limits);
    EXPECT_FALSE(Look(0, 0).forget_clip_proxy_limits);
    // The proxy tier stays at 0 throughout, so the slow tier going from 0 to 1 is the sole cause
    // of the reset.
    EXPECT_TRUE(Look(0, 1).forget_clip_proxy_limits);
    EXPECT_FALSE(Look(0, 1).forget_clip_proxy_limits);
}

}  // namespace
