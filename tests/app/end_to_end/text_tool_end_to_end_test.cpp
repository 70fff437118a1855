// The Text tool as a reviewer uses it on a picture fitted in the viewer: the
// letters are large enough to read, a click near the picture's right edge
// places a box there (the picture stays where it is) that keeps the letters
// typed right after the click, and Escape ends the typing keeping the text,
// with the tool still in hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

// The rows of the box that hold ink standing out from the grey picture.
int InkedRows(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    int first = -1, last = -1;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (std::abs(p[0] - 128) + std::abs(p[1] - 128) + std::abs(p[2] - 128) <= 90) continue;
            if (first < 0) first = y;
            last = y;
        }
    return first < 0 ? 0 : last - first + 1;
}

json TextStrokes(const json& status) {
    json texts = json::array();
    for (const json& stroke : status["annotations"]["a"]["strokes"])
        if (stroke.value("type", -1) == 1) texts.push_back(stroke);
    return texts;
}

}  // namespace

TEST(TextToolEndToEnd, AClickNearTheRightEdgePlacesLegibleTextThatEscapeKeeps) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    testsupport::TempDir dir;
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=0x808080:s=1920x1080:r=24", "-frames:v", "4", "-pix_fmt", "yuv420p",
                                       (dir / "grey.mp4").string()}),
              0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "open"}, {"path", (dir / "grey.mp4").string()}});
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s)) << player.Log();
    const json picture_before = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "text"}});

    const auto anchor = place.At(0.93, 0.3);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(anchor[0]), std::to_string(anchor[1])}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    // The letters follow the click at once, before the box's field has the keyboard.
    ASSERT_TRUE(Xdotool({"click", "1", "type", "--delay", "1", "Hi"}));
    ASSERT_TRUE(WaitFor([&] { return TextStrokes(AskOk(player, {{"cmd", "status"}})).size() == 1; }, 20s)) << player.Log();
    ASSERT_TRUE(WaitFor([&] { return AskOk(player, {{"cmd", "status"}})["annotations"].value("text_caret", -9) == 2; }, 20s))
        << AskOk(player, {{"cmd", "status"}})["annotations"].dump();
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"], picture_before) << "the picture moved";

    ASSERT_TRUE(testsupport::HoldKey(player, "Escape"));
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = AskOk(player, {{"cmd", "status"}});
            return status["annotations"].value("text_caret", -9) == -1;
        },
        20s));
    const json texts = TextStrokes(status);
    ASSERT_EQ(texts.size(), 1u) << status["annotations"].dump();
    EXPECT_EQ(texts[0].value("text", ""), "Hi");
    EXPECT_EQ(status["paint_bar"].value("tool", ""), "Text") << "Escape ended the typing, not the tool";
    EXPECT_EQ(status["viewport"]["picture_rect"], picture_before);

    // The letters stand at least 12 pixels tall on the fitted picture.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
    const auto right = place.At(1.0, 0.3);
    EXPECT_GE(InkedRows(screen, anchor[0] - 2, anchor[1] - 4, right[0] - 1, anchor[1] + 80), 12);
    testsupport::KeepScreenGrab(dir.Path(), "text_tool_" + std::to_string(screen.width) + "x" + std::to_string(screen.height));
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}
