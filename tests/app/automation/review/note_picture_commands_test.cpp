/*
 * Checks how the arguments of "note-attach" and "note-detach" are read, without attaching or
 * removing a picture. A JSON body passes the command's entry check and then goes to
 * ParseRowPathsArgs or ParseNoteDetachArgs, which return an empty string when they accept it and
 * otherwise the refusal, and hand back what they found through reference parameters. Attaching
 * needs only the number of rows, while detaching needs the playlist itself to look up the picture.
 */
#include "app/automation/review/note_picture_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "model/playlist_item.h"
#include "tests/app/automation/checked_members.h"

namespace {

using nlohmann::json;

// Both commands live in one table, and the name picks the entry whose members the body is checked
// against.
CommandArgs NoteMembers(const char* command, const json& body) {
    return testsupport::CheckedMembers(NotePictureCommands(), command, body);
}

// Each refusal names the first thing wrong, in the order the commands
// document; a member of the wrong kind the entry refuses before.
TEST(NotePictureCommandArgs, AttachNamesTheFirstProblem) {
    struct Case {
        json body;
        std::string refusal;
    } cases[] = {
        {{{"path", "/a.png"}}, "row (an integer) is required"},
        {{{"row", 2}, {"path", "/a.png"}}, "row is not in the playlist"},
        {{{"row", -1}, {"paths", {"/a.png"}}}, "row is not in the playlist"},
        {{{"row", 0}}, "path (a string) or paths is required"},
        {{{"row", 0}, {"paths", {"/a.png", ""}}}, "a path is empty or longer than 4096 bytes"},
        {{{"row", 0}, {"path", std::string(4097, 'p')}}, "a path is empty or longer than 4096 bytes"},
        {{{"row", 1}, {"path", "/c.png"}, {"paths", {"/a.png", "/b.png"}}}, ""},
    };
    // The playlist is given as 2 rows long, so row 2 is the first one past the end. In the
    // accepted case both path and paths are present and paths wins: /c.png must not turn up in the
    // result.
    for (const Case& c : cases) {
        int32_t row = -1;
        std::vector<std::string> paths;
        EXPECT_EQ(ParseRowPathsArgs(NoteMembers("note-attach", c.body), 2, row, paths), c.refusal)
            << c.body.dump().substr(0, 80);
        if (c.refusal.empty()) {
            EXPECT_EQ(row, 1);
            EXPECT_EQ(paths, (std::vector<std::string>{"/a.png", "/b.png"}));
        }
    }
}

TEST(NotePictureCommandArgs, DetachFindsThePictureByIndexOrDigest) {
    PlaylistManager playlist;
    PlaylistItem row = PlaylistItemForPath("/shots/a.mov");
    // The digests are 64 ones and 64 twos, so index 1 and the digest of twos mean the same
    // picture.
    for (const char digit : {'1', '2'}) {
        NoteAttachment picture;
        picture.sha256 = std::string(64, digit);
        row.attachments.push_back(picture);
    }
    playlist.AppendRowAsIs(row);
    // A row without pictures. The digest of ones exists on row 0, and asking row 1 for it must
    // fail, which shows that the search stays within the row named.
    playlist.AppendRowAsIs(PlaylistItemForPath("/shots/bare.mov"));
    struct Case {
        json body;
        std::string refusal;
        int32_t index;
    } cases[] = {
        {{{"index", 0}}, "row (an integer) is required", -1},
        {{{"row", 5}, {"index", 0}}, "row is not in the playlist", -1},
        {{{"row", 0}, {"index", 2}}, "no such image on this note", -1},
        {{{"row", 0}, {"index", -1}}, "no such image on this note", -1},
        {{{"row", 0}, {"sha256", std::string(64, '3')}}, "no such image on this note", -1},
        {{{"row", 1}, {"sha256", std::string(64, '1')}}, "no such image on this note", -1},
        {{{"row", 0}}, "index (an integer) or sha256 is required", -1},
        {{{"row", 0}, {"index", 1}}, "", 1},
        {{{"row", 0}, {"sha256", std::string(64, '2')}}, "", 1},
    };
    for (const Case& c : cases) {
        int32_t row_index = -1;
        // Starts at -1 and must still be -1 after a refusal, so a refused request hands no picture
        // index to its caller.
        int32_t index = -1;
        EXPECT_EQ(ParseNoteDetachArgs(NoteMembers("note-detach", c.body), playlist, row_index, index), c.refusal)
            << c.body.dump().substr(0, 90);
        EXPECT_EQ(index, c.index) << c.body.dump().substr(0, 90);
    }
}

}  // namespace
