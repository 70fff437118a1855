/*
 * Exercises the drawings laid over a contact sheet, first the strokes and their undo history, then
 * the notes' colours, edit buffer and tool names. Strokes enter through a stroke in progress that
 * a commit adds to the list, and each change to that list leaves a step to undo. Notes sit in a
 * separate public list outside that history.
 */
#include "ui/contact_sheet/contact_sheet_drawings.h"

#include <gtest/gtest.h>

namespace {

// Commit works on the stroke in progress, so the points and the drawing flag have to be set before
// it. Points lie 1 apart along x, starting at the given place.
void Draw(ContactSheetDrawings& drawings, float x, float y, size_t points = 1) {
    drawings.in_progress = Stroke{};
    for (size_t i = 0; i < points; ++i) drawings.in_progress.points.push_back({x + static_cast<float>(i), y, 1.0f});
    drawings.drawing = true;
    drawings.Commit();
}

TEST(ContactSheetDrawings, UndoRedoAndClearFollowTheStrokesOnly) {
    ContactSheetDrawings drawings;
    Draw(drawings, 10, 10);
    Draw(drawings, 100, 100);
    drawings.notes.push_back(ContactSheetNote{});
    drawings.Undo();
    ASSERT_EQ(drawings.Strokes().size(), 1u);
    ASSERT_TRUE(drawings.CanRedo());
    Draw(drawings, 50, 50);  // a new stroke ends the redo
    EXPECT_FALSE(drawings.CanRedo());

    drawings.Clear();
    EXPECT_TRUE(drawings.Strokes().empty());
    EXPECT_TRUE(drawings.notes.empty());
    drawings.Undo();  // the strokes come back, the note does not
    EXPECT_EQ(drawings.Strokes().size(), 2u);
    EXPECT_TRUE(drawings.notes.empty());
    drawings.Redo();
    EXPECT_TRUE(drawings.Strokes().empty());

    // Takes the clear back once more, so that the eraser below has the strokes at 10 and 50 to
    // work on.
    drawings.Undo();
    const size_t depth = drawings.UndoDepth();
    EXPECT_FALSE(drawings.EraseNear(500, 500, 16));  // nothing hit: no step
    EXPECT_EQ(drawings.UndoDepth(), depth);
    // (57, 57) is about 9.9 from the stroke at (50, 50), just within 10.5, and about 66 from the
    // one at (10, 10), which therefore stays.
    EXPECT_TRUE(drawings.EraseNear(57, 57, 10.5f));
    ASSERT_EQ(drawings.Strokes().size(), 1u);
    EXPECT_EQ(drawings.Strokes()[0].points[0].x, 10.0f);
}

TEST(ContactSheetDrawings, UndoKeepsAtMostAHundredStepsAndItsByteBound) {
    ContactSheetDrawings drawings;
    for (int i = 0; i < 150; ++i) Draw(drawings, static_cast<float>(i), 0);
    EXPECT_EQ(drawings.UndoDepth(), ContactSheetDrawings::kUndoDepth);
    while (drawings.CanUndo()) drawings.Undo();
    // Only the last 100 of 150 strokes can be taken back, so 50 remain after undoing everything.
    EXPECT_EQ(drawings.Strokes().size(), 50u);  // the oldest steps were dropped

    // Long strokes: every snapshot copies them all, so the bytes bound bites first.
    ContactSheetDrawings heavy;
    // Snapshot size grows with each stroke, so the total grows with the square of their number.
    for (int i = 0; i < 40; ++i) Draw(heavy, 0, static_cast<float>(i), 100000);
    EXPECT_LE(heavy.UndoBytes(), ContactSheetDrawings::kUndoBytes);
    EXPECT_LT(heavy.UndoDepth(), 40u);
    // The bound must not empty the history: at least one step can still be undone.
    EXPECT_GT(heavy.UndoDepth(), 0u);
}

// A colour that stands out from the sheet is kept and made opaque. One too close to it gives way
// to near white on a dark sheet or near black on a light one. The outline takes the opposite tone
// of the ink and vanishes with ink of zero alpha.
TEST(ContactSheetNotes, InkContrastsWithTheSheetAndIsOutlined) {
    const std::array<float, 4> sheet{0.05f, 0.05f, 0.06f, 1.0f};
    EXPECT_EQ(ContactSheetNoteInk(sheet, {1, 1, 1, 0.5f}), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(ContactSheetNoteInk(sheet, {0.05f, 0.05f, 0.4f, 1}), (std::array<float, 4>{0.96f, 0.96f, 0.96f, 1}));
    EXPECT_EQ(ContactSheetNoteInk({0.9f, 0.9f, 0.9f, 1}, {1, 1, 0, 1}), (std::array<float, 4>{0.08f, 0.08f, 0.08f, 1}));
    EXPECT_EQ(ContactSheetNoteOutline({1, 1, 0, 1}, 20).colour, (std::array<float, 4>{0, 0, 0, 0.8f}));
    EXPECT_EQ(ContactSheetNoteOutline({0, 0, 1, 1}, 20).colour, (std::array<float, 4>{1, 1, 1, 0.8f}));
    EXPECT_EQ(ContactSheetNoteOutline({0, 0, 1, 0}, 20).colour[3], 0.0f);
    EXPECT_EQ(ContactSheetNoteOutline({0, 0, 1, 1}, 6).width, 1.0f);
    EXPECT_EQ(ContactSheetNoteOutline({0, 0, 1, 1}, 40).width, 3.0f);
    // Channels are held to 0..1 first, so 2 and -1 count as 1 and 0, and only the red weight is
    // left.
    EXPECT_NEAR(RelativeLuminance(2, -1, 0), 0.2126f, 1e-6);
}

TEST(ContactSheetNotes, EditBufferAndToolButtons) {
    std::array<char, kNoteEditBytes> buffer{};
    // The count returned leaves out the terminator, which keeps the last byte even when the text
    // is cut.
    EXPECT_EQ(CopyNoteText(std::string(5000, 'a'), buffer), kNoteEditBytes - 1);
    EXPECT_EQ(buffer[kNoteEditBytes - 1], '\0');
    // Pressing the active tool again returns to select; pressing another switches to it.
    EXPECT_EQ(ToggledPaintTool(kCsToolBrush, kCsToolBrush), kCsToolSelect);
    EXPECT_EQ(ToggledPaintTool(kCsToolArrow, kCsToolBrush), kCsToolBrush);
    EXPECT_STREQ(ContactSheetPaintToolName(9), "select");
    EXPECT_STREQ(ContactSheetPaintToolName(kCsToolCircle), "circle");
}

}  // namespace
