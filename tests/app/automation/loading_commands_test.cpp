// The loading and playlist commands over the process's playlist, small files
// in a private folder and a player loop without a window: its row switch
// runs for real (the switches are read back from the log), the background
// probes go to a recording starter in place of the probe thread, and the
// recent lists are written to a private profile folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/loop/wiring/command_context_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/automation/loading_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/clear_playlist_wiring.h"
#include "app/media_panel/player_media_panel.h"
#include "app/media_panel/window_drop.h"
#include "app/shared_state/session/session_links.h"
#include "app/clip_switch/row_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/console_store.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "playback/playlist_rows/playlist_access.h"
#include "session/sync_client.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/clear_rows.h"
#include "playlist/playlist_manager.h"
#include "settings/recent_lists.h"
#include "tests/app/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"

namespace {

using nlohmann::json;

using testsupport::RecordingSink;

// The commands work on state that belongs to the whole process: playlist, current row, console
// log, session client and probe starter. SetUp brings these to a known start and TearDown lets go
// of what points into the fixture, so the tests can run in any order.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetRows();
        playlist_.autosave_path = (dir_ / "autosave.qjl").string();
        playlist_.autosave_thread_on = 1;  // AutoSave only counts a change
        services_.playlist = &playlist_;
        // The pool has to exist before the cache, which is given a plain pointer to it. The
        // cache's budget is 64 shifted by 20 bits, 64 MiB.
        loop_.owner.pool = std::make_unique<MemoryPool>();
        loop_.owner.ram_cache = std::make_unique<RAMCache>(uint64_t{64} << 20, loop_.owner.pool.get());
        // Only the row number is kept and the job is dropped, so no file is probed through this
        // starter. The lambda points at this fixture, which is why TearDown must take it out
        // again.
        SetBackgroundProbeStarter([this](int32_t row, const ClipProbeJob&) { probes_.push_back(row); });
        RegisterCommands(table_, LoadingCommands());
        (void)ConsoleStore().TakeWaiting();
    }
    void TearDown() override {
        // The client sits in process-wide links and outlives the fixture; left there, it would
        // still be connected when the next test runs its commands.
        CurrentSessionLinks().client.reset();
        SetBackgroundProbeStarter(nullptr);
        ForgetRows();
        // The playlist lives on after the test, while this path lies in the test's own folder.
        playlist_.autosave_path.clear();
        playlist_.autosave_thread_on = 0;
    }

    // Clearing the rows and resetting the index go together: an index kept from an earlier test
    // would point at a row that no longer exists.
    static void ForgetRows() {
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }

    // The rows the row switch went to since the last look, from its log lines.
    static std::vector<int32_t> TakeSwitches() {
        // The number is read from right behind the mark up to the first character that is not a
        // digit, so the mark must match the log text exactly. If the wording of the log line
        // changes, this returns no rows, and the checks that expect no switch would pass without
        // proving anything.
        const std::string mark = "[LoadPlaylistItem] idx=";
        std::vector<int32_t> rows;
        // TakeWaiting hands the lines over and removes them, so a second call reports only later
        // switches. Log lines without the mark are lost with it.
        for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) {
            const size_t at = line.text.find(mark);
            if (at != std::string::npos) rows.push_back(std::stoi(line.text.substr(at + mark.size())));
        }
        return rows;
    }

    // A copy, so a test can keep the list from before a command and compare it with the one after.
    static std::vector<std::string> RecentMedia() {
        const std::deque<std::string>& list = CurrentRecentLists().media;
        return {list.begin(), list.end()};
    }
    static std::vector<std::string> RecentPlaylists() {
        const std::deque<std::string>& list = CurrentRecentLists().playlists;
        return {list.begin(), list.end()};
    }

    // The file gets one byte because an empty file is refused with a reason of its own. Calling
    // this again with the same name rewrites the file and returns the same path.
    std::string File(const std::string& name) {
        const std::string path = (dir_ / name).string();
        testsupport::WriteWholeFile(path, "x");
        return path;
    }

    // The request is turned into text and goes through the same line handling as a script's
    // command. The check for exactly one answer does not stop the test, so the empty case is
    // handled before front() is called. The dispatch state is kept between calls of one test.
    std::string AnswerTo(const json& request) {
        RecordingSink sink;
        HandleAutomationLine(table_, request.dump(), sink, 0, CommandContextOf(loop_, services_), dispatch_);
        EXPECT_EQ(sink.lines.size(), 1u) << request.dump();
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    std::vector<std::string> RowPaths() const {
        std::vector<std::string> paths;
        for (uint64_t row = 0; row < playlist_.size(); ++row) paths.push_back(playlist_.at(row).path);
        return paths;
    }

    // The order of these members counts, since they are built from top to bottom: the profile
    // folder before the variable that names it, and the state before the loop that refers to it.
    // They are destroyed in reverse, so the variable is dealt with before its folder.
    testsupport::TempDir dir_;
    testsupport::TempDir profile_;
    testsupport::ScopedEnv app_data_{"APPDATA", profile_.Path().string()};
    PlaylistManager& playlist_ = Playlist();
    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    PlayerLoop loop_{state_, nullptr};
    DispatchState dispatch_;
    std::vector<int32_t> probes_;
};

