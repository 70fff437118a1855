// A toast over the viewer, in each theme at 1280x720 and at 1920x1080, at
// the Complete level and at the Essential one (whose inspector stands at the
// window's right): it stands on an opaque card (what lies under it never
// shows through its words), its words read on the card (4.5:1 or more),
// it moves nothing (the viewer's view switch stays
// where it was drawn before the toast came) and it covers no control (no
// panel beside the viewer, nor the view switch or a panel's edge handle).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

using Rgb = std::array<int, 3>;

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

int Luma(const Rgb& c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; }

// What the card over `box` hides: of the pixels in the card's commonest
// colour (its fill), the share of the box, and how far apart the pixels
// under them were before the toast came. A translucent card lets what is
// under it change its fill, so its fill's pixels would lie over one shade.
struct CardReading {
    double fill_share = 0.0;
    int hidden_spread = 0;
};

CardReading ReadCard(const testsupport::Rgb8Picture& before, const testsupport::Rgb8Picture& with,
                     const testsupport::Box& box) {
    std::map<Rgb, int> counts;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) ++counts[testsupport::ScreenPixelAt(with, x, y)];
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    CardReading reading;
    int filled = 0, lowest = 255, highest = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (!Near(testsupport::ScreenPixelAt(with, x, y), commonest->first, 1)) continue;
            ++filled;
            const int under = Luma(testsupport::ScreenPixelAt(before, x, y));
            lowest = std::min(lowest, under);
            highest = std::max(highest, under);
        }
    reading.fill_share = static_cast<double>(filled) / std::max(1, box.w * box.h);
    reading.hidden_spread = filled > 0 ? highest - lowest : 0;
    return reading;
}

// Whether two [x0, y0, x1, y1] rectangles share any pixel.
bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

json CornersOf(const json& rect) {
    return json::array({rect["x"], rect["y"], rect["x"].get<double>() + rect["w"].get<double>(),
                        rect["y"].get<double>() + rect["h"].get<double>()});
}

// What the toast at `toast` stands over besides the viewer's picture: every
// panel on screen but the viewer, the view switch and the edge handles; and
// whether the viewer holds it whole.
void ExpectToastCoversNoControl(testsupport::PlayerProcess& player, const json& toast) {
    const json views = testsupport::AskOk(player, {{"cmd", "windows"}})["views"];
    for (const json& view : views) {
        if (!view.value("on_screen", false) || !view["rect"].is_object()) continue;
        const json corners = CornersOf(view["rect"]);
        if (view["view"] == "viewport") {
            EXPECT_TRUE(toast[0] >= corners[0] && toast[1] >= corners[1] && toast[2] <= corners[2] &&
                        toast[3] <= corners[3])
                << "the toast leaves the viewer: " << toast.dump() << " " << corners.dump();
        } else {
            EXPECT_FALSE(Overlap(toast, corners)) << "the toast covers " << view["title"] << ": " << toast.dump();
        }
    }
    const json status = testsupport::AskOk(player, {{"cmd", "status"}});
    if (const json chip = status.value("/view/control/rect"_json_pointer, json()); chip.is_array())
        EXPECT_FALSE(Overlap(toast, chip)) << "the toast covers the view switch";
    for (const json& handle : status.value("edge_handles", json::array()))
        EXPECT_FALSE(Overlap(toast, handle["rect"])) << "the toast covers the handle " << handle.dump();
}

json ViewSwitchRect(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}}).value("/view/control/rect"_json_pointer, json());
}

