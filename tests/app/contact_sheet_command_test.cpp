/*
 * Feeds JSON bodies to the contact sheet request parser and checks the request it fills or the
 * reason it gives. Numbers out of range are pulled to the nearest limit, while a member of the
 * wrong type, or a list of points that is too long, refuses the whole request. One request object
 * is passed to several parses in a row, which works because a parse does not keep what the one
 * before it set.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/contact_sheet_command.h"

namespace {

using nlohmann::json;

TEST(ContactSheetCommand, NumbersAreClampedAndModesRead) {
    ContactSheetRequest request;
    std::string reason;
    ASSERT_TRUE(ParseContactSheetRequest({{"card_w", 10}, {"zoom", 9}, {"mode", "free"}, {"press_key", "layout"},
                                          {"layout_view", true}, {"layout_clean", false}, {"reflow", true}, {"reset", true}},
                                         request, reason))
        << reason;
    // Both ends of each range are tried: a card width of 10 rises to 80 and 2000 falls to 960, a
    // zoom of 9 falls to 5 and 0 rises to 0.15.
    EXPECT_EQ(request.card_w, 80.0f);
    EXPECT_EQ(request.zoom, 5.0f);
    EXPECT_EQ(request.synced, false);
    EXPECT_TRUE(request.press_layout_key);
    // An empty optional never equals a value, so this also fails if the member was not read at
    // all.
    EXPECT_EQ(request.layout_view, true);
    EXPECT_EQ(request.layout_clean, false);
    EXPECT_EQ(request.reflow, true);
    EXPECT_EQ(request.reset, true);
    ASSERT_TRUE(ParseContactSheetRequest({{"card_w", 2000}, {"zoom", 0}}, request, reason));
    EXPECT_EQ(request.card_w, 960.0f);
    EXPECT_EQ(request.zoom, 0.15f);
    EXPECT_FALSE(request.layout_view.has_value());  // a new parse starts empty
}

TEST(ContactSheetCommand, TheFirstBadMemberRefusesTheRequest) {
    struct Case {
        json body;
        const char* reason;
    };
    // Bodies with two bad members fix the order of the checks: reset before layout_view,
    // layout_view before card_w, zoom before trace. The JSON object sorts its keys by name, which
    // would give the opposite order in all three, so the parser has to ask for its members in an
    // order of its own.
    for (const Case& c : {Case{{{"reflow", "yes"}}, "reflow must be true or false"},
                          Case{{{"reset", 1}, {"layout_view", 1}}, "reset must be true or false"},
                          Case{{{"press_key", "Layout"}}, "press_key must be \"layout\""},
                          Case{{{"mode", 1}}, "mode must be \"synced\" or \"free\""},
                          Case{{{"card_w", nullptr}}, "card_w must be a number"},
                          Case{{{"layout_view", 1}, {"card_w", "x"}}, "layout_view must be true or false"},
                          Case{{{"trace", true}, {"zoom", "x"}}, "zoom must be a number"},
                          Case{{{"size", {800, 600}}}, "size: not in this build yet"},
                          Case{{{"trace", true}}, "trace must be an object {\"points\": [[u, v], ...], \"max_events\": n} or false"},
                          Case{json::parse(R"({"trace": {"points": 3}})"), "trace.points must be an array of [u, v]"},
                          Case{json::parse(R"({"trace": {"points": [[0.5, "x"]]}})"),
                               "trace.points must be an array of [u, v], two numbers each"},
                          Case{json::parse(R"({"trace": {"points": [[0.5]]}})"),
                               "trace.points must be an array of [u, v], two numbers each"},
                          Case{json::parse(R"({"trace": {"max_events": "many"}})"), "trace.max_events must be a number"},
                          Case{{{"trace_read", "yes"}}, "trace_read must be true or false"}}) {
        ContactSheetRequest request;
        std::string reason;
        EXPECT_FALSE(ParseContactSheetRequest(c.body, request, reason)) << c.body.dump();
        EXPECT_EQ(reason, c.reason) << c.body.dump();
    }
}

TEST(ContactSheetCommand, TraceRequestsAreClamped) {
    ContactSheetRequest request;
    std::string reason;
    json points = json::array();
    // 64 points is the most a trace may have, and each point lies outside the unit square, so (-1,
    // 2) has to come out as (0, 1).
    for (int i = 0; i < 64; ++i) points.push_back({-1.0, 2.0});
    ASSERT_TRUE(ParseContactSheetRequest({{"trace", {{"points", points}, {"max_events", 5e9}}}, {"trace_read", true}},
                                         request, reason))
        << reason;
    // An object under "trace" reads as 1 and false reads as 2.
    EXPECT_EQ(request.trace, 1);
    ASSERT_EQ(request.trace_points.size(), 64u);
    EXPECT_EQ(request.trace_points[0], (std::pair<float, float>{0.0f, 1.0f}));
    // 5e9 is more than 32 bits can hold, so it must be limited to 2000000 before any narrowing, or
    // a wrapped number would show here.
    EXPECT_EQ(request.trace_events, 2000000u);
    EXPECT_EQ(request.trace_read, true);
    // A 65th point refuses the request; the list is not cut to 64.
    points.push_back({0.5, 0.5});
    EXPECT_FALSE(ParseContactSheetRequest({{"trace", {{"points", points}}}}, request, reason));
    EXPECT_EQ(reason, "trace.points: at most 64 points");
    ASSERT_TRUE(ParseContactSheetRequest({{"trace", false}}, request, reason));
    EXPECT_EQ(request.trace, 2);
    // A trace without points is accepted, and 12 events are raised to the least allowed, 1000.
    ASSERT_TRUE(ParseContactSheetRequest({{"trace", {{"max_events", 12}}}}, request, reason));
    EXPECT_EQ(request.trace_events, 1000u);
}

}  // namespace
