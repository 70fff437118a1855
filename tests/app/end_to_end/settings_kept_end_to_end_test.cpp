// Settings and files the running player must not lose: track B of the last
// session comes back with it and is written back whole; the OpenColorIO
// choice is always saved (null for none) and a file that is no configuration
// is refused; a playlist row naming a missing file whose name is not UTF-8
// leaves the player running and autosaving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/short_clip_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

class SettingsKeptEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        for (const char* name : {"sh010_v001.mp4", "sh010_v002.mp4"}) {
            SetUpWithClip(name);
            if (IsSkipped() || HasFatalFailure()) return;
        }
    }

    std::filesystem::path ProfileFile(const std::string& name) const { return Profile() / name; }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    json Settings() const {
        return json::parse(testsupport::ReadWholeFile(ProfileFile("session_config.json")), nullptr, false);
    }

    // The wish of a restart to install, which reopens the last session without asking.
    void AskForTheSessionToBeReopened() {
        std::filesystem::create_directories(ProfileFile("updates"));
        std::filesystem::permissions(ProfileFile("updates"), std::filesystem::perms::owner_all);
        testsupport::WriteWholeFile(ProfileFile("updates") / "restore_session.txt",
                                    "restore_session=1 review_unsaved=0\n\n");
    }
};

TEST_F(SettingsKeptEndToEnd, TrackBOfTheLastSessionComesBackAndIsWrittenWholeAndARefusedConfigIsSavedAsNull) {
    const json kept_b = {{"path", Media("sh010_v002.mp4")},
                         {"is_video", true},
                         {"ab_mode", true},
                         {"edit_target", 1},
                         {"wipe", {{"position", 7.5}, {"angle", 400.0}}},
                         {"view", "b"},
                         {"pinned", true},
                         {"grade", {{"exposure", 0.5}}}};
    const json settings = {{"ocio_config", {{"source", "file"}, {"path", (dir_ / "looks.txt").string()}}},
                           {"last_session",
                            {{"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}},
                             {"current_index", 0},
                             {"playhead", 0},
                             {"track_b", kept_b}}}};
    AskForTheSessionToBeReopened();
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), settings);

    json status;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            status = AskOk(*player, {{"cmd", "status"}});
            return status["track_b"].value("path", "") == Media("sh010_v002.mp4");
        },
        60s))
        << status["track_b"].dump() << player->Log();
    EXPECT_TRUE(status["playback"].value("ab_mode", false));
    EXPECT_EQ(status["track_b"].value("wipe_position", 0.0), 1.0) << "the position passes its clamp";
    EXPECT_EQ(status["track_b"].value("wipe_angle", 0.0), 40.0) << "the angle is brought into [0, 360)";
    EXPECT_EQ(status["track_b"].value("edit_target", 0), 1);
    EXPECT_FLOAT_EQ(status["track_b"]["grade"].value("exposure", 0.0f), 0.5f);
    Quit(*player);

    const std::string log = player->Log();
    EXPECT_NE(log.find("[OCIO] preference ignored: ocio_config: not an OCIO config (a .ocio or .ocioz file)"),
              std::string::npos)
        << log;
    const json saved = Settings();
    ASSERT_TRUE(saved.contains("ocio_config")) << "a refused choice is saved as none, not dropped";
    EXPECT_TRUE(saved["ocio_config"].is_null()) << saved["ocio_config"].dump();
    const json track_b = saved["last_session"].value("track_b", json());
    ASSERT_TRUE(track_b.is_object()) << saved["last_session"].dump();
    for (const char* key : {"path", "is_video", "ab_mode", "edit_target", "wipe", "view", "pinned", "grade"})
        EXPECT_TRUE(track_b.contains(key)) << key << " " << track_b.dump();
    EXPECT_EQ(track_b.value("path", ""), Media("sh010_v002.mp4"));
    EXPECT_TRUE(track_b.value("is_video", false));
    EXPECT_TRUE(track_b.value("ab_mode", false));
    EXPECT_EQ(track_b.value("edit_target", 0), 1) << "written as a number";
    EXPECT_EQ(track_b["wipe"].value("position", 0.0), 1.0);
    EXPECT_EQ(track_b["wipe"].value("angle", 0.0), 40.0);
    EXPECT_EQ(track_b.value("view", ""), "b");
    EXPECT_TRUE(track_b.value("pinned", false));
    EXPECT_FLOAT_EQ(track_b["grade"].value("exposure", 0.0f), 0.5f);
}

// A profile of an earlier version that said "auto" is moved to Off once:
// one line in the log of the start, and the save marks it done.
TEST_F(SettingsKeptEndToEnd, TheSlowDecodeMigrationIsLoggedOnce) {
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"slow_decode_tier", "auto"}});
    AskOk(*player, {{"cmd", "status"}});
    Quit(*player);
    const std::string line = "[SlowDecode] a profile of an earlier version said \"auto\": Off now (one-time migration)";
    const std::string log = player->Log();
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(ProfileFile("session_config.json"))).value("slow_decode_tier", ""),
              "off");
}