TEST_F(Loading, OpenAddsARowOnceAndSwitchesToIt) {
    const std::string movie = File("shot_v001.mov");
    // "load" is answered under the name "open", so one expected text serves both requests.
    const std::string ok = json{{"cmd", "open"}, {"path", movie}, {"playlist_idx", 0}, {"status", "ok"}}.dump();
    EXPECT_EQ(AnswerTo({{"cmd", "load"}, {"path", movie}}), ok);
    EXPECT_EQ(AnswerTo({{"cmd", "open"}, {"path", movie}}), ok);
    EXPECT_EQ(playlist_.size(), 1u);
    // The second request finds the path already in the list and adds no row, yet it still switches
    // to row 0.
    EXPECT_EQ(TakeSwitches(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(CurrentRowIndex(), 0);
    ASSERT_FALSE(RecentMedia().empty());
    EXPECT_EQ(RecentMedia().front(), movie);

    // The switch probes its row itself; a session guest's open adds the row
    // without switching to it, so the row is probed in the background, and
    // only once.
    loop_.session.session_active = true;
    // An active session, a sender name and a connected client together make this player a guest.
    // No server is started for it.
    loop_.session.local.sender_id = "guest";
    CurrentSessionLinks().client = std::make_unique<SyncClient>(1);
    CurrentSessionLinks().client->SetConnected(true);
    const std::string other = File("shot_v002.mov");
    AnswerTo({{"cmd", "open"}, {"path", other}});
    AnswerTo({{"cmd", "open"}, {"path", other}});
    EXPECT_EQ(playlist_.size(), 2u);
    // Only row 1 is here, and once, though its path was opened twice. Row 0 was opened outside the
    // session and never reached the background starter.
    EXPECT_EQ(probes_, std::vector<int32_t>{1});
}

// On Linux a "\" is a byte of the file's name: "take\1.mov" is one file
// beside the folder "take", and "shot\2.mov" does not name "shot/2.mov".
TEST_F(Loading, OpenTakesABackslashAsPartOfTheName) {
    std::filesystem::create_directories(dir_ / "shot");
    // The doubled backslash is one character in the name. The second path is only spelled, never
    // written: the file that exists lies inside the folder "shot", so a command that turned
    // backslashes into slashes would find it and fail this test.
    const std::string named = File("take\\1.mov");
    const std::string only_spelled = (dir_ / "shot\\2.mov").string();
    File("shot/2.mov");

    const json opened = json::parse(AnswerTo({{"cmd", "load"}, {"path", named}}));
    EXPECT_EQ(opened["status"], "ok") << opened.dump();
    EXPECT_EQ(opened["path"], named);
    EXPECT_EQ(
        AnswerTo({{"cmd", "open"}, {"path", only_spelled}}),
        json({{"cmd", "open"}, {"path", only_spelled}, {"reason", "file not found"}, {"status", "error"}}).dump());
    const std::vector<std::string> recent = RecentMedia();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), named);
    // A path that was refused must not enter the recent list either.
    EXPECT_EQ(std::count(recent.begin(), recent.end(), only_spelled), 0);
}

