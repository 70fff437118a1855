// The "play-version" command: its arguments are checked before any version
// is played, the track reaches the player, and the answer says what happened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/play_version_answer.h"

namespace {

using nlohmann::json;

TEST(PlayVersionAnswer, ChecksTheArgumentsAndNamesTheTrackPlayed) {
    struct Call {
        std::string id;
        int32_t track = -1;
    } call;
    // "v2" is on this computer, "v3" has to be fetched, anything else is unknown.
    const VersionPlayer player = [&call](const std::string& id, int32_t track, bool& requested) {
        call = {id, track};
        requested = id == "v3";
        return id == "v2" || id == "v3";
    };
    struct Case {
        json request;
        json answer;
        int32_t track_asked;  // -1: the player is not called
    };
    const Case cases[] = {
        {{{"version_id", "v2"}}, {{"cmd", "play-version"}, {"status", "ok"}, {"requested", false}, {"track", "A"}}, 0},
        {{{"version_id", "v2"}, {"track", "B"}},
         {{"cmd", "play-version"}, {"status", "ok"}, {"requested", false}, {"track", "B"}}, 1},
        {{{"version_id", "v3"}, {"track", "B"}},
         {{"cmd", "play-version"}, {"status", "ok"}, {"requested", true}, {"track", "B"}}, 1},
        {{{"version_id", "v9"}},
         {{"cmd", "play-version"},
          {"status", "error"},
          {"reason", "no version v9 on the Version Board, or its format is not in this build"}}, 0},
        {{{"version_id", "v2"}, {"track", "b"}},
         {{"cmd", "play-version"}, {"status", "error"}, {"reason", "track must be \"A\" or \"B\""}}, -1},
        {{{"version_id", 2}}, {{"cmd", "play-version"}, {"status", "error"}, {"reason", "version_id is needed"}}, -1},
        {json::object(), {{"cmd", "play-version"}, {"status", "error"}, {"reason", "version_id is needed"}}, -1},
    };
    for (const Case& c : cases) {
        call = {};
        json answer = json::object();
        HandlePlayVersionIpc(answer, c.request, player);
        EXPECT_EQ(answer, c.answer) << c.request.dump();
        EXPECT_EQ(call.track, c.track_asked) << c.request.dump();
    }
}

}  // namespace
