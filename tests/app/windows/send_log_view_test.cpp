// The send-log window drawn headless: which controls a frame shows for each
// state of the job, and what a press of Send does for a person and for a script.
#include "app/windows/send_log_view.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

// The model and the job outlive the frames of one test: a press can change the model, and the next
// frame is drawn from what it left. Google Test builds a new fixture for each test, so nothing
// carries over between tests.
struct SendLogViewTest : ::testing::Test {
    testsupport::HeadlessFrames frames{ImVec2(1280.0f, 720.0f)};
    SendLogWindowModel model;
    SendLogJobStatus job;

    SendLogViewTest() {
        model.open = true;
        model.system_line = "Dovrane Review 1.0.0630 on Debian 12";
        model.files = {{"log", "player_debug.log", "/p/player_debug.log", 2048},
                       {"crash", "crash_1.dmp", "/p/crashes/crash_1.dmp", 4096}};
    }
    // The default mouse position lies outside the display, so a plain Frame() touches no control.
    // The view is filled inside the callback, which Step therefore has to run before it returns.
    SendLogView Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false, bool injected = false) {
        SendLogView view;
        frames.Step(mouse, down, [&] { view = DrawSendLogWindow(model, job, 1.0f, injected); });
        return view;
    }
    // Presses and lets go of the control at `rect`; the view of the release.
    SendLogView Click(const SendLogRect& rect, bool injected) {
        const ImVec2 at(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
        // Hover, press and release each get a frame of their own, because ImGui buttons react to
        // changes between frames. The views of the first two are dropped, so an action reported
        // before the release would go unnoticed.
        Frame(at, false, injected);
        Frame(at, true, injected);
        return Frame(at, false, injected);
    }
};

TEST_F(SendLogViewTest, AScriptsPressOfSendIsCountedAndAPersonsSends) {
    const SendLogView first = Frame();
    ASSERT_TRUE(first.shown);
    // The rectangle is clicked below, so an absent or disabled Send must end the test here.
    ASSERT_TRUE(first.send.present && first.send_enabled);
    EXPECT_EQ(Click(first.send, true).action, SendLogAction::None);
    EXPECT_EQ(model.refused_injected_sends, 1);
    EXPECT_EQ(Click(first.send, false).action, SendLogAction::Send);
    // Still 1: the person's press sends without adding to the count of refused ones.
    EXPECT_EQ(model.refused_injected_sends, 1);
    EXPECT_TRUE(model.open) << "Send keeps the window open";
}

TEST_F(SendLogViewTest, TheControlsFollowTheJob) {
    struct Case {
        SendLogReason reason;
        SendLogState state;
        bool dont_send, close, open_folder, send_enabled;
        const char* message;
    };
    const Case cases[] = {
        {SendLogReason::Crash, SendLogState::Idle, true, false, false, true, ""},
        {SendLogReason::Manual, SendLogState::Idle, false, true, false, true, ""},
        {SendLogReason::Crash, SendLogState::Sending, false, true, false, false, "Sending..."},
        {SendLogReason::Crash, SendLogState::Sent, false, true, false, false, "Sent. Thank you."},
        {SendLogReason::Manual, SendLogState::Unauthorized, false, true, true, true,
         "The server refused the report (not authorized). Try again later, or open the log folder."},
    };
    for (const Case& c : cases) {
        // One model and one job serve every row, so each row sets both the reason and the state;
        // otherwise it would inherit them from the row before.
        model.reason = c.reason;
        job.result.state = c.state;
        const SendLogView view = Frame();
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(view.crash_question, c.reason == SendLogReason::Crash);
        EXPECT_EQ(view.dont_send.present, c.dont_send);
        EXPECT_EQ(view.close.present, c.close);
        EXPECT_EQ(view.open_folder.present, c.open_folder);
        EXPECT_EQ(view.send_enabled, c.send_enabled);
        EXPECT_EQ(view.message, c.message);
    }
}

TEST_F(SendLogViewTest, DontSendClosesAndTheCrashBoxLeavesTheDumpOutOfTheTotal) {
    model.reason = SendLogReason::Crash;
    model.include_crash = true;
    const SendLogView first = Frame();
    EXPECT_TRUE(first.memory_warning);
    // With the box ticked both files count, 2048 + 4096 = 6144 bytes; once it is cleared only the
    // log's 2048 remain.
    EXPECT_EQ(SendLogTotalBytes(model), 2048u + 4096u);
    ASSERT_TRUE(first.crash_box.present);
    Click(first.crash_box, false);
    EXPECT_FALSE(model.include_crash);
    EXPECT_EQ(SendLogTotalBytes(model), 2048u);
    // A new frame supplies the rectangle, since the click on the box changed the model after the
    // first view was taken.
    const SendLogView answered = Click(Frame().dont_send, false);
    EXPECT_EQ(answered.action, SendLogAction::DontSend);
    EXPECT_FALSE(model.open);
    EXPECT_FALSE(Frame().shown) << "a closed window draws nothing";
}

TEST_F(SendLogViewTest, OnlyACrashDumpWarnsOfMemory) {
    model.reason = SendLogReason::Crash;
    // The last file is the crash entry from the fixture. Its kind stays "crash" and only the name
    // changes, so the warning has to depend on the name.
    model.files.back().name = "crash_1.txt";
    EXPECT_FALSE(Frame().memory_warning);
}

}  // namespace
