// The compare commands on a player loop that has not turned yet: a script or
// a peer may switch compare on in the player's first moments, before any
// turn of the loop has settled the view.
#include "app/compare/compare_commands.h"

#include <gtest/gtest.h>

#include "playback/ab_compare/ab_view.h"
#include "tests/app/automation/command_table_fixture.h"

namespace {

class CompareOnAFreshLoop : public testsupport::CommandTableTest {
protected:
    void SetUp() override { RegisterCommands(table_, CompareCommands()); }
};

TEST_F(CompareOnAFreshLoop, CompareSwitchedOnBeforeTheFirstTurnOpensOnTheWipe) {
    ASSERT_EQ(AnswerTo(R"({"cmd":"set-ab-mode","value":true})"), R"({"cmd":"set-ab-mode","status":"ok","value":true})");
    EXPECT_EQ(state_.ab_view, static_cast<int32_t>(AbView::Wipe)) << "A alone would hide B's side and B's metadata";
}

}  // namespace
