// What the player keeps between runs, checked on the real player under the
// test display: the last session and playback history a close writes and the
// card that offers them back, the
// autosave of every change, the playlist of a run that was killed, notes
// kept from removed rows, members of a playlist document this version does
// not read, and file names that are not UTF-8.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// The player works at its own pace: waits are generous.
bool WaitGenerouslyFor(const std::function<bool()>& holds, std::chrono::seconds patience = 60s) {
    return testsupport::WaitFor(holds, patience);
}

json ReadKeptJsonOr(const std::filesystem::path& path, json fallback = json()) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return fallback;
    return json::parse(testsupport::ReadWholeFile(path), nullptr, false);
}

std::vector<std::string> RowPaths(const json& document) {
    std::vector<std::string> paths;
    if (!document.is_object() || !document.contains("playlist") || !document["playlist"].is_array()) return paths;
    for (const json& row : document["playlist"]) paths.push_back(row.value("path", ""));
    return paths;
}

class KeptBetweenRuns : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=3", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", "-g", "24", testsupport::kSampleOut});
        for (const char* name : {"ramp.mp4", "second.mp4", "third.mp4"})
            ASSERT_TRUE(testsupport::CopySharedSample("kept_runs_clip.mp4", recipe, dir_ / name));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    std::unique_ptr<PlayerProcess> Start(const std::vector<std::string>& files = {}) {
        std::vector<std::string> arguments = files;
        arguments.insert(arguments.end(), {"--ipc-port", std::to_string(port_)});
        auto player = std::make_unique<PlayerProcess>(dir_.Path(), arguments);
        EXPECT_TRUE(player->Connect(port_, 60s)) << player->Log();
        return player;
    }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    std::filesystem::path Profile(const std::string& name) const { return dir_ / "profile" / "DovraneReview" / name; }
    std::string Media(const std::string& name) const { return (dir_ / name).string(); }

    bool AutosaveShows(const std::vector<std::string>& paths) {
        return WaitGenerouslyFor([&] { return RowPaths(ReadKeptJsonOr(Profile("autosave.qjl"))) == paths; });
    }

    json Settings() const { return ReadKeptJsonOr(Profile("session_config.json"), json::object()); }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
};

TEST_F(KeptBetweenRuns, AClosedRunKeepsItsRowsPlayheadAndHistoryAndTheStartPreferenceDecides) {
    {
        auto player = Start();
        AskOk(*player, {{"cmd", "open"}, {"path", Media("ramp.mp4")}});
        EXPECT_TRUE(AutosaveShows({Media("ramp.mp4")})) << "a clip opened by automation is not autosaved";
        AskOk(*player, {{"cmd", "pause"}});
        AskOk(*player, {{"cmd", "seek"}, {"frame", 30}});
        Quit(*player);
        // The close saves first, stops the automation server later, and its
        // last line is the end of the process.
        const std::string log = testsupport::ReadWholeFile(Profile("player_debug.log"));
        std::size_t previous = 0;
        for (const char* line :
             {"[Close] profile and session saved in ", "[IPC] server stopped in ", "[Close] the process ends\n"}) {
            const std::size_t at = log.find(line, previous);
            EXPECT_NE(at, std::string::npos) << line << " is missing or out of order\n" << log;
            if (at != std::string::npos) previous = at;
        }
        const std::string last = "[Close] the process ends\n";
        EXPECT_TRUE(log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0)
            << "something was logged after the end of the process\n"
            << log.substr(log.size() > 600 ? log.size() - 600 : 0);
    }
    json settings = Settings();
    const json last = settings["last_session"];
    EXPECT_EQ(RowPaths(last), std::vector<std::string>{Media("ramp.mp4")}) << last.dump();
    EXPECT_EQ(last.value("playhead", -1), 30);
    EXPECT_EQ(last.value("current_index", -1), 0);
    EXPECT_TRUE(last.contains("track_b") && last["track_b"].is_object()) << last.dump();
    EXPECT_EQ(settings["paint_tools"].value("tool", ""), "draw") << settings["paint_tools"].dump();
    const json history = ReadKeptJsonOr(Profile("playback_history.json"), json::object());
    ASSERT_TRUE(history.contains(Media("ramp.mp4"))) << history.dump();
    EXPECT_EQ(history[Media("ramp.mp4")].value("playhead", -1), 30);
    EXPECT_EQ(history[Media("ramp.mp4")].value("total_frames", 0), 72);

    // A run that opens nothing leaves the offered session as it was.
    {
        auto player = Start();
        Quit(*player);
        EXPECT_EQ(player->Log().find("ended without closing"), std::string::npos) << player->Log();
    }
    EXPECT_EQ(Settings()["last_session"], last);

    // "Reopen" on the card of the empty viewer brings the session back at its
    // playhead, stopped.
    {
        auto player = Start();
        const auto resumed = [&] { return player->Log().find("[Session] resumed: 1 row(s)") != std::string::npos; };
        // The card's button is found by its word: the viewer's place depends on the bands around it.
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        std::optional<std::pair<int, int>> reopen;
        ASSERT_TRUE(WaitGenerouslyFor([&] {
            return (reopen = testsupport::FindWordOnScreen(dir_.Path(), "Reopen", *window)).has_value();
        })) << player->Log();
        // One click, then time for the card to answer before another: a click
        // landing after the resume falls on the picture, and a click there plays.
        bool reopened = false;
        for (int attempt = 0; attempt < 4 && !reopened; ++attempt) {
            testsupport::ClickAt(reopen->first, reopen->second);
            reopened = testsupport::WaitFor(resumed, 8s);
        }
        EXPECT_TRUE(reopened) << player->Log();
        const auto playback = [&] { return AskOk(*player, {{"cmd", "status"}}).value("playback", json::object()); };
        EXPECT_TRUE(WaitGenerouslyFor([&] {
            const json now = playback();
            return now.value("currentPlaylistIdx", -1) == 0 && now.value("currentFrame", -1) == 30;
        })) << playback().dump();
        EXPECT_EQ(playback().value("state", ""), "paused");
        Quit(*player);
    }

    // "Start empty" offers nothing, so nothing keeps the old session.
    settings = Settings();
    settings["startup_behavior"] = 2;
    testsupport::WriteWholeFile(Profile("session_config.json"), settings.dump());
    {
        auto player = Start();
        Quit(*player);
    }
    EXPECT_TRUE(RowPaths(Settings()["last_session"]).empty()) << Settings()["last_session"].dump();
}

