// "set-channel" through the dispatcher: a channel it knows is shown on the
// tracks asked, and a text it does not know is refused and leaves the view.
#include "app/automation/colour/channel_command.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/automation/command_table_fixture.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The channel view is global and outlives each test, so it is reset both before and after; -1 as
// the track sets both tracks.
class SetChannel : public testsupport::CommandTableTest {
protected:
    void SetUp() override {
        RegisterCommands(table_, ChannelCommands());
        SetTrackChannelView(0, -1);
    }
    void TearDown() override { SetTrackChannelView(0, -1); }
};

TEST_F(SetChannel, AKnownChannelIsShownOnTheTracksAsked) {
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-channel","value":"Luma","track":"B"})"),
              R"({"cmd":"set-channel","linked":false,"status":"ok","track":"B","value":"Luma"})");
    // Only B was named, so A keeps the 0 from SetUp.
    EXPECT_EQ(MainViewerDrawState().grade_a.mask, 0);
    EXPECT_EQ(MainViewerDrawState().grade_b.mask, 5);
    EXPECT_EQ(AnswerTo(R"({"cmd":"set-channel","value":"R"})"),
              R"({"cmd":"set-channel","linked":true,"status":"ok","value":"R"})");
    // With no track given the command is linked, and B moves from 5 to 1.
    EXPECT_EQ(MainViewerDrawState().grade_b.mask, 1);
}

TEST_F(SetChannel, AnUnknownChannelIsRefusedAndChangesNothing) {
    // Starts both tracks from 2 rather than the reset value 0, so a refusal that cleared the view
    // would show.
    SetTrackChannelView(2, -1);
    // Known names are matched exactly, so "red" fails although "R" works, and the number 3 gets
    // the same refusal as an unknown text.
    for (const char* line : {R"({"cmd":"set-channel","value":"Purple"})", R"({"cmd":"set-channel","value":"red"})",
                             R"({"cmd":"set-channel","value":3})"}) {
        const std::string answer = AnswerTo(line);
        EXPECT_NE(answer.find(R"("status":"error")"), std::string::npos) << line << " -> " << answer;
        EXPECT_NE(answer.find("unknown channel"), std::string::npos) << answer;
    }
    EXPECT_EQ(MainViewerDrawState().grade_a.mask, 2);
    EXPECT_EQ(MainViewerDrawState().grade_b.mask, 2);
}

}  // namespace