// "open" names no formats of its own: a file no reader of ours names by its
// extension still becomes a row, and its reader says whether it can show it.
TEST_F(Loading, OpenLeavesTheFormatToTheRowsReader) {
    for (const char* name : {"plate.dds", "scan.pic", "notes.txt", "no_extension"}) {
        const std::string path = File(name);
        const json answer = json::parse(AnswerTo({{"cmd", "open"}, {"path", path}}));
        EXPECT_EQ(answer.value("status", ""), "ok") << answer.dump();
        // Each open adds its row at the end, so the last path is the one just sent.
        EXPECT_EQ(RowPaths().back(), path);
    }
    EXPECT_EQ(playlist_.size(), 4u);
}

TEST_F(Loading, OpenAndLoadPlaylistErrors) {
    // The list may already hold entries, so the test compares it with this copy instead of
    // expecting it to be empty.
    const std::vector<std::string> recent = RecentMedia();
    const std::string missing = (dir_ / "gone.mov").string();
    const std::string notes = File("notes.txt");
    const std::string empty = (dir_ / "empty.tga").string();
    testsupport::WriteWholeFile(empty, "");
    struct Case {
        json request;
        std::string answer;
    };
    // Two layouts appear here: a missing path is answered with status first, the other refusals
    // with sorted keys. The text file that "open" accepts is refused by "playlist-add", which does
    // check the format.
    const Case cases[] = {
        {{{"cmd", "open"}}, R"({"status":"error","cmd":"open","reason":"missing 'path' field"})"},
        {{{"cmd", "load-playlist"}}, R"({"status":"error","cmd":"load-playlist","reason":"missing 'path' field"})"},
        {{{"cmd", "open"}, {"path", missing}},
         json{{"cmd", "open"}, {"path", missing}, {"reason", "file not found"}, {"status", "error"}}.dump()},
        {{{"cmd", "open"}, {"path", empty}},
         json{{"cmd", "open"},
              {"path", empty},
              {"reason", "This file is empty, there is nothing to show: empty.tga"},
              {"status", "error"}}
             .dump()},
        {{{"cmd", "load-playlist"}, {"path", missing}},
         json{{"cmd", "load-playlist"}, {"path", missing}, {"reason", "file not found"}, {"status", "error"}}.dump()},
        {{{"cmd", "playlist-add"}, {"path", missing}},
         json{{"cmd", "playlist-add"}, {"path", missing}, {"reason", "file not found"}, {"status", "error"}}.dump()},
        {{{"cmd", "playlist-add"}, {"path", notes}},
         json{{"cmd", "playlist-add"},
              {"path", notes},
              {"reason", "This format is not supported in this build."},
              {"status", "error"}}
             .dump()},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.request), c.answer) << c.request.dump();
    // Checked once after all the cases: a single refused request that added a row, a recent entry
    // or a switch would show up here.
    EXPECT_TRUE(playlist_.empty());
    EXPECT_EQ(RecentMedia(), recent);
    EXPECT_TRUE(TakeSwitches().empty());

    const json wrong_type = json::parse(AnswerTo({{"cmd", "open"}, {"path", 5}}));
    EXPECT_EQ(wrong_type["reason"], "path: a string");
}

