// The window layout as a new user meets it: a copy of a panel from
// Window › New Window, the layout saved to a file and loaded back with its
// copies, a panel enlarged and put back from its panel menu and by its
// shortcut, the terminal opened in the program's folder, and the window found where it was left
// after a restart. A zenity stand-in answers the layout dialogs and a
// recording terminal stands first on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// The pointer to (x, y) of the player's window, wherever the window lies.
void LayoutPointerTo(PlayerProcess& player, int x, int y) {
    // Two moves: a submenu opens on a hover seen in a frame of its own.
    testsupport::PointerToInWindow(player, x - 4, y);
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::PointerToInWindow(player, x, y);
    testsupport::WaitForDrawnFrames(player, 2);
}

void LayoutClick(PlayerProcess& player, int x, int y) {
    LayoutPointerTo(player, x, y);
    testsupport::RunProgram({"xdotool", "click", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
}

// Opens the Window menu and clicks its entry `entry` (found below the bar,
// as "Versions" is a menu's title too), or, when given, the entry `sub` of
// the submenu `entry` opens, each where the bar reports it.
void ChooseWindowMenu(PlayerProcess& player, const std::string& entry, const std::string& sub = "") {
    if (sub.empty()) {
        EXPECT_TRUE(testsupport::ChooseWindowMenuEntry(player, entry)) << "Window > " << entry;
        testsupport::WaitForDrawnFrames(player, 2);
        return;
    }
    EXPECT_TRUE(testsupport::ChooseMenuBarPath(player, {"Window", entry, sub})) << "Window > " << entry << " > " << sub;
}

// Window > New Window's first entry (Media & Session), which opens on the
// line of "New Window", right of the Window menu: its label is also the
// Window menu's own entry, so it is found by that place, not by name.
void ChooseFirstNewWindowEntry(PlayerProcess& player) {
    const auto item = [](const std::string& label) {
        return [label](json& status) { return testsupport::MenuBarItemRect(status, label); };
    };
    ASSERT_TRUE(testsupport::HoverAndClickCorners(player, testsupport::SettledRect(player, item("Window"))));
    const json line = testsupport::SettledRect(player, item("New Window"));
    ASSERT_TRUE(line.is_array()) << "no New Window entry";
    const int y = static_cast<int>((line[1].get<double>() + line[3].get<double>()) / 2);
    const int x1 = static_cast<int>(line[2].get<double>());
    LayoutPointerTo(player, x1 - 20, y);
    LayoutPointerTo(player, x1 + 2, y);
    LayoutClick(player, x1 + 40, y);
}

json LayoutStatus(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

json Copies(PlayerProcess& player) { return AskOk(player, {{"cmd", "windows"}})["copies"]; }

bool ClickCornersCentre(PlayerProcess& player, const json& corners, int dy = 0) {
    if (!corners.is_array() || corners.size() != 4) return false;
    LayoutClick(player, static_cast<int>((corners[0].get<double>() + corners[2].get<double>()) / 2),
                static_cast<int>((corners[1].get<double>() + corners[3].get<double>()) / 2) + dy);
    return true;
}

// The middle of the panel `window` as drawn ("density_ui" › "panels"),
// where the pointer stands over it and nothing else; null before it is drawn.
json PanelMiddle(PlayerProcess& player, const std::string& window) {
    for (const json& panel : LayoutStatus(player)["density_ui"].value("panels", json::array()))
        if (panel.value("window", "") == window && panel["window_rect"].is_array()) {
            const json& r = panel["window_rect"];
            return json::array(
                {(r[0].get<double>() + r[2].get<double>()) / 2, (r[1].get<double>() + r[3].get<double>()) / 2});
        }
    return nullptr;
}

// The pointer over the middle of the panel `window`, then the chip that
// shows for it; null before either is drawn.
json ChipOverPanel(PlayerProcess& player, const std::string& window) {
    const json middle = PanelMiddle(player, window);
    if (!middle.is_array()) return nullptr;
    LayoutPointerTo(player, static_cast<int>(middle[0].get<double>()), static_cast<int>(middle[1].get<double>()));
    return LayoutStatus(player)["density_ui"]["chip"];
}

// The chip's panel menu opened and its entry `words` clicked, each where the
// chip and the open menu report them.
bool ChooseChipEntry(PlayerProcess& player, const json& chip, const std::string& words) {
    if (!ClickCornersCentre(player, chip["rect"])) return false;
    return ClickCornersCentre(player, testsupport::SettledRect(player, [&](json& status) {
                                  return testsupport::MenuEntryRect(
                                      status.value("/density_ui/chip/entries"_json_pointer, json()), words);
                              }));
}

class WindowLayoutEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
        const std::filesystem::path bin = dir_.Path() / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "zenity") << "#!/bin/sh\necho \"$*\" >> '" << (dir_.Path() / "zenity_asked.txt").string()
                                      << "'\ncase \"$*\" in *Version\\ B*) echo '"
                                      << (dir_.Path() / "sh010.mp4").string() << "' ;; *--save*) echo '"
                                      << (dir_.Path() / "mine").string() << "' ;; *) echo '"
                                      << (dir_.Path() / "mine.ini").string() << "' ;; esac\n";
        std::ofstream(bin / "x-terminal-emulator")
            << "#!/bin/sh\npwd > '" << (dir_.Path() / "terminal.txt").string() << "'\n";
        for (const char* name : {"zenity", "x-terminal-emulator"})
            std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
        path_ = "PATH=" + bin.string() + ":" + std::getenv("PATH");
    }

    std::unique_ptr<PlayerProcess> Start() {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)}, std::vector<std::string>{path_});
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        return player;
    }

    testsupport::TempDir dir_;
    std::string path_;
};

