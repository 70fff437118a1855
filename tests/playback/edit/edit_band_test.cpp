/*
 * Checks an edit's band from its clips to the seek that a drag on it causes. Rows of clips are
 * laid out as a timeline, the timeline is cut into segments for a pixel width, and the layout
 * turns segments and texts into rectangles; a mouse position then goes back through the timeline
 * to a row and a frame. Text measuring, rate formatting, the time and the player's actions are
 * passed in, so no window, font or film is needed. The caches rely on the timeline's revision to
 * notice another build, so each test that swaps timelines gives them different numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "playback/edit/edit_band_frame.h"
#include "playback/edit/edit_band_geometry.h"
#include "playback/edit/edit_band_segments.h"
#include "playback/edit/edit_band_texts.h"
#include "playback/edit/edit_model.h"
#include "playback/edit/edit_seek.h"

namespace {

EditFilmRow Row(int32_t frames, double fps = 24.0) { return EditFilmRow{frames, -1, -1, fps}; }

EditTimeline Model(const std::vector<EditFilmRow>& rows, uint64_t revision = 1) {
    EditTimeline model = BuildEditFilmLayout(rows, true);
    // Set by hand after the build, so a test decides whether a cache sees the same build or
    // another one.
    model.revision = revision;
    return model;
}

// Texts measured as 6 pixels a character at any size, 10 pixels high.
RulerTextSize Measure(const std::string& text, float) {
    // The font size is ignored. size() counts bytes, so widths are exact for plain ASCII such as
    // the 11-character time code, 66 pixels.
    return RulerTextSize{6.0f * static_cast<float>(text.size()), 10.0f};
}

// std::to_string writes six decimals, so 23.976 becomes "23.976000" and the first six characters
// are "23.976".
std::string RateText(double rate) { return rate == 24.0 ? "24" : std::to_string(rate).substr(0, 6); }

// The input keeps the addresses of `model` and `segments`, so both must outlive it; the tests hold
// them in named locals. The band area is 400 wide and 30 high when compact, otherwise 40.
EditBandInput BandInput(const EditTimeline& model, const std::vector<EditBandSegment>& segments, bool compact) {
    EditBandInput input;
    input.x0 = 100.0f;
    input.y0 = 50.0f;
    input.x1 = 500.0f;
    input.y1 = compact ? 80.0f : 90.0f;
    input.compact = compact;
    input.model = &model;
    input.segments = &segments;
    input.right_text = "00:00:10:00";
    input.left_text = "A010 · frame 1001 / edit 00:00:00:00";
    return input;
}

TEST(EditBandSegmentsTest, TheCacheMakesTheListAgainOnlyForAnotherBuildOrAnotherWholePixel) {
    const EditTimeline first = Model({Row(10), Row(30)}, 1);
    const EditTimeline second = Model({Row(30), Row(10)}, 2);
    EditBandSegmentsCache cache;
    struct Case {
        const char* what;
        const EditTimeline* model;
        float width;
        // A running total over the one shared cache, so the order of the cases matters.
        int64_t recomputations;
    };
    const std::vector<Case> cases = {
        {"first use", &first, 300.2f, 1},       {"the same whole pixel from below", &first, 299.8f, 1},
        {"the next pixel", &first, 300.6f, 2},  {"another build", &second, 300.6f, 3},
        {"the same again", &second, 301.0f, 3},
    };
    // Widths are rounded to the nearest pixel: 299.8 and 300.2 both count as 300, while 300.6 and
    // 301.0 count as 301.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        cache.Get(*test.model, test.model->revision, test.width);
        EXPECT_EQ(cache.Recomputations(), test.recomputations);
    }
    ASSERT_EQ(cache.Segments().size(), 2u);
    // The second timeline's first clip is 30 of 40 frames, hence 0.75. The width last asked for
    // with a new list was 300.6, which would give 225.45 instead of 225.75.
    EXPECT_FLOAT_EQ(cache.Segments()[0].right, 0.75f * 301.0f) << "made for the whole-pixel width";
}

TEST(EditBandSegmentsTest, NarrowClipsShareASegmentAndANarrowTailJoinsTheOneBefore) {
    struct Case {
        const char* what;
        std::vector<EditFilmRow> rows;
        float min_width;
        // Each expected segment is left edge, right edge, first clip and last clip. Three 1-pixel
        // clips add up to exactly the 3-pixel minimum and close at 53. A single sliver at the end
        // has nothing after it to join, so the segment before it grows to clips 1 to 2.
        std::vector<EditBandSegment> expected;
    };
    // 1000 frames over 100 pixels: a 10-frame clip is 1 pixel wide.
    const std::vector<Case> cases = {
        {"slivers in the middle",
         {Row(500), Row(10), Row(10), Row(10), Row(470)},
         3.0f,
         {{0.0f, 50.0f, 0, 0}, {50.0f, 53.0f, 1, 3}, {53.0f, 100.0f, 4, 4}}},
        {"a sliver at the end", {Row(495), Row(495), Row(10)}, 3.0f, {{0.0f, 49.5f, 0, 0}, {49.5f, 100.0f, 1, 2}}},
        {"one pixel is wide enough at the band's minimum",
         {Row(500), Row(10), Row(490)},
         1.0f,
         {{0.0f, 50.0f, 0, 0}, {50.0f, 51.0f, 1, 1}, {51.0f, 100.0f, 2, 2}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(EditBandSegments(Model(test.rows), 100.0f, test.min_width), test.expected);
    }
}

TEST(EditBandGeometryTest, OneClipFillsTheWholeBandWithoutGap) {
    const EditTimeline model = Model({Row(48)});
    const std::vector<EditBandSegment> segments = EditBandSegments(model, 400.0f, 1.0f);
    EditBandInput input = BandInput(model, segments, false);
    input.current_clip = 0;
    const EditBandGeometry geometry = LayOutEditBand(input, 13.0f, Measure, RateText);
    ASSERT_TRUE(geometry.drawable);
    // Full form: texts on the first line, the band 4 pixels below, 14 high.
    EXPECT_EQ(geometry.band, (EditBandRect{100.0f, 67.0f, 500.0f, 81.0f}));
    // The right text is 11 characters x 6 = 66 pixels wide and ends at the band's right edge.
    EXPECT_FLOAT_EQ(geometry.right_text_x, 500.0f - 66.0f);
    // The left text is cut 12 pixels before the right one, so a long name cannot run into the time
    // code. The line is as high as the 13-pixel font, not the measured 10, which also puts the
    // band at 50 + 13 + 4 = 67.
    EXPECT_EQ(geometry.left_text_clip, (EditBandRect{100.0f, 50.0f, 500.0f - 66.0f - 12.0f, 63.0f}));
    ASSERT_EQ(geometry.segments.size(), 1u);
    EXPECT_FLOAT_EQ(geometry.segments[0].x0, 100.0f);
    EXPECT_FLOAT_EQ(geometry.segments[0].x1, 500.0f);
    EXPECT_TRUE(geometry.segments[0].current);
    EXPECT_EQ(geometry.labels, 0);
}

TEST(EditBandGeometryTest, SegmentsArePartedAndEveryOtherOneIsDimmed) {
    const EditTimeline model = Model({Row(10), Row(10), Row(10), Row(10)});
    const std::vector<EditBandSegment> segments = EditBandSegments(model, 400.0f, 1.0f);
    EditBandInput input = BandInput(model, segments, true);
    input.current_clip = 1;
    const EditBandGeometry geometry = LayOutEditBand(input, 13.0f, Measure, RateText);
    ASSERT_EQ(geometry.segments.size(), 4u);
    // Four equal clips take 100 pixels each from x = 100. The first would end at 200 and gives up
    // its last pixel for the gap.
    EXPECT_FLOAT_EQ(geometry.segments[0].x1, 199.0f) << "1-pixel gap";
    EXPECT_FLOAT_EQ(geometry.segments[3].x1, 500.0f) << "the last segment reaches the end";
    // Dimming goes by position: the second and fourth segments are due for it, and the second
    // escapes as the current one.
    EXPECT_FALSE(geometry.segments[0].dimmed);
    EXPECT_TRUE(geometry.segments[1].current);
    EXPECT_FALSE(geometry.segments[1].dimmed) << "the current segment is never dimmed";
    EXPECT_TRUE(geometry.segments[3].dimmed);
}

TEST(EditBandGeometryTest, RateLabelsOnlyWhereTheRateDiffersAndTheSegmentHasRoom) {
    struct Case {
        const char* what;
        double clip_rate;
        float band_width;
        int32_t labels;
    };
    // "23.976" measures 36 pixels. Half of a 400-pixel band has room for it; half of a 70-pixel
    // band, about 35, does not. A difference of 0.0004 is too small to be called another rate.
    const std::vector<Case> cases = {
        {"23.976 in a 24 fps edit", 23.976, 400.0f, 1},
        {"24.0004 counts as 24", 24.0004, 400.0f, 0},
        {"segment too narrow for the text", 23.976, 70.0f, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const EditTimeline model = Model({Row(48, 24.0), Row(48, test.clip_rate)});
        const std::vector<EditBandSegment> segments = EditBandSegments(model, test.band_width, 1.0f);
        EditBandInput input = BandInput(model, segments, true);
        // The input must span the width the segments were made for, or their edges would not match
        // the band.
        input.x1 = input.x0 + test.band_width;
        const EditBandGeometry geometry = LayOutEditBand(input, 16.0f, Measure, RateText);
        EXPECT_EQ(geometry.labels, test.labels);
        if (test.labels == 1) {
            const EditBandSegmentShape& labelled = geometry.segments[1];
            EXPECT_EQ(labelled.label, "23.976");
            EXPECT_FLOAT_EQ(labelled.label_x, labelled.x0 + 2.0f);
            // 0.75 x 16 = 12, which fits in the 14-pixel band.
            EXPECT_FLOAT_EQ(geometry.label_size, 12.0f) << "0.75 of the font, within the band's height";
        }
    }
}

TEST(EditBandGeometryTest, CompactBandIsCentredOrTakesTheWholeHeight) {
    const EditTimeline model = Model({Row(24)});
    const std::vector<EditBandSegment> segments = EditBandSegments(model, 400.0f, 1.0f);
    EditBandInput input = BandInput(model, segments, true);
    input.y0 = 10.0f;
    input.y1 = 40.0f;
    // The area is 30 high and the band 14, so (30 - 14) / 2 = 8 pixels stay free above and below.
    EXPECT_EQ(LayOutEditBand(input, 13.0f, Measure, RateText).band, (EditBandRect{100.0f, 18.0f, 500.0f, 32.0f}));
    // Only 10 pixels are left, less than the band's 14, so it fills the area instead of sticking
    // out.
    input.y1 = 20.0f;
    EXPECT_EQ(LayOutEditBand(input, 13.0f, Measure, RateText).band, (EditBandRect{100.0f, 10.0f, 500.0f, 20.0f}));
    // The scale doubles the band to 28. In an area 90 high it starts (90 - 28) / 2 = 31 pixels
    // down, at 41.
    input.scale = 2.0f;
    input.y1 = 100.0f;
    EXPECT_EQ(LayOutEditBand(input, 13.0f, Measure, RateText).band, (EditBandRect{100.0f, 41.0f, 500.0f, 69.0f}));
    input.y1 = 10.5f;
    EXPECT_FALSE(LayOutEditBand(input, 13.0f, Measure, RateText).drawable) << "less than a pixel high";
}

TEST(EditBandGeometryTest, PlayheadLineOnlyInsideTheEdit) {
    const EditTimeline model = Model({Row(100)});
    const std::vector<EditBandSegment> segments = EditBandSegments(model, 400.0f, 1.0f);
    EditBandInput input = BandInput(model, segments, true);
    input.playhead = 25;
    const EditBandGeometry geometry = LayOutEditBand(input, 13.0f, Measure, RateText);
    ASSERT_TRUE(geometry.playhead_shown);
    // Frame 25 of 100 is a quarter of 400 pixels, counted from the band's left edge at 100.
    EXPECT_FLOAT_EQ(geometry.playhead_x, 200.0f);
    EXPECT_FLOAT_EQ(geometry.playhead_y0, geometry.band.y0 - 3.0f);
    EXPECT_FLOAT_EQ(geometry.playhead_thickness, 2.0f);
    // -1 means no position in the edit: the line is left out.
    input.playhead = -1;
    EXPECT_FALSE(LayOutEditBand(input, 13.0f, Measure, RateText).playhead_shown);
    // Without a timeline there is nothing to draw, and the layout must say so rather than read
    // through the null pointer.
    input.model = nullptr;
    EXPECT_FALSE(LayOutEditBand(input, 13.0f, Measure, RateText).drawable);
}

TEST(EditBandGeometryTest, PositionUnderTheMouseStaysInTheEdit) {
    EXPECT_EQ(EditPositionAtX(100.0f, 100.0f, 400.0f, 1000), 0);
    // (300 - 100) / 400 x 1000 = 500. Places outside the band are held at 0 and at the last frame,
    // one below the length.
    EXPECT_EQ(EditPositionAtX(300.0f, 100.0f, 400.0f, 1000), 500);
    EXPECT_EQ(EditPositionAtX(900.0f, 100.0f, 400.0f, 1000), 999) << "past the right edge: the last frame";
    EXPECT_EQ(EditPositionAtX(-50.0f, 100.0f, 400.0f, 1000), 0);
    // An edit without frames or a band without width has no valid position, so the answer is -1
    // and not a clamped 0.
    EXPECT_EQ(EditPositionAtX(300.0f, 100.0f, 400.0f, 0), -1);
    EXPECT_EQ(EditPositionAtX(300.0f, 100.0f, 0.0f, 1000), -1);
}

TEST(EditBandTextsTest, LeftTextTellsTheFrameAndTheEditPositionWhenKnown) {
    const EditTimeline model = Model({Row(48), Row(24)});
    EditCounterRow row;
    row.row = 1;
    row.prefix = EditCounterPrefix("", "", "A010_v003");
    row.start_number = 1001;
    // Row 1 starts after the 48 frames of row 0, so its frame 12 is edit frame 60: 2 seconds and
    // 12 frames. The frame number counts from the clip's own start, 1001 + 12.
    EditBandTexts texts = model.CounterText(12, model.EditFrameOf(1, 12), row);
    EXPECT_EQ(texts.left, "A010_v003 · frame 1013 / edit 00:00:02:12");
    EXPECT_EQ(texts.right, "00:00:03:00");

    row.prefix.clear();
    // With the edit position unknown the frame number is still shown, and dashes keep the time
    // code's width.
    EXPECT_EQ(model.CounterText(12, -1, row).left, "frame 1013 / edit --:--:--:--");
    // A frame number past the int32 range is held at its end.
    row.start_number = int64_t{1} << 40;
    EXPECT_EQ(model.CounterText(0, -1, row).left, "frame 2147483647 / edit --:--:--:--");

    // An edit without a rate counts its length at the clip's rate.
    const EditTimeline empty;
    row.clip_fps = 25.0;
    EXPECT_EQ(empty.CounterText(0, -1, row).right, "00:00:00:00");
}

// The label or the version is left out when the file name already has it as a whole part, whatever
// the letter case: "v001" matches "V001", but "sh010" does not match "sh0100". The file name
// itself is printed unchanged. A separator ends any prefix that is not empty, so the frame text
// can follow directly.
TEST(EditBandTextsTest, CounterPrefixJoinsLabelVersionAndFileSayingEachOnce) {
    struct Case {
        const char *label, *version, *file, *want;
    };
    const Case cases[] = {
        {"sh010", "v003", "sh020_v002.mov", "sh010 · v003 sh020_v002.mov · "},
        {"sh010", "v003", "", "sh010 · v003 · "},
        // A file named after its shot and version says each once.
        {"sh010", "v001", "sq010_sh010_comp_v001", "sq010_sh010_comp_v001 · "},
        {"", "v001", "sq010_sh010_comp_V001.mov", "sq010_sh010_comp_V001.mov · "},
        {"sh010", "v001", "sq010_sh0100_comp_v0012", "sh010 · v001 sq010_sh0100_comp_v0012 · "},
        {"sh010", "", "a.mov", "sh010 · a.mov · "},
        {"", "v003", "a.mov", "v003 a.mov · "},
        {"sh010", "", "", "sh010 · "},
        {"", "", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EditCounterPrefix(c.label, c.version, c.file), c.want) << c.want;
}

TEST(EditBandTextsTest, CacheComposesAgainOnlyWhenAnInputChanges) {
    EditTimeline model = Model({Row(48)}, 5);
    EditCounterCache cache;
    EditCounterRow row;
    row.row = 0;
    row.start_number = 1;
    // Holds the address of the cache's text, not a copy, so it is read before an input changes.
    const EditBandTexts* first = &cache.Get(model, row, 0, 0);
    EXPECT_EQ(first->left, "frame 1 / edit 00:00:00:00");
    EXPECT_EQ(cache.Get(model, row, 0, 0), *first);
    EXPECT_EQ(cache.Get(model, row, 1, 1).left, "frame 2 / edit 00:00:00:01");
    row.prefix = "sh010 · ";
    EXPECT_EQ(cache.Get(model, row, 1, 1).left, "sh010 · frame 2 / edit 00:00:00:01");
    // The timeline stays at the same address, so the new revision is what tells the cache to
    // compose again: 72 frames at 24 fps are 3 seconds.
    model = Model({Row(72)}, 6);
    EXPECT_EQ(cache.Get(model, row, 1, 1).right, "00:00:03:00");
}

// Records what a seek asked of the player.
struct SeekRecorder {
    int32_t current_row = 0;
    std::vector<int32_t> loaded_rows;
    std::vector<int32_t> frames;

    // The current row is copied into the target, so each seek needs a fresh Target() to see the
    // row the last one loaded. The callbacks keep `this`; the recorder has to outlive the target.
    EditSeekTarget Target() {
        EditSeekTarget target;
        target.current_row = current_row;
        target.load_row = [this](int32_t row) {
            loaded_rows.push_back(row);
            current_row = row;
        };
        target.set_current_frame = [this](int32_t frame) { frames.push_back(frame); };
        return target;
    }
};

TEST(EditSeekTest, DraggingAcrossClipsChangesRowsAtMostEvery150Milliseconds) {
    const EditTimeline model = Model({Row(10), Row(10), Row(10)});
    SeekRecorder player;
    EditSeekThrottle throttle;
    // The wake word is shared by the whole process, and taking it empties it. This drops what
    // earlier code may have left there.
    TakeMainLoopWakeWord();

    // Clips are 10 frames long, so position 3 lies in row 0, already on screen, and just the frame
    // is set.
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 3, false, 1.00), EditSeekOutcome::Moved);
    EXPECT_EQ(TakeMainLoopWakeWord(), 1u << static_cast<int>(WakeReason::Input));
    // Position 12 is row 1, frame 2. No row change came before it, so nothing has to wait.
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 12, false, 1.01), EditSeekOutcome::RowMoved);
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 15, false, 1.05), EditSeekOutcome::Moved)
        << "within the row now on screen nothing waits";
    // Emptied again, so the check after the dropped seek sees that seek alone.
    TakeMainLoopWakeWord();
    // Position 22 needs row 2 just 0.09 s after the change at 1.01, so it is dropped and the film
    // is not loaded.
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 22, false, 1.10), EditSeekOutcome::Dropped);
    EXPECT_EQ(TakeMainLoopWakeWord(), 0u) << "a dropped seek wakes nothing";
    // The sixth argument but one is true when the mouse is let go; 0.11 s after the last change
    // this row change still happens.
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 2, true, 1.12), EditSeekOutcome::RowMoved)
        << "letting go always lands";
    // 0.18 s have passed since the change at 1.12, so a drag may change rows again.
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 25, false, 1.30), EditSeekOutcome::RowMoved);
    // The edit has 30 frames. Position 99 is in no clip, and letting go does not change that.
    EXPECT_EQ(SeekTimelineFrame(player.Target(), throttle, model, 99, true, 1.31), EditSeekOutcome::Ignored);

    EXPECT_EQ(player.loaded_rows, (std::vector<int32_t>{1, 0, 2}));
    // One entry for each seek that moved, counted within its clip; the dropped and the ignored
    // seek leave no trace.
    EXPECT_EQ(player.frames, (std::vector<int32_t>{3, 2, 5, 2, 5}));
}

TEST(EditBandFrameTest, PreparesTheBandAndSeeksWhileHeld) {
    const EditTimeline model = Model({Row(24), Row(24)}, 9);
    SeekRecorder player;
    player.current_row = 1;
    EditBandContext context;
    context.current_row = 1;
    context.current_frame = 6;
    context.start_number = 1001;
    context.prefix = "B020 · ";
    // These callbacks only record and leave `context.current_row` alone, so the context still says
    // row 1 when the results are applied.
    context.load_row = [&player](int32_t row) { player.loaded_rows.push_back(row); };
    context.set_current_frame = [&player](int32_t frame) { player.frames.push_back(frame); };
    EditBandKeptState kept;
    const EditBandInput input = PrepareEditBand(context, kept, model, EditBandRect{0.0f, 0.0f, 480.0f, 20.0f}, true);
    // 24 frames of the first clip + 6 = 30, which the text shows as 1 second and 6 frames.
    EXPECT_EQ(input.playhead, 30);
    EXPECT_EQ(input.current_clip, 1);
    EXPECT_EQ(input.segments->size(), 2u);
    EXPECT_EQ(input.left_text, "B020 · frame 1007 / edit 00:00:01:06");

    EditBandResult result;
    // Position 3 lies in the first clip while row 1 is current, so applying it needs a row change
    // as well as a frame.
    result.position = 3;
    EXPECT_EQ(ApplyEditBandResult(context, kept, model, result, 5.0), EditSeekOutcome::Ignored) << "not held";
    result.pressed = true;
    EXPECT_EQ(ApplyEditBandResult(context, kept, model, result, 5.0), EditSeekOutcome::RowMoved);
    EXPECT_EQ(player.loaded_rows, std::vector<int32_t>{0});
    EXPECT_EQ(player.frames, std::vector<int32_t>{3});

    // The film on screen is not part of the edit: playhead, current clip and edit time drop out,
    // while its own frame number stays.
    context.current_row = 7;  // a row outside the edit
    const EditBandInput outside = PrepareEditBand(context, kept, model, EditBandRect{0.0f, 0.0f, 480.0f, 20.0f}, true);
    EXPECT_EQ(outside.playhead, -1);
    EXPECT_EQ(outside.current_clip, -1);
    EXPECT_EQ(outside.left_text, "B020 · frame 1007 / edit --:--:--:--");
}

}  // namespace
