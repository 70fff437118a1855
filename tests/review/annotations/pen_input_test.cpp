/*
 * Checks the scripted pen: ParsePenArgument turns a JSON value into the shared pen state, and
 * SamplePenPressure reads it back, with a negative result when no pressure is known.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "review/annotations/pen_input.h"

namespace {

using nlohmann::json;

TEST(AutomationPen, BadValuesAreRefusedWithTheirReasonAndLeaveThePenAlone) {
    std::string error;
    // Starts from a pen with known values, so that a refused argument that changed anything would
    // show.
    ASSERT_TRUE(ParsePenArgument(json{{"pressure", 0.5}, {"barrel", true}}, error));
    struct Case {
        json value;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{{true, "'pen' must be false or an object"},
                                           {3, "'pen' must be false or an object"},
                                           {{{"pressure", 1.5}}, "'pen.pressure' must be a number from 0 to 1"},
                                           {{{"pressure", "hard"}}, "'pen.pressure' must be a number from 0 to 1"},
                                           {{{"eraser", "yes"}}, "'pen.eraser' must be true or false"}}) {
        error.clear();
        EXPECT_FALSE(ParsePenArgument(c.value, error)) << c.value.dump();
        // Compares only the start of the message, which may go on after the reason.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    EXPECT_TRUE(AutomationPenState().barrel) << "unchanged by the refusals";
    EXPECT_FLOAT_EQ(SamplePenPressure(true), 0.5f);

    ASSERT_TRUE(ParsePenArgument(json::object(), error));
    EXPECT_LT(SamplePenPressure(true), 0.0f) << "a pen without pressure";
    ASSERT_TRUE(ParsePenArgument(json{{"pressure", 0.3}}, error));
    // 0.3 * 1024 = 307.2, which is held as 307 steps.
    EXPECT_FLOAT_EQ(SamplePenPressure(true), 307.0f / 1024.0f) << "in 1/1024 steps";
    // Sampling with false also changes the state: it clears active, so the order of these checks
    // matters.
    EXPECT_LT(SamplePenPressure(false), 0.0f) << "without the scripted pointer the pen is put down";
    EXPECT_FALSE(AutomationPenState().active);
    ASSERT_TRUE(ParsePenArgument(false, error));
}

}  // namespace