TEST_F(WindowLayoutEndToEnd, CopiesSavedLayoutsEnlargementAndTerminalAsANewUserMeetsThem) {
    auto player = Start();
    ASSERT_FALSE(HasFailure());

    // Window › New Window › Media & Session.
    ChooseFirstNewWindowEntry(*player);
    ASSERT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s)) << player->Log();
    EXPECT_EQ(Copies(*player)[0].value("title", ""), "Media & Session (Copy 1)");
    EXPECT_TRUE(WaitFor([&] { return Copies(*player)[0].value("on_screen", false); }, 20s));

    // Window › Layouts › Save Current Layout...: the stand-in answers "mine".
    ChooseWindowMenu(*player, "Layouts", "Save Current Layout...");
    const std::filesystem::path saved = dir_.Path() / "mine.ini";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(saved); }, 20s)) << player->Log();
    EXPECT_NE(testsupport::ReadWholeFile(saved).find("Copy=media-session,1\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "mine.ini.tmp"));
    EXPECT_TRUE(WaitFor(
        [&] {
            const json notices = LayoutStatus(*player)["viewer_notices"];
            return notices.dump().find("Layout saved to " + saved.string()) != std::string::npos;
        },
        20s))
        << "a layout saved outside the layouts folder says where it went";

    // The copy closed, then the saved layout loaded back brings it again.
    AskOk(*player, {{"cmd", "close-window"}, {"all", true}});
    ASSERT_TRUE(Copies(*player).empty());
    ChooseWindowMenu(*player, "Layouts", "Load Layout from File...");
    EXPECT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s)) << player->Log();

    // The timeline's panel menu: Enlarge, then Put back.
    json chip;
    ASSERT_TRUE(WaitFor(
        [&] {
            chip = ChipOverPanel(*player, "Timeline & Version Board");
            return chip.is_object() && chip.value("window", "") == "Timeline & Version Board";
        },
        20s))
        << LayoutStatus(*player)["density_ui"].dump();
    EXPECT_TRUE(chip.value("move", false)) << "a docked panel may float";
    ASSERT_TRUE(ChooseChipEntry(*player, chip, "Enlarge"));
    ASSERT_TRUE(WaitFor(
        [&] { return LayoutStatus(*player)["density_ui"].value("enlarged", json()) == "Timeline & Version Board"; },
        20s))
        << player->Log();
    // The choice is taken while a frame is drawn; the panel takes the work
    // area in the next one.
    json shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = LayoutStatus(*player);
            const json rect = shown["density_ui"]["panels"][2]["window_rect"];
            return rect.is_array() && rect[1] == shown["session_bar_node"]["bar_rect"][3] &&
                   rect[3] == shown["window"]["size"][1];
        },
        20s))
        << "the work area below the session bar, down to the window's bottom: "
        << shown["density_ui"]["panels"][2].dump() << " " << shown["session_bar_node"].dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            chip = ChipOverPanel(*player, "Timeline & Version Board");
            return chip.is_object() && chip.value("enlarged", false);
        },
        20s));
    EXPECT_FALSE(chip.value("move", true)) << "no Move while enlarged";
    ASSERT_TRUE(ChooseChipEntry(*player, chip, "Put back"));
    EXPECT_TRUE(WaitFor(
        [&] {
            const json density = LayoutStatus(*player)["density_ui"];
            return density["enlarged"].is_null() && density.value("restores", 0) == 1;
        },
        20s))
        << player->Log();
    // Ctrl+Shift+Space enlarges the panel under the pointer and puts it back.
    ASSERT_TRUE(WaitFor([&] { return ChipOverPanel(*player, "Timeline & Version Board").is_object(); }, 20s));
    testsupport::PressChord(*player, "ctrl+shift+space");
    EXPECT_TRUE(WaitFor(
        [&] { return LayoutStatus(*player)["density_ui"].value("enlarged", json()) == "Timeline & Version Board"; },
        20s))
        << player->Log();
    testsupport::PressChord(*player, "ctrl+shift+space");
    EXPECT_TRUE(WaitFor(
        [&] {
            const json density = LayoutStatus(*player)["density_ui"];
            return density["enlarged"].is_null() && density.value("restores", 0) == 2;
        },
        20s))
        << player->Log();

    // "Close" in the media panel's menu hides it; Window › Media & Session brings it back.
    AskOk(*player, {{"cmd", "close-window"}, {"all", true}});
    ASSERT_TRUE(WaitFor(
        [&] {
            chip = ChipOverPanel(*player, "Media & Session");
            return chip.is_object() && chip.value("window", "") == "Media & Session";
        },
        20s))
        << LayoutStatus(*player)["density_ui"].dump();
    ASSERT_TRUE(ChooseChipEntry(*player, chip, "Close"));
    const auto media_shown = [&] { return AskOk(*player, {{"cmd", "windows"}})["views"][0].value("on_screen", true); };
    ASSERT_TRUE(WaitFor([&] { return !media_shown(); }, 20s)) << player->Log();
    ChooseWindowMenu(*player, "Media & Session");
    EXPECT_TRUE(WaitFor(media_shown, 20s)) << player->Log();

    // Window › Open Dovrane Review CLI in a Terminal: in the program's folder.
    ChooseWindowMenu(*player, "Open Dovrane Review CLI in a Terminal");
    const std::filesystem::path terminal = dir_.Path() / "terminal.txt";
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(terminal) && std::filesystem::file_size(terminal) > 0; }, 20s))
        << player->Log();
    EXPECT_EQ(testsupport::ReadWholeFile(terminal),
              std::filesystem::path(testsupport::kPlayerPath).parent_path().string() + "\n");

    // The snapshot's chrome as the screen shows it.
    const json status = LayoutStatus(*player);
    EXPECT_EQ(status["window"]["size"], json::array({1280, 720}));
    EXPECT_TRUE(status["window"]["fullscreen_monitor"].is_null());
    EXPECT_EQ(status["window"].value("ui_scale_percent", 0), 100);
    EXPECT_EQ(status["density_ui"]["panels"][0]["tab_bar"]["tabs"][0].value("label", ""), "Playlist");
    EXPECT_FALSE(status["density_ui"]["panels"][1].value("drawn", true)) << "the inspector starts hidden";
    EXPECT_EQ(status["session_bar_node"].value("bar_px", 0.0), 42.0);
    EXPECT_FALSE(status["session_bar_node"].value("cut", true));
    const json appearance = status["view_control"];
    ASSERT_TRUE(appearance.is_object()) << status.dump();
    EXPECT_EQ(appearance["window_buttons"], json::array({1150, 1280}));
    EXPECT_EQ(appearance.value("label", ""), "Dark");
    EXPECT_NE(appearance.value("tooltip", "").find("\nTheme: Dark\nClick to choose the interface and the theme"),
              std::string::npos)
        << appearance.value("tooltip", "");
    EXPECT_GT(appearance.value("margin_to_window_buttons", 0.0), 0.0);
    EXPECT_TRUE(appearance["popover"].is_null());
    EXPECT_EQ(status["theme_button_rect"], appearance["rect"]);

    // The view switch at the viewer's top right, inside the viewer.
    const json control = status["view"]["control"];
    ASSERT_TRUE(control.value("drawn", false)) << status["view"].dump();
    const json viewer = status["density_ui"]["dock"]["nodes"][6]["rect"];
    EXPECT_LE(control["rect"][2].get<double>(), viewer[2].get<double>());
    EXPECT_GE(control["rect"][1].get<double>(), viewer[1].get<double>());
    EXPECT_EQ(status["view"].value("layout", ""), "picture");
}

