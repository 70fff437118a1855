/*
 * Checks what a row load still has to find out about a clip, and the small stores that remember
 * it. DecideClipProbe turns known facts into work to do, PendingProbeMap tracks paths awaiting a
 * probe and whether one is running, and SequenceListCache keeps frame lists. ProbePixelAspect
 * settles a clip's pixel shape from its header values.
 */
#include "playlist/row_load_probe.h"

#include <gtest/gtest.h>

namespace {

// The four flags after the inputs are the expected decision.
struct ProbeCase {
    const char* name;
    ProbeDecisionInputs inputs;
    bool scan, measure, use_cached_list, needs_probe;
};

// A probe is needed when there is something to scan or measure, or when the row is still pending.
// The pending movie shows the last reason alone: neither scan nor measure is set, yet NeedsProbe
// is true.
TEST(RowLoadProbeTest, DecisionFollowsWhatIsAlreadyKnown) {
    // is_movie, single_frame, has_saved_settings, pending, list_cached
    const ProbeCase cases[] = {
        {"movie never scanned or measured", {true, false, false, false, false}, false, false, false, false},
        {"movie still pending waits for its facts", {true, false, false, true, false}, false, false, false, true},
        {"uncached sequence is scanned and measured", {false, false, false, false, false}, true, true, false, true},
        {"cached sequence with saved view probes nothing",
         {false, false, true, false, true},
         false,
         false,
         true,
         false},
        {"cached sequence without saved view is measured", {false, false, false, false, true}, false, true, true, true},
        {"single picture with saved view probes nothing",
         {false, true, true, false, false},
         false,
         false,
         false,
         false},
        {"single picture ignores a cached list", {false, true, true, false, true}, false, false, false, false},
        {"pending single picture is scanned", {false, true, true, true, false}, true, false, false, true},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeDecision decision = DecideClipProbe(c.inputs);
        EXPECT_EQ(decision.scan, c.scan);
        EXPECT_EQ(decision.measure, c.measure);
        EXPECT_EQ(decision.use_cached_list, c.use_cached_list);
        EXPECT_EQ(decision.NeedsProbe(), c.needs_probe);
        // Follows single_frame alone, so the movie cases, which leave it false, report true here
        // as well.
        EXPECT_EQ(decision.is_sequence, !c.inputs.single_frame);
        EXPECT_EQ(decision.pending, c.inputs.pending);
    }
}

TEST(RowLoadProbeTest, PendingMapMarksAndForgetsExactRawPaths) {
    PendingProbeMap map;
    // Marking does not add: a path that was never added stays unknown.
    EXPECT_FALSE(map.MarkInFlight("/shots/a.mov"));
    map.Add("/shots/a.mov");
    EXPECT_TRUE(map.Contains("/shots/a.mov"));
    EXPECT_FALSE(map.Contains("\\shots\\a.mov")) << "keys are raw paths";
    EXPECT_FALSE(map.IsInFlight("/shots/a.mov"));
    EXPECT_TRUE(map.MarkInFlight("/shots/a.mov"));
    map.Add("/shots/a.mov");
    EXPECT_TRUE(map.IsInFlight("/shots/a.mov")) << "adding again keeps the in-flight mark";
    // Erase reports whether the path was there and removes it even while in flight.
    EXPECT_TRUE(map.Erase("/shots/a.mov"));
    EXPECT_FALSE(map.Erase("/shots/a.mov"));
    EXPECT_FALSE(map.Contains("/shots/a.mov"));
}

TEST(RowLoadProbeTest, SequenceListCacheReplacesAndFinds) {
    SequenceListCache cache;
    EXPECT_FALSE(cache.Find("/s/a.0001.exr").has_value());
    cache.Store("/s/a.0001.exr", {"/s/a.0001.exr"});
    // The second list replaces the first. Appending would give three entries instead of two.
    cache.Store("/s/a.0001.exr", {"/s/a.0001.exr", "/s/a.0002.exr"});
    ASSERT_TRUE(cache.Find("/s/a.0001.exr").has_value());
    EXPECT_EQ(cache.Find("/s/a.0001.exr")->size(), 2u);
    EXPECT_TRUE(cache.Contains("/s/a.0001.exr"));
}

TEST(RowLoadProbeTest, PixelAspectFromResolutionOnlyReplacesPlainSquare) {
    struct Case {
        float stated, x, y, expected;
    };
    // The derived aspect is y divided by x: 144 / 72 gives 2 and 90 / 100 gives 0.9. With 100.5 /
    // 100 the result is 1.005, too near to square to count, and an x of 0 must never be divided
    // by.
    const Case cases[] = {
        {1.0f, 72.0f, 144.0f, 2.0f},   // square stated, resolutions say otherwise
        {2.0f, 72.0f, 144.0f, 2.0f},   // a stated non-square aspect wins
        {1.0f, 0.0f, 144.0f, 1.0f},    // unknown resolution
        {1.0f, 100.0f, 100.5f, 1.0f},  // within 0.01 of square
        {1.0f, 100.0f, 90.0f, 0.9f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ProbePixelAspect(c.stated, c.x, c.y), c.expected);
}

}  // namespace
