// "build-matrix" and "get-matrix" through the dispatcher, over the process's
// version matrix and playlist (both emptied before each test); new rows are
// added as the player adds them, their probes left waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/recording_sink.h"
#include "app/loop/wiring/command_context_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/automation/review/version_matrix_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"
#include "versions/build_matrix_request.h"
#include "versions/naming_rules.h"
#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"

namespace {

using nlohmann::json;

// Compared as raw text, so the order counts: this answer has status before cmd, while the error
// answers below have their members sorted.
const char* const kBuildOk = R"({"status":"ok","cmd":"build-matrix"})";

class VersionMatrixCommands : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // One mutex covers both the matrix and the pending requests. The inner block gives it
            // back before the playlist is touched, and the tests likewise hold it only while no
            // command is being answered.
            std::lock_guard lock(VersionMatrixMutex());
            TheVersionMatrix().sequences.clear();
            ThePendingMediaRequests().requests.clear();
        }
        playlist_.clear();
        // Points the process's playlist at a file in this test's own folder. The playlist outlives
        // the test, so TearDown empties the path again.
        playlist_.autosave_path = (dir_ / "autosave.qjl").string();
        playlist_.autosave_thread_on = 1;
        services_.playlist = &playlist_;
        // The leading :: is needed: inside the fixture the plain name means the fixture class
        // itself, not the function that returns the commands.
        RegisterCommands(table_, ::VersionMatrixCommands());
    }
    void TearDown() override {
        playlist_.clear();
        playlist_.autosave_path.clear();
        playlist_.autosave_thread_on = 0;
    }

    // Sends one request as a line of text and expects exactly one line back. A wrong count is
    // reported without stopping, since a function that returns a value cannot use ASSERT, and the
    // empty string avoids calling front() on an empty list.
    std::string AnswerTo(const json& request, uint64_t connection = 0) {
        testsupport::RecordingSink sink;
        HandleAutomationLine(table_, request.dump(), sink, connection, CommandContextOf(loop_, services_), dispatch_);
        EXPECT_EQ(sink.lines.size(), 1u) << request.dump();
        return sink.lines.empty() ? std::string() : sink.lines.front();
    }

    // The counter is not set back between tests, so they compare differences from a value read at
    // their start.
    static uint64_t Generation() { return VersionMatrixGeneration().load(); }

    testsupport::TempDir dir_;
    PlaylistManager& playlist_ = Playlist();
    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    // Built from state_, which therefore has to be declared above it.
    PlayerLoop loop_{state_, nullptr};
    DispatchState dispatch_;
};

// Three versions in two shapes: comp holds a list of two, anim a single object without a list. The
// c3 version is unavailable and has no path, and the second shot has neither a name nor
// departments.
json TwoShots() {
    return {{"cmd", "build-matrix"},
            {"sequence", "SQ010"},
            {"id", "seq-1"},
            {"shots",
             {{{"name", "SH0100"},
               {"id", "shot-1"},
               {"departments",
                {{"comp",
                  {{{"version", "v002"}, {"version_id", "c2"}, {"path", "/m/comp_v002.mov"}, {"active", true}},
                   {{"version", "v003"}, {"version_id", "c3"}, {"available", false}}}},
                 {"anim", {{"version", "v001"}, {"version_id", "a1"}, {"path", "/m/anim_v001.mov"}}}}}},
              {{"id", "shot-x"}}}}};
}

