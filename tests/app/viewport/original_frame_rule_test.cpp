/*
 * Feeds plain fact structs to DecideOriginalFrame and checks the step it returns: request, cancel
 * or nothing. Both tests start from StillReduced, whose facts lead to a request, and then change a
 * few facts to see which ones block or end it. The first test has no request open. The second
 * opens one and also checks stop_worker, which separates a cancel that ends the worker from one
 * that keeps it.
 */
#include "app/viewport/original_frame_rule.h"

#include <gtest/gtest.h>

namespace {

// A still, reduced frame of a clip under the automatic policy, the probe on it.
OriginalFrameFacts StillReduced() {
    // Facts not set here, such as playing, stale and request_open, keep the struct's defaults. The
    // first test relies on those being false, because each case adds at most one change.
    OriginalFrameFacts f;
    f.smart_policy = true;
    f.has_path = true;
    f.frame = 12;
    f.scale = 0.5f;
    f.probe_reading = true;
    f.request_same_clip = true;
    return f;
}

TEST(OriginalFrameRule, AsksOnlyForAStillReducedPlayheadFrameTheProbeReads) {
    using Edit = void (*)(OriginalFrameFacts&);
    struct Case {
        const char* what;
        Edit edit;
        OriginalFrameStep step;
    };
    // The scale 0.9999995 counts as full size, so a rounding error just below 1 must not start a
    // request.
    const Case cases[] = {
        {"still and reduced", [](OriginalFrameFacts&) {}, OriginalFrameStep::kRequest},
        {"playing", [](OriginalFrameFacts& f) { f.playing = true; }, OriginalFrameStep::kNothing},
        {"comparing", [](OriginalFrameFacts& f) { f.comparing = true; }, OriginalFrameStep::kNothing},
        {"a scale the user picked", [](OriginalFrameFacts& f) { f.smart_policy = false; }, OriginalFrameStep::kNothing},
        {"a stand-in frame", [](OriginalFrameFacts& f) { f.stale = true; }, OriginalFrameStep::kNothing},
        {"full size", [](OriginalFrameFacts& f) { f.scale = 0.9999995f; }, OriginalFrameStep::kNothing},
        {"no path", [](OriginalFrameFacts& f) { f.has_path = false; }, OriginalFrameStep::kNothing},
        {"the probe not reading", [](OriginalFrameFacts& f) { f.probe_reading = false; }, OriginalFrameStep::kNothing},
        {"a frame that failed or would pass the RAM limit", [](OriginalFrameFacts& f) { f.not_readable = true; },
         OriginalFrameStep::kNothing},
    };
    for (const Case& c : cases) {
        OriginalFrameFacts f = StillReduced();
        c.edit(f);
        EXPECT_EQ(DecideOriginalFrame(f).step, c.step) << c.what;
    }
}

TEST(OriginalFrameRule, AnOpenRequestStaysForItsFrameAndEndsWithTheStillness) {
    OriginalFrameFacts held = StillReduced();
    held.request_open = true;
    held.request_is_this_frame = true;
    held.probe_reading = false;
    EXPECT_EQ(DecideOriginalFrame(held).step, OriginalFrameStep::kNothing) << "kept after the probe moved off";

    // Another frame of the same clip: only request_is_this_frame drops. What happens then depends
    // on the probe, which is needed to open a request but not to keep one.
    OriginalFrameFacts next = held;
    next.request_is_this_frame = false;
    next.probe_reading = true;
    EXPECT_EQ(DecideOriginalFrame(next).step, OriginalFrameStep::kRequest) << "the next frame is asked for";
    next.probe_reading = false;
    const OriginalFrameDecision stepped = DecideOriginalFrame(next);
    EXPECT_EQ(stepped.step, OriginalFrameStep::kCancel);
    EXPECT_FALSE(stepped.stop_worker) << "a step within the clip keeps the worker";

    struct Case {
        const char* what;
        void (*edit)(OriginalFrameFacts&);
    };
    const Case stops[] = {
        {"playing", [](OriginalFrameFacts& f) { f.playing = true; }},
        {"comparing", [](OriginalFrameFacts& f) { f.comparing = true; }},
        {"the policy left", [](OriginalFrameFacts& f) { f.smart_policy = false; }},
        {"another clip",
         [](OriginalFrameFacts& f) {
             // Both flags drop, since the requested frame cannot be the current one in another
             // clip. Against the step within a clip above, request_same_clip is what turns
             // stop_worker on.
             f.request_same_clip = false;
             f.request_is_this_frame = false;
         }},
    };
    for (const Case& c : stops) {
        OriginalFrameFacts f = held;
        c.edit(f);
        f.probe_reading = false;
        const OriginalFrameDecision d = DecideOriginalFrame(f);
        EXPECT_EQ(d.step, OriginalFrameStep::kCancel) << c.what;
        EXPECT_TRUE(d.stop_worker) << c.what;
    }
    // The frame and clip still match here, yet the request ends; unlike the stops above, the
    // worker is kept.
    OriginalFrameFacts stale = held;
    stale.stale = true;
    const OriginalFrameDecision d = DecideOriginalFrame(stale);
    EXPECT_EQ(d.step, OriginalFrameStep::kCancel) << "a stand-in frame ends the request";
    EXPECT_FALSE(d.stop_worker);
}

}  // namespace
