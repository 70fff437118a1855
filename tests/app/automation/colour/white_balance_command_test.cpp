#include "app/automation/colour/white_balance_command.h"

#include <gtest/gtest.h>

#include "tests/app/automation/checked_members.h"

namespace {

using nlohmann::json;

bool Parse(const std::string& command, const json& body, WhiteBalanceOffsetRequest& request, std::string& refusal) {
    const CommandArgs args = testsupport::CheckedMembers(WhiteBalanceCommands(), command, body);
    return ParseWhiteBalanceOrOffset(command, args, request, refusal);
}

// Members of the wrong kind are the entry's to refuse; the reader refuses
// what the entry cannot: no value at all, or another command.
TEST(WhiteBalanceOrOffset, AnAbsentValueOrAnotherCommandIsRefused) {
    WhiteBalanceOffsetRequest request;
    std::string refusal;
    EXPECT_FALSE(Parse("set-white-balance", {{"track", "B"}}, request, refusal));
    EXPECT_EQ(refusal, "give temp, tint or both (numbers, -1 to 1)");
    EXPECT_FALSE(Parse("set-offset", json::object(), request, refusal));
    EXPECT_EQ(refusal, "value must be [r, g, b], three numbers");
    EXPECT_FALSE(ParseWhiteBalanceOrOffset("set-exposure", CommandArgs{}, request, refusal));
    EXPECT_EQ(refusal, "not a white balance or offset command");
}

TEST(WhiteBalanceOrOffset, GivenValuesAreClampedAndOnlyThoseAreMarkedGiven) {
    WhiteBalanceOffsetRequest request;
    std::string refusal;
    ASSERT_TRUE(Parse("set-white-balance", {{"track", "b"}, {"tint", -3}}, request, refusal));
    EXPECT_EQ(request.track, 1);
    EXPECT_FALSE(request.temp_given);
    EXPECT_TRUE(request.tint_given);
    EXPECT_FLOAT_EQ(request.tint, -1.0f);
    EXPECT_FALSE(request.offset_given);

    ASSERT_TRUE(Parse("set-offset", {{"value", {0.25, 2, -0.5}}}, request, refusal));
    EXPECT_EQ(request.track, 0);
    EXPECT_TRUE(request.offset_given);
    EXPECT_FALSE(request.temp_given || request.tint_given);
    EXPECT_FLOAT_EQ(request.offset[0], 0.25f);
    EXPECT_FLOAT_EQ(request.offset[1], 1.0f);
    EXPECT_FLOAT_EQ(request.offset[2], -0.5f);
}

}  // namespace
