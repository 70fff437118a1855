#include "app/panel_chrome/panel_auto_hide.h"

#include <gtest/gtest.h>

namespace {

// One tick of the loop's panel step: full screen on or off (and the auto-hide
// setting), then the slides with the pointer at (x, y) in a 1280 x 720 window.
AutoHideResult Tick(FullScreenPanels& panels, bool full_screen, double now, float x = 640, float y = 300,
                    bool setting = false) {
    if (!FollowFullScreen(panels, full_screen, false, setting, now)) return {};
    AutoHideInput in;
    in.pointer_x = x;
    in.pointer_y = y;
    in.width = 1280;
    in.height = 720;
    in.extent = {210, 256, 0};
    in.edge_reveal = {true, !panels.choices.media_closed, false};
    in.step = 1.0f / 30.0f;
    in.just_entered = now - panels.entered_at < kQuietAfterFullScreenEntry;
    in.now = now;
    in.peeking = PeekingPanels(panels, now);
    in.edges.pointer_x = x;
    in.edges.pointer_y = y;
    in.edges.work_w = in.edges.view_w = 1280;
    in.edges.work_h = 720;
    in.edges.just_entered_full_screen = in.just_entered;
    in.edges.top_forced_hidden = true;
    const AutoHideResult result = AnimateAutoHidePanels(panels.slides, in);
    PublishAutoHideResult(panels, result);
    return result;
}

TEST(PanelAutoHideTest, LeavingFullScreenGivesBackExactlyThePanelsThatWereOn) {
    for (uint32_t bits = 0; bits < 16; ++bits) {
        FullScreenPanels panels;
        for (int32_t slot = 0; slot < 4; ++slot) panels.flags[slot] = (bits & PanelBit(slot)) != 0;
        panels.choices.media_closed = !panels.flags[kPanelMedia];
        panels.choices.inspector_closed = !panels.flags[kPanelInspector];
        const PanelFlags before = panels.flags;
        double now = 10.0;
        Tick(panels, false, now);
        Tick(panels, true, now += 0.1);
        EXPECT_EQ(panels.flags[kPanelPaintTools], true) << "full screen turns every panel on";
        // In full screen the pointer calls the timeline and the media panel, which changes their flags.
        for (int i = 0; i < 20; ++i) Tick(panels, true, now += 0.5, 2, 715);
        EXPECT_TRUE(panels.flags[kPanelTimeline]);
        Tick(panels, false, now += 0.1);
        EXPECT_EQ(panels.flags, before) << "bits " << bits;
        EXPECT_EQ(panels.choices.media_closed, !before[kPanelMedia]);
        for (int32_t slot = 0; slot < 4; ++slot)
            EXPECT_FLOAT_EQ(panels.slides.amount[slot], before[slot] ? 1.0f : 0.0f) << "bits " << bits;
        Tick(panels, false, now += 0.1);
        EXPECT_EQ(panels.flags, before) << "a windowed tick after leaving keeps them, bits " << bits;
    }
}

// The inspector is not among the panels that slide in here: the pointer
// resting at its edge brings nothing in, so it must not keep the loop drawing.
TEST(PanelAutoHideTest, AnEdgeWithNoPanelToBringInAsksForNoFrames) {
    FullScreenPanels panels;
    double now = 10.0;
    Tick(panels, false, now);
    Tick(panels, true, now += 0.1);
    for (int i = 0; i < 150; ++i) Tick(panels, true, now += 1.0 / 30.0);
    for (int i = 0; i < 90; ++i) {
        const AutoHideResult rest = Tick(panels, true, now += 1.0 / 30.0, 1279, 300);
        ASSERT_FALSE(rest.moving) << "tick " << i << " at the right edge";
        EXPECT_FALSE(rest.wanted[kPanelInspector]);
    }
    // The media panel's edge still brings it in.
    bool media_came = false;
    for (int i = 0; i < 30; ++i)
        media_came = media_came || Tick(panels, true, now += 1.0 / 30.0, 0, 300).wanted[kPanelMedia];
    EXPECT_TRUE(media_came);
}

TEST(PanelAutoHideTest, LayoutWordMarksHiddenPanelsAndHoldsWhilePanelsAutoHide) {
    const PanelFlags timeline_off{false, true, true, true};
    EXPECT_EQ(ComputePanelLayout(0xF, false, false, timeline_off, {}), PanelBit(kPanelTimeline));
    PanelChoices media_closed;
    media_closed.media_closed = true;
    EXPECT_EQ(ComputePanelLayout(0, false, false, {true, true, true, false}, media_closed),
              PanelBit(kPanelMedia) | PanelBit(kPanelPaintTools));
    // Under auto-hide the flags follow the slides, so the word keeps the user's layout.
    EXPECT_EQ(ComputePanelLayout(PanelBit(kPanelMedia), true, false, timeline_off, {}), PanelBit(kPanelMedia));
    EXPECT_EQ(ComputePanelLayout(PanelBit(kPanelMedia), false, true, timeline_off, {}), PanelBit(kPanelMedia));
}

TEST(PanelAutoHideTest, TheTimelineSlideFollowsThePointerToTheBottomEdge) {
    struct Case {
        const char* what;
        float x, y;
        float amount_before;  // of the slot under test
        PanelSlot slot;
        bool wanted;
        bool button_down = false, tool_busy = false, just_entered = false, no_reveal = false, peek = false;
    };
    const Case cases[] = {
        {"pointer at the bottom edge", 640, 700, 0.0f, kPanelTimeline, true},
        {"pointer above the bottom zone", 640, 680, 0.0f, kPanelTimeline, false},
        {"pointer over the shown timeline", 640, 520, 1.0f, kPanelTimeline, true},
        {"pointer above the shown timeline", 640, 500, 1.0f, kPanelTimeline, false},
        {"a drag reaching the bottom", 640, 710, 0.0f, kPanelTimeline, false, true},
        {"a drawing tool in use", 640, 710, 0.0f, kPanelTimeline, false, false, true},
        {"full screen just began", 640, 710, 0.0f, kPanelTimeline, false, false, false, true},
        {"a peek shows it even now", 640, 300, 0.0f, kPanelTimeline, true, false, false, true, false, true},
        {"pointer outside the window", 640, 720, 0.0f, kPanelTimeline, false},
        {"the bottom-left corner calls the timeline", 3, 715, 0.0f, kPanelTimeline, true},
    };
    for (const Case& c : cases) {
        PanelSlides slides;
        slides.amount[c.slot] = c.amount_before;
        // The timeline's own state as the slide shows it, the pointer seen away from its edge before.
        slides.timeline.shown = c.slot == kPanelTimeline && c.amount_before > 0.0f;
        slides.timeline.armed = true;
        AutoHideInput in;
        in.pointer_x = c.x;
        in.pointer_y = c.y;
        in.width = 1280;
        in.height = 720;
        in.extent = {210, 256, 0};
        in.edge_reveal = {true, true, false};
        in.edge_reveal[c.slot] = !c.no_reveal;
        in.peeking[c.slot] = c.peek;
        in.step = 1.0f / 60.0f;
        in.button_down = c.button_down;
        in.pointer_tool_free = !c.tool_busy;
        in.just_entered = c.just_entered;
        // Two steps a second apart: longer than the timeline's delays either way.
        in.now = 10.0;
        AnimateAutoHidePanels(slides, in);
        in.now = 11.0;
        AnimateAutoHidePanels(slides, in);
        const float moved = slides.amount[c.slot] - c.amount_before;
        if (c.wanted) {
            EXPECT_TRUE(moved > 0.0f || c.amount_before == 1.0f) << c.what;
        } else {
            EXPECT_TRUE(moved < 0.0f || c.amount_before == 0.0f) << c.what;
        }
    }
}

// The pointer resting at the bottom edge calls the timeline, unless the A/B
// wipe is in use there.
TEST(PanelAutoHideTest, TheTimelineStaysAwayWhileTheWipeIsInUse) {
    for (const bool comparing : {false, true}) {
        PanelSlides slides;
        slides.timeline.armed = true;
        AutoHideInput in;
        in.pointer_x = 640;
        in.pointer_y = 710;
        in.width = 1280;
        in.height = 720;
        in.extent = {210, 256, 0};
        in.edge_reveal = {true, false, false};
        in.step = 1.0f / 60.0f;
        in.comparing = comparing;
        in.now = 10.0;
        AnimateAutoHidePanels(slides, in);
        in.now = 11.0;  // past the reveal delay
        EXPECT_EQ(AnimateAutoHidePanels(slides, in).wanted[kPanelTimeline], !comparing) << comparing;
    }
}

// The wipe counts as in use for a second after it last moved, and only while
// compare is on; the first look at it is no move.
TEST(PanelAutoHideTest, TheWipeIsInUseForASecondAfterItMoved) {
    struct Step {
        const char* what;
        bool compare_on;
        float position, angle;
        double now;
        bool in_use;
    };
    const Step steps[] = {
        {"first seen off the middle", true, 0.3f, 0.0f, 10.0, false},
        {"dragged", true, 0.4f, 0.0f, 10.1, true},
        {"still within the second", true, 0.4f, 0.0f, 11.05, true},
        {"a second after the move", true, 0.4f, 0.0f, 11.1, false},
        {"turned", true, 0.4f, 90.0f, 12.0, true},
        {"compare off", false, 0.4f, 90.0f, 12.2, false},
    };
    WipeMotion wipe;
    for (const Step& step : steps)
        EXPECT_EQ(wipe.Follow(step.compare_on, step.position, step.angle, step.now), step.in_use) << step.what;
}

TEST(PanelAutoHideTest, SlideSpeedIsCappedOnSlowFramesAndStaysInRange) {
    PanelSlides slides;
    slides.timeline.shown = true;  // its reveal delay is over: this is about the slide
    AutoHideInput in;
    in.pointer_x = 640;
    in.pointer_y = 715;
    in.width = 1280;
    in.height = 720;
    in.extent = {210, 256, 0};
    in.edge_reveal = {true, false, false};  // the side panels have their own test
    in.step = 1.0f;                         // a stalled frame
    AutoHideResult result = AnimateAutoHidePanels(slides, in);
    EXPECT_FLOAT_EQ(slides.amount[kPanelTimeline], kPanelSlideSpeed / 30.0f);
    EXPECT_TRUE(result.moving);
    for (int i = 0; i < 10; ++i) result = AnimateAutoHidePanels(slides, in);
    EXPECT_FLOAT_EQ(slides.amount[kPanelTimeline], 1.0f);
    EXPECT_FLOAT_EQ(result.reveal[kPanelMedia], 0.0f);
    EXPECT_FALSE(result.moving) << "at rest, no more frames are asked for";
}

TEST(PanelAutoHideTest, PanelCommandsPeekUnderAutoHideAndSwitchOtherwise) {
    FullScreenPanels panels;
    TogglePanel(panels, kPanelMedia, false, 5.0);
    EXPECT_FALSE(panels.flags[kPanelMedia]);
    EXPECT_TRUE(panels.choices.media_closed) << "the Window menu shows the same state";
    TogglePanel(panels, kPanelTimeline, false, 5.0);
    EXPECT_FALSE(panels.flags[kPanelTimeline]);
    EXPECT_FLOAT_EQ(PanelReveal(panels, kPanelTimeline, false), 0.0f);

    // Under auto-hide a hidden timeline peeks for a while; pressed while it shows, it goes.
    TogglePanel(panels, kPanelTimeline, true, 10.0);
    EXPECT_TRUE(PeekingPanels(panels, 11.9)[kPanelTimeline]);
    EXPECT_FALSE(PeekingPanels(panels, 12.0)[kPanelTimeline]);
    EXPECT_EQ(panels.peek_since[kPanelTimeline], -1.0);
    TogglePanel(panels, kPanelTimeline, true, 20.0);
    panels.slides.amount[kPanelTimeline] = 1.0f;
    TogglePanel(panels, kPanelTimeline, true, 20.5);
    EXPECT_FALSE(PeekingPanels(panels, 20.6)[kPanelTimeline]);
}

// In the window the setting makes the panels slide as over the full-screen
// picture: they stay a moment, go, come back when called, and switching the
// setting off gives back the panels the user had.
TEST(PanelAutoHideTest, TheSettingSlidesThePanelsInTheWindowAndOffGivesThemBack) {
    FullScreenPanels panels;
    panels.flags = {true, true, false, true};
    double now = 50.0;
    Tick(panels, false, now);
    const uint32_t layout = panels.layout;
    ASSERT_TRUE(Tick(panels, false, now += 0.05, 640, 300, true).reveal[kPanelMedia] > 0.0f) << "shown at first";
    for (int i = 0; i < 120; ++i) Tick(panels, false, now += 1.0 / 30.0, 640, 300, true);
    EXPECT_FLOAT_EQ(panels.slides.amount[kPanelMedia], 0.0f) << "gone once the pointer stayed away";
    EXPECT_FLOAT_EQ(panels.slides.amount[kPanelTimeline], 0.0f);
    EXPECT_FALSE(panels.flags[kPanelMedia]);
    // A rest at the left edge calls the media panel after its dwell.
    for (int i = 0; i < 4; ++i) Tick(panels, false, now += 1.0 / 30.0, 5, 300, true);
    EXPECT_FLOAT_EQ(panels.slides.amount[kPanelMedia], 0.0f) << "a short pass calls nothing";
    for (int i = 0; i < 20; ++i) Tick(panels, false, now += 1.0 / 30.0, 5, 300, true);
    EXPECT_FLOAT_EQ(panels.slides.amount[kPanelMedia], 1.0f);
    EXPECT_EQ(panels.layout, layout) << "the user's layout is kept while the panels slide";
    Tick(panels, false, now += 0.05, 640, 300, false);
    EXPECT_EQ(panels.flags, (PanelFlags{true, true, false, true})) << "setting off gives back the panels";
    EXPECT_FLOAT_EQ(PanelReveal(panels, kPanelTimeline, false), 1.0f);
}

TEST(PanelAutoHideTest, ClosingTheMediaPanelFromTheMenuTakesItAwayAtOnce) {
    FullScreenPanels panels;
    panels.slides.amount[kPanelMedia] = 1.0f;
    ChooseMediaPanelClosed(panels, true, true);
    EXPECT_FLOAT_EQ(PanelReveal(panels, kPanelMedia, true), 0.0f);
    ChooseMediaPanelClosed(panels, false, true);
    EXPECT_FALSE(panels.flags[kPanelMedia]) << "under auto-hide the pointer brings it";
    ChooseMediaPanelClosed(panels, false, false);
    EXPECT_FLOAT_EQ(PanelReveal(panels, kPanelMedia, false), 1.0f);
}

}  // namespace

