// Playlist files on the running player: a saved playlist keeps its rows
// relative to its folder and carries its note pictures in the folder beside
// it, where a player with an empty profile finds them again; rows named as
// another kind than they hold settle as what they hold; edit lists, CSV and
// OpenTimelineIO files open as rows, and one that gives no clip leaves the
// open playlist as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

class PlaylistFiles : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("shot.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        std::filesystem::create_directories(dir_ / "cut");
        std::filesystem::copy_file(Media("shot.mp4"), dir_ / "cut" / "shot.mp4");
        ASSERT_TRUE(testsupport::CopySharedSample("playlist_files_orange_48x32.png",
                                                  {"oiiotool", "--create", "48x32", "3", "--fill:color=1,0.5,0",
                                                   "48x32", "-d", "uint8", "-o", testsupport::kSampleOut},
                                                  Media("ref.png")));
    }

    void Start(const std::filesystem::path& profile_home) {
        player_ = std::make_unique<testsupport::PlayerProcess>(
            profile_home, std::vector<std::string>{"--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    void Stop() {
        player_->Ask({{"cmd", "quit"}}, 20s);
        player_->WaitForExit(60s);
        player_.reset();
    }

    void TearDown() override {
        if (player_) Stop();
    }

    json Status() { return player_->Ask({{"cmd", "status"}}, 20s).value_or(json::object()); }

    // The rows as a save writes them, relative ones made whole again.
    std::vector<std::string> RowPaths() {
        const std::filesystem::path probe = dir_ / "probe" / "rows.qjl";
        std::filesystem::create_directories(probe.parent_path());
        player_->Ask({{"cmd", "save-playlist"}, {"path", probe.string()}}, 20s);
        const json saved = json::parse(testsupport::ReadWholeFile(probe), nullptr, false);
        std::vector<std::string> paths;
        if (!saved.is_object()) return paths;
        for (const json& row : saved.value("playlist", json::array())) {
            const std::filesystem::path path(row.value("path", ""));
            paths.push_back((path.is_absolute() ? path : (probe.parent_path() / path)).lexically_normal().string());
        }
        return paths;
    }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(PlaylistFiles, ASavedPlaylistKeepsRelativeRowsAndItsNotePicturesBesideIt) {
    const std::filesystem::path playlist = dir_ / "cut" / "reel.qjl";
    testsupport::WriteWholeFile(playlist,
                                json{{"paths_relative", true}, {"playlist", {{{"path", "shot.mp4"}}}}}.dump());
    Start(dir_.Path());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
    AskOk(*player_, {{"cmd", "note-attach"}, {"row", 0}, {"path", Media("ref.png")}});

    // Saved until the row's picture is in the document: the attach runs in the background.
    json saved;
    ASSERT_TRUE(WaitFor(
        [&] {
            AskOk(*player_, {{"cmd", "save-playlist"}, {"path", playlist.string()}});
            saved = json::parse(testsupport::ReadWholeFile(playlist), nullptr, false);
            return saved.is_object() && !saved["playlist"][0].value("attachments", json::array()).empty();
        },
        30s))
        << saved.dump() << player_->Log();
    EXPECT_EQ(saved["playlist"][0].value("path", ""), "shot.mp4");
    const json picture = saved["playlist"][0]["attachments"][0];
    const std::string file = picture.value("file", "");
    EXPECT_EQ(file, "reel_attachments/" + picture.value("sha256", "") + ".png") << picture.dump();
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir_ / "cut" / file); }, 20s));
    EXPECT_EQ(testsupport::ReadWholeFile(dir_ / "cut" / file), testsupport::ReadWholeFile(Media("ref.png")));
    Stop();

    // Moved elsewhere and opened with an empty profile, the playlist finds its clip and picture.
    testsupport::TempDir elsewhere;
    std::filesystem::copy(dir_ / "cut", elsewhere / "cut", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(elsewhere / "profile" / "DovraneReview");
    Start(elsewhere.Path());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", (elsewhere / "cut" / "reel.qjl").string()}});
    EXPECT_TRUE(
        WaitFor([&] { return RowPaths() == std::vector<std::string>{(elsewhere / "cut" / "shot.mp4").string()}; }, 30s))
        << player_->Log();
    AskOk(*player_, {{"cmd", "save-playlist"}, {"path", (elsewhere / "copy.qjl").string()}});
    EXPECT_TRUE(WaitFor(
        [&] { return std::filesystem::exists(elsewhere / ("copy_attachments/" + file.substr(file.find('/') + 1))); },
        20s))
        << player_->Log();
}

