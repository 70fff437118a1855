// The header over the viewer's notice cards ("1 notice" · "Collapse") at
// 1280x720 and 1920x1080 in each theme, read off the screen: its words lie
// whole inside its card (no edge cuts their tops), read on the card at
// 4.5:1 or more, and are as large as the words of the card below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

// Named: the suites are compiled together, and other files' helpers share these names.
namespace notice_stack_header {

using namespace std::chrono_literals;
using nlohmann::json;
using Rgb = std::array<int, 3>;

int Luma(const Rgb& c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; }

Rgb CommonestIn(const testsupport::Rgb8Picture& picture, const testsupport::Box& box) {
    std::map<Rgb, int> counts;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) ++counts[testsupport::ScreenPixelAt(picture, x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

bool RowHasInk(const testsupport::Rgb8Picture& picture, const testsupport::Box& box, int y, const Rgb& fill) {
    for (int x = box.x; x < box.x + box.w; ++x)
        if (std::abs(Luma(testsupport::ScreenPixelAt(picture, x, y)) - Luma(fill)) > 40) return true;
    return false;
}

// The rows [first, last] of the first run of rows holding ink in the box; {-1, -1} when none does.
std::pair<int, int> FirstInkRun(const testsupport::Rgb8Picture& picture, const testsupport::Box& box) {
    const Rgb fill = CommonestIn(picture, box);
    int first = -1;
    for (int y = box.y; y < box.y + box.h; ++y) {
        const bool ink = RowHasInk(picture, box, y, fill);
        if (ink && first < 0) first = y;
        if (!ink && first >= 0) return {first, y - 1};
    }
    return {first, first < 0 ? -1 : box.y + box.h - 1};
}

// A screen box of the window's rectangle [x0, y0, x1, y1], `inset_x` and `inset_y` inside it.
testsupport::Box ScreenBox(const testsupport::Box& window, const json& r, int inset_x, int inset_y) {
    return {window.x + r[0].get<int>() + inset_x, window.y + r[1].get<int>() + inset_y,
            r[2].get<int>() - r[0].get<int>() - 2 * inset_x, r[3].get<int>() - r[1].get<int>() - 2 * inset_y};
}

json NoticesReport(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}}).value("viewer_notices", json());
}

// The report once the header stands where it stood a drawn frame before:
// the stack steps below the overlays over the picture once they are drawn.
json SettledNotices(testsupport::PlayerProcess& player) {
    json report, header_before;
    testsupport::WaitFor(
        [&] {
            report = NoticesReport(player);
            const json header = report.is_object() ? report.value("header", json()) : json();
            const bool settled = header.is_array() && header == header_before && !report["cards"].empty();
            header_before = header;
            if (!settled) testsupport::WaitForDrawnFrames(player, 1);
            return settled;
        },
        30s);
    return report;
}

TEST(NoticeStackHeaderEndToEnd, HeaderWordsStandWholeAndReadableOnTheirCardInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "notice_header_bars.mp4", "testsrc=s=320x180:r=24:d=1", {"xwininfo", "oiiotool"},
        [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            // A picture with two layers brings a notice card, and with it the header.
            const std::string layered = (look.work / "layered.exr").string();
            ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1", "64x48", "3",
                                               "--chnames", "R,G,B", "--pattern", "constant:color=0.1,0.9,0.3", "64x48",
                                               "3", "--chnames", "diffuse.R,diffuse.G,diffuse.B", "--chappend", "-d",
                                               "half", "-o", layered}),
                      0);
            testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                testsupport::WaitForDrawnFrames(player, 2);
                const json notices = SettledNotices(player);
                ASSERT_TRUE(notices.is_object() && notices["header"].is_array()) << notices.dump();
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                testsupport::KeepScreenGrab(look.work, std::string("notice_header_") + theme + "_" + look.size);
                const json& header = notices["header"];
                // Within the card's rounded ends; the rows just inside its outline are the card's own.
                const int round_end = static_cast<int>((header[3].get<double>() - header[1].get<double>()) / 2);
                const testsupport::Box inside = ScreenBox(*window, header, round_end, 2);
                ASSERT_GT(inside.h, 0) << header.dump();
                const auto [top, bottom] = FirstInkRun(screen, inside);
                ASSERT_GE(top, 0) << "no words on the header: " << header.dump();
                EXPECT_GT(top, inside.y) << "the card's top edge cuts the header's words: " << header.dump();
                EXPECT_LT(bottom, inside.y + inside.h - 1) << "the words run onto the card's bottom edge";
                EXPECT_GE(testsupport::WordsContrast(screen, inside), 4.5) << "the header's words do not read";
                // The first card's first line holds ascenders and descenders, as "Collapse" does:
                // words of one size reach over as many rows.
                const testsupport::Box text = ScreenBox(*window, notices["cards"][0]["text_box"], 0, 0);
                const auto [text_top, text_bottom] = FirstInkRun(screen, text);
                ASSERT_GE(text_top, 0) << notices["cards"][0].dump();
                EXPECT_GE(bottom - top, text_bottom - text_top) << "the header's words are smaller than the card's";
            }
        });
}

}  // namespace notice_stack_header