TEST_F(KeptBetweenRuns, AKilledRunsPlaylistIsSetAsideBeforeTheNextRunOverwritesIt) {
    {
        auto player = Start();
        AskOk(*player, {{"cmd", "open"}, {"path", Media("ramp.mp4")}});
        ASSERT_TRUE(AutosaveShows({Media("ramp.mp4")}));
    }  // killed: no close, no settings save
    const std::string previous = Profile("previous_session.qjl").string();
    {
        auto player = Start();
        const std::vector<std::string> killed_rows{Media("ramp.mp4")};
        EXPECT_TRUE(WaitGenerouslyFor([&] { return RowPaths(ReadKeptJsonOr(previous)) == killed_rows; }));
        const auto recent_first = [&] {
            const std::string recent = testsupport::ReadWholeFile(Profile("recent_playlists.txt"));
            return recent.substr(0, recent.find('\n'));
        };
        EXPECT_TRUE(WaitGenerouslyFor([&] { return recent_first() == previous; })) << recent_first();

        AskOk(*player, {{"cmd", "open"}, {"path", Media("second.mp4")}});
        EXPECT_TRUE(AutosaveShows({Media("second.mp4")}));
        Quit(*player);
        EXPECT_NE(player->Log().find("[Session] the previous run ended without closing"), std::string::npos)
            << player->Log();
    }
    EXPECT_EQ(RowPaths(Settings()["last_session"]), std::vector<std::string>{Media("second.mp4")});
    EXPECT_EQ(RowPaths(ReadKeptJsonOr(previous)), std::vector<std::string>{Media("ramp.mp4")});
}

// A launch with files makes a new playlist: the last session is set aside as
// soon as the files gave rows, and a launch whose files all fail keeps it.
TEST_F(KeptBetweenRuns, ALaunchWithFilesSetsTheLastSessionAsideOnceItHasRows) {
    const std::vector<std::string> earlier{Media("ramp.mp4"), Media("second.mp4")};
    {
        auto player = Start(earlier);
        ASSERT_TRUE(AutosaveShows(earlier));
        Quit(*player);
    }
    ASSERT_EQ(RowPaths(Settings()["last_session"]), earlier);
    const std::string previous = Profile("previous_session.qjl").string();
    {
        auto player = Start({Media("missing.mp4")});
        Quit(*player);
        EXPECT_EQ(player->Log().find("set aside in"), std::string::npos) << player->Log();
    }
    EXPECT_FALSE(std::filesystem::exists(previous));
    EXPECT_EQ(RowPaths(Settings()["last_session"]), earlier) << "a launch without rows keeps the last session";
    {
        auto player = Start({Media("third.mp4")});
        EXPECT_TRUE(WaitGenerouslyFor([&] { return RowPaths(ReadKeptJsonOr(previous)) == earlier; }));
        Quit(*player);
        EXPECT_NE(player->Log().find(", 2 clip(s), set aside in " + previous +
                                     " and listed first in the recent playlists, before opening 1 launch file(s)"),
                  std::string::npos)
            << player->Log();
    }
    EXPECT_EQ(RowPaths(Settings()["last_session"]), std::vector<std::string>{Media("third.mp4")});
}