TEST_F(Loading, RefusedPlaylistDocumentLeavesThePlaylist) {
    const std::vector<std::string> recent = RecentPlaylists();
    const std::string movie = File("a_v001.mov");
    playlist_.Append(movie);
    SetCurrentRowIndex(0);
    const std::string bad = (dir_ / "bad.qjl").string();
    // The first entry is a usable row and the second is a number. The document must be refused as
    // a whole, so reading has to finish before the old rows are touched; otherwise "/a" would be
    // left in the list.
    testsupport::WriteWholeFile(bad, R"({"playlist": [{"path": "/a"}, 5]})");
    const json answer = json::parse(AnswerTo({{"cmd", "load-playlist"}, {"path", bad}}));
    EXPECT_EQ(answer["status"], "error");
    EXPECT_EQ(answer["path"], bad);
    EXPECT_EQ(RowPaths(), std::vector<std::string>{movie});
    EXPECT_EQ(CurrentRowIndex(), 0);
    EXPECT_EQ(RecentPlaylists(), recent);
    EXPECT_TRUE(TakeSwitches().empty());

    const std::string good = (dir_ / "good.qjl").string();
    const std::string other = File("b_v001.mov");
    // The nested braces build an object whose "playlist" is a list holding one row object.
    testsupport::WriteWholeFile(good, json{{"playlist", {{{"path", other}}}}}.dump());
    EXPECT_EQ(AnswerTo({{"cmd", "load-playlist"}, {"path", good}}),
              json({{"cmd", "load-playlist"}, {"path", good}, {"status", "ok"}}).dump());
    // Loading replaces the rows: a_v001.mov is gone, not followed by the new one.
    EXPECT_EQ(RowPaths(), std::vector<std::string>{other});
    EXPECT_EQ(TakeSwitches(), std::vector<int32_t>{0});  // the new playlist is shown from its first row
    ASSERT_FALSE(RecentPlaylists().empty());
    EXPECT_EQ(RecentPlaylists().front(), good);
}

TEST_F(Loading, PlaylistAddSwitchesOnlyToTheFirstRow) {
    const std::string first = File("a_v001.mov");
    const std::string second = File("b_v001.mov");
    EXPECT_EQ(AnswerTo({{"cmd", "playlist-add"}, {"path", first}, {"x_tracking", {{"shot_id", "sh010"}}}}),
              R"({"cmd":"playlist-add","index":0,"status":"ok"})");
    EXPECT_EQ(AnswerTo({{"cmd", "playlist-add"}, {"path", second}}),
              R"({"cmd":"playlist-add","index":1,"status":"ok"})");
    // The first row went into an empty playlist and was shown; the second was added behind it
    // without a switch.
    EXPECT_EQ(TakeSwitches(), std::vector<int32_t>{0});
    EXPECT_EQ(probes_, (std::vector<int32_t>{0, 1}));  // both rows are probed in the background
    // The tracking data sent with the request is stored on the row it created.
    EXPECT_EQ(playlist_.at(0).x_tracking->shot_id, "sh010");
    // Unlike "open" and "load-playlist", this command has no sentence of its own for a missing
    // path, so the general one is given.
    EXPECT_EQ(json::parse(AnswerTo({{"cmd", "playlist-add"}}))["reason"],
              "playlist-add: a required field is missing, nothing was done (see docs/automation.md)");
}