// A row's picture records from a playlist file: one picture listed again,
// an upper-case digest, a side with a fraction and a file that climbs out
// of the folder leave one clean record.
TEST_F(PlaylistFiles, ARowsPictureRecordsAreReadByTheirRules) {
    const std::string digest(64, 'b');
    const auto picture = [&](json changes) {
        json entry = {{"sha256", digest},
                      {"name", "../refs/ref.png"},
                      {"content_type", "image/png"},
                      {"bytes", 10},
                      {"width", 48},
                      {"height", 32}};
        if (changes.is_object()) entry.update(changes);
        return entry;
    };
    const json pictures =
        json::array({picture({}), picture({{"name", "again.png"}}), picture({{"sha256", std::string(64, 'C')}}),
                     picture({{"sha256", std::string(64, 'd')}, {"width", 4.5}}),
                     picture({{"sha256", std::string(64, 'e')}, {"file", "../../outside.png"}})});
    const std::filesystem::path playlist = dir_ / "cut" / "pictures.qjl";
    testsupport::WriteWholeFile(playlist,
                                json{{"playlist", {{{"path", "shot.mp4"}, {"attachments", pictures}}}}}.dump());
    Start(dir_.Path());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
    ASSERT_TRUE(WaitFor([&] { return RowPaths().size() == 1; }, 30s)) << player_->Log();
    const json saved = json::parse(testsupport::ReadWholeFile(dir_ / "probe" / "rows.qjl"), nullptr, false);
    const json kept = saved.value("/playlist/0/attachments"_json_pointer, json::array());
    ASSERT_EQ(kept.size(), 1u) << kept.dump();
    EXPECT_EQ(kept[0]["sha256"], digest);
    EXPECT_EQ(kept[0]["name"], "ref.png");
}

// The rows behind a document's first picture are placed by their names and
// read once it is up: a picture named as a movie and a movie named as a
// picture still come out as what they hold, with their lengths.
TEST_F(PlaylistFiles, RowsNamedAsAnotherKindSettleAsWhatTheyHold) {
    std::filesystem::copy_file(Media("ref.png"), dir_ / "cut" / "still.mov");
    std::filesystem::copy_file(Media("shot.mp4"), dir_ / "cut" / "moving.png");
    const std::filesystem::path playlist = dir_ / "cut" / "kinds.qjl";
    testsupport::WriteWholeFile(
        playlist, json{{"paths_relative", true},
                       {"playlist", {{{"path", "shot.mp4"}}, {{"path", "still.mov"}}, {{"path", "moving.png"}}}}}
                      .dump());
    Start(dir_.Path());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
    json items;
    ASSERT_TRUE(WaitFor(
        [&] {
            items = player_->Ask({{"cmd", "ram-info"}}, 20s).value_or(json::object()).value("items", json::array());
            return items.size() == 3 && std::all_of(items.begin(), items.end(),
                                                    [](const json& row) { return row.value("duration", 0) > 0; });
        },
        30s))
        << items.dump() << player_->Log();
    EXPECT_EQ(items[1].value("duration", 0), 1) << items.dump();
    EXPECT_EQ(items[2].value("duration", 0), items[0].value("duration", 0)) << items.dump();
    const std::filesystem::path saved_path = dir_ / "kinds_saved.qjl";
    AskOk(*player_, {{"cmd", "save-playlist"}, {"path", saved_path.string()}});
    const json saved = json::parse(testsupport::ReadWholeFile(saved_path), nullptr, false);
    std::vector<bool> kinds;
    for (const json& row : saved.value("playlist", json::array())) kinds.push_back(row.value("is_video", false));
    EXPECT_EQ(kinds, (std::vector<bool>{true, false, true})) << saved.dump();
}