TEST(NoticeLayerEndToEnd, AToastStandsOnAnOpaqueCardAndMovesNothingInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "notice_layer_bars.mp4", "testsrc=s=320x180:r=24:d=1", {"xwininfo"}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path& work = look.work;
            const std::string& size = look.size;
            const std::string& clip = look.clip;
            for (const auto& [level, theme] : {std::pair{"complete", "dark"}, std::pair{"complete", "light"},
                                               std::pair{"complete", "neon"}, std::pair{"essential", "dark"}}) {
                SCOPED_TRACE(std::string(level) + " " + theme);
                testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", level}});
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                // The view switch is the Complete level's.
                const bool complete = std::string(level) == "complete";
                ASSERT_TRUE(testsupport::WaitFor([&] { return ViewSwitchRect(player).is_array() == complete; }, 60s))
                    << testsupport::AskOk(player, {{"cmd", "status"}})["view"].dump();
                testsupport::WaitForDrawnFrames(player, 2);
                const json switch_before = ViewSwitchRect(player);
                testsupport::Rgb8Picture before, with;
                ASSERT_TRUE(testsupport::GrabScreen(work, before));
                // A review export into a path under a file fails with its reason: a long toast.
                testsupport::AskOk(player, {{"cmd", "export-notes"}, {"output_dir", clip + "/notes"}});
                json toasts;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        toasts = testsupport::AskOk(player, {{"cmd", "status"}})["toasts"];
                        return toasts.value("shown", false);
                    },
                    20s))
                    << toasts.dump();
                testsupport::WaitForDrawnFrames(player, 1);
                EXPECT_EQ(ViewSwitchRect(player), switch_before) << "the toast moved the view switch";
                ExpectToastCoversNoControl(player, toasts["rect"]);
                ASSERT_TRUE(testsupport::GrabScreen(work, with));
                testsupport::KeepScreenGrab(work, std::string("toast_") + level + "_" + theme + "_" + size);
                const json& r = toasts["rect"];
                const auto window = testsupport::WindowBox();
                ASSERT_TRUE(window.has_value());
                // Inside the card's rounded corners and outline.
                const int inset = 10;
                const testsupport::Box box{window->x + r[0].get<int>() + inset, window->y + r[1].get<int>() + inset,
                                           r[2].get<int>() - r[0].get<int>() - 2 * inset,
                                           r[3].get<int>() - r[1].get<int>() - 2 * inset};
                ASSERT_GT(box.w, 0);
                ASSERT_GT(box.h, 0);
                const CardReading card = ReadCard(before, with, box);
                EXPECT_GT(card.fill_share, 0.4) << toasts.dump();
                EXPECT_GT(card.hidden_spread, 30)
                    << "what lies under the toast shows through its card: " << toasts.dump();
                EXPECT_GE(testsupport::WordsContrast(with, box), 4.5) << "the failure's words do not read on its card";
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        return !testsupport::AskOk(player, {{"cmd", "status"}})["toasts"].value("shown", true);
                    },
                    20s));
            }
        });
}

// Several notices at once (failures of three exports, each with its own
// path) at each size: the layer keeps below the controls over the top of
// the picture (the view switch, whose pixels stay as they were before the
// notices came, and the info line with the size label), and the newest
// notice shows.
TEST(NoticeLayerEndToEnd, SeveralNoticesKeepBelowTheViewSwitchAndTheSizeLabelAtBothSizes) {
    testsupport::AtEachScreenSize(
        "notice_stack_bars.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            ASSERT_TRUE(testsupport::WaitFor([&] { return ViewSwitchRect(player).is_array(); }, 60s));
            testsupport::WaitForDrawnFrames(player, 2);
            const json view_switch = ViewSwitchRect(player);
            testsupport::Rgb8Picture before, with;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, before));
            // One review export runs at a time: each is asked for once the one before has failed.
            for (const char* name : {"first", "second", "third"})
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        const auto answer = player.Ask(
                            {{"cmd", "export-notes"}, {"output_dir", look.clip + "/" + name + "/notes"}}, 10s);
                        return answer.has_value() && answer->value("status", "") == "ok";
                    },
                    30s))
                    << name;
            json toasts;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 2);
                    toasts = testsupport::AskOk(player, {{"cmd", "status"}})["toasts"];
                    const json entries = toasts.value("entries", json::array());
                    return toasts.value("shown", false) && !entries.empty() &&
                           entries.back().value("text", "").find("third") != std::string::npos;
                },
                20s))
                << toasts.dump();
            testsupport::WaitForDrawnFrames(player, 2);
            toasts = testsupport::AskOk(player, {{"cmd", "status"}})["toasts"];
            ASSERT_TRUE(testsupport::GrabScreen(look.work, with));
            testsupport::KeepScreenGrab(look.work, "notice_stack_" + look.size);
            ExpectToastCoversNoControl(player, toasts["rect"]);
            // The view switch's own pixels stay as they were (the info line's
            // decode time beside it changes by itself, so only the switch is read).
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value() && view_switch.is_array());
            EXPECT_GE(toasts["rect"][1].get<double>(), view_switch[3].get<double>()) << toasts.dump();
            int changed = 0;
            for (int y = window->y + view_switch[1].get<int>(); y < window->y + view_switch[3].get<int>(); ++y)
                for (int x = window->x + view_switch[0].get<int>(); x < window->x + view_switch[2].get<int>(); ++x)
                    if (!Near(testsupport::ScreenPixelAt(before, x, y), testsupport::ScreenPixelAt(with, x, y), 8))
                        ++changed;
            EXPECT_EQ(changed, 0) << "the notices are drawn over the view switch " << toasts.dump();
        });
}

}  // namespace

