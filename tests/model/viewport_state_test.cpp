/*
 * Pins down three things about the viewport state: how a live capture becomes a state, when two
 * states count as different, and how often a changing view may be sent. The tests start from the
 * capture that LiveView builds and change a little of it, so a failure points at what was changed.
 * The pacing tests hand ShouldSend made-up clock times in seconds; the pacer remembers earlier
 * calls, so each test uses its own pacer and moves time forward only.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/viewport_send_pacer.h"
#include "model/viewport_state.h"

namespace {

// Track A and track B carry different changes, so a capture that swapped or merged the two grades
// would fail the checks built on it.
ViewportCapture LiveView() {
    ViewportCapture view;
    view.session_id = "s-1";
    view.sender_id = "seat-7";
    view.timestamp = 10.0;
    view.zoom = 2.0f;
    view.pan_x = 96.0f;
    view.pan_y = -54.0f;
    view.ab_mode = true;
    view.compare_view = 1;
    view.ab_swipe = 0.4f;
    view.grade_a.exposure = 0.5f;
    // 513 does not fit in eight bits (it would come back as 1), so the check on it also catches a
    // narrowed copy.
    view.grade_a.stages_off = 513;
    // Point index 2 is the last of three, so the count has to be 3 for the point set below to be
    // in use.
    view.grade_a.curves.channels[kCurveRed].count = 3;
    view.grade_a.curves.channels[kCurveRed].points[2] = {0.5f, 0.6f};
    view.grade_b.ranges.ranges[kHueRangeBlues].hue = 12.0f;
    view.video_path_b = "/shots/sh010_v002.mov";
    view.ocio_config_id = "studio-config";
    return view;
}

// ---- Capture ----------------------------------------------------------------------

TEST(ViewportCaptureTest, FillsTheStateFromTheLiveView) {
    const ViewportState state(LiveView());
    EXPECT_EQ(state.kind, kViewportStateFromLiveView);
    EXPECT_EQ(state.session_id, "s-1");
    EXPECT_EQ(state.sender_id, "seat-7");
    EXPECT_EQ(state.ab_view, "wipe");
    EXPECT_EQ(state.grade_a.exposure, 0.5f);
    EXPECT_EQ(state.grade_a.stages_off, 513u);
    EXPECT_EQ(state.grade_b.gamma, 1.0f);  // the default grade's values, not zero
    EXPECT_EQ(state.grade_b.rgb_g, 1.0f);
    EXPECT_EQ(state.grade_a.curves.channels[kCurveRed].count, 3);
    // The capture's ranges arrive as hue_ranges in the state; the two types name the member
    // differently.
    EXPECT_EQ(state.grade_b.hue_ranges.ranges[kHueRangeBlues].hue, 12.0f);
    EXPECT_EQ(state.video_path_b, "/shots/sh010_v002.mov");
    EXPECT_EQ(state.ocio_config_id, "studio-config");
}

// Goes from capture to state and back out through CopyViewportGrades. A value set here that either
// conversion dropped would come back different from the capture's own grade.
TEST(ViewportCaptureTest, TrackGradesRoundTrip) {
    ViewportCapture view = LiveView();
    view.grade_b.offset = {0.1f, -0.2f, 0.3f};
    view.grade_b.mask = kMaskLuminance;
    view.grade_b.input_space = kInputArriLogC4;
    const ViewportState state(view);
    GradingParams a, b;
    CopyViewportGrades(state, a, b);
    EXPECT_EQ(a, view.grade_a);
    EXPECT_EQ(b, view.grade_b);
}

TEST(ViewportCaptureTest, ComparedViewBecomesAWord) {
    struct Case {
        bool compare_on;
        int32_t view;
        const char* word;
    };
    // The number counts only while comparing is on: 0 gives "a", 1 "wipe" and 2 "b". With
    // comparing off the word is "wipe" whatever the number, so {false, 2} does not give "b".
    const Case cases[] = {{true, 0, "a"}, {true, 1, "wipe"}, {true, 2, "b"}, {false, 0, "wipe"}, {false, 2, "wipe"}};
    for (const Case& c : cases) {
        ViewportCapture view = LiveView();
        view.ab_mode = c.compare_on;
        view.compare_view = c.view;
        EXPECT_EQ(ViewportState(view).ab_view, c.word) << c.compare_on << " " << c.view;
    }
}

TEST(ViewportCaptureTest, TextsBecomeWellFormedUtf8) {
    ViewportCapture view = LiveView();
    view.video_path_b = "/shots/caf\xe9.mov";  // Latin-1 file name
    const ViewportState state(view);
    // Byte E9 opens a longer UTF-8 sequence, but a dot follows it, so that one byte becomes U+FFFD
    // (EF BF BD) and the rest of the path survives.
    EXPECT_EQ(state.video_path_b, "/shots/caf\xef\xbf\xbd.mov");
}

// ---- Comparison -------------------------------------------------------------------

TEST(ViewportDiffers, UnchangedViewsDoNotDifferWhateverTheirStamps) {
    ViewportCapture later = LiveView();
    later.timestamp = 99.0;
    later.session_id = "s-2";
    ViewportState a(LiveView());
    ViewportState b(later);
    // Set on one side only: the error text, like the time and the session, stays out of the
    // comparison. Both argument orders are asked, since a one-sided check could pass in one of
    // them.
    b.cdl_a_error = "refused";
    EXPECT_FALSE(ViewportStatesDiffer(a, b));
    EXPECT_FALSE(ViewportStatesDiffer(b, a));
}

TEST(ViewportDiffers, EachSharedMemberCounts) {
    const ViewportState base(LiveView());
    // The lambdas capture nothing, so they convert to plain function pointers. Grades compare as
    // bytes, so even the curve point labelled unused has to register. A member newly added to the
    // comparison is covered only once it has an entry here.
    const std::vector<std::pair<const char*, void (*)(ViewportState&)>> changes = {
        {"zoom", [](ViewportState& s) { s.zoom = 2.5f; }},
        {"pan_ny", [](ViewportState& s) { s.pan_ny = 0.1f; }},
        {"has_normalised_pan", [](ViewportState& s) { s.has_normalised_pan = true; }},
        {"flip_v", [](ViewportState& s) { s.flip_v = true; }},
        {"ab_angle", [](ViewportState& s) { s.ab_angle = 15.0f; }},
        {"ab_view", [](ViewportState& s) { s.ab_view = "b"; }},
        {"edit_target", [](ViewportState& s) { s.edit_target = 2; }},
        {"gamma_b", [](ViewportState& s) { s.grade_b.gamma = 1.1f; }},
        {"offset_a", [](ViewportState& s) { s.grade_a.offset[2] = 0.01f; }},
        {"stages_off_b", [](ViewportState& s) { s.grade_b.stages_off = 1; }},
        {"unused curve point", [](ViewportState& s) { s.grade_b.curves.channels[0].points[9].y = 1.0f; }},
        {"hue range", [](ViewportState& s) { s.grade_a.hue_ranges.lightness = 0.2f; }},
        {"active_layer_idx_b", [](ViewportState& s) { s.active_layer_idx_b = 1; }},
        {"sequence_first_path_b", [](ViewportState& s) { s.sequence_first_path_b = "/x.0001.exr"; }},
        {"input_space_name_b", [](ViewportState& s) { s.input_space_name_b = "ACEScg"; }},
        {"ocio_look", [](ViewportState& s) { s.ocio_look = "warm"; }},
        {"cdl_b_present", [](ViewportState& s) { s.cdl_b_present = true; }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh copy each round keeps earlier changes from piling up and hiding a member that is
        // not compared.
        ViewportState changed = base;
        change(changed);
        EXPECT_TRUE(ViewportStatesDiffer(base, changed)) << name;
        EXPECT_TRUE(ViewportStatesDiffer(changed, base)) << name;
    }
}

TEST(ViewportDiffers, NaNViewFloatsAlwaysDifferButGradesCompareBytes) {
    ViewportState nan_zoom(LiveView());
    nan_zoom.zoom = std::numeric_limits<float>::quiet_NaN();
    // The state is compared with itself, so the NaN is the only possible cause of a difference: as
    // a float it is unequal even to itself.
    EXPECT_TRUE(ViewportStatesDiffer(nan_zoom, nan_zoom));

    // Grades are compared byte for byte: the same NaN is equal, 0 and -0 are not.
    ViewportState nan_grade(LiveView());
    nan_grade.grade_a.exposure = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ViewportStatesDiffer(nan_grade, nan_grade));
    ViewportState zero(LiveView()), negative_zero(LiveView());
    // The two zeros are equal as floats and differ only in the sign bit, which a byte comparison
    // sees.
    zero.grade_b.hue = 0.0f;
    negative_zero.grade_b.hue = -0.0f;
    EXPECT_TRUE(ViewportStatesDiffer(zero, negative_zero));
}

TEST(ViewportDiffers, CdlValuesCountOnlyWhilePresent) {
    ViewportState a(LiveView()), b(LiveView());
    b.cdl_a.slope[0] = 1.2;
    EXPECT_FALSE(ViewportStatesDiffer(a, b));
    // Presence is switched on in both states, so the flag itself cannot be the difference found
    // next; only the slope of 1.2 can. Copying the CDL across then makes them equal again.
    a.cdl_a_present = b.cdl_a_present = true;
    EXPECT_TRUE(ViewportStatesDiffer(a, b));
    b.cdl_a = a.cdl_a;
    EXPECT_FALSE(ViewportStatesDiffer(a, b));
    a.cdl_a.saturation = b.cdl_a.saturation = std::nan("");
    EXPECT_TRUE(ViewportStatesDiffer(a, b));  // a NaN CDL value never equals anything
}

// ---- Send rate ----------------------------------------------------------------------

ViewportState ViewAtZoom(float zoom) {
    // Time and all else stay fixed, so two of these states differ only through their zoom.
    ViewportCapture view = LiveView();
    view.zoom = zoom;
    return ViewportState(view);
}

TEST(ViewportSendPacerTest, FirstCaptureIsSentAndAnUnchangedViewIsNot) {
    ViewportSendPacer pacer;
    EXPECT_TRUE(pacer.ShouldSend(ViewAtZoom(1.0f), 0.0));
    // The times run far past the send interval, so it is the unchanged view and not the pacing
    // that holds these calls back.
    for (double t = 0.016; t < 1.0; t += 0.016) EXPECT_FALSE(pacer.ShouldSend(ViewAtZoom(1.0f), t));
}

TEST(ViewportSendPacerTest, ADragSendsAtMostEvery50MsAndItsFinalView) {
    ViewportSendPacer pacer;
    std::vector<double> sends;
    std::vector<float> sent_zoom;
    const double tick = 0.01;
    float zoom = 1.0f;
    double t = 0.0;
    for (int i = 0; i < 100; ++i, t += tick) {  // one second of continuous change
        zoom += 0.01f;
        if (pacer.ShouldSend(ViewAtZoom(zoom), t)) {
            sends.push_back(t);
            sent_zoom.push_back(zoom);
        }
    }
    const float final_zoom = zoom;
    // The loop has already moved t one tick past the last change, so that tick is taken off again.
    const double last_change = t - tick;
    // Goes on from the same t with the zoom held still. The rest has to outlast the settle delay,
    // or the final view might not have gone out yet.
    for (; t < last_change + 0.5; t += tick) {  // then the view rests
        if (pacer.ShouldSend(ViewAtZoom(final_zoom), t)) {
            sends.push_back(t);
            sent_zoom.push_back(final_zoom);
        }
    }
    // Stops here if too little was sent, because the checks below read neighbouring entries and
    // the last one.
    ASSERT_GE(sends.size(), 2u);
    for (size_t i = 1; i < sends.size(); ++i) {
        // The times are sums of 0.01 steps and carry rounding errors, hence the small tolerance.
        EXPECT_GE(sends[i] - sends[i - 1], kViewportSendInterval - 1e-9) << "send " << i;
    }
    // With 0.05 s between sends this allows 1 + 20 + 1 = 22: the first send, one per interval of
    // the one-second drag, and one for the view at rest.
    EXPECT_LE(sends.size(), 1 + static_cast<size_t>(1.0 / kViewportSendInterval) + 1);
    EXPECT_EQ(sent_zoom.back(), final_zoom);
    // The pacer can act only when it is asked, so the final send may come up to one tick after the
    // settle delay ends.
    EXPECT_LE(sends.back(), last_change + kViewportSettleDelay + tick);
}

TEST(ViewportSendPacerTest, AChangeRightAfterASendWaitsForTheInterval) {
    ViewportSendPacer pacer;
    EXPECT_TRUE(pacer.ShouldSend(ViewAtZoom(1.0f), 0.0));
    EXPECT_FALSE(pacer.ShouldSend(ViewAtZoom(2.0f), 0.02));
    EXPECT_FALSE(pacer.ShouldSend(ViewAtZoom(2.0f), 0.04));
    // Exactly one interval after the send at 0.0 is enough. The change first seen at 0.02 was held
    // back, not lost.
    EXPECT_TRUE(pacer.ShouldSend(ViewAtZoom(2.0f), 0.05));
    EXPECT_FALSE(pacer.ShouldSend(ViewAtZoom(2.0f), 0.3));  // already sent: the settle sends nothing
}

}  // namespace

TEST(ViewportDiffers, CopiedGradesMatchByteForByteWhateverTheRecordsHeldBefore) {
    ViewportState state(LiveView());
    state.grade_b.exposure = 0.75f;
    GradingParams a, b, a_again, b_again;
    // Two different fill patterns stand in for whatever the records held before. Padding left
    // unwritten by the copy would keep them and break the byte comparison with the second pair.
    std::memset(static_cast<void*>(&a), 0xAB, sizeof(GradingParams));
    std::memset(static_cast<void*>(&b), 0x5C, sizeof(GradingParams));
    CopyViewportGrades(state, a, b);
    CopyViewportGrades(state, a_again, b_again);
    EXPECT_EQ(std::memcmp(&a, &a_again, sizeof(GradingParams)), 0) << "padding must not carry old bytes";
    EXPECT_EQ(std::memcmp(&b, &b_again, sizeof(GradingParams)), 0);
    EXPECT_FLOAT_EQ(b.exposure, 0.75f);
    // Exposure is 0.5 on track A and 0.75 on track B, so equal bytes would mean one grade had been
    // copied to both.
    EXPECT_NE(std::memcmp(&a, &b, sizeof(GradingParams)), 0) << "each track keeps its own grade";
}