TEST_F(PlaylistFiles, EditListsCsvAndOtioOpenAsRowsAndAnEmptyOneKeepsThePlaylist) {
    testsupport::WriteWholeFile(dir_ / "cut" / "reel.edl",
                                "TITLE: reel\n001  AX V C 00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\n"
                                "* FROM CLIP NAME: shot.mp4\n");
    testsupport::WriteWholeFile(dir_ / "shots.csv", "shot,path\n1,cut/shot.mp4\n");
    testsupport::WriteWholeFile(dir_ / "cut.otio",
                                json{{"OTIO_SCHEMA", "Timeline.1"},
                                     {"tracks",
                                      {{"OTIO_SCHEMA", "Stack.1"},
                                       {"children",
                                        {{{"OTIO_SCHEMA", "Track.1"},
                                          {"children",
                                           {{{"OTIO_SCHEMA", "Clip.2"},
                                             {"name", "shot"},
                                             {"active_media_reference_key", "DEFAULT_MEDIA"},
                                             {"media_references",
                                              {{"DEFAULT_MEDIA",
                                                {{"OTIO_SCHEMA", "ExternalReference.1"},
                                                 {"target_url", "file://" + Media("shot.mp4")}}}}}}}}}}}}}}
                                    .dump());
    testsupport::WriteWholeFile(dir_ / "empty.edl", "TITLE: nothing\n001  AX V C\n");
    Start(dir_.Path());
    const std::string in_cut = (dir_ / "cut" / "shot.mp4").string();
    const std::vector<std::pair<std::string, std::string>> lists = {{(dir_ / "cut" / "reel.edl").string(), in_cut},
                                                                    {(dir_ / "shots.csv").string(), in_cut},
                                                                    {(dir_ / "cut.otio").string(), Media("shot.mp4")}};
    // Each list replaces the rows with its own.
    for (const auto& [list, row] : lists) {
        AskOk(*player_, {{"cmd", "load-playlist"}, {"path", list}});
        EXPECT_TRUE(WaitFor([&, row = row] { return RowPaths() == std::vector<std::string>{row}; }, 30s))
            << list << "\n"
            << player_->Log();
    }
    const json refused =
        player_->Ask({{"cmd", "load-playlist"}, {"path", (dir_ / "empty.edl").string()}}, 20s).value_or(json());
    EXPECT_EQ(refused.value("status", ""), "error") << refused.dump();
    EXPECT_NE(refused.dump().find("the open playlist was kept"), std::string::npos) << refused.dump();
    EXPECT_EQ(RowPaths(), std::vector<std::string>{Media("shot.mp4")});
}

// The panel's "Open & Play" adds the chosen clip and plays it.
TEST_F(PlaylistFiles, OpenAndPlayAddsTheChosenClipAndPlaysIt) {
    std::filesystem::create_directories(dir_ / "bin");
    testsupport::WriteWholeFile(dir_ / "bin" / "zenity", "#!/bin/sh\necho '" + Media("shot.mp4") + "'\n");
    std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port_)},
        std::vector<std::string>{"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    json button;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json views = Status().value("/playlist_ui/views"_json_pointer, json::array());
            button = views.empty() ? json() : views[0].value("/header/open_play"_json_pointer, json());
            return button.is_array();
        },
        60s))
        << Status().dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*player_, button));
    json playback;
    EXPECT_TRUE(WaitFor(
        [&] {
            playback = Status().value("playback", json::object());
            return playback.value("currentPlaylistIdx", -1) == 0 && playback.value("state", "") == "playing" &&
                   playback.value("currentFrame", 0) > 0;
        },
        60s))
        << playback.dump() << player_->Log();
    EXPECT_EQ(RowPaths(), std::vector<std::string>{Media("shot.mp4")});
}

// A playlist loaded over the clip on screen shows that clip again from what
// is already open and decoded: nothing new comes from its film thread, so
// Play must not wait for the decoder to tell the clip is open.
TEST_F(PlaylistFiles, PlayStartsAtOnceAfterAPlaylistLoadedOverTheClipOnScreen) {
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port_)},
        std::vector<std::string>{"DOVRANEPLAYER_VERBOSE=1"});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "open"}, {"path", Media("shot.mp4")}});
    ASSERT_TRUE(WaitFor([&] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s)) << player_->Log();
    const std::filesystem::path list = dir_ / "again.qjl";
    testsupport::WriteWholeFile(list, json{{"current_idx", 0}, {"playlist", {{{"path", Media("shot.mp4")}}}}}.dump());
    // The log grows only at its end: the load's own line comes after what it held before.
    const size_t logged_before = player_->Log().size();
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", list.string()}});
    ASSERT_TRUE(WaitFor(
        [&] { return player_->Log().find("[Switch] viewport shown", logged_before) != std::string::npos; }, 30s))
        << player_->Log();
    const int frame = Status()["playback"].value("currentFrame", -1);
    AskOk(*player_, {{"cmd", "play"}});
    EXPECT_TRUE(WaitFor([&] { return Status()["playback"].value("currentFrame", -1) != frame; }, 30s))
        << player_->Log();
    EXPECT_EQ(player_->Log().find("Wait-for-cache gate has held Play"), std::string::npos) << player_->Log();
}

