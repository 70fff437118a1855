// The loading and playlist commands over a real playlist manager and small
// files in a private folder; the panel's row switching and the window's drop
// callback are fakes that record what they were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/recording_sink.h"
#include "app/automation/command_dispatch.h"
#include "app/automation/command_hooks.h"
#include "app/automation/loading_commands.h"
#include "app/shared/main_loop_state.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

using testsupport::RecordingSink;

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentRowIndex(-1);
        playlist_.autosave_path = (dir_ / "autosave.qjl").string();
        playlist_.autosave_thread_on = 1;  // AutoSave only counts a change
        services_.playlist = &playlist_;
        RegisterLoadingCommands(table_);
        hooks_.add_recent_media = [this](const std::string& path) { recent_media_.push_back(path); };
        hooks_.add_recent_playlist = [this](const std::string& path) { recent_playlists_.push_back(path); };
        hooks_.media_refusal = [](const std::string& path) {
            return path.find(".txt") == std::string::npos ? "" : "This format is not supported in this build.";
        };
        hooks_.load_playlist_item = [this](int32_t row) {
            switched_.push_back(row);
            SetCurrentRowIndex(row);
        };
        hooks_.request_clip_probe = [this](int32_t row) { probes_.push_back(row); };
        hooks_.add_media_to_playlist = [this](const std::string& path) { playlist_.Append(path); };
        hooks_.remove_playlist_row = [this](int32_t row) { playlist_.erase(static_cast<uint64_t>(row)); };
    }

    std::string File(const std::string& name) {
        const std::string path = (dir_ / name).string();
        testsupport::WriteWholeFile(path, "x");
        return path;
    }

    std::string AnswerTo(const json& request) {
        RecordingSink sink;
        HandleAutomationLine(table_, request.dump(), sink, 0, state_, services_, hooks_, dispatch_);
        EXPECT_EQ(sink.lines.size(), 1u) << request.dump();
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    std::vector<std::string> RowPaths() const {
        std::vector<std::string> paths;
        for (uint64_t row = 0; row < playlist_.size(); ++row) paths.push_back(playlist_.at(row).path);
        return paths;
    }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    CommandHooks hooks_;
    DispatchState dispatch_;
    std::vector<std::string> recent_media_, recent_playlists_;
    std::vector<int32_t> switched_, probes_;
};

TEST_F(Loading, OpenAddsARowOnceAndSwitchesToIt) {
    const std::string movie = File("shot_v001.mov");
    const std::string ok = json{{"cmd", "open"}, {"path", movie}, {"playlist_idx", 0}, {"status", "ok"}}.dump();
    EXPECT_EQ(AnswerTo({{"cmd", "load"}, {"path", movie}}), ok);
    EXPECT_EQ(AnswerTo({{"cmd", "open"}, {"path", movie}}), ok);
    EXPECT_EQ(playlist_.size(), 1u);
    EXPECT_EQ(switched_, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(probes_, std::vector<int32_t>{0});  // the second open found the row
    EXPECT_EQ(recent_media_, (std::vector<std::string>{movie, movie}));
}

// On Linux a "\" is a byte of the file's name: "take\1.mov" is one file
// beside the folder "take", and "shot\2.mov" does not name "shot/2.mov".
TEST_F(Loading, OpenTakesABackslashAsPartOfTheName) {
    std::filesystem::create_directories(dir_ / "shot");
    const std::string named = File("take\\1.mov");
    const std::string only_spelled = (dir_ / "shot\\2.mov").string();
    File("shot/2.mov");

    const json opened = json::parse(AnswerTo({{"cmd", "load"}, {"path", named}}));
    EXPECT_EQ(opened["status"], "ok") << opened.dump();
    EXPECT_EQ(opened["path"], named);
    EXPECT_EQ(AnswerTo({{"cmd", "open"}, {"path", only_spelled}}),
              json({{"cmd", "open"}, {"path", only_spelled}, {"reason", "file not found"}, {"status", "error"}}).dump());
    EXPECT_EQ(recent_media_, std::vector<std::string>{named});
}

TEST_F(Loading, OpenAndLoadPlaylistErrors) {
    const std::string missing = (dir_ / "gone.mov").string();
    const std::string notes = File("notes.txt");
    struct Case {
        json request;
        std::string answer;
    };
    const Case cases[] = {
        {{{"cmd", "open"}}, R"({"status":"error","cmd":"open","reason":"missing 'path' field"})"},
        {{{"cmd", "load-playlist"}}, R"({"status":"error","cmd":"load-playlist","reason":"missing 'path' field"})"},
        {{{"cmd", "open"}, {"path", missing}},
         json{{"cmd", "open"}, {"path", missing}, {"reason", "file not found"}, {"status", "error"}}.dump()},
        {{{"cmd", "open"}, {"path", notes}},
         json{{"cmd", "open"}, {"path", notes}, {"reason", "This format is not supported in this build."}, {"status", "error"}}
             .dump()},
        {{{"cmd", "load-playlist"}, {"path", missing}},
         json{{"cmd", "load-playlist"}, {"path", missing}, {"reason", "file not found"}, {"status", "error"}}.dump()},
        {{{"cmd", "playlist-add"}, {"path", missing}},
         json{{"cmd", "playlist-add"}, {"path", missing}, {"reason", "file not found"}, {"status", "error"}}.dump()},
        {{{"cmd", "playlist-add"}, {"path", notes}},
         json{{"cmd", "playlist-add"}, {"path", notes}, {"reason", "This format is not supported in this build."},
              {"status", "error"}}
             .dump()},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.request), c.answer) << c.request.dump();
    EXPECT_TRUE(playlist_.empty());
    EXPECT_TRUE(recent_media_.empty());

    const json wrong_type = json::parse(AnswerTo({{"cmd", "open"}, {"path", 5}}));
    EXPECT_EQ(wrong_type["reason"].get<std::string>().rfind("open failed: ", 0), 0u);
}