TEST_F(WindowLayoutEndToEnd, TheWindowAndItsCopiesAreWhereTheyWereLeftAfterARestart) {
    {
        auto player = Start();
        ASSERT_FALSE(HasFailure());
        AskOk(*player, {{"cmd", "set-window-size"}, {"width", 1000}, {"height", 600}});
        const std::string id = testsupport::ShellOutput("xdotool search --name 'Dovrane Review'");
        ASSERT_FALSE(id.empty());
        testsupport::RunProgram({"xdotool", "windowmove", id.substr(0, id.find('\n')), "120", "70"});
        ASSERT_TRUE(WaitFor([&] { return LayoutStatus(*player)["window"]["pos"] == json::array({120, 70}); }, 20s));
        AskOk(*player, {{"cmd", "new-window"}, {"view", "timeline"}});
        AskOk(*player, {{"cmd", "quit"}});
        EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    }
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    const json window = LayoutStatus(*player)["window"];
    EXPECT_EQ(window["pos"], json::array({120, 70}));
    EXPECT_EQ(window["size"], json::array({1000, 600}));
    EXPECT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s)) << "the copy comes back with the layout";

    // "reset-layout": the factory layout, no copy, no default layout kept.
    testsupport::WriteWholeFile(dir_.Path() / "profile" / "DovraneReview" / "default_layout.txt", "/nowhere.ini");
    AskOk(*player, {{"cmd", "reset-layout"}});
    EXPECT_TRUE(Copies(*player).empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "profile" / "DovraneReview" / "default_layout.txt"));
    EXPECT_TRUE(AskOk(*player, {{"cmd", "windows"}})["views"][0].value("on_screen", false));
}

json DockNodes(PlayerProcess& player) { return LayoutStatus(player)["density_ui"]["dock"]["nodes"]; }

// The node of `nodes` with `id`; null when there is none.
json NodeOf(const json& nodes, int id) {
    for (const json& node : nodes)
        if (node.value("id", 0) == id) return node;
    return nullptr;
}

json DockNode(PlayerProcess& player, int id) { return NodeOf(DockNodes(player), id); }

double RectWidth(const json& rect) { return rect.is_array() ? rect[2].get<double>() - rect[0].get<double>() : -1.0; }

// Presses at (x, y), drags through two steps to (to_x, to_y) and lets go.
void LayoutDrag(PlayerProcess& player, int x, int y, int to_x, int to_y) {
    LayoutPointerTo(player, x, y);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
    LayoutPointerTo(player, (x + to_x) / 2, (y + to_y) / 2);
    LayoutPointerTo(player, to_x, to_y);
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
}

