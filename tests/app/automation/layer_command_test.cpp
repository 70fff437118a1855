// "set-layer" through the dispatcher without a layered picture: each track
// then has one layer, so every other layer is refused in words that name the
// value as it was written and the track whose layers bound it.
#include "app/automation/viewer_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/automation/command_table_fixture.h"

namespace {

class LayerCommand : public testsupport::CommandTableTest {
protected:
    void SetUp() override { RegisterCommands(table_, ViewerCommands()); }
};

TEST_F(LayerCommand, ALayerOutsideTheTracksLayersIsRefusedAsWritten) {
    const std::string a = " (the layers of track A)";
    const std::string b = " (the layers of track B)";
    const std::string range = "layer_idx must be a whole number from 0 to 0";
    struct Case {
        std::string line;
        std::string reason;
    };
    const Case cases[] = {
        {R"({"cmd":"set-layer","layer_idx":1})", range + ", not 1" + a},
        {R"({"cmd":"set-layer","layer_idx":2.0})", range + ", not 2.0" + a},
        {R"({"cmd":"set-layer","layer_idx":-3,"track_idx":1})", range + ", not -3" + b},
        {R"({"cmd":"set-layer","layer_idx":1e300})", range + ", not 1e+300" + a},
        {R"({"cmd":"set-layer","layer_idx":0.5,"track_idx":1})", range + b},
        {R"({"cmd":"set-layer","layer_idx":"1"})", range + a},
        {R"({"cmd":"set-layer","layer_idx":"1","track_idx":2})", "track_idx must be a whole number from 0 to 1, not 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerTo(c.line), R"({"cmd":"set-layer","reason":")" + c.reason + R"(","status":"error"})") << c.line;
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-layer","layer_idx":0.0,"track_idx":1.0})"),
              R"({"cmd":"set-layer","layer_idx":0,"status":"ok","track_idx":1})");
}

}  // namespace
