// "send-log" takes its members only when they have the right type; anything
// else counts as absent, so a malformed request changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/windows/send_log_window.h"

namespace {

struct SendLogArgsCase {
    const char* request;
    bool open;
    int32_t include_crash;
    bool note_given;
    const char* note;
};

TEST(SendLogArgs, TakesEachMemberOnlyWithItsType) {
    const SendLogArgsCase cases[] = {
        {R"({"cmd":"send-log"})", false, -1, false, ""},
        {R"({"cmd":"send-log","open":true,"include_crash":false,"note":"it froze"})", true, 0, true, "it froze"},
        {R"({"cmd":"send-log","include_crash":true,"note":""})", false, 1, true, ""},
        {R"({"cmd":"send-log","open":1,"include_crash":"yes","note":42})", false, -1, false, ""},
        {R"({"cmd":"send-log","open":false})", false, -1, false, ""},
        {R"(["open",true])", false, -1, false, ""},
        {R"("send-log")", false, -1, false, ""},
    };
    for (const SendLogArgsCase& c : cases) {
        SCOPED_TRACE(c.request);
        const SendLogArgs args = ParseSendLogArgs(nlohmann::json::parse(c.request));
        EXPECT_EQ(args.open, c.open);
        EXPECT_EQ(args.include_crash, c.include_crash);
        EXPECT_EQ(args.note_given, c.note_given);
        EXPECT_EQ(args.note, c.note);
    }
}

}  // namespace