// The media column's split (node 1), its leaf (node 2) and the timeline's leaf (node 9).
TEST_F(WindowLayoutEndToEnd, ASplitterMovesAndComesBackAndAMovedPanelDocksAsATabThatStaysAfterARestart) {
    const std::filesystem::path ini = dir_.Path() / "profile" / "DovraneReview" / "imgui.ini";
    {
        auto player = Start();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(WaitFor([&] { return RectWidth(DockNode(*player, 2)["rect"]) == 256.0; }, 20s))
            << DockNodes(*player).dump();
        const json band = DockNode(*player, 1)["band"];
        ASSERT_TRUE(band.is_array()) << DockNodes(*player).dump();
        const int band_x = static_cast<int>((band[0].get<double>() + band[2].get<double>()) / 2);
        const int band_y = static_cast<int>((band[1].get<double>() + band[3].get<double>()) / 2);

        // The band dragged 150 px right widens the media column with it.
        LayoutDrag(*player, band_x, band_y, band_x + 150, band_y);
        ASSERT_TRUE(WaitFor([&] { return std::abs(RectWidth(DockNode(*player, 2)["rect"]) - 406.0) <= 2.0; }, 20s))
            << DockNodes(*player).dump();
        const json nodes = DockNodes(*player);
        EXPECT_EQ(NodeOf(nodes, 7)["rect"][0], NodeOf(nodes, 2)["rect"][2])
            << "the viewer starts where the column ends";

        // A double click on the band puts the split back to the share of the first click.
        ASSERT_TRUE(WaitFor(
            [&] {
                LayoutPointerTo(*player, band_x + 150, band_y);
                testsupport::RunProgram({"xdotool", "click", "--repeat", "2", "--delay", "170", "1"});
                testsupport::WaitForDrawnFrames(*player, 3);
                return LayoutStatus(*player)["density_ui"]["dock"].value("splitter_resets", 0) >= 1;
            },
            30s))
            << player->Log();
        const json density = LayoutStatus(*player)["density_ui"];
        EXPECT_EQ(density.value("splitter_resets", -1), density["dock"].value("splitter_resets", 0))
            << "the panel menu's count is the dock's";
        EXPECT_TRUE(WaitFor([&] { return RectWidth(DockNode(*player, 2)["rect"]) == 256.0; }, 20s))
            << DockNodes(*player).dump();

        // Move: the media panel floats; its column goes to the viewer.
        json chip;
        ASSERT_TRUE(WaitFor(
            [&] {
                chip = ChipOverPanel(*player, "Media & Session");
                return chip.is_object() && chip.value("window", "") == "Media & Session";
            },
            20s));
        ASSERT_TRUE(ChooseChipEntry(*player, chip, "Move"));
        json floating;
        ASSERT_TRUE(WaitFor(
            [&] {
                floating = LayoutStatus(*player)["density_ui"]["dock"]["floating"];
                return floating.size() == 1;
            },
            20s))
            << player->Log();
        EXPECT_EQ(floating[0].value("window", ""), "Media & Session");
        EXPECT_TRUE(WaitFor([&] { return DockNode(*player, 7)["rect"][0] == 0.0; }, 20s)) << DockNodes(*player).dump();
        const json floated = LayoutStatus(*player)["density_ui"]["panels"][0];
        EXPECT_FALSE(floated.value("docked", true)) << floated.dump();
        EXPECT_EQ(floated.value("windows_in_node", -1), 0) << floated.dump();

        // Its grip dragged onto the timeline's middle docks it there as the chosen tab.
        const json grip = floating[0]["grip"], timeline = DockNode(*player, 9)["rect"];
        ASSERT_TRUE(timeline.is_array()) << DockNodes(*player).dump();
        LayoutDrag(*player, static_cast<int>(grip[0].get<double>()) + 60,
                   static_cast<int>((grip[1].get<double>() + grip[3].get<double>()) / 2),
                   static_cast<int>((timeline[0].get<double>() + timeline[2].get<double>()) / 2),
                   static_cast<int>((timeline[1].get<double>() + timeline[3].get<double>()) / 2));
        // The leaf also holds the hidden Contact Sheet 2D, which shows no tab.
        ASSERT_TRUE(WaitFor([&] { return DockNode(*player, 9)["tabs"].size() == 3; }, 20s))
            << DockNodes(*player).dump();
        json timeline_leaf = DockNode(*player, 9);
        EXPECT_EQ(timeline_leaf["tabs"][2], "Media & Session");
        EXPECT_EQ(timeline_leaf.value("selected", -1), 2);
        EXPECT_TRUE(LayoutStatus(*player)["density_ui"]["dock"]["floating"].empty());
        EXPECT_TRUE(WaitFor(
            [&] {
                const json panels = LayoutStatus(*player)["density_ui"]["panels"];
                return panels[0].value("drawn", false) && !panels[2].value("drawn", true);
            },
            20s))
            << "the chosen tab is drawn, the other is not";
        const json tabbed = LayoutStatus(*player)["density_ui"]["panels"][0];
        EXPECT_TRUE(tabbed.value("docked", false)) << tabbed.dump();
        EXPECT_EQ(tabbed.value("windows_in_node", -1), 2) << "beside the timeline; the hidden sheet is not counted";

        // The strip's first tab brings the timeline back.
        const json strip = timeline_leaf["tab_strip"];
        ASSERT_TRUE(strip.is_array()) << timeline_leaf.dump();
        LayoutClick(*player, static_cast<int>(strip[0].get<double>()) + 30,
                    static_cast<int>((strip[1].get<double>() + strip[3].get<double>()) / 2));
        EXPECT_TRUE(WaitFor([&] { return DockNode(*player, 9).value("selected", -1) == 0; }, 20s));
        AskOk(*player, {{"cmd", "quit"}});
        ASSERT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    }
    const std::string text = testsupport::ReadWholeFile(ini);
    EXPECT_NE(text.find("[DovraneDock][Tree]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Leaf=9,0,Timeline & Version Board|Contact Sheet 2D|Media & Session\n"), std::string::npos)
        << text;

    auto player = Start();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(WaitFor([&] { return DockNode(*player, 9)["tabs"].size() == 3; }, 20s)) << DockNodes(*player).dump();
    EXPECT_FALSE(DockNode(*player, 2).value("live", true)) << "the media column stays empty";
    AskOk(*player, {{"cmd", "reset-layout"}});
    EXPECT_TRUE(WaitFor(
        [&] {
            const json nodes = DockNodes(*player);
            return NodeOf(nodes, 2).value("live", false) && NodeOf(nodes, 9)["tabs"].size() == 2;
        },
        20s))
        << DockNodes(*player).dump();

    // The reset switches Inspector & Tools on: its column with a band beside the viewer, and Move in its panel menu.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json nodes = DockNodes(*player);
            return NodeOf(nodes, 8).value("live", false) && NodeOf(nodes, 6)["band"].is_array();
        },
        20s))
        << DockNodes(*player).dump();
    json chip;
    EXPECT_TRUE(WaitFor(
        [&] {
            chip = ChipOverPanel(*player, "Inspector & Tools");
            return chip.is_object() && chip.value("window", "") == "Inspector & Tools" && chip.value("move", false);
        },
        20s))
        << LayoutStatus(*player)["density_ui"].dump();
    // The inspector's tab bar is its header row: the copy and pin squares end it.
    const json panel = LayoutStatus(*player)["density_ui"]["panels"][1];
    EXPECT_TRUE(panel.value("docked", false)) << panel.dump();
    EXPECT_TRUE(panel.value("title_row_hidden", false)) << panel.dump();
    EXPECT_EQ(panel.value("title_row_h", -1.0), 0.0) << panel.dump();
    ASSERT_TRUE(panel["copy"].is_array() && panel["pin"].is_array()) << panel.dump();
    EXPECT_LE(panel["copy"][2].get<double>(), panel["window_rect"][2].get<double>()) << panel.dump();
    EXPECT_LT(panel["pin"][2].get<double>(), panel["copy"][0].get<double>()) << "the pin stands left of the copy";
    ASSERT_TRUE(panel["tab_bar"].is_object()) << panel.dump();
    EXPECT_LT(panel["tab_bar"]["rect"][2].get<double>(), panel["pin"][0].get<double>())
        << "the tabs stop short of the buttons";
    EXPECT_FALSE(LayoutStatus(*player)["density_ui"]["panels"][0].contains("copy"))
        << "the media panel keeps its title bar";
    // The squares are the inspector's own buttons: the copy opens a copy of the panel.
    ASSERT_TRUE(Copies(*player).empty());
    const json copy = panel["copy"];
    LayoutClick(*player, static_cast<int>((copy[0].get<double>() + copy[2].get<double>()) / 2),
                static_cast<int>((copy[1].get<double>() + copy[3].get<double>()) / 2));
    ASSERT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s)) << player->Log();
    EXPECT_EQ(Copies(*player)[0].value("title", ""), "Inspector & Tools (Copy 1)");
}