TEST_F(VersionMatrixCommands, GetMatrixReportsTheTreeWithSortedKeys) {
    EXPECT_EQ(AnswerTo(TwoShots()), kBuildOk);
    {
        // Recorded after the build, so that c3 alone reads "requested":true in the answer. The
        // lock ends with the block, before get-matrix is sent.
        std::lock_guard lock(VersionMatrixMutex());
        RecordMediaRequest(ThePendingMediaRequests(), "c3", 0, 0.0, "");
    }
    // Taken from the rules in use and dumped as JSON, so the quotes and escapes match the answer
    // whatever the pattern is.
    const std::string regex = json(TheNamingRules().regex).dump();
    // Keys are sorted and not in request order, so anim comes before comp. The single anim object
    // has become a list of one, and the shot without a name appears as UnknownShot.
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
    // The second merge adds nothing, yet the count moves by four again. It counts merges, not
    // differences, so a higher count does not prove that the matrix has other contents.
    EXPECT_EQ(Generation(), before + 8);
    EXPECT_EQ(AnswerTo({{"cmd", "get-matrix"}}), first);
    EXPECT_EQ(playlist_.size(), 2u);
}

TEST_F(VersionMatrixCommands, OnlyASequenceCreatesNothingButCountsAChange) {
    const uint64_t before = Generation();
    EXPECT_EQ(AnswerTo({{"cmd", "build-matrix"}, {"sequence", "SQ"}}), kBuildOk);
    // No versions were merged, so only the request itself is counted: 0 + 1.
    EXPECT_EQ(Generation(), before + 1);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

TEST_F(VersionMatrixCommands, MissingSequenceGetsTheFallbackAnswerAndChangesNothing) {
    const uint64_t before = Generation();
    // The shot in the request is well formed but must not be merged without a sequence. The raw
    // strings need the delimiter x because the text holds a closing bracket followed by a quote,
    // which would end a plain raw string early.
    EXPECT_EQ(AnswerTo({{"cmd", "build-matrix"}, {"id", "seq-1"}, {"shots", json::array({{{"name", "A"}}})}}),
              R"x({"cmd":"build-matrix","reason":"build-matrix: a required field is missing, nothing was done )x"
              R"x((see docs/automation.md)","status":"error"})x");
    EXPECT_EQ(Generation(), before);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

TEST_F(VersionMatrixCommands, WrongTypesGetTheFailureAnswerAndChangeNothing) {
    // The wrong value moves inward from case to case: the sequence, its id, a shot, a shot's name,
    // a shot's id and its departments. The third case has a good shot before the bad one.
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
        // rfind with position 0 looks only at the start of the text, so this asks whether the
        // reason begins with the prefix. What follows it differs by case and is left open.
        EXPECT_EQ(answer["reason"].get<std::string>().rfind("build-matrix failed: ", 0), 0u) << answer.dump();
    }
    // A late bad shot must not leave the good shots before it, nor their rows, behind.
    const json late_bad = {{"cmd", "build-matrix"},
                           {"sequence", "SQ"},
                           {"shots", {{{"name", "A"}, {"departments", {{"comp", {{"path", "/m/a.mov"}}}}}}, 7}}};
    // Shots are counted from one in the message: the 7 is at index 1 and is called shot 2.
    EXPECT_EQ(json::parse(AnswerTo(late_bad))["reason"], "build-matrix failed: shot 2 is not an object");
    EXPECT_EQ(playlist_.size(), 0u);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

TEST_F(VersionMatrixCommands, PathsThatAreNotMediaFilesAreSkippedAndListed) {
    // A named pipe exists on disk but is neither a regular file nor a folder, so this path is
    // refused for its kind and not for being missing.
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const json request = {{"cmd", "build-matrix"},
                          {"sequence", "SQ"},
                          {"shots",
                           {{{"name", "A"},
                             {"departments",
                              {{"comp",
                                {{{"version", "v1"}, {"path", "http://example.com/a.mov"}},
                                 {{"version", "v2"}, {"path", fifo}},
                                 {{"version", "v3"}, {"path", "/m/a_v3.mov"}}}}}}}}}};
    // Two of the three paths are refused, yet the status is "ok" and the third is added. Nothing
    // creates /m/a_v3.mov here, so being absent is not a reason for skipping.
    const json answer = json::parse(AnswerTo(request));
    EXPECT_EQ(answer["status"], "ok");
    // Parsed and not compared as text: the pipe's path is only known at run time, and the line
    // break inside the raw string is white space that JSON ignores.
    EXPECT_EQ(answer["skipped"], json::parse(R"([{"path":"http://example.com/a.mov",
        "reason":"a web address is not a media file"},{"path":")" +
                                             fifo + R"(","reason":"not a regular file or folder"}])"));
    ASSERT_EQ(playlist_.size(), 1u);
    EXPECT_EQ(playlist_.CopyItemAt(0).path, "/m/a_v3.mov");
    std::lock_guard lock(VersionMatrixMutex());
    // Skipped versions are kept out of the matrix as well as the playlist. at() throws if a level
    // is missing, where operator[] would quietly add an empty one.
    EXPECT_EQ(TheVersionMatrix().sequences.at("SQ").shots.at("A").departments.at("comp").versions.size(), 1u);
}

