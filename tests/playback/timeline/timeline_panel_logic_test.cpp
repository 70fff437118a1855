/*
 * Checks the calculations a timeline panel draws and reacts with: frame and pixel conversion,
 * range keeping, key requests, counter text, panel measures, track rows and tooltips. Most cases
 * feed plain values to a function and compare the result, so the expected numbers here record the
 * panel's exact pixel and rounding rules. State is carried from call to call in two places: the
 * remembered flag of the audio row, which the caller owns, and the registered writer of the row
 * start frame. The text tests replace a real font with a simple width function, which makes slot
 * positions computable by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "playback/toolbar/counter_text_layout.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/timeline/in_out_keys.h"
#include "playback/transport/playback_range.h"
#include "playback/playlist_rows/row_start_frame.h"
#include "playback/timeline/scrub_position.h"
#include "playback/timeline/timeline_panel_layout.h"
#include "playback/timeline/timeline_panel_texts.h"
#include "playback/timeline/track_area_fit.h"

namespace {

// The first and last frames sit on the strip's edges, so the width is divided into count - 1 steps
// and the result is rounded to the nearest frame. With 11 frames on 100 pixels a step is 10
// pixels: x 5 is half a step and gives frame 1, while 4.9 still gives 0. Positions outside the
// strip clamp to the end frames, and a zero width or count gives 0.
TEST(ScrubPosition, PicksFramesFromEdgeToEdge) {
    struct Case {
        float x;
        float width;
        int64_t count;
        int32_t frame;
    };
    const Case cases[] = {
        {0.0f, 100.0f, 10, 0},
        {100.0f, 100.0f, 10, 9},
        {50.0f, 100.0f, 11, 5},
        {5.0f, 100.0f, 11, 1},
        {4.9f, 100.0f, 11, 0},
        {-30.0f, 100.0f, 10, 0},
        {400.0f, 100.0f, 10, 9},
        {50.0f, 100.0f, 1, 0},
        {50.0f, 100.0f, 0, 0},
        {50.0f, 0.0f, 10, 0},
        {500.0f, 1000.0f, 1000001, 500000},
        {1000.0f, 1000.0f, 1000001, 1000000},
        {999.999f, 1000.0f, 1000001, 999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrubIndexAt(c.x, c.width, c.count), c.frame) << c.x << " of " << c.width << ", " << c.count;
        // Both functions must agree on each case, or two users of the same strip would pick
        // different frames at one position.
        EXPECT_EQ(FrameAtStripX(c.x, c.width, c.count), c.frame);
    }
}

TEST(ScrubPosition, PlayheadSitsOnTheFrameItPicks) {
    // A single frame leaves count - 1 = 0 steps to divide by, so it needs its own answer.
    EXPECT_EQ(PlayheadX(0, 1, 10.0f, 100.0f), 10.0f) << "one frame: the left edge";
    EXPECT_EQ(PlayheadX(9, 10, 10.0f, 90.0f), 100.0f);
    for (int32_t frame : {0, 3, 7, 99}) {
        const float x = PlayheadX(frame, 100, 0.0f, 640.0f);
        // Drawing the playhead and then scrubbing at that x must return the same frame, otherwise
        // a click on the line would move it.
        EXPECT_EQ(ScrubIndexAt(x, 640.0f, 100), frame);
    }
}

// Unlike the playhead, the range divides the strip by the full count, because it covers cells and
// not points. Frame 3 of 10 has its playhead at 20 + 3 / 9 x 100 = 53.3, inside its cell from 50
// to 60.
TEST(ScrubPosition, RangeCoversWholeFrameCells) {
    // 10 frames on 100 pixels from x 20: each frame is a 10-pixel cell.
    const RangeEdgesX whole = RangeEdgesOnStrip(PlaybackRange{0, 9}, 10, 20.0f, 100.0f);
    EXPECT_EQ(whole.in_x, 20.0f);
    EXPECT_EQ(whole.out_x, 120.0f);
    const RangeEdgesX one = RangeEdgesOnStrip(PlaybackRange{3, 3}, 10, 20.0f, 100.0f);
    EXPECT_EQ(one.in_x, 50.0f);
    EXPECT_EQ(one.out_x, 60.0f) << "a one-frame range is one cell wide";
    const RangeEdgesX empty = RangeEdgesOnStrip(PlaybackRange{0, -1}, 0, 20.0f, 100.0f);
    EXPECT_EQ(empty.in_x, 20.0f);
    EXPECT_EQ(empty.out_x, 20.0f) << "no frames: no division by zero";
}

TEST(PlaybackRangeClamp, KeepsTheRangeInsideTheClip) {
    struct Case {
        PlaybackRange before;
        int64_t count;
        PlaybackRange after;
    };
    // An out point of -1 becomes the last frame, so {0, -1} of 100 gives {0, 99}. Ends outside the
    // clip are pulled in, as with {150, -1} giving {99, 99}, and a reversed {80, 50} is swapped.
    // With no frames the range is left as it was, so {3, 7} survives a clip that is empty for now.
    const Case cases[] = {
        {{0, -1}, 100, {0, 99}},    {{-5, 50}, 100, {0, 50}}, {{150, -1}, 100, {99, 99}}, {{80, 50}, 100, {50, 80}},
        {{10, 200}, 100, {10, 99}}, {{3, 7}, 0, {3, 7}},      {{0, 0}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        PlaybackRange range = c.before;
        ClampInOutPoints(range, c.count);
        EXPECT_EQ(range, c.after) << c.before.in_point << ".." << c.before.out_point << " of " << c.count;
    }
    // Both ends count, so 5 to 14 is 10 frames; the reversed 5 to 4 would give 0 and is raised to
    // 1.
    EXPECT_EQ(RangeSelectionLength({5, 4}), 1);
    EXPECT_EQ(RangeSelectionLength({5, 14}), 10);
}

// An InOutRequest holds the in flag first and the out flag second. The fixed keys depend on their
// modifiers: 9 asks for the in point only with Shift, 5 only without it, and Ctrl cancels Shift+9.
TEST(InOutKeys, RequestsFromCommandsAndFixedKeys) {
    struct Case {
        InOutKeys keys;
        InOutRequest request;
    };
    InOutKeys bracket;
    bracket.left_bracket = true;
    InOutKeys paren;
    paren.key_9 = true;
    paren.shift = true;
    InOutKeys paren_ctrl = paren;
    paren_ctrl.ctrl = true;
    InOutKeys five;
    five.key_5 = true;
    InOutKeys five_shift = five;
    five_shift.shift = true;
    InOutKeys minus;
    minus.key_minus = true;
    InOutKeys close_paren;
    close_paren.key_0 = true;
    close_paren.shift = true;
    InOutKeys typing = bracket;
    // A text field that holds the keyboard silences the fixed keys, so typing a bracket does not
    // move the in point.
    typing.keyboard_taken = true;
    InOutKeys command_while_typing;
    // A command is a request already decided elsewhere, so it passes even while the keyboard is
    // taken.
    command_while_typing.set_out_command = true;
    command_while_typing.keyboard_taken = true;
    InOutKeys plain_nine;
    plain_nine.key_9 = true;
    const Case cases[] = {
        {bracket, {true, false}},     {paren, {true, false}},       {paren_ctrl, {false, false}},
        {five, {true, false}},        {five_shift, {false, false}}, {minus, {false, true}},
        {close_paren, {false, true}}, {typing, {false, false}},     {command_while_typing, {false, true}},
        {plain_nine, {false, false}},
    };
    int index = 0;
    for (const Case& c : cases) EXPECT_EQ(InOutRequestOf(c.keys), c.request) << "case " << index++;
}

TEST(InOutKeys, InPointPastTheOutPointSwapsAtTheClamp) {
    PlaybackRange range{0, 50};
    // The request puts frame 80 in as the in point, past the out point at 50. After the clamp the
    // old out point has become the in point, so neither position is lost.
    ApplyInOutRequest(range, InOutRequest{true, false}, 80);
    ClampInOutPoints(range, 100);
    EXPECT_EQ(range, (PlaybackRange{50, 80}));
}

TEST(FrameLabels, NumbersAndTimecodesFromTheStartNumber) {
    EXPECT_EQ(FrameIndexLabelWith(0, 1001, 24.0, false, false), "1001");
    EXPECT_EQ(FrameIndexLabelWith(99, 1001, 24.0, false, false), "1100");
    // Index 23 is frame number 1024, and 1024 = 42 x 24 + 16, so the timecode counts from the
    // start number and not from zero.
    EXPECT_EQ(FrameIndexLabelWith(23, 1001, 24.0, true, false), "00:00:42:16");
    // 29.97 frames per second is counted as 30 per second, so index 1800 starts minute one.
    // Drop-frame counting skips the numbers 00 and 01 there and shows ;02, with a semicolon before
    // the frames; the next case has the flag off and shows :00.
    EXPECT_EQ(FrameIndexLabelWith(1800, 0, 30000.0 / 1001.0, true, true), "00:01:00;02");
    EXPECT_EQ(FrameIndexLabelWith(1800, 0, 30000.0 / 1001.0, true, false), "00:01:00:00");
    EXPECT_EQ(FrameIndexLabelWith(5, -10, 24.0, false, false), "-5");
}

TEST(FrameLabels, RangeLengthInFramesAndShortTimecodes) {
    EXPECT_EQ(RangeLengthTextWith(10, 100, 24.0, false, false), "10 / 100");
    EXPECT_EQ(RangeLengthTextWith(100, 100, 24.0, false, false), "100");
    // The short form leaves out the frames field and zero hours: 48 / 24 is 2 seconds, and 2400 /
    // 24 is 100 seconds, or 01:40. When the range equals the total, only one value is written.
    EXPECT_EQ(RangeLengthTextWith(48, 2400, 24.0, true, false), "00:02 / 01:40");
    EXPECT_EQ(RangeLengthTextWith(90000, 90000, 25.0, true, false), "01:00:00") << "hours stay when not zero";
}

// The template is the text with its digits turned into zeros and short numbers padded, which gives
// a width that does not depend on the current value. A plain number gets at least 7 digits and a
// longer one keeps its own length. The first field of a timecode gets at least 3 digits, as does
// the whole part of a decimal.
TEST(CounterText, DigitTemplateSizesFieldsAndNumbers) {
    const struct {
        const char* text;
        const char* zeros;
    } cases[] = {
        {"1001", "0000000"},
        {"12345678", "00000000"},
        {"1001 / 1100", "0000000 / 0000000"},
        {"1:02:03:04", "000:00:00:00"},
        {"00:00:41;17", "000:00:00;00"},
        {"23.976 fps", "000.000 fps"},
        {"frame", "frame"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DigitTemplate(c.text, 7), c.zeros) << c.text;
}

// A proportional face: "1" is narrow, other digits wide, other characters 5.
float ProportionalWidth(const std::string& text) {
    float w = 0.0f;
    // Unequal digit widths make a layout that counts characters fail. Seven zeros are 56 wide,
    // "12" is 12 and " / " is 15.
    for (char c : text) w += c == '1' ? 4.0f : (c >= '0' && c <= '9' ? 8.0f : 5.0f);
    return w;
}

TEST(CounterText, DigitsKeepTheirSlotsAroundTheSlash) {
    const CounterTextWidth width = ProportionalWidth;
    const float seven_zeros = width("0000000");
    // In numbers: "12" starts at 56 - 12 = 44, the slash at 56 and "240" at 71, and the whole is 2
    // x 56 + 15 = 127 wide.
    const CounterLayout a = LayoutCounterRuns("12 / 240", width, true, 7);
    ASSERT_EQ(a.runs.size(), 3u);
    EXPECT_EQ(a.runs[0].x + width("12"), seven_zeros) << "the number before the slash ends where seven zeros end";
    EXPECT_EQ(a.runs[1], (CounterRun{" / ", seven_zeros}));
    EXPECT_EQ(a.runs[2].x, seven_zeros + width(" / ")) << "the number after it starts right after the slash";
    EXPECT_EQ(a.width, 2 * seven_zeros + width(" / "));

    const CounterLayout b = LayoutCounterRuns("1001 / 1240", width, true, 7);
    EXPECT_EQ(b.width, a.width) << "a changing number never moves the counter";
    EXPECT_EQ(b.runs[1].x, a.runs[1].x);
    EXPECT_EQ(b.runs[0].x + width("1001"), seven_zeros);
}

// The mark between the frame and its place stays with the place: no gap
// leaves "1001 ·" standing alone, and the digits keep their slots.
TEST(CounterText, ThePartMarkMeetsTheNumberItIntroduces) {
    // The dot is two bytes in UTF-8 and the width function counts bytes, so " \xC2\xB7 " measures
    // 20 here.
    const CounterTextWidth width = ProportionalWidth;
    for (const char* text : {"1001 \xC2\xB7 1 / 24", "frame 1001 \xC2\xB7 12 / 240"}) {
        const CounterLayout layout = LayoutCounterRuns(text, width, true, 7);
        ASSERT_GE(layout.runs.size(), 4u) << text;
        // Counted from the end, because the text before the mark differs between the two cases;
        // the last four runs are the mark, the place, the slash and the total.
        const std::size_t mark = layout.runs.size() - 4;
        EXPECT_EQ(layout.runs[mark].x + width(" \xC2\xB7 "), layout.runs[mark + 1].x) << text;
        // The place "1" is 4 wide, so 56 - 4 = 52 of padding stands before the mark; for "12" it
        // is 44.
        EXPECT_EQ(layout.runs[mark].x, layout.runs[mark - 1].x + width(layout.runs[mark - 1].text) +
                                           (width("0000000") - width(layout.runs[mark + 1].text)))
            << text << ": the place's padding now stands before the mark";
    }
    EXPECT_EQ(LayoutCounterRuns("1001 \xC2\xB7 1 / 24", width, true, 7).width,
              LayoutCounterRuns("1001 \xC2\xB7 12 / 24", width, true, 7).width);
}

TEST(CounterText, AlignsTheFirstNumberAndTimecodeFields) {
    const CounterTextWidth width = ProportionalWidth;
    // The flag moves a lone number only: "12 / 240" was laid out with the same flag and its 12
    // still began at 44.
    EXPECT_EQ(LayoutCounterRuns("12", width, true, 7).runs[0].x, 0.0f) << "left-aligned when asked";
    EXPECT_EQ(LayoutCounterRuns("12", width, false, 7).runs[0].x, width("0000000") - width("12"));

    const CounterLayout timecode = LayoutCounterRuns("1:11:03", width, false, 7);
    ASSERT_EQ(timecode.runs.size(), 5u);
    // The fields and colons are separate runs. The one-digit hour starts at 24 - 4 = 20, and the
    // minutes end where two zeros would, so they start at 29 + 16 - 8 = 37.
    EXPECT_EQ(timecode.runs[0].x, width("000") - width("1")) << "hours in a slot of at least three";
    EXPECT_EQ(timecode.runs[2].x, width("000:") + width("00") - width("11"));
    EXPECT_EQ(timecode.width, width("000:00:00"));

    EXPECT_TRUE(LayoutCounterRuns("", width, true, 7).runs.empty());
    // Without a width function nothing can be measured, so the result has no runs, as for empty
    // text.
    EXPECT_TRUE(LayoutCounterRuns("12", nullptr, true, 7).runs.empty());
}

TEST(TimelinePanelLayout, ThemedMeasures) {
    TimelinePanelLayoutInput input;
    input.themed = true;
    input.x0 = 10.0f;
    input.y0 = 100.0f;
    input.width = 1000.0f;
    input.scale = 1.0f;
    input.scrollbar_size = 14.0f;
    const TimelinePanelLayout layout = LayOutTimelinePanel(input);
    EXPECT_EQ(layout.left_column, 280.0f);
    EXPECT_EQ(layout.right_margin, 20.0f);
    // The strip runs from 10 + 280 to 10 + 1000 - 20, directly below an 18-pixel header, and the
    // track area starts 4 pixels under it.
    EXPECT_EQ(layout.strip, (TimelineRect{290.0f, 118.0f, 990.0f, 146.0f, true}));
    EXPECT_EQ(layout.header, (TimelineRect{290.0f, 100.0f, 990.0f, 118.0f, true}));
    EXPECT_EQ(layout.track_area_top, 150.0f);
    // The value is 124.5 before rounding and 125 after, which keeps the text on whole pixels.
    EXPECT_EQ(layout.start_text_y, std::round((118.0f + 146.0f - 15.0f) / 2.0f));
    EXPECT_EQ(layout.start_button_width, 56.0f);
    EXPECT_EQ(layout.audio_row_min, 28.0f);
    input.width = 300.0f;
    EXPECT_EQ(LayOutTimelinePanel(input).left_column, 150.0f) << "never more than half the width";
    input.width = 600.0f;
    input.timecode = true;
    // Half of 600 would be 300, so the half-width limit is not what sets this value.
    EXPECT_EQ(LayOutTimelinePanel(input).left_column, 200.0f);
    EXPECT_EQ(LayOutTimelinePanel(input).start_button_width, 90.0f);
}

TEST(TimelinePanelLayout, ClassicMeasures) {
    TimelinePanelLayoutInput input;
    input.themed = false;
    input.width = 1000.0f;
    input.scale = 1.0f;
    const TimelinePanelLayout layout = LayOutTimelinePanel(input);
    EXPECT_EQ(layout.strip, (TimelineRect{140.0f, 0.0f, 845.0f, 30.0f, true}));
    EXPECT_EQ(layout.strip_background, (TimelineRect{0.0f, 0.0f, 1000.0f, 30.0f, true}));
    EXPECT_EQ(layout.track_area_top, 31.0f);
    EXPECT_EQ(layout.audio_row_min, 42.0f);
    // The text rectangle keeps 10 pixels from the panel's right edge: 1000 - 10 - 60 = 930.
    EXPECT_EQ(RangeTextRect(layout, 60.0f, 20.0f), (TimelineRect{930.0f, 2.0f, 990.0f, 24.0f, true}));
    // The end label keeps 5 pixels inside the strip's right end: 845 - 5 - 40 = 800.
    EXPECT_EQ(EndLabelPlacement(layout, 40.0f).text_x, 800.0f);
}

TEST(TimelinePanelLayout, CurrentFrameLabelNearTheEnd) {
    TimelinePanelLayoutInput input;
    input.themed = false;
    input.width = 1000.0f;
    input.scale = 1.0f;
    const TimelinePanelLayout classic = LayOutTimelinePanel(input);
    EXPECT_EQ(CurrentFrameLabelRect(classic, 500.0f, 40.0f, 800.0f).x0, 505.0f);
    // On the right the text would span 805 to 845, past the limit of 830, so it goes to 800 - 5 -
    // 40 = 755.
    EXPECT_EQ(CurrentFrameLabelRect(classic, 800.0f, 40.0f, 830.0f).x0, 755.0f) << "flips left of the line";
    input.themed = true;
    const TimelinePanelLayout themed = LayOutTimelinePanel(input);
    const TimelineRect left = CurrentFrameLabelRect(themed, 2.0f, 40.0f, 900.0f);
    EXPECT_EQ(left.x0, 0.0f) << "clamped inside the panel";
    // The text is 40 wide and the themed label adds 12 around it.
    EXPECT_EQ(left.Width(), 52.0f);
    EXPECT_EQ(left.Height(), 16.0f);
    // The label goes past 900 up to the panel edge, so in the themed look that argument does not
    // make it flip.
    const TimelineRect right = CurrentFrameLabelRect(themed, 999.0f, 40.0f, 900.0f);
    EXPECT_EQ(right.x1, 1000.0f);
    // The end label needs more than 6 pixels of gap after the current frame label; exactly 6 hides
    // it.
    EXPECT_FALSE(EndLabelTextShown(themed, right.x1 + 6.0f, right));
    EXPECT_TRUE(EndLabelTextShown(themed, right.x1 + 7.0f, right));
    EXPECT_EQ(ClampCenteredLabel(50.0f, 20.0f, 0.0f, 100.0f), 40.0f);
    EXPECT_EQ(EditBandHeight(13.0f, 1.0f), 37.0f);
}

TEST(TimelinePanelLayout, TextButtonSizeFollowsTheScale) {
    const TextButtonSize unscaled = MeasureTextButtonSize(30.4f, 30.0f, 0.0f);  // scale 0 counts as 1
    // The padding is 6 on each side: 12 + 30.4 = 42.4, rounded to 42.
    EXPECT_EQ(unscaled.width, 42.0f);
    EXPECT_EQ(unscaled.height, 28.0f);
    const TextButtonSize scaled = MeasureTextButtonSize(30.4f, 45.0f, 1.25f);
    // The order of rounding shows here: doubling 7.5 first would give 45.4 and a width of 45.
    EXPECT_EQ(scaled.width, 46.0f);   // 2 x round(7.5) + 30.4, rounded
    EXPECT_EQ(scaled.height, 42.0f);  // 45 - round(2.5)
}

// Height is given up in a fixed order, and rows stays 1 even when nothing fits, so a caller has to
// read fits before drawing a row.
TEST(TrackArea, RowsGiveWayFromTheBottomUp) {
    struct Case {
        float available;
        int32_t rows;
        bool show_b;
        bool audio_a;
        bool audio_b;
        bool fits;
    };
    const Case cases[] = {
        {200.0f, 2, true, true, true, true},
        {100.0f, 1, false, true, false, true},   // too low for B: B goes with its audio row
        {50.0f, 1, false, false, false, true},   // lower: A's audio row goes
        {20.0f, 1, false, false, false, false},  // lower still: no row
    };
    for (const Case& c : cases) {
        TrackAreaInput input;
        input.themed = true;
        input.scale = 1.0f;
        input.available = c.available;
        input.ab_mode = true;
        input.audio_a_wanted = true;
        input.audio_b_wanted = true;
        input.audio_row_min = 28.0f;
        const TrackAreaFit fit = FitTrackArea(input);
        EXPECT_EQ(fit.rows, c.rows) << c.available;
        EXPECT_EQ(fit.show_b, c.show_b) << c.available;
        EXPECT_EQ(fit.audio_a, c.audio_a) << c.available;
        EXPECT_EQ(fit.audio_b, c.audio_b) << c.available;
        EXPECT_EQ(fit.fits, c.fits) << c.available;
    }
}

TEST(TrackArea, HeightsOfRowsAudioAndLegend) {
    TrackAreaInput input;
    input.themed = true;
    input.scale = 1.0f;
    input.available = 200.0f;
    input.ab_mode = true;
    input.audio_a_wanted = true;
    input.audio_b_wanted = true;
    input.audio_row_min = 28.0f;
    TrackAreaFit fit = FitTrackArea(input);
    EXPECT_EQ(fit.legend_height, 20.0f);
    EXPECT_EQ(fit.area_height, 180.0f);
    EXPECT_EQ(fit.audio_row_height, 35.0f);
    // The 2 is the gap between the tracks and 70 is two audio rows of 35, which leaves 108, or 54
    // for each video row.
    EXPECT_EQ(fit.video_rows_height, 180.0f - 2.0f - 70.0f);
    input.themed = false;
    fit = FitTrackArea(input);
    EXPECT_EQ(fit.legend_height, 0.0f) << "no legend in the classic look";
    input.available = 4.0f;
    input.ab_mode = false;
    fit = FitTrackArea(input);
    EXPECT_FALSE(fit.fits);
    // The area height is still reported when no row fits.
    EXPECT_EQ(fit.area_height, 4.0f);
    input.available = 2000.0f;
    EXPECT_EQ(FitTrackArea(input).audio_row_height, 64.0f) << "audio rows stop growing at 64 s'";
}

// The room kept for two tracks is the least at which both rows, each with
// its sound row, reach the asked height and (themed) the legend stays; one
// pixel less loses one of those. The row is what a track header gets.
TEST(TrackArea, TwoTrackRoomIsTheLeastThatHoldsBothRowsWhole) {
    for (const auto& [scale, themed, row] : {std::tuple{1.0f, true, 60.0f}, std::tuple{1.0f, false, 60.0f},
                                             std::tuple{1.5f, true, 90.0f}, std::tuple{1.0f, true, 86.0f}}) {
        SCOPED_TRACE(std::to_string(scale) + (themed ? " themed " : " classic ") + std::to_string(row));
        TrackAreaInput input;
        input.themed = themed;
        input.scale = scale;
        input.ab_mode = input.audio_a_wanted = input.audio_b_wanted = true;
        input.audio_row_min = 28.0f * scale;
        // The lambda shares input by reference and changes only the available height, so each
        // probe asks FitTrackArea about the same setup.
        const auto whole = [&](float available) {
            input.available = available;
            const TrackAreaFit fit = FitTrackArea(input);
            return fit.show_b && fit.audio_a && fit.audio_b && (!themed || fit.legend_height > 0.0f) &&
                   std::floor(fit.video_rows_height / 2.0f) + fit.audio_row_height >= row;
        };
        const float room = TwoTrackRoom(scale, themed, input.audio_row_min, row);
        EXPECT_TRUE(whole(room)) << room;
        // Together with the check above this pins the result from both sides, so TwoTrackRoom must
        // change whenever the row split in FitTrackArea does.
        EXPECT_FALSE(whole(room - 1.0f)) << room;
    }
    // The legend takes 20, the gap between the tracks 2 and the two rows 2 x 60, which makes 142.
    EXPECT_EQ(TwoTrackRoom(1.0f, true, 28.0f, 60.0f), 142.0f) << "two headers of 60 with their gaps, and the legend";
}

TEST(TrackArea, AudioRowBridgesTheProbeOfAMovie) {
    // The calls below share this flag, so their order matters: state 2 sets it, state 1 (not known
    // yet) answers from it, and state 0 clears it. That keeps the row from vanishing and returning
    // while a movie is probed again.
    bool remembered = false;
    EXPECT_FALSE(UpdateAudioRowWanted(1, true, true, remembered)) << "unknown and never heard";
    EXPECT_TRUE(UpdateAudioRowWanted(2, true, true, remembered));
    EXPECT_TRUE(remembered);
    EXPECT_TRUE(UpdateAudioRowWanted(1, true, true, remembered)) << "unknown again: keep the row";
    EXPECT_FALSE(UpdateAudioRowWanted(2, false, true, remembered)) << "collapsed";
    EXPECT_FALSE(UpdateAudioRowWanted(0, true, true, remembered));
    EXPECT_FALSE(remembered);
    EXPECT_EQ(TrackAudioState(false, true, true), 0);
    // The second argument tells whether the answer is known; while it is false the state is 1 and
    // the row depends on what was remembered.
    EXPECT_EQ(TrackAudioState(true, false, false), 1);
    EXPECT_EQ(TrackAudioState(true, true, true), 2);
    EXPECT_EQ(TrackAudioState(true, true, false), 0);
}

TEST(TimelineTexts, TooltipsAndLabels) {
    EXPECT_EQ(RangeTooltip(10, 100, "00:00:00:10", "00:00:04:04"),
              "Timeline Playback Range:\n - Loop Selection: 10 frames (00:00:00:10)\n - Total Sequence: 100 frames "
              "(00:00:04:04)\n\nCtrl+Click to toggle between Frame and Timecode display.");
    // A range equal to the whole clip drops the loop line, so "a" appears nowhere.
    EXPECT_EQ(RangeTooltip(100, 100, "a", "b"),
              "Timeline Playback Range:\n - Total Sequence: 100 frames (b)\n\nCtrl+Click to toggle between Frame and "
              "Timecode display.");
    // The tooltip is cut to at most 511 bytes, even with a 900-character timecode.
    EXPECT_LE(RangeTooltip(1, 2, std::string(900, 'x'), "b").size(), 511u);
    EXPECT_EQ(EndLabelTooltip(false, "x"), "Ctrl+Click to switch to Timecode");
    EXPECT_EQ(EndLabelTooltip(true, "01:00:00:00"), "Full Timecode: 01:00:00:00\nCtrl+Click to switch to Frame");
    EXPECT_EQ(StartNumberTooltip(false, ""),
              "Start frame number (renumbers the sequence, does not set the in point)\nDouble-click to edit, "
              "Ctrl+Click for timecode");
    EXPECT_FALSE(StartNumberCtrlClickFlips(true, false, 10)) << "right after the field closed";
    // The last argument must exceed 10 for the click to count, and the second flag blocks it even
    // at 50.
    EXPECT_TRUE(StartNumberCtrlClickFlips(true, false, 11));
    EXPECT_FALSE(StartNumberCtrlClickFlips(true, true, 50));
    // Directory, extension and frame number are all removed, and backslashes separate directories
    // as slashes do.
    EXPECT_EQ(TrackRowLabel(true, "C:\\shots\\sh010.1001.exr", false, ""), "sh010")
        << "a sequence is named without its frame number";
    // A movie and a sequence are named alike: neither by its extension.
    EXPECT_EQ(TrackRowLabel(true, "", true, "/clips/sq010_sh020_comp_v001.mov"), "sq010_sh020_comp_v001");
    EXPECT_EQ(TrackRowLabel(false, "/plates/sq010_sh030_plate_v001.1001.exr", false, ""), "sq010_sh030_plate_v001");
    EXPECT_EQ(TrackRowLabel(true, "", false, ""), "No Sequence Loaded");
    EXPECT_EQ(TrackRowLabel(false, "", false, ""), "No Sequence B");
}

TEST(RowStartFrame, ClampsAndHandsToTheWriter) {
    int32_t written = -99;
    // The writer stays registered between calls, and this one refers to a local variable.
    SetRowStartFrameWriter([&](int32_t start) { written = start; });
    SetRowStartFrameNumber(20000000);
    EXPECT_EQ(written, 10000000);
    // The lower limit is -1 and not 0; the upper limit, just above, is 10000000.
    SetRowStartFrameNumber(-7);
    EXPECT_EQ(written, -1);
    SetRowStartFrameNumber(1001);
    EXPECT_EQ(written, 1001);
    // Clearing the writer must come before the test ends, since a later call would otherwise write
    // to a variable that is gone. With no writer, setting a number does nothing.
    SetRowStartFrameWriter(nullptr);
    SetRowStartFrameNumber(5);
    EXPECT_EQ(written, 1001);
}

}  // namespace