// The session bar ends in its own copy button, inside the bar: it opens a
// copy of the bar in a window of its own.
TEST_F(WindowLayoutEndToEnd, TheSessionBarsCopyButtonOpensACopyOfTheBar) {
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    // The bar fits its group over its first frames: once it holds still
    // between two reads, the button stands after the Sessions button.
    json node, before;
    ASSERT_TRUE(WaitFor(
        [&] {
            before = node;
            testsupport::WaitForDrawnFrames(*player, 2);
            node = LayoutStatus(*player)["session_bar_node"];
            return node.is_object() && node["end_buttons"]["copy"].is_array() && node["sessions_button"].is_array() &&
                   before.is_object() && node["bar_rect"] == before["bar_rect"];
        },
        20s))
        << node.dump();
    EXPECT_GT(node["end_buttons"]["copy"][0].get<double>(), node["sessions_button"][2].get<double>()) << node.dump();
    const json copy = node["end_buttons"]["copy"], bar = node["bar_rect"];
    EXPECT_TRUE(node["end_buttons"]["pin"].is_null()) << node.dump();
    EXPECT_LE(copy[2].get<double>(), bar[2].get<double>()) << node.dump();
    ASSERT_TRUE(Copies(*player).empty());
    ASSERT_TRUE(ClickCornersCentre(*player, copy));
    ASSERT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s)) << player->Log();
    EXPECT_EQ(Copies(*player)[0].value("title", ""), "Review Session (Copy 1)");
}

// The "Pos=" value of the window section `name` in a layout text, "" when absent.
std::string LayoutWindowPos(const std::string& text, const std::string& name) {
    const std::size_t at = text.find("[Window][" + name + "]\n");
    if (at == std::string::npos) return {};
    const std::size_t pos = text.find("Pos=", at);
    if (pos == std::string::npos || pos > text.find("\n[", at + 1)) return {};
    return text.substr(pos + 4, text.find('\n', pos) - pos - 4);
}

TEST_F(WindowLayoutEndToEnd, FullScreenNeverSavesItsArrangementOverTheUsersLayout) {
    const std::filesystem::path ini = dir_.Path() / "profile" / "DovraneReview" / "imgui.ini";
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    AskOk(*player, {{"cmd", "new-window"}, {"view", "timeline"}});
    AskOk(*player, {{"cmd", "scopes"}, {"open", true}});
    const auto scopes_tab = [&] { return LayoutStatus(*player)["scopes"]["tabs"][0]; };
    // A window just opened is placed over its first frames.
    const auto settled_tab = [&] {
        return testsupport::SettledRect(*player, [](json& status) { return status["scopes"]["tabs"][0]; });
    };
    const json before = settled_tab();
    ASSERT_TRUE(before.is_array()) << LayoutStatus(*player)["scopes"].dump();

    AskOk(*player, {{"cmd", "set-fullscreen"}, {"value", true}});
    ASSERT_TRUE(WaitFor([&] { return LayoutStatus(*player)["window"]["fullscreen_monitor"].is_object(); }, 20s))
        << LayoutStatus(*player)["window"].dump();
    // The Scopes window dragged by its title bar while in full screen.
    const json full = settled_tab();
    ASSERT_TRUE(full.is_array()) << LayoutStatus(*player)["scopes"].dump();
    const int x = full[0].get<int>() + 100, y = full[1].get<int>() - 18;
    LayoutPointerTo(*player, x, y);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(*player, 2);
    LayoutPointerTo(*player, x + 80, y + 60);
    LayoutPointerTo(*player, x + 150, y + 100);
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return scopes_tab() != full; }, 20s)) << "the window moved";
    AskOk(*player, {{"cmd", "close-window"}, {"all", true}});
    testsupport::WaitForDrawnFrames(*player, 3);
    AskOk(*player, {{"cmd", "quit"}});
    ASSERT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();

    // Written at the close: the Scopes window where it was before full
    // screen (its tabs a little inside its corner), the views of the close.
    const std::string text = testsupport::ReadWholeFile(ini);
    const std::string pos = LayoutWindowPos(text, "Scopes");
    ASSERT_FALSE(pos.empty()) << text;
    const double left = std::stod(pos), top = std::stod(pos.substr(pos.find(',') + 1));
    EXPECT_GE(before[0].get<double>() - left, 0.0) << text;
    EXPECT_LT(before[0].get<double>() - left, 40.0) << text;
    EXPECT_GE(before[1].get<double>() - top, 0.0) << text;
    EXPECT_LT(before[1].get<double>() - top, 80.0) << text;
    EXPECT_EQ(text.find("Copy=timeline"), std::string::npos) << "the copy closed in full screen:\n" << text;
}

