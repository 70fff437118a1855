// The "play-version" answer over a recording version player: what reaches
// the player, and what the pipeline reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/review/pipeline_commands.h"
#include "tests/app/automation/checked_members.h"

namespace {

using nlohmann::json;

// The -1 stands for no track, as the tracks passed on are 0 for "A" and 1 for "B".
struct PlayCall {
    std::string id;
    int32_t track = -1;
};

// Stands in for the real player: plays is what it returns and requested is what it writes to its
// output parameter, whatever id it is given. With calls left null, nothing is recorded.
json Answer(const json& request, bool plays, bool requested, std::vector<PlayCall>* calls = nullptr) {
    const CommandArgs args = testsupport::CheckedMembers(PipelineCommands(), "play-version", request);
    return json::parse(PlayVersionAnswer(args, [&](const std::string& id, int32_t track, bool& asked) {
        if (calls != nullptr) calls->push_back({id, track});
        asked = requested;
        return plays;
    }));
}

// An empty id would match the board's versions that have none.
TEST(PlayVersionAnswer, AnEmptyVersionIdIsRefusedWithoutCallingThePlayer) {
    // The player would report success here, so the error can only come from the check of the id
    // made before it is called.
    std::vector<PlayCall> calls;
    EXPECT_EQ(Answer({{"version_id", ""}, {"track", 1}}, true, false, &calls),
              (json{{"cmd", "play-version"}, {"status", "error"}, {"reason", "version_id is needed"}}));
    EXPECT_TRUE(calls.empty());
}

// The player's output parameter comes back as "requested" in the answer, false for v1 and true for
// v2, with the status "ok" in both cases. A request without a track plays on "A", which the player
// gets as 0.
TEST(PlayVersionAnswer, PassesTheTrackAndReportsWhetherThePipelineWasAsked) {
    std::vector<PlayCall> calls;
    EXPECT_EQ(Answer({{"version_id", "v1"}}, true, false, &calls),
              json::parse(R"({"cmd":"play-version","status":"ok","requested":false,"track":"A"})"));
    EXPECT_EQ(Answer({{"version_id", "v2"}, {"track", "B"}}, true, true, &calls),
              json::parse(R"({"cmd":"play-version","status":"ok","requested":true,"track":"B"})"));
    // A number names the track as with every other command.
    EXPECT_EQ(Answer({{"version_id", "v3"}, {"track", 1}}, true, false, &calls)["track"], "B");
    // An assertion that stops the test, since the lines after it index into the vector.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, "v1");
    EXPECT_EQ(calls[0].track, 0);
    EXPECT_EQ(calls[1].id, "v2");
    EXPECT_EQ(calls[1].track, 1);
}

// The request also has a lower-case track, yet the reason is about the version: the track was
// accepted and the player's false decided the answer.
TEST(PlayVersionAnswer, AVersionThePlayerCannotPlayIsNamed) {
    EXPECT_EQ(Answer({{"version_id", "v9"}, {"track", "b"}}, false, false)["reason"],
              "no version v9 on the Version Board, or its format is not in this build");
}

}  // namespace
