// "set-guides" through the dispatcher, request by request: the answer it
// gives, which refusal wins when a request has several faults, and the guides
// the playlist holds after it (a refused request changes none of them).
#include "app/automation/interface_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/framing_guides/framing_guides_view.h"
#include "tests/app/automation/command_table_fixture.h"

namespace {

class GuidesCommands : public testsupport::CommandTableTest {
protected:
    void SetUp() override { RegisterCommands(table_, InterfaceCommands()); }
    void TearDown() override { ApplyFramingGuides({}); }
};

std::string Refused(const std::string& reason) {
    return R"({"cmd":"set-guides","reason":")" + reason + R"(","status":"error"})";
}

TEST_F(GuidesCommands, EachRequestAnswersAndLeavesTheGuides) {
    const FramingGuides before{1, true, false, 50};  // 1.85 with the safe areas
    const std::string unknown = "unknown field 'zoom' (expected off, mask, safe_areas, center_cross, opacity)";
    const std::string mask = "'mask' must be one of none, 1.85, 2.39, 16:9, 4:3, 1:1";
    const std::string opacity = "'opacity' must be a number from 0 to 100";
    struct Case {
        std::string line;
        std::string answer;
        FramingGuides after;
    };
    const Case cases[] = {
        {R"({"cmd":"set-guides","mask":"2.39","center_cross":true})",
         R"({"cmd":"set-guides","guides":{"center_cross":true,"mask":"2.39","on":true,"opacity":50,"safe_areas":true},"status":"ok"})",
         {2, true, true, 50}},
        // "off" takes every guide away before the others are applied.
        {R"({"cmd":"set-guides","mask":"4:3","off":true})",
         R"({"cmd":"set-guides","guides":{"center_cross":false,"mask":"4:3","on":true,"opacity":50,"safe_areas":false},"status":"ok"})",
         {4, false, false, 50}},
        {R"({"cmd":"set-guides","mask":"off","opacity":33.6,"id":7})",
         R"({"cmd":"set-guides","guides":{"center_cross":false,"mask":"none","on":true,"opacity":34,"safe_areas":true},"status":"ok"})",
         {0, true, false, 34}},
        {R"({"cmd":"get-guides","zoom":1})",
         R"({"cmd":"get-guides","guides":{"center_cross":false,"mask":"1.85","on":true,"opacity":50,"safe_areas":true},"status":"ok"})",
         before},
        {R"({"cmd":"set-guides","zoom":1})", Refused(unknown), before},
        {R"({"cmd":"set-guides","id":7,"zoom":1,"mask":"3:2"})", Refused(unknown), before},
        {R"({"cmd":"set-guides","mask":"3:2"})", Refused(mask), before},
        {R"({"cmd":"set-guides","opacity":100.5})", Refused(opacity), before},
        {R"({"cmd":"set-guides","mask":"3:2","opacity":-1})", Refused(mask), before},
        {R"({"cmd":"set-guides","safe_areas":false,"opacity":101})", Refused(opacity), before},
        // A member of the wrong kind is refused before a member the command does not take.
        {R"({"cmd":"set-guides","zoom":1,"mask":5})", Refused(mask), before},
        {R"({"cmd":"set-guides","zoom":1,"off":"yes"})", Refused("'off' must be a boolean"), before},
        {R"({"cmd":"set-guides","mask":"3:2","center_cross":1})", Refused("'center_cross' must be a boolean"), before},
    };
    for (const Case& c : cases) {
        ApplyFramingGuides(before);
        EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
        EXPECT_EQ(CurrentFramingGuides(), c.after) << c.line;
    }
}

}  // namespace
