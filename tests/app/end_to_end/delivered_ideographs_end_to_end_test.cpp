// Ideographs of a drawing as a still delivers them, at 1280x720 and
// 1920x1080: 中 stands as tall as 日 beside it, both from the CJK face. The
// symbol face, which also has 中, drew it a size smaller and thinner in
// every baked drawing (stills, exports, the notes PDF's pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/skip_kind.h"

namespace {

using nlohmann::json;
using testsupport::AskOk;

json YellowText(const char* text, double x) {
    return {{"points", {{{"x", x}, {"y", 0.3}}}},
            {"color", {1.0, 1.0, 0.0, 1.0}},
            {"size", 40},
            {"type", 1},
            {"text", text}};
}

// The rows holding yellow ink between columns x0 and x1.
int YellowRows(const testsupport::Rgb8Picture& picture, int x0, int x1) {
    int first = -1, last = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = testsupport::ScreenPixelAt(picture, x, y);
            if (c[0] < 160 || c[1] < 160 || c[2] > 100) continue;
            first = first < 0 ? y : first;
            last = y;
        }
    return first < 0 ? 0 : last - first + 1;
}

TEST(DeliveredIdeographsEndToEnd, AStillsIdeographsComeFromOneFace) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "delivered_ideographs.mp4", "color=c=black:s=640x360:r=24:d=1", {"oiiotool"},
        [](testsupport::ScreenSizeLook& look) {
            const std::filesystem::path playlist = look.work / ("ideographs_" + look.size + ".qjl");
            const json strokes = {YellowText("\xE6\x97\xA5", 0.1), YellowText("\xE4\xB8\xAD", 0.6)};  // 日 中
            std::ofstream(playlist)
                << json{{"current_idx", 0},
                        {"playlist",
                         {{{"path", look.clip}, {"is_video", true}, {"annotations", {{"0", {{"strokes", strokes}}}}}}}}}
                       .dump();
            AskOk(look.player, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
            const std::filesystem::path still = look.work / ("ideographs_" + look.size + ".png");
            const json shot = AskOk(
                look.player, {{"cmd", "screenshot"}, {"output", still.string()}, {"frame", 0}, {"annotations", true}});
            ASSERT_EQ(shot.value("annotations", 0), 2) << shot.dump();
            testsupport::Rgb8Picture read;
            ASSERT_TRUE(testsupport::ReadWithOiiotool(still, look.work, read));
            const int sun = YellowRows(read, 0, read.width / 2), middle = YellowRows(read, read.width / 2, read.width);
            ASSERT_GT(sun, 20) << still;
            // 中's stroke reaches a tenth past 日 in the CJK face; the symbol face's is shorter than 日.
            EXPECT_GE(middle, sun * 1.05) << still;
        });
}

}  // namespace
