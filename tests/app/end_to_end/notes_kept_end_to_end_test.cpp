// Notes are never lost in the running player: closing with unsaved notes asks
// first and closes only once the playlist is written, its pictures beside it;
// a removed row comes back with the notice's Undo; a connected pipeline tool
// hears each change once; Escape leaves a note's card keeping its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

// A click on the player's own close button, where its title bar draws it;
// false when it is not drawn (yet).
bool ClickCloseButton(PlayerProcess& player) {
    // A status without a close button gives null here, and the position is tested before it is
    // read, so callers can simply try again on a later poll.
    const json close = AskOk(player, {{"cmd", "status"}}).value("/menu_bar/window_buttons/close"_json_pointer, json());
    const auto at = testsupport::CentreOnDisplay(player, close);
    return at && testsupport::ClickAt(at->first, at->second);
}

json MediaNotes(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}).value("media_notes", json()); }

// Collects what arrives within the span and keeps only the named events. Others taken in the same
// span are dropped, so a later call for another name will not find them here.
std::vector<json> EventsNamed(PlayerProcess& player, const std::string& name, std::chrono::milliseconds span) {
    std::vector<json> found;
    for (const testsupport::ReceivedLine& line : player.TakeEvents(span))
        if (line.value.value("event", "") == name) found.push_back(line.value);
    return found;
}

// Adds to the review notes fixture a playlist file in a folder of its own, so that the playlist
// and whatever is saved beside it can be moved together.
class NotesKeptEndToEnd : public ReviewNotesEndToEnd {
protected:
    // Row 0 starts without notes and row 1 carries one. The tests rely on this: row 0 receives the
    // picture or the typed text, and row 1 is the noted row that is removed.
    std::filesystem::path WriteReview(const std::string& name) {
        const json document = {
            {"current_idx", 0},
            {"playlist",
             {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
              {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"notes", "Grain is too strong"}}}}};
        std::filesystem::create_directories(dir_ / "day");
        const std::filesystem::path path = dir_ / "day" / name;
        testsupport::WriteWholeFile(path, document.dump());
        return path;
    }
};

TEST_F(NotesKeptEndToEnd, ClosingWithUnsavedNotesAsksAndSaveClosesOnceThePlaylistAndItsPicturesAreWritten) {
    // These are the file's bytes, not its path: they are hashed here and compared later with the
    // copy saved beside the playlist.
    const std::string orange = MakePng(dir_ / "ref.png", "1,0.5,0");
    const std::string sha = Sha256Of(orange);
    const std::filesystem::path playlist = WriteReview("take.final.qjl");
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
    AskOk(*player, {{"cmd", "note-attach"}, {"row", 0}, {"path", (dir_ / "ref.png").string()}});
    // The close is tried only once the report names the picture's hash, so there is something
    // unsaved to ask about.
    ASSERT_TRUE(WaitFor([&] { return Pictures(*player).dump().find(sha) != std::string::npos; }, 30s)) << player->Log();

    // Searches the whole log, so it stays true after the first question and cannot detect a second
    // one.
    const auto asked = [&] {
        return player->Log().find("[Notes] close: notes or drawings are not saved, asking first") != std::string::npos;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            // The log is read before each click, so clicking stops as soon as the question has
            // been asked, while a click that came too early is repeated on the next poll.
            if (asked()) return true;
            ClickCloseButton(*player);
            return false;
        },
        30s))
        << player->Log();
    // The log line can precede the picture on screen; a few drawn frames let the question appear
    // before the key is sent.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    // Escape is "Cancel": the player keeps running.
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_FALSE(player->WaitForExit(1s).has_value()) << "Cancel closed the player";

    // Asked again, Enter is "Save": the file is written first, then the player closes.
    const size_t asked_before = player->Log().rfind("asking first");
    // The first question is still in the log, so a new one is recognised by the last match moving:
    // if it stood at offset 500, only a later offset such as 900 ends the wait.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (player->Log().rfind("asking first") != asked_before) return true;
            ClickCloseButton(*player);
            return false;
        },
        30s));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    EXPECT_NE(player->Log().find("[Notes] close: the playlist is saved, closing"), std::string::npos) << player->Log();

    const json saved = json::parse(testsupport::ReadWholeFile(playlist));
    const json picture = saved["playlist"][0]["attachments"][0];
    EXPECT_EQ(picture.value("sha256", ""), sha) << saved.dump();
    // Only the last extension is dropped from the playlist's name: "take.final.qjl" gives
    // "take.final_attachments", not "take_attachments". The path is relative, which lets the
    // folder move.
    EXPECT_EQ(picture.value("file", ""), "take.final_attachments/" + sha + ".png");
    EXPECT_EQ(testsupport::ReadWholeFile(dir_ / "day" / "take.final_attachments" / (sha + ".png")), orange)
        << "the picture travels beside the playlist";

    // Another machine: a fresh profile opens the moved folder and shows the picture.
    std::filesystem::rename(dir_ / "day", dir_ / "moved");
    // With the folder renamed and the profile gone, the second player can follow no path into the
    // old "day" folder.
    std::filesystem::remove_all(dir_ / "profile");
    auto other = Start();
    AskOk(*other, {{"cmd", "load-playlist"}, {"path", (dir_ / "moved" / "take.final.qjl").string()}});
    OpenTab(*other, 2);
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(Stored(sha)); }, 30s))
        << "the copy beside was adopted into the store\n"
        << other->Log();
    Quit(*other);
}

