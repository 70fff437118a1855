// Which line the harness takes as the answer to a command: on a busy machine
// an ask can give up before its answer comes, and that late answer must not
// be read as the next command's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"

namespace {

using nlohmann::json;

TEST(AnswerMatching, TakesOnlyTheAnswerToTheCommandSent) {
    struct Case {
        const char* line;
        const char* command;
        bool answers;
    };
    for (const Case& c : {
             Case{R"({"cmd":"online-review","status":"ok"})", R"({"cmd":"online-review"})", true},
             Case{R"({"cmd":"status","status":"ok","playback":{}})", R"({"cmd":"online-review"})", false},
             Case{R"({"cmd":"online-review","reason":"no session","status":"error"})", R"({"cmd":"online-review"})",
                  true},
             Case{R"({"event":"frame-changed","frame":3})", R"({"cmd":"status"})", false},
             // "load" answers as "open".
             Case{R"({"cmd":"open","path":"/a.mov","playlist_idx":0,"status":"ok"})", R"({"cmd":"load"})", true},
             Case{R"({"cmd":"status","status":"ok"})", R"({"cmd":"load"})", false},
             // Refusals of requests that name no command.
             Case{R"({"cmd":"no-such-thing","reason":"unknown command: no-such-thing","status":"error"})",
                  R"({"cmd":"no-such-thing"})", true},
             Case{R"({"reason":"missing \"cmd\"","status":"error"})", R"({"frame":3})", true},
             Case{R"({"cmd":"status","status":"ok"})", R"({"frame":3})", false},
         }) {
        EXPECT_EQ(testsupport::AnswersTo(json::parse(c.line), json::parse(c.command)), c.answers)
            << c.line << " to " << c.command;
    }
}

}  // namespace
