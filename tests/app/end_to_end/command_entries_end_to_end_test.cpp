// The automation reference on the real player with its window: every
// declared command's example is sent as a script sends it, and each ok answer
// holds exactly the members its entry declares. The player runs in a network
// of the suite's own, since the session commands' examples host and join on
// the fixed session port.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/command_list.h"
#include "tests/app/automation/declared_answer.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// An example's files go to the case's folder, never the machine's /tmp.
std::string InFolder(std::string line, const std::string& folder) {
    for (std::size_t at = line.find("\"/tmp/"); at != std::string::npos; at = line.find("\"/tmp/", at)) {
        line.replace(at + 1, 4, folder);
        at += folder.size() + 1;
    }
    return line;
}

class CommandEntries : public testsupport::ShortClipEndToEnd {
protected:
    static void SetUpTestSuite() { network_refusal_ = testsupport::EnterPrivateNetwork(); }

    void SetUp() override {
        if (!network_refusal_.empty()) SKIP_MISSING() << network_refusal_;
        SetUpWithClip("clip.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        player_ = std::make_unique<testsupport::PlayerProcess>(
            dir_.Path(), std::vector<std::string>{Media("clip.mp4"), "--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
        ASSERT_TRUE(WaitForTheClip()) << player_->Log();
    }

    bool ClipShown() {
        const std::optional<json> status = player_->Ask({{"cmd", "status"}}, 20s);
        const json playback = status.value_or(json::object()).value("playback", json::object());
        return playback.value("currentPlaylistIdx", -1) == 0 && !playback.value("viewport_hidden", true);
    }

    bool WaitForTheClip() {
        return testsupport::WaitFor([&] { return ClipShown(); }, 30s);
    }

    // An example that cleared the playlist, closed the clip or entered full
    // screen leaves the next ones nothing to work on, or a window no size
    // fits: the clip comes back first, and full screen goes.
    void BringBackTheClip() {
        player_->Ask({{"cmd", "set-fullscreen"}, {"value", false}}, 20s);
        if (ClipShown()) return;

        player_->Ask({{"cmd", "playlist-clear"}}, 20s);
        player_->Ask({{"cmd", "open"}, {"path", Media("clip.mp4")}}, 20s);
        EXPECT_TRUE(WaitForTheClip()) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        player_->WaitForExit(60s);
    }

    static inline std::string network_refusal_;
    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(CommandEntries, EachExampleIsAnsweredWithTheDeclaredMembers) {
    int ok_answers = 0;
    for (const CommandEntry& entry : AutomationCommandEntries()) {
        if (entry.name == "quit") continue;  // the case's end sends it
        BringBackTheClip();
        const json request = json::parse(InFolder(entry.doc.example, dir_.Path().string()));
        const std::optional<testsupport::ReceivedLine> line = player_->AskLine(request, 30s);
        ASSERT_TRUE(line.has_value()) << entry.name << " was not answered\n" << player_->Log();
        bool abbreviated = false;
        const json documented = testsupport::ExampleJson(entry.doc.example_answer, abbreviated);
        EXPECT_EQ(line->value.value("cmd", ""), documented.value("cmd", "")) << line->text;

        if (line->value.value("status", "") != "ok") continue;
        ++ok_answers;
        EXPECT_TRUE(testsupport::HoldsTheDeclaredAnswer(testsupport::MembersOf(line->value), entry))
            << entry.name << " answered " << line->text;
    }
    // The window, session, export and tracker families answer their examples
    // here, where a player without a window could not.
    EXPECT_GT(ok_answers, 0);
}

}  // namespace