// The technical check's card on the picture, then the pen taken up: the paint
// bar opens and the card stands clear of it, whole (its pixels where it now
// stands are those it had before the bar came, so nothing shows through the
// translucent bar nor hides its words), and the bar keeps its own place.
TEST(NoticeLayerEndToEnd, TheTechnicalCheckStandsClearOfTheOpenPaintBarAtBothSizes) {
    testsupport::AtEachScreenSize(
        "notice_paint_bar.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const auto status = [&] { return testsupport::AskOk(player, {{"cmd", "status"}}); };
            // The inspector beside the viewer narrows it: the bar and the card share its bottom.
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"Window", "Inspector & Tools"}));
            ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(player));
            json card;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    // Read once the check has measured every frame: its figures change no more
                    // ("frames" is the clip's count, known long before the last is measured).
                    const json check = status()["technical_check"];
                    card = check.value("card", json());
                    return card.is_array() && check.value("frames", 0) == 24 && check.value("analysed", 0) == 24;
                },
                60s));
            testsupport::WaitForDrawnFrames(player, 2);
            card = status()["technical_check"]["card"];
            testsupport::Rgb8Picture before, with;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, before));
            testsupport::AskOk(player, {{"cmd", "set-tool"}, {"tool", "pen"}});
            json bar, moved;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 2);
                    const json now = status();
                    bar = now["paint_bar"].value("rect", json());
                    moved = now.value("/technical_check/card"_json_pointer, json());
                    return bar.is_array() && moved.is_array() && !Overlap(bar, moved);
                },
                20s))
                << "the card " << moved.dump() << " lies under the paint bar " << bar.dump();
            testsupport::WaitForDrawnFrames(player, 2);
            ASSERT_EQ(status()["paint_bar"].value("rect", json()), bar) << "the paint bar moved";
            ASSERT_TRUE(testsupport::GrabScreen(look.work, with));
            testsupport::KeepScreenGrab(look.work, "paint_bar_check_" + look.size);
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const int w = card[2].get<int>() - card[0].get<int>(), h = card[3].get<int>() - card[1].get<int>();
            ASSERT_EQ(moved[2].get<int>() - moved[0].get<int>(), w);
            ASSERT_EQ(moved[3].get<int>() - moved[1].get<int>(), h);
            int changed = 0;
            for (int y = 8; y < h - 8; ++y)  // inside the rounded corners
                for (int x = 8; x < w - 8; ++x) {
                    const Rgb was = testsupport::ScreenPixelAt(before, window->x + card[0].get<int>() + x,
                                                               window->y + card[1].get<int>() + y);
                    const Rgb is = testsupport::ScreenPixelAt(with, window->x + moved[0].get<int>() + x,
                                                              window->y + moved[1].get<int>() + y);
                    if (!Near(was, is, 8)) ++changed;
                }
            EXPECT_EQ(changed, 0) << "the card is not whole beside the paint bar " << moved.dump() << " " << bar.dump();
        });
}