// All steps share one player and one stream of events, so their order matters: each count of
// events holds only because the earlier steps have already taken theirs.
TEST_F(NotesKeptEndToEnd, ARemovedRowComesBackWithUndoAPipelineToolHearsEachChangeOnceAndEscapeKeepsTheNote) {
    const std::filesystem::path playlist = WriteReview("review.qjl");
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
    OpenTab(*player, 2);
    // Takes the events of starting and loading, so that the removal's count begins from nothing.
    player->TakeEvents(1500ms);

    AskOk(*player, {{"cmd", "playlist-remove"}, {"index", 1}});
    json notes;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The flag alone is not enough: the box is needed as well, because the button is
            // clicked further down.
            notes = MediaNotes(*player);
            return notes["toast"].value("undo", false) && notes["toast"]["undo_box"].is_array();
        },
        30s))
        << notes.dump() << player->Log();
    EXPECT_EQ(notes["toast"].value("kind", ""), "removed");
    EXPECT_NE(notes["toast"].value("text", "").find("removed \xC2\xB7 1 note kept"), std::string::npos) << notes.dump();
    ASSERT_EQ(notes["kept"].size(), 1u);
    EXPECT_EQ(notes["kept"][0].value("note", ""), "Grain is too strong");
    EXPECT_EQ(notes["session_nav"], json({{"driver_idx", -1}, {"local_idx", -1}})) << "no session, no driver's row";
    EXPECT_EQ(notes["rows"].size(), 1u);
    // Listens for the full span instead of stopping at the first event, so a repeated one would be
    // counted. Its "rows" is the number left, 1 of 2.
    const std::vector<json> removed = EventsNamed(*player, "playlist-changed", 1500ms);
    ASSERT_EQ(removed.size(), 1u) << "one event for one removal";
    EXPECT_EQ(removed[0].value("rows", 0), 1);

    const json box = notes["toast"]["undo_box"];
    // The box is given as x, y, width and height, while the click takes two corners: [100, 50, 60,
    // 20] becomes [100, 50, 160, 70].
    const json undo = {box[0], box[1], box[0].get<double>() + box[2].get<double>(),
                       box[1].get<double>() + box[3].get<double>()};
    ASSERT_TRUE(ClickRect(undo));
    // Each poll replaces the notes, so the checks below read the same answer that showed two rows.
    ASSERT_TRUE(WaitFor([&] { return (notes = MediaNotes(*player))["rows"].size() == 2; }, 30s)) << notes.dump();
    EXPECT_EQ(notes["rows"][1].value("note", ""), "Grain is too strong");
    EXPECT_TRUE(notes["kept"].empty()) << notes.dump();
    EXPECT_EQ(notes["toast"].value("kind", ""), "none");
    const std::vector<json> back = EventsNamed(*player, "playlist-changed", 1500ms);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].value("rows", 0), 2);
    EXPECT_NE(player->Log().find("[Notes] Undo: "), std::string::npos);
    // The log counts rows from 1, so index 1 is "row 2".
    EXPECT_NE(player->Log().find(" back at row 2"), std::string::npos) << player->Log();

    // Typing a note is one review change, told once the row rests.
    json report;
    ASSERT_TRUE(WaitFor(
        [&] {
            report = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["editor"]; });
            return Report(*player).value("active_editor_row", -1) == 0 || !ClickRect(report["cards"][0]["editor"]);
        },
        30s));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Softer"}), 0);
    std::vector<json> changes;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Short spans end the wait soon after the first event; the longer one that follows
            // gives a second event time to show itself.
            for (json& event : EventsNamed(*player, "review-changed", 200ms)) changes.push_back(std::move(event));
            return !changes.empty();
        },
        30s))
        << player->Log();
    for (json& event : EventsNamed(*player, "review-changed", 2000ms)) changes.push_back(std::move(event));
    ASSERT_EQ(changes.size(), 1u) << "one event for the typed note";
    ASSERT_EQ(changes[0]["rows"].size(), 1u);
    EXPECT_EQ(changes[0]["rows"][0].value("index", -1), 0);
    EXPECT_EQ(changes[0]["rows"][0].value("note", ""), "Softer");

    // Escape leaves the card and keeps what was typed, on screen and in the saved playlist.
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    // The default is 0 here, so a report lacking the field does not pass for a card that was left.
    ASSERT_TRUE(WaitFor([&] { return Report(*player).value("active_editor_row", 0) == -1; }, 30s));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_EQ(Report(*player)["cards"][0].value("note", ""), "Softer");
    // Saved under a new name, so the text read back comes from this save and not from the playlist
    // loaded at the start.
    AskOk(*player, {{"cmd", "save-playlist"}, {"path", (dir_ / "left.qjl").string()}});
    const json saved = json::parse(testsupport::ReadWholeFile(dir_ / "left.qjl"));
    EXPECT_EQ(saved["playlist"][0].value("notes", ""), "Softer") << saved.dump();
    Quit(*player);
}

}  // namespace