TEST_F(Loading, PlayRemoveMoveAndClear) {
    std::vector<std::string> paths;
    for (const char* name : {"r0.mov", "r1.mov", "r2.mov", "r3.mov", "r4.mov"}) paths.push_back(File(name));
    // The rows are appended directly, not by a command, so the setup leaves no switches or probes
    // behind.
    for (const std::string& path : paths) playlist_.Append(path);
    SetCurrentRowIndex(0);

    struct Case {
        json request;
        std::string answer;
    };
    // The cases run in order on the same five rows. Each is answered "ok" even when nothing
    // happens, so the answers alone prove little. Index 5 is one past the end and -1 is before the
    // start; neither switches, and nor does 1.0, written with a fraction. Moving 2 to 3 leaves the
    // row in place, and target 6 lies beyond the end.
    const Case cases[] = {
        {{{"cmd", "playlist-play"}, {"index", 3}}, R"({"status":"ok","cmd":"playlist-play"})"},
        {{{"cmd", "playlist-play"}, {"index", 5}}, R"({"status":"ok","cmd":"playlist-play"})"},
        {{{"cmd", "playlist-play"}, {"index", 1.0}}, R"({"status":"ok","cmd":"playlist-play"})"},
        {{{"cmd", "playlist-play"}, {"index", -1}}, R"({"status":"ok","cmd":"playlist-play"})"},
        {{{"cmd", "playlist-move"}, {"from", 2}, {"to", 3}}, R"({"status":"ok","cmd":"playlist-move"})"},
        {{{"cmd", "playlist-move"}, {"from", 0}, {"to", 3}}, R"({"status":"ok","cmd":"playlist-move"})"},
        {{{"cmd", "playlist-move"}, {"from", 0}, {"to", 6}}, R"({"status":"ok","cmd":"playlist-move"})"},
        {{{"cmd", "playlist-remove"}, {"index", 9}}, R"({"status":"ok","cmd":"playlist-remove"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.request), c.answer) << c.request.dump();
    EXPECT_EQ(TakeSwitches(), std::vector<int32_t>{3});
    // from 0 to 3 places row 0 at index 2; the current row (3) keeps showing r3.
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{paths[1], paths[2], paths[0], paths[3], paths[4]}));
    // Row 3 loses one row above it and gains the same one back, so its index stays 3.
    EXPECT_EQ(CurrentRowIndex(), 3);

    // A row above the current one goes away, so the current index drops from 3 to 2. The picture
    // stays the same, and therefore no switch may be logged.
    EXPECT_EQ(AnswerTo({{"cmd", "playlist-remove"}, {"index", 0}}), R"({"status":"ok","cmd":"playlist-remove"})");
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{paths[2], paths[0], paths[3], paths[4]}));
    EXPECT_EQ(CurrentRowIndex(), 2);  // still on r3
    EXPECT_TRUE(TakeSwitches().empty());
    // A number written as text is refused, not converted.
    const json wrong = json::parse(AnswerTo({{"cmd", "playlist-move"}, {"from", "0"}, {"to", 1}}));
    EXPECT_EQ(wrong["reason"], "from must be a 32-bit whole number");

    EXPECT_EQ(AnswerTo({{"cmd", "playlist-clear"}}), R"({"status":"ok","cmd":"playlist-clear"})");
    EXPECT_TRUE(playlist_.empty());
}

// A row that moves takes no half-typed text with it: the field being edited
// lets go, so its buffer is not written into whichever row now stands there.
// A move that moves nothing leaves the typing alone.
TEST_F(Loading, AMoveEndsTheTextBeingTyped) {
    for (const char* name : {"r0.mov", "r1.mov", "r2.mov"}) playlist_.Append(File(name));
    testsupport::HeadlessFrames frames(ImVec2(400, 300));
    char buffer[32] = "half a no";
    // The id is only known once the field has been drawn, so the draw function stores it on each
    // frame for the checks below.
    ImGuiID field = 0;
    const auto draw = [&] {
        ImGui::SetNextItemWidth(200);
        ImGui::InputText("##note", buffer, sizeof(buffer));
        field = ImGui::GetItemID();
    };
    // The first frame only lays the field out, with the mouse off the window. The press and the
    // release then each need a frame of their own for the click to make the field active.
    frames.Step(ImVec2(-1, -1), false, draw);
    frames.Step(ImVec2(30, 15), true, draw);  // click into the field
    frames.Step(ImVec2(30, 15), false, draw);
    ASSERT_EQ(ImGui::GetActiveID(), field);

    AnswerTo({{"cmd", "playlist-move"}, {"from", 1}, {"to", 2}});  // before itself plus one: no move
    EXPECT_EQ(ImGui::GetActiveID(), field);
    AnswerTo({{"cmd", "playlist-move"}, {"from", 0}, {"to", 3}});
    // File is called here for its path. The row went from 0 to index 2, because target 3 means in
    // front of the row that was at 3 before the move.
    EXPECT_EQ(RowPaths()[2], File("r0.mov"));
    // An active id of 0 means that no widget is being edited.
    EXPECT_EQ(ImGui::GetActiveID(), 0u);
}

// A cleared playlist leaves no frame buffers idle in the pool: nothing will
// ask for pictures of the old rows' sizes again.
TEST_F(Loading, ClearEmptiesTheCacheAndTheFramePool) {
    // Connects the clearing of rows to this loop's cache and pool. The hooks are process-wide and
    // tied to this fixture's loop, so they are removed at the end of the test.
    ConnectClearRows(loop_);
    AnswerTo({{"cmd", "open"}, {"path", File("shot_v001.mov")}});
    // A 4 MiB buffer is handed back by hand so that the pool holds something; without it, the zero
    // checked after the clear would prove nothing.
    loop_.owner.pool->GiveBack(std::make_shared<std::vector<uint8_t>>(uint64_t{4} << 20));
    ASSERT_GT(loop_.owner.pool->HeldBytes(), 0u);

    EXPECT_EQ(AnswerTo({{"cmd", "playlist-clear"}}), R"({"status":"ok","cmd":"playlist-clear"})");
    EXPECT_TRUE(playlist_.empty());
    EXPECT_EQ(loop_.owner.pool->HeldBytes(), 0u);
    EXPECT_EQ(loop_.owner.ram_cache->UsedBytes(), 0u);
    SetClearRowsHooks({});
}

