/*
 * Checks the texts and the table behind the relink window without drawing any of it. Free
 * functions build the sentences, shot names and suggested folder from plain values.
 * BuildRelinkShotRows collects missing rows and kept notes from a playlist, and
 * PrefillRelinkReplaceText puts the common folder of the listed paths into the window's state.
 * That state outlives a single prefill, so the tests call it repeatedly on one object.
 */
#include "playlist/relink_window_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_texts.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RelinkTextsTest, CommonFolderSuggestion) {
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool case_insensitive;
        std::string folder;
    };
    // In the first case both paths share the drive and show when case and slash kind are ignored,
    // then part at sq01 and sq02. The result D:/show uses forward slashes and the first path's
    // spelling. A result that would be only a drive or the root is given as empty, since replacing
    // that little would match far too much.
    const std::vector<Case> cases = {
        {"drive paths in mixed case and separators", {"D:\\show\\sq01\\a.exr", "d:/Show/sq02/b.exr"}, true, "D:/show"},
        {"a bare drive suggests nothing", {"C:\\a.exr"}, true, ""},
        {"a UNC start keeps both slashes", {"\\\\srv\\show\\x.mov", "//srv/show/y.mov"}, true, "//srv/show"},
        {"no paths", {}, true, ""},
        {"the root alone suggests nothing", {"/a.exr", "/b.exr"}, true, ""},
        {"nothing shared", {"/mnt/a/x.exr", "other/b/y.exr"}, true, ""},
        {"one path gives its folder", {"/mnt/show/sq/a.exr"}, true, "/mnt/show/sq"},
        {"exact comparison stops at a case difference", {"/mnt/A/x.exr", "/mnt/a/y.exr"}, false, "/mnt"},
        {"ignoring case, the first path's spelling wins", {"/mnt/A/x.exr", "/mnt/a/y.exr"}, true, "/mnt/A"},
        {"a backslash is a name character when case counts", {"/mnt/a\\b/x.exr", "/mnt/a\\c/y.exr"}, false, "/mnt"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFolderOfPaths(c.paths, c.case_insensitive), c.folder) << c.name;
}

TEST(RelinkTextsTest, SentencesCountShotsNotesAndDrawings) {
    EXPECT_EQ(RelinkHeaderText(0), "Every shot of this playlist is found.");
    const std::string tail =
        " not found on this machine. Their notes and drawings are kept: they come back as soon as a shot is "
        "relinked, and a save writes them as they are.";
    EXPECT_EQ(RelinkHeaderText(1), "1 shot of this playlist was" + tail);
    EXPECT_EQ(RelinkHeaderText(3), "3 shots of this playlist were" + tail);

    // The plural follows the total, not the number found: 1 of 1 says shot, 2 of 3 says shots.
    // With nothing found the sentence changes altogether.
    EXPECT_EQ(RelinkResultText(2, 3), "2 of 3 shots relinked.");
    EXPECT_EQ(RelinkResultText(1, 1), "1 of 1 shot relinked.");
    EXPECT_EQ(RelinkResultText(0, 1), "No file found for the missing shot.");
    EXPECT_EQ(RelinkResultText(0, 4), "No file found for the 4 missing shots.");

    // The escaped bytes are the UTF-8 form of a middle dot. It appears only between two parts; a
    // count of zero drops its part and the dot with it.
    EXPECT_EQ(KeptCountsText(1, 2), "1 note \xC2\xB7 2 drawings");
    EXPECT_EQ(KeptCountsText(2, 1), "2 notes \xC2\xB7 1 drawing");
    EXPECT_EQ(KeptCountsText(0, 3), "3 drawings");
    EXPECT_EQ(KeptCountsText(1, 0), "1 note");

    // Folder, extension and the trailing version are removed, so SH010_comp_v003.exr leaves
    // SH010_comp.
    EXPECT_EQ(RelinkShotNameOfPath("C:\\shots\\SH010_comp_v003.exr"), "SH010_comp");
    // The only dot opens the name, so it starts no extension; cutting there would leave an empty
    // shot name.
    EXPECT_EQ(RelinkShotNameOfPath("/shots/.hidden"), ".hidden");
    // The second character takes two bytes, so a limit of 2 would split it, and the cut falls back
    // to the one byte before it.
    EXPECT_EQ(CutToBytes("a\xC3\xA9", 2), "a");  // never half a character
    EXPECT_EQ(CutToBytes("abc", 3), "abc");
}

