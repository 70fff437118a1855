// "build-matrix" and "get-matrix" through the dispatcher, over the process's
// version matrix (emptied before each test) and a real playlist manager.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/recording_sink.h"
#include "app/automation/command_dispatch.h"
#include "app/automation/command_hooks.h"
#include "app/automation/version_matrix_commands.h"
#include "app/loop/main_loop_state.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"
#include "versions/naming_rules.h"
#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"

namespace {

using nlohmann::json;

// Answers are compared as text, so key order counts: here "status" comes before "cmd", unlike in
// the sorted answer of get-matrix.
const char* const kBuildOk = R"({"status":"ok","cmd":"build-matrix"})";

class VersionMatrixCommands : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The one mutex covers the matrix and the pending requests. It is held only for this
            // block, so it is free again when a test sends a command on the same thread.
            std::lock_guard lock(VersionMatrixMutex());
            TheVersionMatrix().sequences.clear();
            ThePendingVersionRequests().requests.clear();
        }
        // Any autosave goes into the test's own temporary folder.
        playlist_.autosave_path = (dir_ / "autosave.qjl").string();
        playlist_.autosave_thread_on = 1;
        services_.playlist = &playlist_;
        // The hook appends to the fixture's playlist, so the playlist's size tells how many
        // versions were handed on as media.
        hooks_.add_media_to_playlist = [this](const std::string& path) { playlist_.Append(path); };
        RegisterVersionMatrixCommands(table_);
    }

    // Sends one request line through the dispatcher and expects exactly one line back. The count
    // is checked with EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value, so an empty sink still has to be handled before front().
    std::string AnswerTo(const json& request, uint64_t connection = 0) {
        testsupport::RecordingSink sink;
        HandleAutomationLine(table_, request.dump(), sink, connection, state_, services_, hooks_, dispatch_);
        EXPECT_EQ(sink.lines.size(), 1u) << request.dump();
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    // The counter belongs to the process and SetUp does not reset it, so tests compare it with a
    // value read beforehand.
    static uint64_t Generation() { return VersionMatrixGeneration().load(); }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    CommandHooks hooks_;
    DispatchState dispatch_;
};

// Covers the forms a request may take: "comp" holds an array of versions while "anim" holds a
// single version as a bare object, c3 is unavailable and has no path, and the second shot has no
// name.
json TwoShots() {
    return {{"cmd", "build-matrix"},
            {"sequence", "SQ010"},
            {"id", "seq-1"},
            {"shots",
             {{{"name", "SH0100"},
               {"id", "shot-1"},
               {"departments",
                {{"comp", {{{"version", "v002"}, {"version_id", "c2"}, {"path", "/m/comp_v002.mov"}, {"active", true}},
                           {{"version", "v003"}, {"version_id", "c3"}, {"available", false}}}},
                 {"anim", {{"version", "v001"}, {"version_id", "a1"}, {"path", "/m/anim_v001.mov"}}}}}},
              {{"id", "shot-x"}}}}};
}

TEST_F(VersionMatrixCommands, GetMatrixReportsTheTreeWithSortedKeys) {
    EXPECT_EQ(AnswerTo(TwoShots()), kBuildOk);
    {
        std::lock_guard lock(VersionMatrixMutex());
        ThePendingVersionRequests().Put("c3", 0, 0.0, "");
    }
    // The pattern goes through the JSON library to get the same quoting and escaping it has inside
    // the answer.
    const std::string regex = json(TheNamingRules().regex).dump();
    // Defaults show up here: a version sent without "available" counts as available, a missing
    // path is an empty string, and the nameless shot is listed as "UnknownShot". Only c3 has a
    // pending request, so only it is marked requested. "anim" precedes "comp" although it was sent
    // after it.
    const std::string expected =
        R"({"cmd":"get-matrix","naming_regex":)" + regex +
        R"(,"sequences":{"SQ010":{"id":"seq-1","shots":{"SH0100":{"departments":{)"
        R"("anim":{"active_version":0,"id":"","versions":[{"available":true,"id":"a1","name":"v001",)"
        R"("path":"/m/anim_v001.mov","requested":false,"status":0}]},)"
        R"("comp":{"active_version":0,"id":"","versions":[{"available":true,"id":"c2","name":"v002",)"
        R"("path":"/m/comp_v002.mov","requested":false,"status":0},{"available":false,"id":"c3","name":"v003",)"
        R"("path":"","requested":true,"status":0}]}},"id":"shot-1"},)"
        R"("UnknownShot":{"departments":{},"id":"shot-x"}}}},"status":"ok"})";
    EXPECT_EQ(AnswerTo({{"cmd", "get-matrix"}}), expected);
    EXPECT_EQ(playlist_.size(), 2u);  // the unavailable version stays out of the playlist
}

