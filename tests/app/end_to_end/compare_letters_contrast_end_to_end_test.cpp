// The letters that name the compared tracks read in every theme at both
// sizes: the A and B labels over a white picture, uncovered by the picture's
// size, and the Essential title strip's department (the word that tells comp
// from lgt), measured on the screen against what each is drawn over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr double kBodyTextContrast = 4.5;

bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4; }

bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

// A rectangle [x0, y0, x1, y1] of the window on the display; `share` of its
// width from the left (a label's letter stands at its left, before the name
// and the chevron).
testsupport::Box OnDisplay(const testsupport::Box& window, const json& rect, double share = 1.0) {
    const double x0 = rect[0].get<double>(), y0 = rect[1].get<double>();
    const double w = (rect[2].get<double>() - x0) * share, h = rect[3].get<double>() - y0;
    return {window.x + static_cast<int>(x0), window.y + static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h)};
}

json ShownLabels(testsupport::PlayerProcess& player) {
    json shown = json::array();
    const json status = testsupport::AskOk(player, {{"cmd", "status"}});
    for (const json& label : status.value("/viewport/ab_labels"_json_pointer, json::array()))
        if (label.value("shown", false) && label.value("opacity", 0.0) >= 1.0 && IsRect(label["rect"]))
            shown.push_back(label);
    return shown;
}

void ExpectLabelLettersRead(testsupport::PlayerProcess& player, const testsupport::Box& window,
                            const testsupport::Rgb8Picture& screen) {
    const json labels = ShownLabels(player);
    ASSERT_EQ(labels.size(), 2u) << labels.dump();
    const json status = testsupport::AskOk(player, {{"cmd", "status"}});
    const json size_card = status.value("/viewport/info_line_state/box"_json_pointer, json());
    for (const json& label : labels) {
        // The picture's size card once lay over B's letter at the picture's corner.
        if (IsRect(size_card)) EXPECT_FALSE(Overlap(size_card, label["rect"])) << size_card << " over " << label;
        // Only the letter: "A" alone takes under half the pill.
        ASSERT_EQ(label.value("text", ""), label.value("track", "")) << label.dump();
        EXPECT_GE(testsupport::WordsContrast(screen, OnDisplay(window, label["rect"], 0.5)), kBodyTextContrast)
            << "label " << label.dump();
    }
}

TEST(CompareLettersContrastEndToEnd, TrackLettersAndTheDepartmentReadInEveryThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "sq010_sh020_comp_v002.mp4", "color=c=white:s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path b = look.work / (look.size + "_sq010_sh020_lgt_v001.mp4");
            std::filesystem::copy_file(look.clip, b, std::filesystem::copy_options::overwrite_existing);
            testsupport::AskOk(
                player,
                {{"cmd", "set-review-context"}, {"shot", "sh020"}, {"department", "comp"}, {"version", "v002"}});
            testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", b.string()}});
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
            testsupport::AskOk(player, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* level : {"complete", "essential"}) {
                testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", level}});
                for (const char* theme : {"dark", "light", "neon"}) {
                    SCOPED_TRACE(std::string(level) + " " + theme + " " + look.size);
                    testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                    json line;
                    ASSERT_TRUE(testsupport::WaitFor(
                        [&] {
                            testsupport::WaitForDrawnFrames(player, 2);
                            const json status = testsupport::AskOk(player, {{"cmd", "status"}});
                            line = status.value("/ui_level_ui/essential/context_line"_json_pointer, json());
                            const bool line_up = std::string(level) != "essential" ||
                                                 (line.is_object() && IsRect(line.value("who", json())));
                            return line_up && ShownLabels(player).size() == 2;
                        },
                        30s))
                        << line.dump();
                    testsupport::KeepScreenGrab(
                        look.work, std::string("compare_letters_") + level + "_" + theme + "_" + look.size);
                    testsupport::Rgb8Picture screen;
                    ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                    ExpectLabelLettersRead(player, *window, screen);
                    if (std::string(level) == "essential")
                        EXPECT_GE(testsupport::WordsContrast(screen, OnDisplay(*window, line["who"])),
                                  kBodyTextContrast)
                            << "department " << line.dump();
                }
            }
        });
}

}  // namespace
