// The peak level ("−18 dB") on each track's sound band in the timeline, at
// 1280x720 and 1920x1080 in each theme, read off the screen: on track A and
// on track B its words read on their pill at 4.5:1 or more, whatever the
// row's tint and the waveform under it; and both tracks' pills are one style,
// the same fill under the same words.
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
namespace audio_peak_label {

using namespace std::chrono_literals;
using nlohmann::json;

json TrackRow(testsupport::PlayerProcess& player, const char* track) {
    return testsupport::AskOk(player, {{"cmd", "status"}})
        .value(json::json_pointer(std::string("/timeline_ui/tracks/") + track), json());
}

json LabelRect(testsupport::PlayerProcess& player, const char* track) {
    const json row = TrackRow(player, track);
    return row.is_object() ? row.value("/audio_row/label_rect"_json_pointer, json()) : json();
}

// The commonest colour of the box: the fill the words stand on.
std::array<int, 3> FillOf(const testsupport::Rgb8Picture& screen, const testsupport::Box& box) {
    std::map<std::array<int, 3>, int> counts;
    for (int y = box.y; y < box.y + box.h && y < screen.height; ++y)
        for (int x = box.x; x < box.x + box.w && x < screen.width; ++x)
            ++counts[testsupport::ScreenPixelAt(screen, x, y)];
    if (counts.empty()) return {-1, -1, -1};
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

TEST(AudioPeakLabelEndToEnd, ThePeakLevelReadsOnBothTracksInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "audio_peak_bars.mp4", "testsrc=s=320x180:r=24:d=1", {"xwininfo", "ffmpeg"},
        [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::string tone = (look.work / "tone.mp4").string();
            ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v",      "error",     "-y",
                                               "-f",     "lavfi",   "-i",        "testsrc=s=320x180:r=24:d=2",
                                               "-f",     "lavfi",   "-i",        "sine=frequency=440:duration=2",
                                               "-c:v",   "libx264", "-pix_fmt",  "yuv420p",
                                               "-c:a",   "aac",     "-shortest", tone}),
                      0);
            testsupport::AskOk(player, {{"cmd", "open"}, {"path", tone}});
            testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", tone}});
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                std::map<std::string, std::array<int, 3>> fills;
                for (const char* track : {"a", "b"}) {
                    SCOPED_TRACE(std::string(theme) + " track " + track + " " + look.size);
                    json rect;
                    ASSERT_TRUE(testsupport::WaitFor(
                        [&] {
                            testsupport::WaitForDrawnFrames(player, 1);
                            return (rect = LabelRect(player, track)).is_array();
                        },
                        30s))
                        << TrackRow(player, track).dump();
                    testsupport::WaitForDrawnFrames(player, 2);
                    rect = LabelRect(player, track);
                    ASSERT_TRUE(rect.is_array());
                    testsupport::Rgb8Picture screen;
                    ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                    testsupport::KeepScreenGrab(look.work, std::string("peak_") + theme + "_" + look.size);
                    // Inside the pill's rounded corners.
                    const testsupport::Box inside{
                        window->x + rect[0].get<int>() + 2, window->y + rect[1].get<int>() + 1,
                        rect[2].get<int>() - rect[0].get<int>() - 4, rect[3].get<int>() - rect[1].get<int>() - 2};
                    ASSERT_GT(inside.w, 0);
                    ASSERT_GT(inside.h, 0);
                    EXPECT_GE(testsupport::WordsContrast(screen, inside), 4.5)
                        << "the peak level does not read: " << TrackRow(player, track)["audio_row"].dump();
                    fills[track] = FillOf(screen, inside);
                }
                int apart = 0;
                for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(fills["a"][c] - fills["b"][c]));
                EXPECT_LE(apart, 6) << theme << " " << look.size << ": track A's pill and track B's differ";
            }
        });
}

}  // namespace audio_peak_label