TEST_F(Loading, RefusedPlaylistDocumentLeavesThePlaylist) {
    const std::string movie = File("a_v001.mov");
    playlist_.Append(movie);
    SetCurrentRowIndex(0);
    const std::string bad = (dir_ / "bad.qjl").string();
    testsupport::WriteWholeFile(bad, R"({"playlist": [{"path": "/a"}, 5]})");
    const json answer = json::parse(AnswerTo({{"cmd", "load-playlist"}, {"path", bad}}));
    EXPECT_EQ(answer["status"], "error");
    EXPECT_EQ(answer["path"], bad);
    EXPECT_EQ(RowPaths(), std::vector<std::string>{movie});
    EXPECT_EQ(CurrentRowIndex(), 0);
    EXPECT_TRUE(recent_playlists_.empty());

    const std::string good = (dir_ / "good.qjl").string();
    const std::string other = File("b_v001.mov");
    testsupport::WriteWholeFile(good, json{{"playlist", {{{"path", other}}}}}.dump());
    bool replaced = false;
    hooks_.playlist_replaced = [&] { replaced = true; };
    EXPECT_EQ(AnswerTo({{"cmd", "load-playlist"}, {"path", good}}),
              json({{"cmd", "load-playlist"}, {"path", good}, {"status", "ok"}}).dump());
    EXPECT_EQ(RowPaths(), std::vector<std::string>{other});
    EXPECT_TRUE(replaced);
    EXPECT_EQ(recent_playlists_, std::vector<std::string>{good});
}

TEST_F(Loading, PlaylistAddSwitchesOnlyToTheFirstRow) {
    const std::string first = File("a_v001.mov");
    const std::string second = File("b_v001.mov");
    EXPECT_EQ(AnswerTo({{"cmd", "playlist-add"}, {"path", first}, {"x_tracking", {{"shot_id", "sh010"}}}}),
              R"({"cmd":"playlist-add","index":0,"status":"ok"})");
    EXPECT_EQ(AnswerTo({{"cmd", "playlist-add"}, {"path", second}}), R"({"cmd":"playlist-add","index":1,"status":"ok"})");
    EXPECT_EQ(switched_, std::vector<int32_t>{0});
    EXPECT_EQ(playlist_.at(0).x_tracking.shot_id, "sh010");
    EXPECT_EQ(json::parse(AnswerTo({{"cmd", "playlist-add"}}))["reason"],
              "playlist-add: a required field is missing, nothing was done (see api/README.md)");
}

