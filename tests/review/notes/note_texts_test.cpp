// The texts of a note's passage and the passage a note takes while typed.
#include <gtest/gtest.h>

#include "playlist/row_frame_numbering.h"
#include "review/notes/note_texts.h"

namespace {

RowFrameNumbering StartingAt(int32_t first) {
    RowFrameNumbering numbering;
    numbering.start_frame = first;
    return numbering;
}

TEST(PaintOverLabel, TheShownFrameThenItsTimecode) {
    EXPECT_EQ(PaintOverLabel(1004, "00:00:41:20"), "frame 1004 \u00b7 00:00:41:20");
    EXPECT_EQ(PaintOverLabel(7, ""), "frame 7");
    EXPECT_EQ(PaintOverLabel(5000000000, ""), "frame 5000000000");
}

TEST(NotePassageText, ShiftsByTheFirstFrameNumberAndLeavesNonPassagesEmpty) {
    EXPECT_EQ(FrameRangeText(1012, 1012), "1012");
    EXPECT_EQ(FrameRangeText(1012, 1040), "1012-1040");
    EXPECT_EQ(FrameRangeText(5, 3), "5");
    struct Case {
        NotePassage passage;
        int32_t first;
        const char* text;
    };
    for (const Case& c : {Case{{0, 28}, 1001, "1001-1029"}, Case{{7, 7}, 0, "7"}, Case{{-1, -1}, 1001, ""},
                          Case{{10, 5}, 1001, ""}, Case{{0, 10'000'001}, 1001, ""},
                          Case{{5, 6}, 2147483640, "2147483645-2147483646"}, Case{{9, 10}, 2147483640, "2147483647"}})
        EXPECT_EQ(NotePassageText(c.passage, StartingAt(c.first)), c.text) << c.passage.first << "," << c.passage.last;
}

NoteTimelineFacts Timeline(int32_t in, int32_t out, bool current = true) {
    NoteTimelineFacts facts;
    facts.current_row = current;
    facts.in_point = in;
    facts.out_point = out;
    facts.frame_count = 100;
    return facts;
}

TEST(NoteRangeForText, ANewNoteTakesTheMarkedPartOfTheClipAndLosesItWhenEmptied) {
    NoteEditMemory follower;
    ResetNoteEditMemory(follower, 2, "", {});
    NotePassage passage = NoteRangeForText(follower, 2, "", {}, "F", Timeline(10, 40));
    EXPECT_EQ(passage, (NotePassage{10, 40}));
    // While the note is new it follows the marks.
    passage = NoteRangeForText(follower, 2, "F", passage, "Fi", Timeline(50, 60));
    EXPECT_EQ(passage, (NotePassage{50, 60}));
    EXPECT_EQ(NoteRangeForText(follower, 2, "Fi", passage, "", Timeline(10, 40)), NotePassage{});
}

TEST(NoteRangeForText, MarksOverTheWholeClipOrAnotherRowGiveNoPassage) {
    NoteEditMemory follower;
    EXPECT_EQ(NoteRangeForText(follower, 1, "", {}, "a", Timeline(0, -1)), NotePassage{});
    EXPECT_EQ(NoteRangeForText(follower, 3, "", {}, "a", Timeline(10, 40, false)), NotePassage{});
    // An existing note keeps its own passage whatever the timeline marks.
    EXPECT_EQ(NoteRangeForText(follower, 4, "old", {2, 3}, "old and new", Timeline(10, 40)), (NotePassage{2, 3}));
}

// A reset makes the row's note and passage both the start and the last seen,
// so the next edit of that text keeps the passage rather than starting over.
TEST(NoteRangeForText, AResetRemembersTheNoteAsBothStartAndLastSeen) {
    NoteEditMemory memory;
    ResetNoteEditMemory(memory, 4, "note", {10, 20});
    EXPECT_EQ(memory.row, 4);
    EXPECT_EQ(memory.start_text, "note");
    EXPECT_EQ(memory.last_text, "note");
    EXPECT_EQ(memory.start_passage, (NotePassage{10, 20}));
    EXPECT_EQ(memory.last_passage, (NotePassage{10, 20}));
    EXPECT_EQ(NoteRangeForText(memory, 4, "note", {10, 20}, "note!", Timeline(50, 60)), (NotePassage{10, 20}));
}

}  // namespace
