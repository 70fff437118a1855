/*
 * Drives single toolbar controls through headless ImGui frames and checks what they write into the
 * output: action, value, rectangles, tooltip and transport records. The fixture draws a control at
 * a fixed spot, learns its rectangle from one frame and aims the mouse at it in the next ones, so
 * a click or a hover is a short sequence of frames. The call argument selects how a control is
 * asked: drawn, activated without drawing, or as a menu entry. The transport button log is shared
 * by the whole process and is emptied around each fixture test. Text filling, segment lookup and
 * rounding are tested as plain functions without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/shell/pixel_aspect_field.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/shell/playback_toolbar_steps.h"
#include "ui/toolkit/transport_button_log.h"

namespace {

// Mouse position for frames in which the control must be drawn but not hovered.
const ImVec2 kAway(1500.0f, 390.0f);
const ImVec2 kAt(20.0f, 20.0f);

PlaybackToolbarModel LabelledModel() {
    PlaybackToolbarModel model;
    // The label carries the command's number, so an expected text such as "[K42]" also proves
    // which command was asked for. Ping-pong gets an empty label, which keeps its extra line out
    // of the loop tooltip until a test supplies one.
    model.shortcut = [](int32_t command) {
        return command == kCommandLoopPingPong ? std::string() : "K" + std::to_string(command);
    };
    model.frame_count = 100;
    return model;
}

class PlaybackToolbarTest : public ::testing::Test {
protected:
    // The log outlives a test and its slots fill in order, so a leftover record would shift the
    // slot that the play button test expects at index 0.
    void SetUp() override { detail::ClearTransportButtonLogForTest(); }
    void TearDown() override { detail::ClearTransportButtonLogForTest(); }

    // One frame with the control drawn at kAt as `call` asks.
    PlaybackToolbarOutput Frame(int32_t control, const PlaybackToolbarModel& model, ImVec2 mouse, bool down,
                                PlaybackToolbarCall call = {}, bool* menu_drawn = nullptr) {
        // A fresh output for each frame: an action seen in it was reported by this frame and not
        // by an earlier one.
        PlaybackToolbarOutput out;
        frames_.Step(mouse, down, [&] {
            // The same position in each frame is what lets a rectangle found in one frame serve as
            // the mouse target in the next.
            ImGui::SetCursorScreenPos(kAt);
            const bool drawn = DrawPlaybackToolbarControl(control, call, model, out);
            if (menu_drawn) *menu_drawn = drawn;
        });
        return out;
    }

    // Draws the control once to find it, then presses and releases the left
    // button over it; the output of the release frame.
    PlaybackToolbarOutput Click(int32_t control, const PlaybackToolbarModel& model) {
        const PlaybackToolbarOutput first = Frame(control, model, kAway, false);
        // EXPECT records the failure but goes on, so the empty case must also return before the
        // first rectangle is read.
        EXPECT_EQ(first.rects.size(), 1u);
        if (first.rects.empty()) return first;
        const ToolbarRect r = first.rects[0].rect;
        const ImVec2 centre((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f);
        // Three frames make one click: the mouse arrives, the button goes down, the button comes
        // up. ImGui buttons act by default on the release, and only if the press began on the same
        // item, so the last frame's output is the one that holds the action.
        Frame(control, model, centre, false);
        Frame(control, model, centre, true);
        return Frame(control, model, centre, false);
    }

    // The tooltip shown while the mouse rests over the control.
    std::string Hover(int32_t control, const PlaybackToolbarModel& model, PlaybackToolbarCall call = {}) {
        // The search frame leaves out `call` and uses the default one, because a mode that draws
        // nothing would give no rectangle to aim at. The two frames after it use the requested
        // mode: the first lets the hover settle, the second supplies the tooltip.
        const PlaybackToolbarOutput first = Frame(control, model, kAway, false);
        const ToolbarRect r = first.rects.empty() ? ToolbarRect{} : first.rects[0].rect;
        const ImVec2 centre((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f);
        Frame(control, model, centre, false, call);
        return Frame(control, model, centre, false, call).tooltip;
    }

    testsupport::HeadlessFrames frames_;
};

TEST_F(PlaybackToolbarTest, ClickingEachButtonReportsItsAction) {
    struct Case {
        int32_t control;
        ToolbarAction action;
    };
    // Zoom and flip expect no action because their click opens a popup instead, which has its own
    // test below.
    const Case cases[] = {
        {kTlPreviousMedia, ToolbarAction::kSkipBack},    {kTlStepBackward, ToolbarAction::kStepBack},
        {kTlPlayReverse, ToolbarAction::kPlayReverse},   {kTlPlayPause, ToolbarAction::kPlay},
        {kTlStepForward, ToolbarAction::kStepForward},   {kTlNextMedia, ToolbarAction::kSkipForward},
        {kTlLoopMode, ToolbarAction::kAdvanceLoop},      {kTlMuteAudio, ToolbarAction::kToggleMute},
        {kTlLaserPointer, ToolbarAction::kToggleLaser},  {kTlSelect, ToolbarAction::kSelect},
        {kTlResetPan, ToolbarAction::kResetPan},         {kTlFullscreen, ToolbarAction::kToggleFullScreen},
        {kTlWatermark, ToolbarAction::kToggleWatermark}, {kTlZoomMode, ToolbarAction::kNone},
        {kTlFlipRotate, ToolbarAction::kNone},           {kTlAbMode, ToolbarAction::kToggleCompare},
    };
    const PlaybackToolbarModel model = LabelledModel();
    for (const Case& c : cases) {
        // Names the control in a failure message, including failures raised inside Click.
        SCOPED_TRACE(c.control);
        EXPECT_EQ(Click(c.control, model).action, c.action);
    }
}

// The link alone decides: the same click on the same model gives no action before the flag is set
// and the toggle after it.
TEST_F(PlaybackToolbarTest, PaintBarActsOnlyWithALink) {
    PlaybackToolbarModel model = LabelledModel();
    EXPECT_EQ(Click(kTlPaintBar, model).action, ToolbarAction::kNone);
    model.paint_bar_linked = true;
    EXPECT_EQ(Click(kTlPaintBar, model).action, ToolbarAction::kTogglePaintBar);
}

TEST_F(PlaybackToolbarTest, DrawingToolsChooseTheirToolOnlyWhileTheSeatMayDraw) {
    PlaybackToolbarModel model = LabelledModel();
    // Relies on the drawing controls having consecutive numbers from brush to shape. The reported
    // value is the offset from the brush, so the brush gives 0 and the next control 1.
    for (int32_t tool = kTlBrush; tool <= kTlShape; ++tool) {
        SCOPED_TRACE(tool);
        const PlaybackToolbarOutput out = Click(tool, model);
        EXPECT_EQ(out.action, ToolbarAction::kSetTool);
        EXPECT_EQ(out.value, tool - kTlBrush);
    }
    EXPECT_EQ(Hover(kTlShape, model), "Shape [K36]");
    model.tools_enabled = false;
    EXPECT_EQ(Click(kTlBrush, model).action, ToolbarAction::kNone) << "a session that lets only the pilot draw";
}

TEST_F(PlaybackToolbarTest, ZoomAndFlipClicksOpenTheirMenus) {
    const PlaybackToolbarModel model = LabelledModel();
    for (const auto& [control, popup] : {std::pair{kTlZoomMode, "ZoomMenu"}, std::pair{kTlFlipRotate, "FlipMenu"}}) {
        // The release frame inside Click opens the popup, so the state is read one frame later.
        Click(control, model);
        bool open = false;
        frames_.Step(kAway, false, [&] {
            ImGui::SetCursorScreenPos(kAt);
            PlaybackToolbarOutput out;
            DrawPlaybackToolbarControl(control, {}, model, out);
            // ImGui derives a popup's id from the current window, so the question must be asked
            // inside the frame, at the level where the control was drawn.
            open = ImGui::IsPopupOpen(popup);
        });
        EXPECT_TRUE(open) << popup;
    }
}

TEST_F(PlaybackToolbarTest, ModesOneAndTwoActWithoutDrawing) {
    const PlaybackToolbarModel model = LabelledModel();
    // Activation stands in for a click: the action comes back although the mouse is elsewhere and
    // no button is down, while the rectangles and the transport records stay empty.
    const PlaybackToolbarOutput activated = Frame(kTlStepForward, model, kAway, false, {TlDraw::Activate});
    EXPECT_EQ(activated.action, ToolbarAction::kStepForward);
    EXPECT_TRUE(activated.rects.empty());
    EXPECT_TRUE(activated.transport.empty());

    // In the placed mode the second value of the call carries the click, so the action follows
    // that flag and not the mouse, which rests far away in both frames.
    EXPECT_EQ(Frame(kTlLoopMode, model, kAway, false, {TlDraw::Placed, false}).action, ToolbarAction::kNone);
    EXPECT_EQ(Frame(kTlLoopMode, model, kAway, false, {TlDraw::Placed, true}).action, ToolbarAction::kAdvanceLoop);
    // Controls the layout handles itself do nothing.
    EXPECT_EQ(Frame(kTlCounter, model, kAway, false, {TlDraw::Activate}).action, ToolbarAction::kNone);
}

// The return value settles who ends the popup. True means the control has already ended it, false
// leaves that to the caller. A caller that ignored the answer would end the popup twice or not at
// all, and ImGui needs exactly one EndPopup for each BeginPopup that returned true.
TEST_F(PlaybackToolbarTest, MoreMenuEntriesReportWhetherTheyEndedTheSubmenu) {
    struct Case {
        int32_t control;
        bool menu_drawn;
    };
    const Case cases[] = {{kTlZoomMode, true},   {kTlFlipRotate, true},   {kTlLoopMode, true},
                          {kTlMuteAudio, true},  {kTlLaserPointer, true}, {kTlPreviousMedia, false},
                          {kTlNextMedia, false}, {kTlResetPan, false},    {kTlWatermark, false},
                          {kTlShape, true},      {kTlBrush, false}};
    const PlaybackToolbarModel model = LabelledModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Overwritten by each frame in which the popup is begun, so the check after the loop sees
        // the latest answer.
        bool drawn = false;
        for (int frame = 0; frame < 2; ++frame) {  // the submenu opens on the first frame
            frames_.Step(kAway, false, [&] {
                if (frame == 0) ImGui::OpenPopup("More");
                // EndPopup may only follow a BeginPopup that returned true, hence the early return
                // before anything is drawn.
                if (!ImGui::BeginPopup("More")) return;
                PlaybackToolbarOutput out;
                drawn = DrawPlaybackToolbarControl(c.control, {TlDraw::MenuEntry}, model, out);
                if (!drawn) ImGui::EndPopup();  // the caller ends what the control left open
                // As a menu entry the control reports no place on the bar and no tooltip.
                EXPECT_TRUE(out.rects.empty());
                EXPECT_TRUE(out.tooltip.empty());
            });
        }
        EXPECT_EQ(drawn, c.menu_drawn);
    }
}

// Only forward playback changes the button's icon: kind 7 at rest, 102 while playing, and 7 again
// once reverse is set although playing stays true.
TEST_F(PlaybackToolbarTest, PlayButtonIsLoggedAsPauseWhileLit) {
    PlaybackToolbarModel model = LabelledModel();
    PlaybackToolbarOutput out = Frame(kTlPlayPause, model, kAway, false);
    ASSERT_EQ(out.transport.size(), 1u);
    EXPECT_EQ(out.transport[0].icon_kind, 7);
    model.playing = true;
    out = Frame(kTlPlayPause, model, kAway, false);
    EXPECT_EQ(out.transport[0].icon_kind, 102);
    // Playing in reverse lights the reverse button, not play.
    model.reverse = true;
    EXPECT_EQ(Frame(kTlPlayPause, model, kAway, false).transport[0].icon_kind, 7);

    // Three frames have drawn the button by now, yet it holds one slot: a record with the same id
    // is updated in place. Slot 0 therefore shows the last draw, kind 7, and slot 1 is still
    // unused.
    const TransportButtonTable& log = TransportButtonLog();
    EXPECT_EQ(log[0].id, "##Play");
    EXPECT_EQ(log[0].icon_kind, 7);
    EXPECT_FALSE(log[1].used);
}

TEST_F(PlaybackToolbarTest, FullLogRecordsNothingButTheButtonStillActs) {
    // Distinct names take every slot, so the step button finds none left. Its output still lists
    // the button, marked as not recorded, and the click still gives its action.
    for (int i = 0; i < kTransportButtonLogSlots; ++i) RecordTransportButton("other" + std::to_string(i), 1, 0);
    const PlaybackToolbarOutput out = Click(kTlStepBackward, LabelledModel());
    EXPECT_EQ(out.action, ToolbarAction::kStepBack);
    ASSERT_EQ(out.transport.size(), 1u);
    EXPECT_FALSE(out.transport[0].recorded);
    for (const TransportButtonSlot& slot : TransportButtonLog()) EXPECT_NE(slot.id, "##StepBack");
}

TEST_F(PlaybackToolbarTest, TooltipsNameTheStateAndEndInTheShortcut) {
    PlaybackToolbarModel model = LabelledModel();
    EXPECT_EQ(Hover(kTlPlayPause, model), "Play / Pause [K0]");
    EXPECT_EQ(Hover(kTlPreviousMedia, model), "Previous Media / Go to Start [K39]");
    // The ping-pong label is empty in this model, so the tooltip goes straight from the current
    // mode to the right-click hint.
    model.loop_mode = 3;
    EXPECT_EQ(Hover(kTlLoopMode, model), "Loop Mode: Ping-Pong Loop [K42]\nRight-click for options");
    // Now ping-pong has a label as well, and the tooltip gains a line for it between the mode and
    // the hint.
    model.shortcut = [](int32_t command) { return "K" + std::to_string(command); };
    model.loop_mode = 0;
    EXPECT_EQ(Hover(kTlLoopMode, model), "Loop Mode: Loop Off [K42]\nPing-Pong [K96]\nRight-click for options");

    // The volume is shown as a rounded percentage: 0.555 is 55.5 %, which reads 56.
    model.sound = {true, false, true, true, 0.555f};  // B heard through compare
    EXPECT_EQ(Hover(kTlMuteAudio, model), "Mute Audio [K43]\nVolume 56 %: right-click to change it");
    // With compare off B's sound no longer counts as heard, so the same button now offers to
    // unmute. The volume line does not change.
    model.sound.compare_on = false;
    EXPECT_EQ(Hover(kTlMuteAudio, model), "Unmute Audio [K43]\nVolume 56 %: right-click to change it");

    // Two labels exist because Escape only leaves full screen. With no other key bound, the
    // tooltip has no bracket and explains the way out on a second line. With F11 bound, it shows
    // F11 on entering and the longer label on leaving.
    model.full_screen_label_with_escape = "F11 / Esc";
    model.full_screen_label_without_escape = "";
    EXPECT_EQ(Hover(kTlFullscreen, model), "Enter Fullscreen\nF11 / Esc leaves it");
    model.full_screen_label_without_escape = "F11";
    EXPECT_EQ(Hover(kTlFullscreen, model), "Enter Fullscreen [F11]");
    model.full_screen = true;
    EXPECT_EQ(Hover(kTlFullscreen, model), "Leave Fullscreen [F11 / Esc]");

    model.compare_on = false;
    EXPECT_EQ(Hover(kTlAbMode, model), "A/B Mode [K32]") << "no menu to promise while not comparing";
    model.compare_on = true;
    EXPECT_EQ(Hover(kTlAbMode, model), "A/B Mode [K32]\nRight-click: load or replace Version B, split direction");
    // Without a link the button has no tooltip at all; with one it shows the model's own text, to
    // which no shortcut is added.
    EXPECT_EQ(Hover(kTlPaintBar, model), "");
    model.paint_bar_linked = true;
    model.paint_bar_tooltip = "Paint bar";
    EXPECT_EQ(Hover(kTlPaintBar, model), "Paint bar");
}

TEST(PlaybackToolbarTexts, TheSkinnedToolbarGetsItsSegmentTipsShortcutsAndStateNames) {
    PlaybackToolbarModel from;
    // This callback answers "Unbound" for one command, a word the filled texts must turn into an
    // empty string.
    from.shortcut = [](int32_t command) {
        return command == kCommandLaserPointer ? "Unbound" : "K" + std::to_string(command);
    };
    from.full_screen_label_without_escape = "F11";
    from.full_screen_label_with_escape = "F11  or  Escape";
    from.sound = {false, true, false, false, 1.0f};
    TimelineToolbarModel to;
    FillToolbarTexts(from, to);
    // The segment tips are indexed by segment, not by command number: index 1 carries K73 and
    // index 2 carries K72. Each puts the shortcut at the end of its first line, and an
    // explanation, where there is one, on a second.
    EXPECT_EQ(to.ab_mode_tooltips[0], "A alone [K71]\nTrack B stays loaded: back to the wipe is instant");
    EXPECT_EQ(to.ab_mode_tooltips[1], "The wipe: A and B side by side [K73]");
    EXPECT_EQ(to.ab_mode_tooltips[2], "B alone [K72]\nTrack A stays loaded: back to the wipe is instant");
    EXPECT_EQ(to.ab_mode_tooltips[3], "Difference [K95]\nA in gray, the pixels where A and B differ in color");
    EXPECT_EQ(to.shortcut_texts[kTlPlayPause], "K0");
    EXPECT_EQ(to.shortcut_texts[kTlLoopMode], "K42");
    EXPECT_EQ(to.shortcut_texts[kTlFps], "") << "a control without a command shows no keys";
    EXPECT_EQ(to.shortcut_texts[kTlLaserPointer], "") << "an unbound command shows no keys in the menu";
    EXPECT_EQ(to.shortcut_texts[kTlFullscreen], "F11") << "Escape leaves full screen only";
    EXPECT_EQ(to.menu_labels[kTlMuteAudio], "Unmute Audio");
    EXPECT_EQ(to.menu_labels[kTlFullscreen], "Enter Fullscreen");
    from.full_screen = true;
    from.sound.sound_on = true;
    // Filling the same target again must replace the state-dependent texts, so nothing from the
    // first pass may remain in these three entries.
    FillToolbarTexts(from, to);
    EXPECT_EQ(to.shortcut_texts[kTlFullscreen], "F11  or  Escape");
    EXPECT_EQ(to.menu_labels[kTlMuteAudio], "Mute Audio");
    EXPECT_EQ(to.menu_labels[kTlFullscreen], "Leave Fullscreen");
}

// The mouse does rest where the button would be, since Hover locates it with a normal draw first;
// the empty text comes from the mode.
TEST_F(PlaybackToolbarTest, NoTooltipWhenActivatedWithoutDrawing) {
    EXPECT_EQ(Hover(kTlPlayPause, LabelledModel(), {TlDraw::Activate}), "");
}

TEST_F(PlaybackToolbarTest, WatermarkButtonIsPlacedWithTheFrame) {
    const PlaybackToolbarOutput out = Frame(kTlWatermark, LabelledModel(), kAway, false);
    EXPECT_TRUE(out.watermark_button.drawn);
    EXPECT_FLOAT_EQ(out.watermark_button.x0, kAt.x);
    // ImGui advances its frame count when a frame begins, so after the step it still gives the
    // number of the frame just drawn.
    EXPECT_EQ(out.watermark_button_frame, ImGui::GetFrameCount());
}

TEST(PlaybackToolbarSteps, SegmentIndexOfFindsTheHoldingSegment) {
    const std::vector<ToolbarSegment> segments{{0, 10}, {10, 20}, {25, 30}};
    struct Case {
        int32_t frame;
        int32_t index;
    };
    // Segments include their start and exclude their end: frame 10 ends the first and belongs to
    // the second. A frame that no segment holds, in the gap (22), before the start (-5) or past
    // the end (99), gives the last index, 2. Only an empty list gives -1.
    for (const Case c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{29, 2}, Case{22, 2}, Case{-5, 2}, Case{99, 2}}) {
        EXPECT_EQ(SegmentIndexOf(c.frame, segments), c.index) << c.frame;
    }
    EXPECT_EQ(SegmentIndexOf(3, {}), -1);
}

TEST(PlaybackToolbarSteps, VolumePercentClampsAndRoundsHalfAway) {
    struct Case {
        float volume;
        int32_t percent;
    };
    // 0.125 is 12.5 %, a tie that rounds up to 13, while 99.4 % falls to 99. Values outside 0 to 1
    // end at 0 or 100.
    for (const Case c : {Case{0.0f, 0}, Case{0.125f, 13}, Case{0.994f, 99}, Case{1.5f, 100}, Case{-0.2f, 0}}) {
        EXPECT_EQ(VolumePercent(c.volume), c.percent) << c.volume;
    }
}

}  // namespace

// One notch is 0.05 and the range is 0.1 to 10: 9.98 + 0.05 = 10.03 becomes 10, and 0.12 - 0.10 =
// 0.02 becomes 0.1.
TEST(PixelAspectField, WheelStepsStayInsideTheRange) {
    EXPECT_FLOAT_EQ(WheeledPixelAspect(9.98f, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(WheeledPixelAspect(0.12f, -2.0f), 0.1f);
    EXPECT_FLOAT_EQ(WheeledPixelAspect(1.0f, 2.0f), 1.1f);
}

TEST_F(PlaybackToolbarTest, PixelAspectFieldShowsTheRatioAndTakesWheelAndPresets) {
    PlaybackToolbarModel model = LabelledModel();
    model.pixel_aspect = 1.33f;
    // The last two values are the width and height given to the field. The first is checked
    // against the reported rectangle below, and the mouse target is placed within both.
    const PlaybackToolbarCall call{TlDraw::Face, false, 85.0f, 30.0f};
    PlaybackToolbarOutput out = Frame(kTlPixelAspect, model, kAway, false, call);
    ASSERT_EQ(out.rects.size(), 1u);
    EXPECT_FLOAT_EQ(out.rects[0].rect.x1 - out.rects[0].rect.x0, 85.0f);
    EXPECT_EQ(out.action, ToolbarAction::kNone);
    const ImVec2 centre(kAt.x + 40.0f, kAt.y + 15.0f);

    // A wheel notch over the field makes the ratio custom, 0.05 higher.
    Frame(kTlPixelAspect, model, centre, false, call);
    frames_.Io().MouseWheel = 1.0f;
    out = Frame(kTlPixelAspect, model, centre, false, call);
    // The wheel value is set by hand, so it is also cleared by hand before the later frames, which
    // must not scroll.
    frames_.Io().MouseWheel = 0.0f;
    EXPECT_EQ(out.action, ToolbarAction::kSetPixelAspect);
    EXPECT_EQ(out.value, kPixelAspectCustom);
    EXPECT_NEAR(out.pixel_aspect, 1.38f, 1e-5f);

    // Inline in the More menu the presets follow the field and end the submenu.
    bool ended = false;
    for (int frame = 0; frame < 2; ++frame) {
        frames_.Step(kAway, false, [&] {
            if (frame == 0) ImGui::OpenPopup("More");
            if (!ImGui::BeginPopup("More")) return;
            PlaybackToolbarOutput menu_out;
            ended = DrawPlaybackToolbarControl(kTlPixelAspect, {TlDraw::MenuEntry}, model, menu_out);
            if (!ended) ImGui::EndPopup();
        });
    }
    EXPECT_TRUE(ended);
    // Activated without drawing, the field has nothing to do.
    EXPECT_EQ(Frame(kTlPixelAspect, model, kAway, false, {TlDraw::Activate}).action, ToolbarAction::kNone);
}

// The mute button's menu: clicking "Mute" asks the mute action, whose rule
// makes a track heard when only B's sound is on and nothing compares.
TEST_F(PlaybackToolbarTest, VolumeControlsMuteBoxAsksTheMuteAction) {
    PlaybackToolbarModel model = LabelledModel();
    model.sound = {true, false, true, false, 0.56f};
    // Guards the setup: if the model were audible already, the click would not test the case of a
    // sound that is on but not heard.
    ASSERT_FALSE(IsToolbarAudible(model.sound));
    ImRect mute;
    bool clicked = false;
    PlaybackToolbarOutput out;
    const auto draw = [&] {
        // Emptied each frame, so the action checked at the end comes from the release frame.
        out = {};
        clicked = DrawVolumeControl(model, out);
        // ImGui's item rectangle is that of the last item submitted, so this works only while the
        // mute box is the last thing the volume control draws.
        mute = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    };
    frames_.Step(kAway, false, draw);
    EXPECT_FALSE(clicked);
    // Aims at the left end of the item, 6 pixels in and at half its height.
    const ImVec2 box(mute.Min.x + 6.0f, (mute.Min.y + mute.Max.y) / 2.0f);
    // Hover, press and release, each in its own frame; the click counts on the release.
    frames_.Step(box, false, draw);
    frames_.Step(box, true, draw);
    frames_.Step(box, false, draw);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(out.action, ToolbarAction::kToggleMute);
}
