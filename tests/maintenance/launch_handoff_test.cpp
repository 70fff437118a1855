#include "maintenance/crash_reports.h"
#include "maintenance/launch_handoff.h"

#include "foundation/main_loop_wake.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using Paths = std::vector<std::string>;

TEST(LaunchHandOff, PicksTheFilesOrTheLinkFromTheArguments) {
    struct Case {
        Paths arguments;
        Paths expected;
    };
    const Case cases[] = {
        {{"a.mov", "--frame", "12", "b.mov"}, {"a.mov", "b.mov"}},
        {{"--ipc-port", "7000", "--review-dir", "/r", "c.mov"}, {"c.mov"}},
        {{"--video", "v.mov", "--fullscreen-test", "-dash.mov"}, {"v.mov", "-dash.mov"}},
        {{"a.mov", "DovraneReview://open/x", "b.mov"}, {"DovraneReview://open/x"}},
        {{"--frame"}, {}},                    // an option without its value adds nothing
        {{"a.mov", "--export", "--out", "o"}, {}},  // a headless export runs itself
        {{"a.mov", "--singleshot-child"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchPathsForHandOff(c.arguments), c.expected) << c.arguments.front();
    }
    EXPECT_EQ(AbsoluteLaunchPaths({"shots/../a.mov", "/abs/b.mov", "dovranereview:x"}, "/work/here"),
              (Paths{"/work/here/a.mov", "/abs/b.mov", "dovranereview:x"}));
}

TEST(LaunchHandOff, SecondLaunchGoesToTheFirstAndWakesItsLoop) {
    testsupport::TempDir temp;
    testsupport::ScopedEnv profile("APPDATA", (temp / "profile").string());
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", temp.Path().string());
    testsupport::ScopedEnv suffix("QJ_INSTANCE_NAME_SUFFIX", "handoff-test");
    TakeMainLoopWakeWord();

    const char* first[] = {"DovraneReview", "/clips/first.mov"};
    EXPECT_FALSE(HandLaunchToRunningPlayer(2, first));  // nobody runs: this one listens

    const char* second[] = {"DovraneReview", "--frame", "5", "/clips/second.mov", "/clips/third.mov"};
    EXPECT_TRUE(HandLaunchToRunningPlayer(5, second));
    EXPECT_TRUE(PeekMainLoopWakeWord() & (1u << static_cast<int>(WakeReason::Ipc)));

    const char* without_files[] = {"DovraneReview", "--ipc-port", "7000"};
    EXPECT_FALSE(HandLaunchToRunningPlayer(3, without_files));  // nothing to hand over

    Paths taken;
    ASSERT_TRUE(TakeHandedOverFiles(taken));
    EXPECT_EQ(taken, (Paths{"/clips/second.mov", "/clips/third.mov"}));
    EXPECT_FALSE(TakeHandedOverFiles(taken));

    const char* late[] = {"DovraneReview", "/clips/late.mov"};
    EXPECT_TRUE(HandLaunchToRunningPlayer(2, late));
    const auto left = StopSingleInstanceServer();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], Paths{"/clips/late.mov"});
}

TEST(CrashReports, EnvironmentSwitch) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, true}, {"", true}, {"0", true}, {"1", false}, {"yes", false}, {"false", false}, {"00", false},
    };
    for (const auto& [value, wanted] : cases) {
        testsupport::ScopedEnv env("DOVRANEPLAYER_NO_CRASH_HANDLER", value);
        EXPECT_EQ(CrashHandlerWanted(), wanted) << value.value_or("(absent)");
    }
}

}  // namespace