// A card position whose "x" is a text is left out alone: the good card's
// place, saved before the sheet was centred, comes back 12 to the left and is
// written again with the centred mark.
TEST_F(SettingsKeptEndToEnd, ADamagedCardPositionIsLeftOutAndTheOthersAreKept) {
    auto player = testsupport::StartPlayerWithSettings(
        dir_.Path(),
        {{"contact_sheet_positions", {{"/x/a.mov", {{"x", 100}, {"y", 5}}}, {"/x/b.mov", {{"x", "wide"}, {"y", 9}}}}}});
    AskOk(*player, {{"cmd", "status"}});
    Quit(*player);
    const json saved = Settings();
    EXPECT_EQ(saved["contact_sheet_positions"], json({{"/x/a.mov", {{"x", 88.0}, {"y", 5.0}}}})) << saved.dump();
    EXPECT_EQ(saved["contact_sheet_layout_centered"], true);
    EXPECT_NE(player->Log().find("/x/b.mov"), std::string::npos) << "the left-out entry is named in the log";
}

// Card positions are held to 10,000 on every save, whether or not the sheet
// was opened: those of paths not in the playlist leave first.
TEST_F(SettingsKeptEndToEnd, CardPositionsAreHeldToTheirLimitOnEverySave) {
    json positions = json::object();
    for (int i = 0; i < 10050; ++i) positions["/gone/sh" + std::to_string(100000 + i) + ".mov"] = {{"x", i}, {"y", 0}};
    const std::string live = Media("sh010_v001.mp4");
    positions[live] = {{"x", 4}, {"y", 2}};
    auto player = testsupport::StartPlayerWithSettings(
        dir_.Path(), {{"contact_sheet_positions", positions}, {"contact_sheet_layout_centered", true}});
    AskOk(*player, {{"cmd", "open"}, {"path", live}});
    AskOk(*player, {{"cmd", "set-theme"}, {"value", "light"}});  // a change the settings save writes
    Quit(*player);
    const json saved = Settings()["contact_sheet_positions"];
    EXPECT_EQ(saved.size(), 10000u);
    EXPECT_TRUE(saved.contains(live)) << "the playlist's own path stays";
}

// The player writes such a name in its %XX form; reading it back gives the
// raw byte, which every report and file of the player must survive.
TEST_F(SettingsKeptEndToEnd, AMissingRowWhoseNameIsNotUtf8LeavesThePlayerRunningAndANullConfigIsNone) {
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ocio_config", nullptr}});
    const std::string missing = Media("gone%E9.mp4");
    const json document = {
        {"current_idx", 0},
        {"playlist",
         {{{"path", missing}, {"is_video", true}}, {{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "odd.qjl", document.dump());
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "odd.qjl").string()}});

    json status;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const auto answer = player->Ask({{"cmd", "status"}}, 20s);
            if (!answer) return false;
            status = *answer;
            return !status.value("viewer_notices", json::object()).value("cards", json::array()).empty() &&
                   testsupport::ReadWholeFile(ProfileFile("autosave.qjl")).find(missing) != std::string::npos;
        },
        60s))
        << status.value("viewer_notices", json()).dump() << player->Log();
    // Still answering a while later: the notice is drawn every frame.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 30)) << player->Log();
    EXPECT_EQ(AskOk(*player, {{"cmd", "status"}})["playback"].value("currentPlaylistIdx", -1), 0);
    Quit(*player);

    EXPECT_EQ(player->Log().find("[OCIO] preference ignored"), std::string::npos) << player->Log();
    const json saved = Settings();
    ASSERT_TRUE(saved.contains("ocio_config")) << "every save writes the choice";
    EXPECT_TRUE(saved["ocio_config"].is_null());
}

// A row added just before the close reaches the autosave file: the close
// writes whatever changed since the last write.
TEST_F(SettingsKeptEndToEnd, TheCloseWritesTheLastChangeToTheAutosave) {
    PlayerProcess player(dir_.Path(), {Media("sh010_v001.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return testsupport::ReadWholeFile(ProfileFile("autosave.qjl")).find("sh010_v001.mp4") != std::string::npos;
        },
        30s))
        << player.Log();
    AskOk(player, {{"cmd", "playlist-add"}, {"path", Media("sh010_v002.mp4")}});
    Quit(player);
    const json saved = json::parse(testsupport::ReadWholeFile(ProfileFile("autosave.qjl")), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << testsupport::ReadWholeFile(ProfileFile("autosave.qjl"));
    ASSERT_EQ(saved.value("playlist", json::array()).size(), 2u) << saved.dump();
    EXPECT_EQ(saved["playlist"][1].value("path", ""), Media("sh010_v002.mp4"));
}

}  // namespace