// The window's own drop, fed at a point on screen; the last drop lands on
// the compare picture, drawn showing B alone.
TEST_F(Loading, DropAnswers) {
    const std::string movie = File("a.mov");
    const std::string text = File("a.txt");
    const std::string other_text = File("b.txt");
    // The expected reason is asked from the same function instead of being written out, and must
    // not be empty, or the refusal case would compare nothing useful.
    const std::string refusal = MediaRefusalOf(text);
    ASSERT_FALSE(refusal.empty());
    struct Case {
        json request;
        json answer;
    };
    // The paths may come as a list or as a single "path". The entry 4 is no string and is left
    // out, so "refused" names only the text file. Whole coordinates come back as 1.0 and 2.0.
    const Case cases[] = {
        {{{"cmd", "drop"}}, {{"cmd", "drop"}, {"reason", "missing 'paths'"}, {"status", "error"}}},
        {{{"cmd", "drop"}, {"path", movie}, {"at", "track_b"}},
         {{"cmd", "drop"}, {"reason", "'track_b' is not on screen"}, {"status", "error"}}},
        {{{"cmd", "drop"}, {"path", movie}, {"at", "viewport_b"}},
         {{"cmd", "drop"}, {"reason", "'viewport_b' is not on screen"}, {"status", "error"}}},
        {{{"cmd", "drop"}, {"paths", {text, 4}}, {"x", 1}, {"y", 2}},
         {{"cmd", "drop"},
          {"path", text},
          {"reason", refusal},
          {"refused", {text}},
          {"status", "error"},
          {"target", "default"},
          {"x", 1.0},
          {"y", 2.0}}},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so that no drop left from the one before can mix with this
        // answer.
        state_.drop.pending = PendingDropLists{};
        EXPECT_EQ(AnswerTo(c.request), c.answer.dump()) << c.request.dump();
    }
    state_.drop.pending = PendingDropLists{};
    state_.ab_compare_on = true;
    state_.ab_view = 2;
    // The picture starts at 0, 500 and is 800 by 100, so the point 10, 540 used below lies inside
    // it.
    state_.picture_rect = {0.0f, 500.0f, 800.0f, 100.0f};
    // Both "paths" and "path" are given and both are used: the movie is accepted, the text file is
    // refused. One accepted file is enough for "ok", with the refused one still listed.
    const json on_b = {{"cmd", "drop"}, {"paths", {movie}}, {"path", other_text}, {"x", 10}, {"y", 540}};
    EXPECT_EQ(AnswerTo(on_b), json({{"cmd", "drop"},
                                    {"refused", {other_text}},
                                    {"status", "ok"},
                                    {"target", "load_on_track_b"},
                                    {"x", 10.0},
                                    {"y", 540.0}})
                                  .dump());
    // The command leaves the drop waiting in the state, with only the accepted file in it. The
    // checks stop here if nothing is waiting.
    ASSERT_TRUE(state_.drop.pending.pending);
    EXPECT_EQ(state_.drop.pending.media_paths, std::vector<std::string>{movie});
    EXPECT_EQ(state_.drop.pending.mode, DropMode::LoadOnTrackB);
}

TEST_F(Loading, MatrixCommandsAreNotInThisBuildYet) {
    // The table holds only the loading commands, and a name not among them is answered by the
    // dispatcher itself.
    EXPECT_EQ(AnswerTo({{"cmd", "get-matrix"}}),
              R"({"cmd":"get-matrix","reason":"unknown command: get-matrix","status":"error"})");
}

}  // namespace
