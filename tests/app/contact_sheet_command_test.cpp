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
    EXPECT_EQ(request.card_w, 80.0f);
    EXPECT_EQ(request.zoom, 5.0f);
    EXPECT_EQ(request.synced, false);
    EXPECT_TRUE(request.press_layout_key);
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
    for (const Case& c : {Case{{{"reflow", "yes"}}, "reflow must be true or false"},
                          Case{{{"reset", 1}, {"layout_view", 1}}, "reset must be true or false"},
                          Case{{{"press_key", "Layout"}}, "press_key must be \"layout\""},
                          Case{{{"mode", 1}}, "mode must be \"synced\" or \"free\""},
                          Case{{{"card_w", nullptr}}, "card_w must be a number"},
                          Case{{{"layout_view", 1}, {"card_w", "x"}}, "layout_view must be true or false"},
                          Case{{{"trace", true}, {"zoom", "x"}}, "zoom must be a number"},
                          Case{{{"trace", true}}, "trace: the contact sheet's picture cells are not in this build yet"}}) {
        ContactSheetRequest request;
        std::string reason;
        EXPECT_FALSE(ParseContactSheetRequest(c.body, request, reason)) << c.body.dump();
        EXPECT_EQ(reason, c.reason) << c.body.dump();
    }
}

}  // namespace