// Window › Contact Sheet 2D: the sheet in a window of its own, floating where
// it is seen, with a copy; both come back after a restart; the entry hides it.
// A suite of its own, so that each stays within a minute on a busy machine.
// Also A/B Mode, which asks for track B's file when nothing is loaded there.
class WindowMenuEndToEnd : public WindowLayoutEndToEnd {};

TEST_F(WindowMenuEndToEnd, ContactSheet2DFloatsAndComesBackAfterARestart) {
    const auto sheet = [](PlayerProcess& player) { return LayoutStatus(player)["contact_sheet_ui"]["window"]; };
    {
        auto player = Start();
        ASSERT_FALSE(HasFailure());
        EXPECT_FALSE(sheet(*player).value("shown", true));
        ChooseWindowMenu(*player, "Contact Sheet 2D");
        json window;
        ASSERT_TRUE(WaitFor(
            [&] {
                window = sheet(*player);
                return window.value("shown", false) && window["rect"].is_array();
            },
            20s))
            << window.dump() << player->Log();
        const json rect = window["rect"];
        EXPECT_GE(rect[0].get<double>(), 0.0);
        EXPECT_LE(rect[2].get<double>(), 1280.0);
        EXPECT_GT(rect[2].get<double>() - rect[0].get<double>(), 200.0) << rect;
        const json floating = LayoutStatus(*player)["density_ui"]["dock"]["floating"];
        EXPECT_NE(floating.dump().find("Contact Sheet 2D"), std::string::npos) << floating.dump();
        // One title row: the window's own title is the grip, with no strip above it repeating the title.
        ASSERT_EQ(floating.size(), 1u) << floating.dump();
        EXPECT_EQ(rect[1], floating[0]["rect"][1]) << rect << " in " << floating.dump();
        EXPECT_EQ(floating[0]["grip"][1], rect[1]) << "the grip is the window's title row: " << floating.dump();
        AskOk(*player, {{"cmd", "new-window"}, {"view", "contact-sheet"}});
        ASSERT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s));
        AskOk(*player, {{"cmd", "quit"}});
        EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    }
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(WaitFor([&] { return sheet(*player)["rect"].is_array(); }, 20s)) << sheet(*player).dump();
    EXPECT_TRUE(WaitFor([&] { return Copies(*player).size() == 1; }, 20s)) << "the copy comes back with the layout";
    ChooseWindowMenu(*player, "Contact Sheet 2D");
    EXPECT_TRUE(WaitFor([&] { return !sheet(*player).value("shown", true) && sheet(*player)["rect"].is_null(); }, 20s))
        << sheet(*player).dump();
}

// The stand-in answers the track B chooser with the clip on A.
// The dock's report is kept between answers while no frame is drawn: a
// change made between frames (a script's layout reset) must be in the very
// next answer, not one frame later.
TEST_F(WindowMenuEndToEnd, ALayoutResetIsInTheNextAnswer) {
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    ChooseWindowMenu(*player, "Contact Sheet 2D");
    ASSERT_TRUE(WaitFor([&] { return LayoutStatus(*player)["density_ui"]["dock"]["floating"].size() == 1; }, 20s))
        << player->Log();
    // Sent together, the three run in one tick with no frame between them.
    const auto answers = player->AskInOneGo({{{"cmd", "status"}}, {{"cmd", "reset-layout"}}, {{"cmd", "status"}}}, 20s);
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_TRUE(answers[0] && answers[2]);
    EXPECT_EQ((*answers[0])["density_ui"]["dock"]["floating"].size(), 1u);
    EXPECT_TRUE((*answers[2])["density_ui"]["dock"]["floating"].empty()) << (*answers[2])["density_ui"]["dock"].dump();
}

TEST_F(WindowMenuEndToEnd, ABModeSwitchesTheCompareAndAsksForTrackBWhenItIsEmpty) {
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut});
    ASSERT_TRUE(testsupport::CopySharedSample("default_window_clip.mp4", recipe, dir_.Path() / "sh010.mp4"));
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", (dir_.Path() / "sh010.mp4").string()}});
    ASSERT_TRUE(WaitFor([&] { return LayoutStatus(*player)["playback"].value("fps", 0.0) > 0.0; }, 20s))
        << "the clip is on screen\n"
        << player->Log();
    const auto ab_mode = [&] { return LayoutStatus(*player)["playback"].value("ab_mode", false); };
    ASSERT_FALSE(ab_mode());
    ChooseWindowMenu(*player, "A/B Mode");
    ASSERT_TRUE(WaitFor(ab_mode, 20s)) << player->Log();
    EXPECT_TRUE(WaitFor(
        [&] {
            return testsupport::ReadWholeFile(dir_.Path() / "zenity_asked.txt").find("--file-selection") !=
                   std::string::npos;
        },
        20s))
        << "the track B file chooser was asked";
    ChooseWindowMenu(*player, "A/B Mode");
    EXPECT_TRUE(WaitFor([&] { return !ab_mode(); }, 20s));
}

