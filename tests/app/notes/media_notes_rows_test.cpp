// "status" › "media_notes" keeps its rows as text between answers: every way
// a row's notes, drawings or place can change must reach the next answer.
#include "app/notes/kept_notes_return.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/paint/viewer_paint_canvas.h"
#include "model/playlist_item_note.h"
#include "playlist/media_key.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/note_commit.h"

namespace {

using nlohmann::json;

// Both rows start out alike, with the same note, no drawings and different paths, so an edit shows
// in the answer by the row it touched. The rows live in the shared Playlist(), which is why they
// are cleared before and after the test.
class MediaNotesRows : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Playlist().autosave_thread_on = 1;  // changes count; nothing is written
        for (const char* path : {"/m/sh010.mov", "/m/sh020.mov"}) {
            PlaylistItem row = PlaylistItemForPath(path);
            row.is_video = true;
            row.notes = "first take";
            SetNoteEditBuffer(row, row.notes);
            Playlist().AppendRowAsIs(row);
        }
    }
    void TearDown() override { Reset(); }
    // kept_notes is emptied by name besides the rows: one edit erases a row while keeping its
    // notes, and the next SetUp appends the same path again.
    static void Reset() {
        Playlist().clear();
        Playlist().kept_notes.clear();
        PlaylistUnsavedChanges() = UnsavedChanges{};
    }
    // Parsing lets answers be compared as values rather than by spacing, and text that is not
    // valid JSON throws and fails the test.
    static json Rows() { return json::parse(MediaNotesRowsText()); }
};

struct Edit {
    const char* name;
    std::function<void()> apply;
    std::function<bool(const json& rows)> shows;  // the answer after the edit shows it
};

std::string WriteDocument(const std::string& row_path) {
    const std::string file = ::testing::TempDir() + "/media_notes_rows.qjl";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller hands the path to LoadFromJson. A second call overwrites the same file.
    std::ofstream(file) << json{{"current_idx", 0},
                                {"playlist", {{{"path", row_path}, {"is_video", true}, {"notes", "from file"}}}}};
    return file;
}

TEST_F(MediaNotesRows, EveryEditPathReachesTheNextAnswer) {
    const Edit edits[] = {
        {"typing a note",
         [] {
             SetNoteEditBuffer(Playlist().at(0), "sky too warm");
             SyncNoteRangeWithText(Playlist(), 0, NoteTimelineFacts{}, false);
         },
         [](const json& rows) { return rows[0]["note"] == "sky too warm"; }},
        {"a drawing",
         [] {
             // Indexing frame 12 creates its entry. The stroke goes straight into the row, so the
             // call after it has to report the change; the answer must then list 12 as the row's
             // only frame.
             Playlist().at(1).annotations[12].strokes.emplace_back();
             MarkRowDrawingsChanged(1, true);
         },
         [](const json& rows) { return rows[1]["frames"] == json::array({12}); }},
        {"a row added", [] { Playlist().AppendRowAsIs(PlaylistItemForPath("/m/sh030.mov")); },
         [](const json& rows) { return rows.size() == 3 && rows[2]["path"] == "/m/sh030.mov"; }},
        {"a row moved", [] { Playlist().Move(0, 1); },
         [](const json& rows) { return rows[0]["path"] == "/m/sh020.mov"; }},
        {"a row removed", [] { Playlist().EraseKeepingNotes(0); },
         [](const json& rows) { return rows.size() == 1 && rows[0]["path"] == "/m/sh020.mov"; }},
        {"a row linked to other media", [] { Playlist().RelinkRow(1, "/n/sh020_v2.mov", ClipProbeFacts{}); },
         [](const json& rows) { return rows[1]["path"] == "/n/sh020_v2.mov"; }},
        {"the notes of a clip deleted", [] { Playlist().DeleteNotesOfMedia(MediaKeyOf("/m/sh010.mov")); },
         [](const json& rows) { return rows[0]["note"] == ""; }},
        {"a clear", [] { Playlist().clear(); }, [](const json& rows) { return rows.empty(); }},
        {"a load", [] { Playlist().LoadFromJson(WriteDocument("/m/loaded.mov"), false); },
         [](const json& rows) { return rows.size() == 1 && rows[0]["note"] == "from file"; }},
    };
    for (const Edit& edit : edits) {
        // gtest has already run SetUp once; running it again gives each edit the same two rows.
        // Without it, the row added earlier would still be there and removing one would leave two,
        // not one.
        SetUp();
        // This answer must be asked for before the edit: it gives the rows a text to keep, which a
        // missed change would then hand back as the next answer.
        const json before = Rows();
        edit.apply();
        const json after = Rows();
        // An unchanged answer fails here; one that changed in the wrong way fails on the next
        // line.
        EXPECT_NE(after, before) << edit.name;
        EXPECT_TRUE(edit.shows(after)) << edit.name << ": " << after.dump();
    }
}

}  // namespace