Stroke AStroke() {
    Stroke stroke;
    stroke.points = {{0.5f, 0.5f, 1.0f}};
    return stroke;
}

class RelinkWindowModelTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    // Returns the row inside the playlist, so what a test sets through the reference is what
    // BuildRelinkShotRows reads.
    PlaylistItem& Add(const std::string& path, const std::string& name) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.display_name = name;
        playlist_.AppendRowAsIs(row);
        return playlist_.at(playlist_.size() - 1);
    }
};

TEST_F(RelinkWindowModelTest, ListsMissingRowsThenKeptNotesWithTheirCounts) {
    PlaylistItem& edited = Add("/old/SH010_v002.mov", "SH010_v002");
    // The two spaces count as no note although notes holds text, which gives the 0 in the first
    // expected row.
    std::strcpy(edited.note_edit_buffer.Writable(), "  ");  // an edit in progress that is blank wins
    edited.notes = "committed";
    // Drawings are counted by frame. Frame 3 has a stroke and frame 4 only an empty entry, so the
    // row shows 1.
    edited.annotations[3].strokes = {AStroke()};
    edited.annotations[4];  // a frame without strokes does not count
    PlaylistItem& tracked = Add("/old/b.mov", "b_v001");
    tracked.notes = "fix";
    // The tracker's shot name goes before the one cut from b_v001, so the row is listed as SH020.
    tracked.x_tracking.Edit().shot_name = "SH020";
    // Its path is not put among the missing ones, so it must not appear in the table.
    Add("/here/c.mov", "c");

    KeptNotes& kept = playlist_.kept_notes[MediaKeyOf("/old/SH030_v004.exr")];
    kept.path = "/old/SH030_v004.exr";
    kept.text = "sky";
    kept.drawings[1].strokes = {AStroke()};
    kept.drawings[7].strokes = {AStroke()};
    playlist_.MissingMediaPaths = {"/old/SH010_v002.mov", "/old/b.mov", "/old/SH030_v004.exr"};

    // Each row gives the shot name, path, note count, drawing count and whether it comes from kept
    // notes. The kept entry has strokes on frames 1 and 7, hence 2 drawings.
    const std::vector<RelinkShotRow> expected = {
        {"SH010", "/old/SH010_v002.mov", 0, 1, false},
        {"SH020", "/old/b.mov", 1, 0, false},
        {"SH030", "/old/SH030_v004.exr", 1, 2, true},
    };
    EXPECT_EQ(BuildRelinkShotRows(playlist_), expected);
}

TEST(RelinkPrefillTest, SuggestsOnceWhileOpenAndKeepsWhatWasTyped) {
    RelinkWindowModel model;
    model.shots = {{"a", "D:\\show\\sq01\\a.exr"}, {"b", "D:\\show\\sq02\\b.exr"}};
    RelinkWindowState state;
    PrefillRelinkReplaceText(state, model);
    // A call while the window is closed must not use up the single suggestion, or the user would
    // open it to an empty field.
    EXPECT_FALSE(state.prefilled);  // closed: no suggestion yet
    EXPECT_EQ(RelinkText(state.replace_text), "");

    state.open = true;
    PrefillRelinkReplaceText(state, model);
    EXPECT_TRUE(state.prefilled);
    EXPECT_EQ(RelinkText(state.replace_text), "D:/show");

    // The prefilled flag survives closing and opening again, so a later call leaves typed text
    // alone.
    SetRelinkText(state.replace_text, "typed");
    state.open = false;
    state.open = true;  // a second opening
    PrefillRelinkReplaceText(state, model);
    EXPECT_EQ(RelinkText(state.replace_text), "typed");

    RelinkWindowState long_state;
    long_state.open = true;
    RelinkWindowModel long_model;
    // The folder is 2001 characters long, more than the field holds. It is cut to one byte less
    // than the buffer, which leaves room for the terminating zero.
    long_model.shots = {{"a", "/" + std::string(2000, 'x') + "/a.exr"}};
    PrefillRelinkReplaceText(long_state, long_model);
    EXPECT_EQ(RelinkText(long_state.replace_text).size(), kRelinkTextBytes - 1);
}

}  // namespace