// A document with a current row, members of its own and notes kept for a
// clip it does not show: the row opens, the members are written back, and
// the notes go to the clip as soon as it is added.
TEST_F(KeptBetweenRuns, DocumentsKeepTheirCurrentRowForeignMembersAndKeptNotes) {
    const json document = {
        {"current_idx", 1},
        {"studio_pipeline", {{"show", "abc"}, {"version", 3}}},
        {"playlist", {{{"path", Media("ramp.mp4")}}, {{"path", Media("second.mp4")}, {"x_row", 2}}}},
        {"clip_annotations", {{{"path", Media("third.mp4")}, {"notes", "fix the flicker"}, {"x_entry", "keep me"}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());

    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    ASSERT_TRUE(AutosaveShows({Media("ramp.mp4"), Media("second.mp4")}));
    json saved = ReadKeptJsonOr(Profile("autosave.qjl"));
    EXPECT_EQ(saved["studio_pipeline"], document["studio_pipeline"]) << saved.dump();
    EXPECT_EQ(saved["playlist"][1].value("x_row", 0), 2);
    ASSERT_EQ(saved["clip_annotations"].size(), 1u) << saved.dump();
    EXPECT_EQ(saved["clip_annotations"][0].value("x_entry", ""), "keep me");

    AskOk(*player, {{"cmd", "playlist-add"}, {"path", Media("third.mp4")}});
    ASSERT_TRUE(WaitGenerouslyFor([&] {
        const json now = ReadKeptJsonOr(Profile("autosave.qjl"));
        return RowPaths(now).size() == 3 && now["playlist"][2].value("notes", "") == "fix the flicker";
    })) << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    saved = ReadKeptJsonOr(Profile("autosave.qjl"));
    EXPECT_EQ(saved["playlist"][2].value("x_entry", ""), "keep me");
    EXPECT_EQ(saved["studio_pipeline"], document["studio_pipeline"]);
    Quit(*player);
    const std::string log = player->Log();
    EXPECT_NE(log.find("[LoadPlaylistItem] idx=1, path=" + Media("second.mp4")), std::string::npos) << log;
    EXPECT_NE(log.find("[Notes] 1 note restored for third"), std::string::npos) << log;
    EXPECT_EQ(Settings()["last_session"].value("current_index", -1), 1);
}

// A clip whose file name is not UTF-8, given on the command line: the
// autosave escapes it, and opening that document again plays the same file.
// A hand-edited document with such a raw byte loses only that row.
TEST_F(KeptBetweenRuns, FileNamesThatAreNotUtf8AreFoundAgain) {
    const std::string odd = Media("caf\xE9.mp4");
    std::filesystem::copy_file(Media("ramp.mp4"), odd);
    {
        auto player = Start({odd});
        ASSERT_TRUE(WaitGenerouslyFor([&] {
            return testsupport::ReadWholeFile(Profile("autosave.qjl")).find(Media("caf%E9.mp4")) != std::string::npos;
        })) << testsupport::ReadWholeFile(Profile("autosave.qjl"));
        Quit(*player);
    }
    std::filesystem::copy_file(Profile("autosave.qjl"), dir_ / "odd.qjl");
    testsupport::WriteWholeFile(dir_ / "hand.qjl", "{\"playlist\": [{\"path\": \"" + Media("second.mp4") +
                                                       "\"}, {\"path\": \"" + Media("th\xEErd.mp4") + "\"}]}");
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "odd.qjl").string()}});
    const json shot = AskOk(*player, {{"cmd", "screenshot"}, {"output", (dir_ / "shot.png").string()}, {"frame", 5}});
    EXPECT_EQ(shot.value("frame", -1), 5) << "the row of the escaped name did not find its file";

    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "hand.qjl").string()}});
    EXPECT_TRUE(AutosaveShows({Media("second.mp4")}));
    Quit(*player);
    EXPECT_NE(player->Log().find("row 2 holds bytes that are not UTF-8"), std::string::npos) << player->Log();
}

}  // namespace
