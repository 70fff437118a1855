// A panel enlarged by Ctrl+Shift+Space over it covers the whole work area,
// above every other panel, in every theme at 1280x720 and 1920x1080; in a
// review session it starts below the session bar.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/skip_kind.h"

namespace enlarged_panel_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr const char* kTimeline = "Timeline & Version Board";

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

json PanelRect(const json& status, const std::string& window) {
    for (const json& panel : status["density_ui"].value("panels", json::array()))
        if (panel.value("window", "") == window && panel["window_rect"].is_array()) return panel["window_rect"];
    return nullptr;
}

// The windows drawn above `name` (later in the display order) that belong
// to the panels it covers: the other panels, their edge handles and the
// bands between them.
std::vector<std::string> CoveredWindowsAbove(const json& order, const std::string& name) {
    std::vector<std::string> above;
    bool past = false;
    for (const json& window : order) {
        const std::string other = window.value("name", "");
        if (other.find(name) != std::string::npos) past = true;
        else if (past && (other == "Media & Session" || other == "Inspector & Tools" || other == "Viewport" ||
                          other.rfind("##edge_handle_", 0) == 0 || other.rfind("##DockSplit", 0) == 0))
            above.push_back(other);
    }
    return above;
}

// The panels the player has taken the enlarge chord over so far, in order,
// from its log ("[UI] enlarge command over '<panel>'").
std::vector<std::string> EnlargeCommandsTaken(const PlayerProcess& player) {
    static const std::string kMark = "[UI] enlarge command over '";
    std::vector<std::string> panels;
    const std::string log = player.Log();
    for (size_t at = log.find(kMark); at != std::string::npos; at = log.find(kMark, at + 1)) {
        const size_t from = at + kMark.size();
        panels.push_back(log.substr(from, log.find('\'', from) - from));
    }
    return panels;
}

// The pointer over the middle of the timeline, once the player has seen it
// there (it then shows the panel's menu chip).
void PointerOverTimeline(PlayerProcess& player) {
    json timeline;
    ASSERT_TRUE(WaitFor([&] { return (timeline = PanelRect(Status(player), kTimeline)).is_array(); }, 30s));
    testsupport::PointerToInWindow(player,
                                   static_cast<int>((timeline[0].get<double>() + timeline[2].get<double>()) / 2),
                                   static_cast<int>((timeline[1].get<double>() + timeline[3].get<double>()) / 2));
    ASSERT_TRUE(WaitFor(
        [&] {
            const json chip = Status(player)["density_ui"]["chip"];
            return chip.is_object() && chip.value("window", "") == kTimeline;
        },
        30s));
}

// Ctrl+Shift+Space; the panel the player took it over, or none when it
// never took it within a few frames: the chord was lost on its way (a slow
// frame under load) and may be pressed again.
std::optional<std::string> PressEnlargeChord(PlayerProcess& player) {
    const size_t before = EnlargeCommandsTaken(player).size();
    if (!testsupport::PressChord(player, "ctrl+shift+space")) return std::nullopt;
    std::vector<std::string> taken;
    if (!testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput,
                                        [&] { return (taken = EnlargeCommandsTaken(player)).size() > before; }))
        return std::nullopt;
    return taken.back();
}

// Ctrl+Shift+Space with the pointer over the timeline. A chord the player
// lost, or took over another panel (the layout moved under the pointer), is
// pressed again; one taken over the timeline must enlarge it.
void EnlargeTimeline(testsupport::ScreenSizeLook& look) {
    PlayerProcess& player = look.player;
    std::optional<std::string> taken;
    for (int attempt = 0; attempt < 3 && taken != kTimeline; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(PointerOverTimeline(player));
        taken = PressEnlargeChord(player);
    }
    ASSERT_EQ(taken, std::optional<std::string>(kTimeline)) << "the chord was lost or taken elsewhere\n"
                                                            << player.Log();
    ASSERT_TRUE(WaitFor([&] { return Status(player)["density_ui"].value("enlarged", json()) == kTimeline; }, 30s))
        << Status(player)["density_ui"].dump() << "\n"
        << player.Log();
}

// The chord again, over the enlarged panel: it is put back.
void PutTimelineBack(PlayerProcess& player) {
    bool taken = false;
    for (int attempt = 0; attempt < 3 && !taken; ++attempt) taken = PressEnlargeChord(player).has_value();
    ASSERT_TRUE(taken) << "the chord was lost\n" << player.Log();
    ASSERT_TRUE(WaitFor([&] { return Status(player)["density_ui"].value("enlarged", json()).is_null(); }, 30s))
        << Status(player)["density_ui"].dump();
}

bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

TEST(EnlargedPanelEndToEnd, TheEnlargedTimelineLiesOverEveryOtherPanel) {
    testsupport::AtEachScreenSize(
        "enlarged_panel.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_NO_FATAL_FAILURE(EnlargeTimeline(look));
                // The pointer over the left edge, where the Media panel's band and handle lie under it.
                testsupport::PointerToInWindow(player, 4, look.height / 2);
                testsupport::WaitForDrawnFrames(player, 3);
                testsupport::KeepScreenGrab(look.work, std::string("enlarged_timeline_") + theme + "_" + look.size);
                const json order = Status(player)["paint_over"]["display_order"];
                EXPECT_EQ(CoveredWindowsAbove(order, kTimeline), std::vector<std::string>{}) << order.dump();
                ASSERT_NO_FATAL_FAILURE(PutTimelineBack(player));
            }
        });
}

// The session bar keeps its band at the top: the enlarged panel's own
// buttons (copy, pin, menu chip) lie below it, never under its buttons.
TEST(EnlargedPanelEndToEnd, InASessionTheEnlargedTimelineStartsBelowTheSessionBar) {
    const std::string refusal = testsupport::EnterPrivateNetwork();
    if (!refusal.empty()) SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
    testsupport::AtEachScreenSize(
        "enlarged_in_session.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            SCOPED_TRACE(look.size);
            AskOk(player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Ana"}});
            ASSERT_TRUE(WaitFor([&] { return Status(player)["session_ui"]["bar"].is_object(); }, 30s)) << player.Log();
            ASSERT_NO_FATAL_FAILURE(EnlargeTimeline(look));
            json status, icons;
            ASSERT_TRUE(WaitFor(
                [&] {
                    status = Status(player);
                    icons = status["panel_pins"].value("timeline", json());
                    return icons.is_object() && status["density_ui"]["chip"].is_object() &&
                           status["session_bar_node"]["bar_rect"].is_array();
                },
                30s));
            testsupport::KeepScreenGrab(look.work, "enlarged_timeline_in_session_" + look.size);
            icons["chip"] = status["density_ui"]["chip"]["rect"];
            json bar = {{"bar", status["session_bar_node"]["bar_rect"]}};
            for (const json& button : status["session_ui"]["bar"]["buttons"])
                bar[button.value("text", "")] = button["rect"];
            ASSERT_TRUE(bar.contains("End Session")) << bar.dump();
            for (const auto& [icon, at] : icons.items())
                for (const auto& [control, place] : bar.items())
                    EXPECT_FALSE(Overlap(at, place)) << icon << " " << at << " under " << control << " " << place;
        });
}

}  // namespace enlarged_panel_end_to_end
