// "--singleshot" under the test display: the launcher starts a player of its
// own with a private profile that holds a copy of the user's settings, the
// user's own profile stays as it was, and the launcher ends with the child's
// exit status and leaves no instance behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/proc_stat.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

// The players whose parent is `launcher` (read from /proc).
pid_t ChildOf(pid_t launcher) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = testsupport::ReadStatLine(entry.path() / "stat");
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == launcher)
            return static_cast<pid_t>(std::stoi(name));
    }
    return -1;
}

class SingleShotEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("review.mp4");
        // The user's own settings, which the review starts from.
        std::ofstream(Profile() / "keymap.json") << R"({"version": 5})";
        std::ofstream(Profile() / "session_config.json") << "{}";
    }

    fs::path Root() const { return dir_ / "run" / "DovraneReview-singleshot"; }

    std::vector<fs::path> Instances() const {
        std::vector<fs::path> found;
        if (!fs::exists(Root())) return found;
        for (const auto& entry : fs::directory_iterator(Root())) found.push_back(entry.path());
        return found;
    }

    std::unique_ptr<testsupport::PlayerProcess> Launch() {
        auto player = std::make_unique<testsupport::PlayerProcess>(
            dir_.Path(),
            std::vector<std::string>{"--singleshot", "--ipc-port", std::to_string(port_), Media("review.mp4")});
        EXPECT_TRUE(player->Connect(port_, 60s)) << player->Log();
        return player;
    }
};

TEST_F(SingleShotEndToEnd, AReviewRunsInAPrivateProfileAndEndsWithTheChildsStatus) {
    auto player = Launch();
    ASSERT_FALSE(HasFailure());
    const fs::path shot = dir_ / "frame.png";
    testsupport::AskOk(*player, {{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", 0}});
    EXPECT_TRUE(fs::exists(shot)) << "the clip of the launch plays in the child";

    std::vector<fs::path> instances = Instances();
    ASSERT_EQ(instances.size(), 2u) << "an instance folder and its lock file";
    const fs::path instance = fs::is_directory(instances[0]) ? instances[0] : instances[1];
    const fs::path child_profile = instance / "config" / "DovraneReview";
    EXPECT_EQ(testsupport::ReadWholeFile(child_profile / "keymap.json"), R"({"version": 5})");
    EXPECT_TRUE(testsupport::WaitFor([&] { return fs::exists(child_profile / "player_debug.log"); }, 20s));
    EXPECT_FALSE(fs::exists(Profile() / "player_debug.log")) << "the user's own profile is not the child's";
    EXPECT_EQ(fs::status(instance).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(child_profile / "keymap.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // The paint tools are the one setting the review shares with the user's own player.
    testsupport::AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rect"}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return testsupport::ReadWholeFile(Profile() / "session_config.json").find("paint_tools") !=
                   std::string::npos;
        },
        20s))
        << testsupport::ReadWholeFile(Profile() / "session_config.json");

    testsupport::AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    EXPECT_TRUE(Instances().empty()) << "the launcher removes its instance";
    EXPECT_EQ(testsupport::ReadWholeFile(Profile() / "keymap.json"), R"({"version": 5})");

    // A stop sent to the launcher closes its player, and the launcher still cleans up.
    player = Launch();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(player->Signal(SIGTERM));
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    EXPECT_TRUE(Instances().empty());

    // A child that dies hands its end to the launcher's status.
    player = Launch();
    ASSERT_FALSE(HasFailure());
    const pid_t child = ChildOf(player->Pid());
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(128 + SIGKILL)) << player->Log();
    EXPECT_TRUE(Instances().empty());
}

}  // namespace