// The four ways of asking for the A/B toggle (the automation command, the
// playback toolbar's A/B button, Window › A/B Mode and the key) each switch
// compare off and on again, and "status" sees the same after each.
TEST_F(WindowMenuEndToEnd, EveryWayOfTogglingABSwitchesTheSameCompare) {
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut});
    const std::filesystem::path clip = dir_.Path() / "sh010.mp4";
    ASSERT_TRUE(testsupport::CopySharedSample("default_window_clip.mp4", recipe, clip));
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", clip.string()}});
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", clip.string()}});
    const auto ab_mode = [&] { return LayoutStatus(*player)["playback"].value("ab_mode", false); };
    ASSERT_TRUE(WaitFor([&] { return ab_mode() && !LayoutStatus(*player)["track_b"].value("path", "").empty(); }, 20s))
        << player->Log();
    const auto button = [&] {
        return LayoutStatus(*player).value("/timeline_ui/toolbar/items/ab"_json_pointer, json());
    };
    ASSERT_TRUE(WaitFor([&] { return button().is_array(); }, 20s)) << LayoutStatus(*player)["timeline_ui"].dump();

    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"toggle-ab",
         [&] {
             AskOk(*player, {{"cmd", "toggle-ab"}});
         }},
        {"toolbar",
         [&] {
             const json rect = button();
             LayoutClick(*player, static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                         static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
         }},
        {"Window menu", [&] { ChooseWindowMenu(*player, "A/B Mode"); }},
        {"key", [&] { ASSERT_TRUE(testsupport::TapKey(*player, "w")); }},
    };
    for (const auto& [way, toggle] : ways) {
        for (const bool on : {false, true}) {
            toggle();
            EXPECT_TRUE(WaitFor([&] { return ab_mode() == on; }, 20s))
                << way << " did not turn compare " << (on ? "on" : "off");
        }
    }
    EXPECT_EQ(testsupport::ReadWholeFile(dir_.Path() / "zenity_asked.txt"), "") << "track B held its clip: no chooser";
}

// Window › Review Session, Versions and Session Review switch their windows;
// the inspector, the strip, Session Review and the chat open in copies; the
// panel, the board's switch and the copies come back after a restart.
class SessionWindowsEndToEnd : public WindowLayoutEndToEnd {};

json LevelWindows(PlayerProcess& player) { return LayoutStatus(player)["level_windows"]; }

json EdgeHandleOf(PlayerProcess& player, const std::string& panel) {
    const json handles = LayoutStatus(player)["edge_handles"];
    for (const json& handle : handles)
        if (handle.value("panel", "") == panel) return handle;
    return nullptr;
}

bool ViewOnScreen(PlayerProcess& player, const std::string& view) {
    const json views = AskOk(player, {{"cmd", "windows"}})["views"];
    for (const json& row : views)
        if (row.value("view", "") == view) return row.value("on_screen", false);
    return false;
}

// Reset Layout (Factory Default) brings back the factory's panels whatever
// the user switched: the side panels (the inspector starts switched off), the timeline and the session strip
// shown; the sheet's window, the version board, the session panel, the chat
// and the console hidden.
TEST_F(SessionWindowsEndToEnd, ResetLayoutShowsTheFactoryPanelsAndHidesTheOthers) {
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    for (const char* entry : {"Media & Session", "Timeline", "Review Session", "Contact Sheet 2D", "Session Review",
                              "Chat & Comms", "Console"})
        ChooseWindowMenu(*player, entry);
    ASSERT_TRUE(WaitFor(
        [&] {
            return ViewOnScreen(*player, "console") && ViewOnScreen(*player, "chat") &&
                   ViewOnScreen(*player, "contact-sheet") && !ViewOnScreen(*player, "timeline") &&
                   !ViewOnScreen(*player, "media-session");
        },
        20s))
        << AskOk(*player, {{"cmd", "windows"}})["views"].dump();

    ChooseWindowMenu(*player, "Layouts", "Reset Layout (Factory Default)");
    const auto factory = [&] {
        for (const char* view : {"media-session", "inspector", "timeline", "review-session"})
            if (!ViewOnScreen(*player, view)) return false;
        for (const char* view : {"contact-sheet", "session-review", "chat", "console"})
            if (ViewOnScreen(*player, view)) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(factory, 20s)) << AskOk(*player, {{"cmd", "windows"}})["views"].dump();
    const json windows = LevelWindows(*player);
    EXPECT_TRUE(windows.value("review_session", false)) << windows.dump();
    EXPECT_FALSE(windows.value("session_review", true)) << windows.dump();
    EXPECT_FALSE(windows.value("version_board", true)) << windows.dump();
}