TEST(BuildMatrixRequestProblem, CountsAreCappedBeforeAnythingIsMerged) {
    // Despite its name this holds three versions, two in d1 and one in d2.
    const json two_versions = {{"d1", {{{"path", "/a"}}, {{"path", "/b"}}}}, {"d2", {{"path", "/c"}}}};
    const json request = {{"sequence", "SQ"},
                          {"shots", {{{"name", "A"}, {"departments", two_versions}}, {{"name", "B"}}}}};
    struct Case {
        BuildMatrixLimits limits;
        size_t in_matrix;
        std::string problem;
    };
    // The request has 2 shots, 2 departments and 3 versions. The first case sits exactly on every
    // limit, as 7 versions in the matrix and 3 new ones make 10. Each of the next three lowers one
    // limit by one, and the last starts from 8, which would give 11.
    const Case cases[] = {
        {{2, 2, 3, 10}, 7, ""},
        {{1, 2, 3, 10}, 0, "the request holds 2 shots, more than 1"},
        {{2, 1, 3, 10}, 0, "the request holds 2 departments, more than 1"},
        {{2, 2, 2, 10}, 0, "the request holds 3 versions, more than 2"},
        {{2, 2, 3, 10}, 8, "the version matrix would hold more than 10 versions"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildMatrixRequestProblem(request, c.in_matrix, c.limits), c.problem);
}

// The request for a1 is recorded before the matrix holds that version, and it survives because the
// build brings a1 in. Pending requests therefore have to be checked against the matrix after the
// merge; checked before it, a1 would be dropped like "nowhere".
TEST_F(VersionMatrixCommands, BuildMatrixDropsRequestsTheMatrixNoLongerHolds) {
    {
        std::lock_guard lock(VersionMatrixMutex());
        RecordMediaRequest(ThePendingMediaRequests(), "nowhere", 0, 0.0, "");
        RecordMediaRequest(ThePendingMediaRequests(), "a1", 0, 0.0, "");
    }
    EXPECT_EQ(AnswerTo(TwoShots()), kBuildOk);
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_FALSE(ThePendingMediaRequests().Contains("nowhere"));
    EXPECT_TRUE(ThePendingMediaRequests().Contains("a1"));
}

TEST_F(VersionMatrixCommands, TheSenderIsThePipelineAndOversizedDataIsRefusedFirst) {
    // The connection that sends build-matrix is remembered as the tracking client, here 6 instead
    // of the default 0.
    AnswerTo({{"cmd", "build-matrix"}, {"sequence", "SQ"}}, 6);
    EXPECT_EQ(dispatch_.tracking_client, 6u);
    // The name of 5000 bytes is over the limit of 4096. Its reason lacks the "build-matrix failed:
    // " prefix that wrong types get, and the sequence must not have been created.
    const json oversized = {{"cmd", "build-matrix"},
                            {"sequence", "SQ"},
                            {"shots", {{{"name", "A"}, {"departments", {{std::string(5000, 'd'), json::object()}}}}}}};
    EXPECT_EQ(
        AnswerTo(oversized),
        R"({"cmd":"build-matrix","reason":"a department's name is 5000 bytes, more than 4096","status":"error"})");
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
}

}  // namespace