// A row's turn is kept in quarter turns: the viewer shows the turn the file
// names, and what the player saves comes back byte for byte.
TEST_F(PlaylistFiles, ATurnedRowShowsItsTurnAndSavesItAgain) {
    const std::filesystem::path playlist = dir_ / "cut" / "turned.qjl";
    // Fit off: a fitted view writes its fitted zoom back once the picture is placed.
    const json turned_row = {{"path", "shot.mp4"}, {"has_saved_settings", true}, {"rotation", 1},
                             {"flip_h", true},     {"fit_mode", false},          {"zoom", 1.0}};
    testsupport::WriteWholeFile(playlist,
                                json{{"current_idx", 0}, {"paths_relative", true}, {"playlist", {turned_row}}}.dump());
    Start(dir_.Path());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
    EXPECT_TRUE(WaitFor([&] { return Status().value("/viewport/rotation"_json_pointer, -1) == 90; }, 30s))
        << Status()["viewport"].dump();

    const std::filesystem::path first = dir_ / "cut" / "first.qjl", second = dir_ / "cut" / "second.qjl";
    json row;
    EXPECT_TRUE(WaitFor(
        [&] {
            AskOk(*player_, {{"cmd", "save-playlist"}, {"path", first.string()}});
            row = json::parse(testsupport::ReadWholeFile(first), nullptr, false)
                      .value("/playlist/0"_json_pointer, json());
            return row.is_object() && row.value("has_saved_settings", false) && row.contains("grading");
        },
        20s))
        << row.dump();
    EXPECT_EQ(row.value("rotation", -1), 1) << row.dump();
    EXPECT_TRUE(row.value("flip_h", false)) << row.dump();
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", first.string()}});
    AskOk(*player_, {{"cmd", "save-playlist"}, {"path", second.string()}});
    EXPECT_EQ(testsupport::ReadWholeFile(second), testsupport::ReadWholeFile(first));
}

// A picture whose orientation asks for a quarter turn comes on screen
// turned, and its row is saved with that turn.
TEST_F(PlaylistFiles, APictureTurnedByItsOrientationShowsTurned) {
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "64x32", "3", "--attrib:type=int", "Orientation", "6",
                                       "-d", "uint8", "-o", Media("portrait.jpg")}),
              0);
    Start(dir_.Path());
    AskOk(*player_, {{"cmd", "open"}, {"path", Media("portrait.jpg")}});
    EXPECT_TRUE(WaitFor([&] { return Status().value("/viewport/rotation"_json_pointer, -1) == 90; }, 30s))
        << Status()["viewport"].dump();
    const std::filesystem::path saved = dir_ / "probe" / "portrait.qjl";
    std::filesystem::create_directories(saved.parent_path());
    AskOk(*player_, {{"cmd", "save-playlist"}, {"path", saved.string()}});
    const json row =
        json::parse(testsupport::ReadWholeFile(saved), nullptr, false).value("/playlist/0"_json_pointer, json());
    EXPECT_EQ(row.value("rotation", -1), 1) << row.dump();
}

// The toolbar's pixel aspect field: a preset of its right-click menu becomes
// the shown row's saved choice.
TEST_F(PlaylistFiles, ThePixelAspectFieldsPresetIsSavedWithTheRow) {
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{Media("shot.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    // The snapshot gives the field's place in the toolbar row.
    json field;
    ASSERT_TRUE(WaitFor(
        [&] {
            field = Status().value("/timeline_ui/toolbar/items/px"_json_pointer, json());
            return field.is_array() && field.size() == 4;
        },
        30s))
        << player_->Log();
    // The field's place is in the window's terms; the pointer moves on the display.
    const int x = window->x + static_cast<int>((field[0].get<double>() + field[2].get<double>()) / 2);
    const int y = window->y + static_cast<int>((field[1].get<double>() + field[3].get<double>()) / 2);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    testsupport::RunProgram({"xdotool", "click", "3"});
    std::optional<std::pair<int, int>> square;
    ASSERT_TRUE(WaitFor(
        [&] { return (square = testsupport::FindWordOnScreen(dir_.Path(), "Square", *window)).has_value(); }, 20s))
        << player_->Log();
    testsupport::HoverAndClick(*player_, square->first, square->second);

    const std::filesystem::path saved = dir_ / "probe" / "par.qjl";
    std::filesystem::create_directories(saved.parent_path());
    json rows;
    EXPECT_TRUE(WaitFor(
        [&] {
            player_->Ask({{"cmd", "save-playlist"}, {"path", saved.string()}}, 20s);
            rows = json::parse(testsupport::ReadWholeFile(saved), nullptr, false).value("playlist", json::array());
            return rows.size() == 1 && rows[0].value("par_idx", -1) == 1;
        },
        20s))
        << rows.dump() << "\n"
        << player_->Log();
}

}  // namespace