TEST_F(SessionWindowsEndToEnd, TheWindowMenuSwitchesTheSessionWindowsAndTheirCopiesComeBack) {
    {
        auto player = Start();
        ASSERT_FALSE(HasFailure());
        json windows = LevelWindows(*player);
        EXPECT_TRUE(windows.value("review_session", false)) << windows.dump();
        EXPECT_FALSE(windows.value("session_review", true));
        EXPECT_TRUE(windows.value("version_board", false));
        ASSERT_TRUE(WaitFor([&] { return ViewOnScreen(*player, "review-session"); }, 20s));
        // The inspector starts switched off: its handle at the right edge brings it.
        json right;
        ASSERT_TRUE(WaitFor([&] { return (right = EdgeHandleOf(*player, "inspector")).is_object(); }, 20s));
        EXPECT_EQ(right.value("glyph", ""), "<");
        ASSERT_TRUE(ClickCornersCentre(*player, right["rect"]));
        EXPECT_TRUE(WaitFor(
            [&] { return ViewOnScreen(*player, "inspector") && EdgeHandleOf(*player, "inspector").is_null(); }, 20s))
            << LayoutStatus(*player)["edge_handles"].dump();

        ChooseWindowMenu(*player, "Session Review");
        ASSERT_TRUE(WaitFor(
            [&] {
                windows = LevelWindows(*player);
                return windows["session_review_panel"].is_object() && ViewOnScreen(*player, "session-review");
            },
            20s))
            << windows.dump() << player->Log();
        const json panel = windows["session_review_panel"];
        EXPECT_FALSE(panel.value("connected", true));
        EXPECT_TRUE(panel["host_button"].is_array()) << panel.dump();
        // Host Session asks through the new-session dialog, which asks for a password.
        ASSERT_TRUE(ClickCornersCentre(*player, panel["host_button"]));
        EXPECT_TRUE(WaitFor([&] { return LayoutStatus(*player)["session_ui"]["create"].is_object(); }, 20s))
            << LayoutStatus(*player)["session_ui"].dump();
        testsupport::RunProgram({"xdotool", "key", "Escape"});

        // Window › Online Review opens the online review window and closes it again.
        const auto online_open = [&] { return LayoutStatus(*player)["online_review"].value("open", false); };
        ChooseWindowMenu(*player, "Online Review");
        EXPECT_TRUE(WaitFor(online_open, 20s)) << LayoutStatus(*player)["online_review"].dump();
        ChooseWindowMenu(*player, "Online Review");
        EXPECT_TRUE(WaitFor([&] { return !online_open(); }, 20s));

        ChooseWindowMenu(*player, "Review Session");
        EXPECT_TRUE(WaitFor(
            [&] {
                return !LevelWindows(*player).value("review_session", true) &&
                       !ViewOnScreen(*player, "review-session") &&
                       LayoutStatus(*player)["session_bar_node"]["bar_rect"].is_null();
            },
            20s))
            << "the strip goes";
        // The strip comes back from its handle under the menu bar.
        const json top = EdgeHandleOf(*player, "review-session");
        ASSERT_TRUE(top.is_object()) << LayoutStatus(*player)["edge_handles"].dump();
        EXPECT_EQ(top.value("glyph", ""), "v");
        ASSERT_TRUE(ClickCornersCentre(*player, top["rect"]));
        EXPECT_TRUE(WaitFor(
            [&] {
                return ViewOnScreen(*player, "review-session") && EdgeHandleOf(*player, "review-session").is_null();
            },
            20s))
            << LayoutStatus(*player)["edge_handles"].dump();

        ChooseWindowMenu(*player, "Versions");
        EXPECT_TRUE(WaitFor([&] { return !LevelWindows(*player).value("version_board", true); }, 20s));

        for (const char* view : {"inspector", "review-session", "session-review", "chat"})
            EXPECT_EQ(AskOk(*player, {{"cmd", "new-window"}, {"view", view}}).value("number", 0), 1) << view;
        EXPECT_TRUE(WaitFor(
            [&] {
                const json copies = Copies(*player);
                if (copies.size() != 4) return false;
                for (const json& copy : copies)
                    if (!copy.value("on_screen", false)) return false;
                return true;
            },
            20s))
            << Copies(*player).dump();
        AskOk(*player, {{"cmd", "quit"}});
        EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    }
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(WaitFor(
        [&] {
            const json windows = LevelWindows(*player);
            return windows.value("session_review", false) && !windows.value("version_board", true);
        },
        20s))
        << LevelWindows(*player).dump();
    EXPECT_TRUE(WaitFor([&] { return Copies(*player).size() == 4; }, 20s)) << Copies(*player).dump();
    ChooseWindowMenu(*player, "Versions");
    EXPECT_TRUE(WaitFor([&] { return LevelWindows(*player).value("version_board", false); }, 20s));

    // At the Essential level the board has no tab in the reduced timeline: the item opens a copy on it.
    AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    ChooseWindowMenu(*player, "Versions");
    EXPECT_TRUE(WaitFor(
        [&] {
            const json copies = Copies(*player);
            return copies.size() == 5 && copies.back().value("view", "") == "timeline";
        },
        20s))
        << Copies(*player).dump();
}

// View › Bilinear Image Filtering (Smooth): a 16 x 9 checker blown up to the
// viewer is smooth greys between its squares, then hard black and white.
TEST_F(SessionWindowsEndToEnd, TheSmoothFilteringItemTurnsThePictureToHardSquares) {
    const std::filesystem::path checker = dir_.Path() / "checker.png";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "checker:width=1:height=1:color1=1,1,1:color2=0,0,0",
                                       "16x9", "3", "-d", "uint8", "-o", checker.string()}),
              0);
    auto player = Start();
    ASSERT_FALSE(HasFailure());
    AskOk(*player, {{"cmd", "open"}, {"path", checker.string()}});
    json rect;
    ASSERT_TRUE(WaitFor(
        [&] {
            rect = LayoutStatus(*player)["viewport"]["picture_rect"];
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 400.0;
        },
        30s))
        << player->Log();
    // The lower half of the picture: the technical check's card may cover its top.
    const double left = rect[0].get<double>(), top = rect[1].get<double>();
    const int x0 = static_cast<int>(left) + 4, x1 = static_cast<int>(left + rect[2].get<double>()) - 4;
    const int y0 = static_cast<int>(top + rect[3].get<double>() / 2),
              y1 = static_cast<int>(top + rect[3].get<double>()) - 4;
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player);
    const auto greys = [&] {
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(dir_.Path(), screen)) return -1;
        return testsupport::CountPixelsNearIn(screen, corner.x + x0, corner.y + y0, corner.x + x1, corner.y + y1,
                                              {128, 128, 128}, 60);
    };
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_TRUE(WaitFor([&] { return greys() > area / 10; }, 20s)) << greys() << " of " << area;
    ASSERT_TRUE(testsupport::HoverAndClickCorners(*player, testsupport::SettledRect(*player, [](json& status) {
        return testsupport::MenuBarItemRect(status, "View");
    })));
    // Clicked where the open menu reports the item, wherever entries above it put it.
    json item;
    ASSERT_TRUE(WaitFor(
        [&] { return (item = LayoutStatus(*player)["timeline_ui"]["view_menu"]["smooth_filter"]).is_array(); }, 20s))
        << "the View menu did not open";
    ASSERT_TRUE(ClickCornersCentre(*player, item));
    EXPECT_TRUE(WaitFor([&] { return greys() >= 0 && greys() < area / 100; }, 20s)) << greys() << " of " << area;
}

}  // namespace
