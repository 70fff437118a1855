// The band's request follows the frame locks of the compare, so a locked
// track's one frame is what the band compares against the other's frames.
#include "app/compare/ab_difference_step.h"

#include <gtest/gtest.h>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/ram_cache.h"

namespace {

constexpr const char* kClipA = "/shots/a/plate.mov";
constexpr const char* kClipB = "/shots/b/plate.mov";

ClipFacts TwoClips() {
    ClipFacts facts;
    facts.key_path_a = kClipA;
    facts.key_path_b = kClipB;
    facts.frame_count_a = 48;
    facts.frame_count_b = 30;
    return facts;
}

TEST(AbDifferenceRequestOf, CarriesTheClipsAndTheLocksOfTheirOwnClip) {
    RAMCache cache(64ull << 20, nullptr);
    const ClipFacts facts = TwoClips();
    AbDifferenceRequest request = AbDifferenceRequestOf(facts, &cache);
    EXPECT_EQ(request.key_a, kClipA);
    EXPECT_EQ(request.frames_b, 30);
    EXPECT_FALSE(request.hold_a);
    EXPECT_FALSE(request.hold_b);

    cache.SetLockedFrame(ScreenSlot::B, true, 7, kClipB);
    request = AbDifferenceRequestOf(facts, &cache);
    EXPECT_FALSE(request.hold_a);
    EXPECT_TRUE(request.hold_b);
    EXPECT_EQ(request.held_b, 7);

    // A lock taken on another clip does not hold this one.
    cache.SetLockedFrame(ScreenSlot::A, true, 3, "/shots/c/plate.mov");
    EXPECT_FALSE(AbDifferenceRequestOf(facts, &cache).hold_a);
    cache.SetLockedFrame(ScreenSlot::A, true, 3, kClipA);
    request = AbDifferenceRequestOf(facts, &cache);
    EXPECT_TRUE(request.hold_a);
    EXPECT_EQ(request.held_a, 3);
    EXPECT_FALSE(AbDifferenceRequestOf(facts, nullptr).hold_b) << "no cache, no locks";
}

// The band pauses for anything that needs the machine or is about to change
// the pictures; a still, settled viewer lets it run.
TEST(DifferenceBandBusy, PausesForPlaybackSwitchesAPendingResumeAndLoadingTracks) {
    struct Case {
        const char* what;
        void (*set)(MainLoopState&);
        bool resume_playing;
        bool b_loading;
        bool busy;
    };
    const Case cases[] = {
        {"still and settled", [](MainLoopState&) {}, false, false, false},
        {"playing", [](MainLoopState& s) { s.playing = true; }, true, false, true},
        {"a switch will start playing", [](MainLoopState&) {}, true, false, true},
        {"a row switch pending", [](MainLoopState& s) { s.switch_state = 2; }, false, false, true},
        {"a playlist transition", [](MainLoopState& s) { s.playlist_transitioning = true; }, false, false, true},
        {"A waits for its first picture", [](MainLoopState& s) { s.awaiting_first_picture = true; }, false, false,
         true},
        {"B is loading", [](MainLoopState&) {}, false, true, true},
    };
    for (const Case& c : cases) {
        MainLoopState state;
        c.set(state);
        EXPECT_EQ(DifferenceBandBusy(state, c.resume_playing, c.b_loading), c.busy) << c.what;
    }
}

}  // namespace
