#include "tests/app/end_to_end/each_screen_size.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

#include "tests/app/end_to_end/display_in_use.h"
#include "tests/support/own_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

void AtEachScreenSize(const std::string& sample, const std::string& source, const std::vector<std::string>& programs,
                      const std::function<void(ScreenSizeLook&)>& look,
                      const std::function<void(const std::filesystem::path& profile)>& profile) {
    using namespace std::chrono_literals;
    std::vector<std::string> needed{"Xvfb"};
    needed.insert(needed.end(), programs.begin(), programs.end());
    for (const std::string& program : needed)
        if (ShellOutput("command -v " + program).empty()) SKIP_MISSING() << "needs " << program;
    TempDir dir;
    const std::string clip =
        SharedSample(sample, FFmpegRecipe({"-f", "lavfi", "-i", source, "-c:v", "mpeg4", "-q:v", "10", kSampleOut}));
    ASSERT_FALSE(clip.empty());
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        OwnXServer server(size);
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        const DisplayInUse in_use(server.Display());
        if (profile) {
            const std::filesystem::path folder = dir.Path() / size / "profile" / "DovraneReview";
            std::filesystem::create_directories(folder);
            profile(folder);
        }
        const uint16_t port = PickFreeLoopbackPort();
        PlayerProcess player(dir.Path() / size, {"--ipc-port", std::to_string(port), clip},
                             {"DISPLAY=" + server.Display(), "LIBGL_ALWAYS_SOFTWARE=1"});
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        AskOk(player, {{"cmd", "pause"}});
        AskOk(player, {{"cmd", "set-window-size"}, {"width", width}, {"height", height}});
        ScreenSizeLook run{player, size, width, height, dir.Path(), clip};
        look(run);
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }
}

}  // namespace testsupport
