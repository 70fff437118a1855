#pragma once
// The player driven over its automation port for the Steps suites: solid
// colour clips made with ffmpeg, the player started on some of them, asked
// to quit at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"

namespace testsupport {

class StepsPlayerEndToEnd : public ShortClipEndToEnd {
protected:
    // A two-second 160 x 90 clip of one colour (an ffmpeg colour name), lossless.
    void MakeColourClip(const std::string& name, const std::string& colour) {
        ASSERT_TRUE(CopySharedSample("steps_" + colour + ".mp4",
                                     FFmpegRecipe({"-f", "lavfi", "-i", "color=c=" + colour + ":s=160x90:r=24:d=2",
                                                   "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p", kSampleOut}),
                                     Media(name)));
    }

    void StartPlayer(const std::vector<std::string>& media) {
        std::vector<std::string> arguments;
        for (const std::string& name : media) arguments.push_back(Media(name));
        arguments.insert(arguments.end(), {"--ipc-port", std::to_string(port_)});
        player_ = std::make_unique<PlayerProcess>(dir_.Path(), arguments);
        ASSERT_TRUE(player_->Connect(port_, std::chrono::seconds(60))) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, std::chrono::seconds(20));
        EXPECT_EQ(player_->WaitForExit(std::chrono::seconds(60)), std::optional<int>(0)) << player_->Log();
    }

    nlohmann::json Ask(const nlohmann::json& request) {
        const std::optional<nlohmann::json> answer = player_->Ask(request, std::chrono::seconds(20));
        EXPECT_TRUE(answer.has_value()) << request.dump() << "\n" << player_->Log();
        return answer.value_or(nlohmann::json::object());
    }
    nlohmann::json Status() { return Ask({{"cmd", "status"}}); }

    std::unique_ptr<PlayerProcess> player_;
};

}  // namespace testsupport
