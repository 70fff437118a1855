#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "review/annotations/frame_drawings.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"

namespace {

Stroke Numbered(float x, int32_t hold = 1) {
    Stroke stroke;
    stroke.points = {{x, x, 1.0f}};
    stroke.hold = hold;
    return stroke;
}

TEST(FrameHistory, UndoRedoAndClearFollowTheHistoryRule) {
    FrameAnnotations frame;
    EXPECT_FALSE(UndoFrameDrawings(frame)) << "nothing to take back";
    EXPECT_FALSE(ClearFrameStrokes(frame));
    EXPECT_TRUE(frame.undo.empty()) << "clearing an empty frame adds no undo step";

    PushFrameHistory(frame);
    frame.strokes.push_back(Numbered(0.1f));
    PushFrameHistory(frame);
    frame.strokes.push_back(Numbered(0.2f));
    ASSERT_TRUE(ClearFrameStrokes(frame));
    EXPECT_TRUE(frame.strokes.empty());
    ASSERT_TRUE(UndoFrameDrawings(frame));
    EXPECT_EQ(frame.strokes.size(), 2u) << "undo after a clear brings the strokes back";
    ASSERT_TRUE(RedoFrameDrawings(frame));
    EXPECT_TRUE(frame.strokes.empty()) << "redo clears them again";
    ASSERT_TRUE(UndoFrameDrawings(frame));
    PushFrameHistory(frame);
    frame.strokes.push_back(Numbered(0.3f));
    EXPECT_FALSE(RedoFrameDrawings(frame)) << "a new edit empties redo";
}

TEST(FrameHistory, AFrameKeepsItsNewest200UndoSteps) {
    FrameAnnotations frame;
    for (int press = 0; press < 250; ++press) {
        PushFrameHistory(frame);
        frame.strokes.push_back(Stroke{});
    }
    ASSERT_EQ(frame.undo.size(), kMostUndoSteps);
    EXPECT_EQ(frame.undo.front().size(), 50u) << "the oldest steps went";
    EXPECT_EQ(frame.undo.back().size(), 249u);
    while (UndoFrameDrawings(frame)) {}
    EXPECT_EQ(frame.strokes.size(), 50u);
    while (RedoFrameDrawings(frame)) {}
    EXPECT_EQ(frame.strokes.size(), 250u);
    EXPECT_EQ(frame.undo.size(), kMostUndoSteps);
}

TEST(FrameHistory, EveryCommitMarksTheChangeAndOnlyFinalOnesAskForTheAutosave) {
    std::vector<std::pair<int32_t, bool>> marks;
    DrawingCommits().mark_changed = [&](int32_t track, bool final) { marks.emplace_back(track, final); };
    CommitFrameDrawings(0, 12, false);
    CommitFrameDrawings(1, 3, true);
    DrawingCommits().mark_changed = nullptr;
    EXPECT_EQ(marks, (std::vector<std::pair<int32_t, bool>>{{0, false}, {1, true}}));
}

TEST(HeldDrawings, TheIndexListsFramesWhoseDrawingsStayByTheirLongestHold) {
    DrawingsMap drawings;
    drawings[10].strokes = {Numbered(0.1f, 3), Numbered(0.2f, 1)};
    drawings[4].strokes = {Numbered(0.1f, 999)};
    drawings[7].strokes = {Numbered(0.1f, 1)};
    drawings[8];  // an entry without drawings
    EXPECT_EQ(BuildHeldFramesIndex(drawings), (std::vector<std::pair<int32_t, int32_t>>{{4, 999}, {10, 3}}));
}

TEST(OnionSkin, GhostsComeFarthestFirstWithTheNearestAtFullOpacity) {
    const std::vector<OnionGhost> ghosts = OnionGhosts(3, 1, 0.6f);
    ASSERT_EQ(ghosts.size(), 4u);
    const std::vector<int32_t> offsets = {ghosts[0].offset, ghosts[1].offset, ghosts[2].offset, ghosts[3].offset};
    EXPECT_EQ(offsets, (std::vector<int32_t>{-3, -2, -1, 1}));
    EXPECT_NEAR(ghosts[0].weight, 0.2f, 1e-6f);
    EXPECT_NEAR(ghosts[1].weight, 0.4f, 1e-6f);
    EXPECT_NEAR(ghosts[2].weight, 0.6f, 1e-6f);
    EXPECT_NEAR(ghosts[3].weight, 0.6f, 1e-6f);
    EXPECT_TRUE(OnionGhosts(0, 0, 1.0f).empty());
    EXPECT_EQ(OnionGhosts(12, 0, 1.0f).size(), 10u);
}

// Taking another actual tool asks the caller to commit the edit under way;
// putting the tool down or taking the same tool again does not, and a seat
// that may not draw commits too.
TEST(PaintSettings, OnlyATakenToolAsksForTheEditUnderWayToBeCommitted) {
    bool select_kept = false;
    OnPaintToolChanged(-1, true, select_kept);
    const struct {
        int32_t tool;
        bool may_draw;
        bool commit;
    } steps[] = {{-1, true, false}, {0, true, true},  {0, true, false},  {3, true, true},
                 {-1, true, false}, {2, false, true}, {2, false, false}, {-1, true, false}};
    for (const auto& step : steps)
        EXPECT_EQ(OnPaintToolChanged(step.tool, step.may_draw, select_kept), step.commit) << "tool " << step.tool;
}

// The select tool puts the tool to none and raises its flag; taking a drawing
// tool or the laser ends it, also for a seat that may not draw, while the
// eraser, the picker and a tool left as it was keep it.
TEST(PaintSettings, ADrawingToolOrTheLaserEndsTheSelectTool) {
    const struct {
        int32_t from, to;
        bool may_draw, kept;
    } cases[] = {{-1, 0, true, false}, {-1, 3, true, false}, {-1, 4, true, false}, {-1, 1, false, false},
                 {-1, 5, true, true},  {-1, 6, true, true},  {-1, -1, true, true}, {0, 0, true, true}};
    // The eraser leaves its size behind; the other tests start from none.
    const PaintToolState tools = PaintTools();
    const LivePaintSettings live = LivePaint();
    const EraserMemory memory = EraserMemoryState();
    for (const auto& step : cases) {
        bool select_kept = false;
        OnPaintToolChanged(step.from, true, select_kept);
        select_kept = true;
        OnPaintToolChanged(step.to, step.may_draw, select_kept);
        EXPECT_EQ(select_kept, step.kept) << step.from << " to " << step.to;
    }
    PaintTools() = tools;
    LivePaint() = live;
    EraserMemoryState() = memory;
}

TEST(PaintSettings, EachDrawingToolKeepsItsOwnSettingsAndNewDrawingsTakeThem) {
    const std::array<float, 4> theme{0.2f, 0.6f, 0.9f, 1.0f};
    const auto take = [&theme](int32_t tool, bool may_draw = true) {
        bool select_kept = false;
        OnPaintToolChanged(tool, may_draw, select_kept);
        KeepToolSettings(tool, theme);
    };
    take(0);
    LivePaint().size = 12.0f;
    LivePaint().color = {1.0f, 0.0f, 0.0f, 1.0f};
    LivePaint().has_color = true;
    take(2);  // the arrow brings back its own
    EXPECT_FALSE(LivePaint().has_color);
    EXPECT_EQ(LivePaint().color, theme) << "a tool without a colour of its own draws in the default colour";
    LivePaint().size = 30.0f;
    take(5);  // the eraser's size never lands in a tool
    take(0);
    EXPECT_FLOAT_EQ(LivePaint().size, 12.0f);
    EXPECT_EQ(LivePaint().color[0], 1.0f);
    // The eraser keeps a size of its own and gives the tool's back when left.
    take(5);
    EXPECT_FLOAT_EQ(LivePaint().size, 30.0f) << "the size the eraser had when last left";
    LivePaint().size = 40.0f;
    take(0);
    EXPECT_FLOAT_EQ(LivePaint().size, 12.0f);
    EXPECT_FLOAT_EQ(PaintTools().eraser_size, 40.0f);
    // A seat that may not draw keeps the size in force when it takes the eraser.
    take(5, false);
    EXPECT_FLOAT_EQ(LivePaint().size, 12.0f);
    take(0, false);

    PaintTools().hold = 5000;
    LivePaint().opacity = 0.5f;
    const Stroke stroke = NewStrokeFromPaintSettings(0, {"Ann", 0x102030}, false);
    EXPECT_EQ(stroke.hold, 999);
    EXPECT_FLOAT_EQ(stroke.color[3], 0.5f) << "the opacity rides in the colour's alpha";
    EXPECT_FLOAT_EQ(stroke.size, 12.0f);
    EXPECT_EQ(stroke.author.name, "Ann");
    PaintTools().hold = 0;
    EXPECT_EQ(NewStrokeFromPaintSettings(0, {}, false).hold, 1);
    PaintTools().hold = 1;
}

TEST(PaintSettings, ATextDrawingThatDiffersFromTheTextEntryShowsItsOwnSettingsUntilLeft) {
    const std::array<float, 4> theme{0.2f, 0.6f, 0.9f, 1.0f};
    PaintToolsTable table;
    table.entries[kStrokeText] = {{1.0f, 1.0f, 0.0f, 1.0f}, true, 6.0f, 1.0f, 0.0f};
    table.entries[kStrokeBrush].size = 9.0f;
    table.settings_tool = kStrokeBrush;
    LivePaintSettings live = table.entries[kStrokeBrush];

    // A drawing equal to the entry (its alpha is the opacity) keeps the entry in force.
    const ToolSettings same{{1.0f, 1.0f, 0.0f, 0.2f}, true, 6.0f, 1.0f, 0.0f};
    EXPECT_TRUE(SwitchToolSettings(table, kStrokeText, 0, same, live, theme));
    EXPECT_FALSE(table.showing_text_drawing);
    EXPECT_EQ(table.settings_tool, kStrokeText);
    EXPECT_FLOAT_EQ(live.size, 6.0f);

    // A red one shows its own; a change made meanwhile lands in no entry.
    const ToolSettings red{{1.0f, 0.0f, 0.0f, 0.5f}, false, 14.0f, 0.5f, 0.25f};
    EXPECT_TRUE(SwitchToolSettings(table, kStrokeText, 1, red, live, theme));
    EXPECT_TRUE(table.showing_text_drawing);
    EXPECT_TRUE(live.has_color);
    EXPECT_FLOAT_EQ(live.size, 14.0f);
    live.size = 20.0f;
    EXPECT_FALSE(SwitchToolSettings(table, kStrokeText, 1, red, live, theme));
    EXPECT_FLOAT_EQ(table.entries[kStrokeText].size, 6.0f);

    // Leaving the drawing brings the Text entry back.
    EXPECT_TRUE(SwitchToolSettings(table, kStrokeText, -1, std::nullopt, live, theme));
    EXPECT_FALSE(table.showing_text_drawing);
    EXPECT_EQ(table.text_drawing, -1);
    EXPECT_FLOAT_EQ(live.size, 6.0f);
    EXPECT_EQ(live.color, (std::array<float, 4>{1.0f, 1.0f, 0.0f, 1.0f})) << "the Text entry's yellow";

    // Taking the brush straight from a shown drawing brings the brush back.
    EXPECT_TRUE(SwitchToolSettings(table, kStrokeText, 2, red, live, theme));
    EXPECT_TRUE(SwitchToolSettings(table, kStrokeBrush, -1, std::nullopt, live, theme));
    EXPECT_EQ(table.settings_tool, kStrokeBrush);
    EXPECT_FLOAT_EQ(live.size, 9.0f);
    EXPECT_EQ(live.color, theme) << "the brush has no colour of its own";
    EXPECT_FLOAT_EQ(table.entries[kStrokeText].size, 6.0f);
}

}  // namespace
