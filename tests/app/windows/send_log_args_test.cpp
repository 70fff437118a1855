// "send-log" takes the members its entry checked; one of the wrong type is
// refused by the entry, so a malformed request changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/windows/send_log_window.h"

namespace {

// An empty refusal marks a request the entry must accept. include_crash has three states: -1 when
// the member is absent, 0 for false and 1 for true, so leaving it out stays distinct from saying
// no.
struct SendLogArgsCase {
    const char* request;
    const char* refusal;
    bool open;
    int32_t include_crash;
    // Tells a note given as empty text from no note at all, since note is empty in both.
    bool note_given;
    const char* note;
};

TEST(SendLogArgs, TakesEachCheckedMemberAndRefusesAWrongType) {
    const SendLogArgsCase cases[] = {
        {R"({"cmd":"send-log"})", "", false, -1, false, ""},
        {R"({"cmd":"send-log","open":true,"include_crash":false,"note":"it froze"})", "", true, 0, true, "it froze"},
        {R"({"cmd":"send-log","include_crash":true,"note":""})", "", false, 1, true, ""},
        {R"({"cmd":"send-log","open":false})", "", false, -1, false, ""},
        {R"({"cmd":"send-log","open":1})", "open must be true or false", false, -1, false, ""},
        {R"({"cmd":"send-log","include_crash":"yes"})", "include_crash must be true or false", false, -1, false, ""},
        {R"({"cmd":"send-log","note":42})", "note: a string", false, -1, false, ""},
    };
    // Taken by position: the send-log entry has to stay first in the list for these cases to reach
    // it.
    const CommandEntry entry = SendLogCommands().front();
    for (const SendLogArgsCase& c : cases) {
        SCOPED_TRACE(c.request);
        CommandArgs checked;
        std::string refusal;
        const MemberCheck check = CheckCommandMembers(entry, nlohmann::json::parse(c.request), checked, refusal);
        EXPECT_EQ(refusal, c.refusal);
        // A refused request has no arguments to compare, so the rest of its row goes unread.
        if (check != MemberCheck::Fine) continue;
        const SendLogArgs args = SendLogArgsOf(checked);
        EXPECT_EQ(args.open, c.open);
        EXPECT_EQ(args.include_crash, c.include_crash);
        EXPECT_EQ(args.note_given, c.note_given);
        EXPECT_EQ(args.note, c.note);
    }
}

}  // namespace
