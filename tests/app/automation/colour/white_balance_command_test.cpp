#include "app/automation/colour/white_balance_command.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(WhiteBalanceOrOffset, RefusalsComeInOrderAndNameTheFault) {
    struct Case {
        const char* command;
        json body;
        const char* refusal;
    };
    const Case cases[] = {
        {"set-white-balance", {{"track", "C"}, {"temp", 0.5}}, "unknown track (A or B)"},
        {"set-white-balance", {{"track", nullptr}, {"temp", 0.5}}, "unknown track (A or B)"},
        {"set-white-balance", {{"temp", "warm"}}, "temp must be a number"},
        {"set-white-balance", {{"temp", 0.1}, {"tint", true}}, "tint must be a number"},
        {"set-white-balance", json::object(), "give temp, tint or both (numbers, -1 to 1)"},
        {"set-offset", {{"value", {0.1, 0.2}}}, "value must be [r, g, b], three numbers"},
        {"set-offset", {{"value", {0.1, false, 0.2}}}, "value must be [r, g, b], three numbers"},
        {"set-offset", json::object(), "value must be [r, g, b], three numbers"},
        // The track is read first, then the command decides what it needs.
        {"set-exposure", {{"value", 1.0}}, "not a white balance or offset command"},
        {"set-exposure", {{"track", "Z"}}, "unknown track (A or B)"},
    };
    for (const Case& c : cases) {
        WhiteBalanceOffsetRequest request;
        std::string refusal;
        EXPECT_FALSE(ParseWhiteBalanceOrOffset(c.command, c.body, request, refusal)) << c.body.dump();
        EXPECT_EQ(refusal, c.refusal) << c.command << " " << c.body.dump();
    }
}

TEST(WhiteBalanceOrOffset, GivenValuesAreClampedAndOnlyThoseAreMarkedGiven) {
    WhiteBalanceOffsetRequest request;
    std::string refusal;
    ASSERT_TRUE(ParseWhiteBalanceOrOffset("set-white-balance", {{"track", "b"}, {"tint", -3}}, request, refusal));
    EXPECT_EQ(request.track, 1);
    EXPECT_FALSE(request.temp_given);
    EXPECT_TRUE(request.tint_given);
    EXPECT_FLOAT_EQ(request.tint, -1.0f);
    EXPECT_FALSE(request.offset_given);

    ASSERT_TRUE(ParseWhiteBalanceOrOffset("set-offset", {{"value", {0.25, 2, -0.5}}}, request, refusal));
    EXPECT_EQ(request.track, 0);
    EXPECT_TRUE(request.offset_given);
    EXPECT_FALSE(request.temp_given || request.tint_given);
    EXPECT_FLOAT_EQ(request.offset[0], 0.25f);
    EXPECT_FLOAT_EQ(request.offset[1], 1.0f);
    EXPECT_FLOAT_EQ(request.offset[2], -0.5f);
}

}  // namespace
