/*
 * Runs JSON members through the "contact-sheet" entry's own check and then through
 * ParseContactSheetRequest, and compares the request or the refusal that comes out. Numbers out of
 * range are pulled to the nearest bound, while unknown words, wrong shapes and texts or lists that
 * are too long refuse the request with a reason. Several tests parse into one request object again
 * and again, which also shows that members of an earlier parse do not stay behind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/review/contact_sheet_command.h"
#include "tests/app/automation/checked_members.h"

namespace {

using nlohmann::json;

// The members pass the check of the command's table entry first, so the parser gets them as it
// would from a real request. On false, the text to compare is in reason.
bool Parse(const json& members, ContactSheetCommand& request, std::string& reason) {
    return ParseContactSheetRequest(testsupport::CheckedMembers(ContactSheetCommands(), "contact-sheet", members),
                                    request, reason);
}

TEST(ContactSheetCommand, NumbersAreClampedAndModesRead) {
    ContactSheetCommand request;
    std::string reason;
    ASSERT_TRUE(Parse({{"card_w", 10},
                       {"zoom", 9},
                       {"mode", "free"},
                       {"press_key", "layout"},
                       {"layout_view", true},
                       {"layout_clean", false},
                       {"reflow", true},
                       {"reset", true}},
                      request, reason))
        << reason;
    // The two parses cover both ends of both ranges: card_w 10 rises to 80 and 2000 falls to 960,
    // zoom 9 falls to 5 and 0 rises to 0.15.
    EXPECT_EQ(request.card_w, 80.0f);
    EXPECT_EQ(request.zoom, 5.0f);
    EXPECT_EQ(request.synced, false);
    EXPECT_TRUE(request.press_layout_key);
    // layout_view is an optional, so comparing it with true checks both that a value is there and
    // that it is true.
    EXPECT_EQ(request.layout_view, true);
    EXPECT_EQ(request.layout_clean, false);
    EXPECT_EQ(request.reflow, true);
    EXPECT_EQ(request.reset, true);
    ASSERT_TRUE(Parse({{"card_w", 2000}, {"zoom", 0}}, request, reason));
    EXPECT_EQ(request.card_w, 960.0f);
    EXPECT_EQ(request.zoom, 0.15f);
    EXPECT_FALSE(request.layout_view.has_value());  // a new parse starts empty
}

// A value of the right kind the command does not take; the entry refuses a
// member of the wrong kind before.
TEST(ContactSheetCommand, AValueTheSheetDoesNotTakeRefusesTheRequest) {
    struct Case {
        json body;
        const char* reason;
    };
    // Two cases carry two bad members each to fix the order of the checks: press_key is named
    // before type_text, and type_text before mode. The texts of 257 bytes are one over the limit.
    for (const Case& c :
         {Case{{{"press_key", "Layout"}}, "press_key must be \"layout\""},
          Case{{{"press_key", "x"}, {"type_text", std::string(257, 'a')}}, "press_key must be \"layout\""},
          Case{{{"mode", "Synced"}}, "mode must be \"synced\" or \"free\""},
          Case{{{"type_text", std::string(257, 'a')}}, "type_text must be a string of at most 256 bytes"},
          Case{{{"type_text", std::string(257, 'a')}, {"mode", "x"}},
               "type_text must be a string of at most 256 bytes"},
          Case{{{"trace", true}}, "trace must be an object {\"points\": [[u, v], ...], \"max_events\": n} or false"},
          Case{json::parse(R"({"trace": {"points": 3}})"), "trace.points must be an array of [u, v]"},
          Case{json::parse(R"({"trace": {"points": [[0.5, "x"]]}})"),
               "trace.points must be an array of [u, v], two numbers each"},
          Case{json::parse(R"({"trace": {"points": [[0.5]]}})"),
               "trace.points must be an array of [u, v], two numbers each"},
          Case{json::parse(R"({"trace": {"max_events": "many"}})"), "trace.max_events must be a number"}}) {
        // Both are new for each case, so a reason left by the case before cannot pass for this
        // one's.
        ContactSheetCommand request;
        std::string reason;
        EXPECT_FALSE(Parse(c.body, request, reason)) << c.body.dump();
        EXPECT_EQ(reason, c.reason) << c.body.dump();
    }
}

TEST(ContactSheetCommand, WindowSizeIsClampedAndTextKeptWhole) {
    ContactSheetCommand request;
    std::string reason;
    struct Case {
        json size;
        std::pair<float, float> stored;
    };
    // Width and height are clamped separately: 100 by 100 becomes 200 by 150, and a width of 1e9
    // becomes 16384 while the height beside it stays 640.5, not rounded.
    for (const Case& c : {Case{{100, 100}, {200.0f, 150.0f}}, Case{{1e9, 640.5}, {16384.0f, 640.5f}},
                          Case{{800, 600}, {800.0f, 600.0f}}}) {
        ASSERT_TRUE(Parse({{"size", c.size}}, request, reason)) << reason;
        EXPECT_EQ(request.size, c.stored) << c.size.dump();
    }
    // 256 bytes of UTF-8 (two-byte letters) are typed as they are.
    std::string text;
    for (int i = 0; i < 128; ++i) text += "\u00e9";
    // Makes sure the text sits exactly on the limit, 128 letters of two bytes each. If the
    // compiler stored the letter in another encoding, the test would no longer show that bytes are
    // counted and not letters.
    ASSERT_EQ(text.size(), 256u);
    ASSERT_TRUE(Parse({{"type_text", text}}, request, reason)) << reason;
    EXPECT_EQ(request.type_text, text);
    EXPECT_FALSE(request.size.has_value());
}

TEST(ContactSheetCommand, TraceRequestsAreClamped) {
    ContactSheetCommand request;
    std::string reason;
    json points = json::array();
    // 64 points are the most a trace takes. Each one lies outside the 0 to 1 range on both axes,
    // so (-1, 2) has to be stored as (0, 1).
    for (int i = 0; i < 64; ++i) points.push_back({-1.0, 2.0});
    ASSERT_TRUE(Parse({{"trace", {{"points", points}, {"max_events", 5e9}}}, {"trace_read", true}}, request, reason))
        << reason;
    // trace is 1 when an object starts a trace and 2 when the member is false.
    EXPECT_EQ(request.trace, 1);
    ASSERT_EQ(request.trace_points.size(), 64u);
    EXPECT_EQ(request.trace_points[0], (std::pair<float, float>{0.0f, 1.0f}));
    EXPECT_EQ(request.trace_events, 2000000u);
    EXPECT_EQ(request.trace_read, true);
    // The added point is within range, so only the count of 65 can be refused. Too many points are
    // an error; the list is not cut to 64.
    points.push_back({0.5, 0.5});
    EXPECT_FALSE(Parse({{"trace", {{"points", points}}}}, request, reason));
    EXPECT_EQ(reason, "trace.points: at most 64 points");
    ASSERT_TRUE(Parse({{"trace", false}}, request, reason));
    EXPECT_EQ(request.trace, 2);
    // An object without points is accepted, and its max_events of 12 rises to the lower bound of
    // 1000, as 5e9 fell to the upper bound of 2000000.
    ASSERT_TRUE(Parse({{"trace", {{"max_events", 12}}}}, request, reason));
    EXPECT_EQ(request.trace_events, 1000u);
}

}  // namespace