TEST_F(Loading, PlayRemoveMoveAndClear) {
    std::vector<std::string> paths;
    for (const char* name : {"r0.mov", "r1.mov", "r2.mov", "r3.mov", "r4.mov"}) paths.push_back(File(name));
    for (const std::string& path : paths) playlist_.Append(path);
    SetCurrentRowIndex(0);

    struct Case {
        json request;
        std::string answer;
    };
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
    EXPECT_EQ(switched_, std::vector<int32_t>{3});
    // from 0 to 3 places row 0 at index 2; the current row (3) keeps showing r3.
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{paths[1], paths[2], paths[0], paths[3], paths[4]}));
    EXPECT_EQ(CurrentRowIndex(), 3);

    EXPECT_EQ(AnswerTo({{"cmd", "playlist-remove"}, {"index", 0}}), R"({"status":"ok","cmd":"playlist-remove"})");
    EXPECT_EQ(playlist_.size(), 4u);
    const json wrong = json::parse(AnswerTo({{"cmd", "playlist-move"}, {"from", "0"}, {"to", 1}}));
    EXPECT_EQ(wrong["reason"].get<std::string>().rfind("playlist-move failed: ", 0), 0u);

    bool cleared = false;
    hooks_.clear_playlist_and_caches = [&] { cleared = true; };
    EXPECT_EQ(AnswerTo({{"cmd", "playlist-clear"}}), R"({"status":"ok","cmd":"playlist-clear"})");
    EXPECT_TRUE(cleared);
}

TEST_F(Loading, DropAnswers) {
    hooks_.track_header_centre = [](int32_t track) -> std::optional<ScreenPoint> {
        if (track == 0) return ScreenPoint{10.0f, 20.0f};
        return std::nullopt;  // track B's header is hidden
    };
    hooks_.handle_window_drop = [](MainLoopState& state, const std::vector<std::string>& paths,
                                   std::optional<ScreenPoint> point) {
        DropOutcome outcome;
        outcome.drop_mode = point && point->x == 10.0f ? 2 : 0;
        PendingDropLists& accepted = state.drop.pending;
        for (const std::string& path : paths) {
            if (path.ends_with(".txt")) outcome.refused.push_back(path);
            else accepted.media_paths.push_back(path);
        }
        accepted.pending = !accepted.media_paths.empty();
        return outcome;
    };
    struct Case {
        json request;
        std::string answer;
    };
    const Case cases[] = {
        {{{"cmd", "drop"}}, R"({"cmd":"drop","reason":"missing 'paths'","status":"error"})"},
        {{{"cmd", "drop"}, {"path", "/m/a.mov"}, {"at", "track_b"}},
         R"({"cmd":"drop","reason":"'track_b' is not on screen","status":"error"})"},
        {{{"cmd", "drop"}, {"paths", {"/m/a.txt", 4}}, {"x", 1}, {"y", 2}},
         R"({"cmd":"drop","path":"/m/a.txt","reason":"This format is not supported in this build.","refused":["/m/a.txt"],"status":"error","target":"default","x":1.0,"y":2.0})"},
        {{{"cmd", "drop"}, {"paths", {"/m/a.mov"}}, {"path", "/m/b.txt"}, {"at", "track_a"}},
         R"({"cmd":"drop","refused":["/m/b.txt"],"status":"ok","target":"load_on_track_b","x":10.0,"y":20.0})"},
    };
    for (const Case& c : cases) {
        state_.drop.pending = PendingDropLists{};
        EXPECT_EQ(AnswerTo(c.request), c.answer) << c.request.dump();
    }
    ASSERT_TRUE(state_.drop.pending.pending);
    EXPECT_EQ(state_.drop.pending.media_paths, std::vector<std::string>{"/m/a.mov"});
}

TEST_F(Loading, MatrixCommandsAreNotInThisBuildYet) {
    EXPECT_EQ(AnswerTo({{"cmd", "get-matrix"}}),
              R"({"cmd":"get-matrix","reason":"unknown command: get-matrix","status":"error"})");
}

}  // namespace