namespace {

// The timeline's delays: in 0.35 s after the pointer rests at the bottom, out
// 0.8 s after it leaves; a held button or a drawing tool disarms it until the
// pointer has left the zone.
TEST(TimelineAutoHideTest, TheTimelineComesAndGoesAfterItsDelays) {
    const auto at = [](double now, float y, bool button = false, bool tool = true) {
        TimelineAutoHideInput in;
        in.now = now;
        in.in_zone = true;
        in.pointer_y = y;
        in.reveal_line = 690;
        in.keep_line = 510;
        in.button_held = button;
        in.tool_allows = tool;
        return in;
    };
    struct Step {
        double now;
        float y;
        bool button, tool, shown;
    } steps[] = {
        {0.0, 300, false, true, false},                                    // away from the edge: armed
        {1.0, 700, false, true, false},                                    // rests at the bottom...
        {1.34, 705, false, true, false},                                   // ...not long enough yet
        {1.36, 705, false, true, true},                                    // shown
        {2.0, 520, false, true, true},                                     // over the timeline it stays
        {3.0, 400, false, true, true},                                     // left: the hide delay starts
        {3.79, 400, false, true, true},  {3.81, 400, false, true, false},  // hidden
        {4.0, 700, false, true, false},                                    // back at the edge at once: must leave first
        {5.0, 700, false, true, false},  {5.1, 300, false, true, false},   // left, armed again
        {5.2, 700, true, true, false},                                     // a held button disarms
        {6.0, 700, false, true, false},  {6.1, 300, false, true, false},
        {6.2, 700, false, false, false},  // a drawing tool disarms
        {7.0, 700, false, true, false},
    };
    TimelineAutoHide timeline;
    for (const Step& step : steps)
        EXPECT_EQ(timeline.Step(at(step.now, step.y, step.button, step.tool)), step.shown) << step.now;

    // Forced (pinned, peek, shortcut): shown at once and the delays cleared.
    TimelineAutoHideInput forced = at(8.0, 300);
    forced.forced = true;
    EXPECT_TRUE(timeline.Step(forced));
    EXPECT_FALSE(timeline.Waiting());
}

}  // namespace