TEST_F(VersionMatrixCommands, MergingASequenceTwiceKeepsOneOfEachAndMovesTheChangeCount) {
    const uint64_t before = Generation();
    EXPECT_EQ(AnswerTo(TwoShots()), kBuildOk);
    EXPECT_EQ(Generation(), before + 4);  // three merged versions and the request
    const std::string first = AnswerTo({{"cmd", "get-matrix"}});
    EXPECT_EQ(AnswerTo(TwoShots()), kBuildOk);
    // The count moves by four again although the second merge leaves the tree as it was: it counts
    // merges, not differences.
    EXPECT_EQ(Generation(), before + 8);
    EXPECT_EQ(AnswerTo({{"cmd", "get-matrix"}}), first);
    EXPECT_EQ(playlist_.size(), 2u);
}

TEST_F(VersionMatrixCommands, OnlyASequenceCreatesNothingButCountsAChange) {
    const uint64_t before = Generation();
    EXPECT_EQ(AnswerTo({{"cmd", "build-matrix"}, {"sequence", "SQ"}}), kBuildOk);
    // A request without shots still adds its own one to the count, while the sequence itself is
    // not created.
    EXPECT_EQ(Generation(), before + 1);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

TEST_F(VersionMatrixCommands, MissingSequenceGetsTheFallbackAnswerAndChangesNothing) {
    const uint64_t before = Generation();
    EXPECT_EQ(AnswerTo({{"cmd", "build-matrix"}, {"id", "seq-1"}, {"shots", json::array({{{"name", "A"}}})}}),
              R"x({"cmd":"build-matrix","reason":"build-matrix: a required field is missing, nothing was done )x"
              R"x((see api/README.md)","status":"error"})x");
    // The request is refused before anything is merged, even though its shot is well formed, so
    // the count stays put.
    EXPECT_EQ(Generation(), before);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

TEST_F(VersionMatrixCommands, WrongTypesGetTheFailureAnswerAndEarlierShotsStayMerged) {
    // Each request is valid up to one value of the wrong type. In the third, the shot "kept" is
    // good and the 7 after it is not, so the failure comes once "kept" is already merged. Nothing
    // is rolled back, so a sender that gets an error may still find part of its request in the
    // matrix.
    const json cases[] = {
        {{"cmd", "build-matrix"}, {"sequence", 5}},
        {{"cmd", "build-matrix"}, {"sequence", "SQ"}, {"id", 5}},
        {{"cmd", "build-matrix"}, {"sequence", "SQ"}, {"shots", {{{"name", "kept"}, {"id", "k"}}, 7}}},
        {{"cmd", "build-matrix"}, {"sequence", "SQ"}, {"shots", {{{"name", 5}}}}},
        {{"cmd", "build-matrix"}, {"sequence", "SQ"}, {"shots", {{{"name", "A"}, {"id", true}}}}},
        {{"cmd", "build-matrix"}, {"sequence", "SQ"}, {"shots", {{{"name", "A"}, {"departments", {1, 2}}}}}},
    };
    for (const json& request : cases) {
        const json answer = json::parse(AnswerTo(request));
        EXPECT_EQ(answer["status"], "error") << request.dump();
        EXPECT_EQ(answer["cmd"], "build-matrix");
        // Only the start of the reason is compared; what follows the colon is left open.
        EXPECT_EQ(answer["reason"].get<std::string>().rfind("build-matrix failed: ", 0), 0u) << answer.dump();
    }
    std::lock_guard lock(VersionMatrixMutex());
    // The matrix is not emptied between the cases, so "kept" must also survive the failing
    // requests after it. A missing key makes at() throw, which fails the test.
    EXPECT_EQ(TheVersionMatrix().sequences.at("SQ").shots.at("kept").id, "k");
}

TEST_F(VersionMatrixCommands, BuildMatrixDropsRequestsTheMatrixNoLongerHolds) {
    {
        std::lock_guard lock(VersionMatrixMutex());
        ThePendingVersionRequests().Put("nowhere", 0, 0.0, "");
        // The matrix is still empty here, so "a1" is as unknown as "nowhere". It survives because
        // requests are checked against the matrix after the merge has added it.
        ThePendingVersionRequests().Put("a1", 0, 0.0, "");
    }
    EXPECT_EQ(AnswerTo(TwoShots()), kBuildOk);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_FALSE(ThePendingVersionRequests().Contains("nowhere"));
    EXPECT_TRUE(ThePendingVersionRequests().Contains("a1"));
}

TEST_F(VersionMatrixCommands, TheSenderIsThePipelineAndOversizedDataIsRefusedFirst) {
    // This request creates no sequence, so the check for an empty matrix at the end speaks for the
    // oversized request alone.
    AnswerTo({{"cmd", "build-matrix"}, {"sequence", "SQ"}}, 6);
    EXPECT_EQ(dispatch_.pipeline_connection, 6u);
    // The department name of 5000 bytes exceeds the limit of 4096. Sizes are checked before
    // merging starts, so unlike a wrong type this leaves nothing behind, not even shot "A".
    const json oversized = {{"cmd", "build-matrix"},
                            {"sequence", "SQ"},
                            {"shots", {{{"name", "A"}, {"departments", {{std::string(5000, 'd'), json::object()}}}}}}};
    EXPECT_EQ(AnswerTo(oversized),
              R"({"cmd":"build-matrix","reason":"a department's name is 5000 bytes, more than 4096","status":"error"})");
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

}  // namespace
