// Every tab of the inspector and every section of the Preferences window is
// one click away at 1280x720 and at 1920x1080: each is clicked with the
// pointer where the status answer says it lies, and its page is then the one
// shown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Edit > Preferences... in the window's terms at scale 1.

// The sections in the order of the list, bottom first: the rows a short
// screen loses are the last ones.
constexpr std::pair<const char*, const char*> kSectionsBottomUp[] = {{"Notifications", "notifications"},
                                                                     {"Trackers", "trackers"},
                                                                     {"Review Sessions", "sessions"},
                                                                     {"Keyboard Mapping", "keyboard"},
                                                                     {"Cache & Performance", "cache"},
                                                                     {"Watermark", "watermark"},
                                                                     {"Color", "color"},
                                                                     {"Info Bar & Overlays", "info_bar"},
                                                                     {"Appearance", "appearance"},
                                                                     {"Playback", "playback"},
                                                                     {"General", "general"}};

// A path absent from the status gives a null value, whose size is 0, so a caller can poll until
// the panel is drawn.
json InspectorTabs(PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}}).value("/density_ui/panels/1/tab_bar/tabs"_json_pointer, json());
}

json PreferencesShown(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["windows"]["preferences"]; }

// Takes left, top, right, bottom in window coordinates: 100,20,180,44 is clicked at 140,32.
void ClickMiddleOf(PlayerProcess& player, const json& corners) {
    testsupport::HoverAndClickInWindow(player, (corners[0].get<int>() + corners[2].get<int>()) / 2,
                                       (corners[1].get<int>() + corners[3].get<int>()) / 2);
}

void ClickEachInspectorTab(PlayerProcess& player, int width, int height) {
    json tabs;
    ASSERT_TRUE(WaitFor([&] { return (tabs = InspectorTabs(player)).size() == 3; }, 30s)) << tabs.dump();
    // The test comes before the decrement, so the unsigned index runs 2, 1, 0 and the body never
    // sees it wrap. Going one by one, each click after the first has to move the selection off the
    // tab clicked before.
    for (size_t i = tabs.size(); i-- > 0;) {
        // The rectangles all come from the answer taken before the first click, so the tabs must
        // not move when the selection changes; only "selected" is read afresh.
        const json rect = tabs[i]["rect"];
        const std::string label = tabs[i].value("label", "");
        SCOPED_TRACE(label);
        // The third and fourth values are the right and bottom edges, compared with the window
        // size that the caller set beforehand.
        EXPECT_LE(rect[2].get<double>(), width) << "out of the window: " << tabs.dump();
        EXPECT_LE(rect[3].get<double>(), height);
        ClickMiddleOf(player, rect);
        EXPECT_TRUE(WaitFor([&] { return InspectorTabs(player)[i].value("selected", false); }, 10s))
            << InspectorTabs(player).dump();
    }
}

void ClickEachPreferencesSection(PlayerProcess& player) {
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"Edit", "Preferences..."}));
    json prefs;
    // 11 is the number of entries in kSectionsBottomUp; a section added to the window needs both
    // changed.
    ASSERT_TRUE(WaitFor([&] { return (prefs = PreferencesShown(player))["rows"].size() == 11; }, 20s)) << prefs.dump();
    const double bottom = prefs["window"]["y1"].get<double>();
    for (const auto& [title, key] : kSectionsBottomUp) {
        SCOPED_TRACE(title);
        // Read again for each section, in case the previous click shifted the list. Rows are
        // looked up by the title shown, while the open section is reported by its key, hence the
        // pairs.
        const json row = PreferencesShown(player)["rows"][title];
        EXPECT_LE(row["y1"].get<double>(), bottom) << "below the window's bottom " << bottom;
        ASSERT_TRUE(testsupport::HoverAndClickRect(player, row)) << row.dump();
        // The copy `key = key` is there because a C++17 lambda cannot capture a structured binding
        // by itself. The comparison is of text, as value() returns a std::string here.
        EXPECT_TRUE(WaitFor([&, key = key] { return PreferencesShown(player).value("section", "") == key; }, 10s))
            << PreferencesShown(player).value("section", "");
    }
}

TEST(TabsInReachEndToEnd, EachInspectorTabAndPreferencesSectionOpensWithOneClickAtBothSizes) {
    // "command -v" prints nothing for a program that is not installed, so empty output means skip.
    for (const char* program : {"Xvfb", "xdotool"})
        if (testsupport::ShellOutput(std::string("command -v ") + program).empty())
            SKIP_MISSING() << "needs " << program;
    testsupport::TempDir dir;
    const testsupport::SizedStart start{.homes = dir.Path(), .environment = {"DOVRANE_NO_UPDATE_CHECK=1"}};
    testsupport::WithPlayerAtEachCheckedSize(start, [&](testsupport::SizedPlayer& sized) {
        PlayerProcess& player = sized.player;
        // The window is sized before anything is clicked, since the edge checks for the tabs
        // measure against these same numbers.
        AskOk(player, {{"cmd", "set-window-size"}, {"width", sized.width}, {"height", sized.height}});
        // The inspector, opened with its key (F1, Window > Inspector & Tools).
        testsupport::RunProgram({"xdotool", "key", "F1"});
        // The exit code of the key press is not read; the wait for three tabs in here is what
        // shows that the inspector opened. It goes before the Preferences step, which leaves its
        // window open, possibly over the tabs.
        ClickEachInspectorTab(player, sized.width, sized.height);
        ClickEachPreferencesSection(player);
        // Taken last, so the picture shows Preferences on General, the final section clicked; the
        // size in the name keeps the two grabs apart.
        testsupport::KeepScreenGrab(dir.Path(), "tabs_in_reach_" + sized.size);
    });
}

}  // namespace
