// The view switch at the viewer's top right keeps its place through an A/B
// compare, with track B empty and with a clip on it, and after it: the
// compare's labels keep clear of it instead of pushing it down. At 1280x720
// and 1920x1080, on a picture zoomed to cover the viewer (the labels keep to
// its corners on screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"

namespace view_switch_place_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Checks the shape only, not that the four entries are numbers. The null that stands for a missing
// rectangle fails it.
bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4; }

// Rectangles are [x0, y0, x1, y1], and both must have passed IsRect. The comparisons are strict,
// so touching edges do not count: for [0,0,10,10] and [10,0,20,10] the test 10 < 10 fails and the
// result is false.
bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

json SwitchRect(const json& status) { return status.value("/view/control/rect"_json_pointer, json()); }

// Keeps whole label objects, not just their rectangles, so a failure can print them. No labels in
// the status gives an empty array.
json ShownLabels(const json& status) {
    json shown = json::array();
    for (const json& label : status.value("/viewport/ab_labels"_json_pointer, json::array()))
        if (label.value("shown", false) && IsRect(label["rect"])) shown.push_back(label);
    return shown;
}

// The switch's rectangle once both labels are up and the frames settled.
json SwitchWithLabelsUp(PlayerProcess& player, json& labels) {
    // Kept outside the wait so that the rectangle returned and the labels handed back come from
    // the same, last status. After a timeout they are whatever that poll saw, so the caller has to
    // check the label count.
    json status;
    WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 3);
            status = Status(player);
            labels = ShownLabels(status);
            return labels.size() == 2 && IsRect(SwitchRect(status));
        },
        30s);
    return SwitchRect(status);
}

TEST(ViewSwitchPlaceEndToEnd, TheSwitchKeepsItsPlaceThroughACompareAndTheLabelsKeepClearOfIt) {
    testsupport::AtEachScreenSize(
        "view_switch_place_white.mp4", "color=c=white:s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            AskOk(player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
            AskOk(player, {{"cmd", "zoom"}, {"value", 6}});
            json before;
            ASSERT_TRUE(WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 3);
                    // The assignment leaves the last rectangle read in `before`, the reference for
                    // both later comparisons, so it must be taken before the compare is turned on.
                    return IsRect(before = SwitchRect(Status(player)));
                },
                30s));
            AskOk(player, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
            AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
            AskOk(player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
            // Track B gets its own copy of the clip, named by screen size. Overwriting keeps a
            // copy that is already there from making copy_file throw.
            const std::filesystem::path b = look.work / (look.size + "_b.mp4");
            std::filesystem::copy_file(look.clip, b, std::filesystem::copy_options::overwrite_existing);
            // The order matters: track B is loaded only in the second pass and nothing empties it
            // again.
            for (const char* track_b : {"empty", "a clip"}) {
                SCOPED_TRACE(std::string("track B ") + track_b);
                if (std::string(track_b) == "a clip") AskOk(player, {{"cmd", "set-track-b"}, {"path", b.string()}});
                json labels;
                const json during = SwitchWithLabelsUp(player, labels);
                // Ends the case if the wait timed out; with no labels the overlap loop below would
                // pass without checking anything.
                ASSERT_EQ(labels.size(), 2u) << labels.dump();
                testsupport::KeepScreenGrab(look.work, "view_switch_b_" + std::string(track_b) + "_" + look.size);
                // Exact equality of all four numbers, so even a shift of a fraction of a pixel
                // fails.
                EXPECT_EQ(during, before);
                for (const json& label : labels) EXPECT_FALSE(Overlap(label["rect"], during)) << label << during;
            }
            AskOk(player, {{"cmd", "set-ab-mode"}, {"value", false}});
            json after;
            // Polled because the labels may take some frames to go. Labels and switch are judged
            // from one status, so both must be right at the same moment.
            EXPECT_TRUE(WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 2);
                    const json status = Status(player);
                    after = SwitchRect(status);
                    return ShownLabels(status).empty() && after == before;
                },
                30s))
                << after << " after the compare, " << before << " before it";
        });
}

}  // namespace view_switch_place_end_to_end
