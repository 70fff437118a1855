// The menu entries the first sweep left out, each clicked where its menu drew
// it with a clip on screen and its effect read back: File's recent media, the
// tracker, the file manager and Quit; the fields and entries inside Color's
// submenus; Window's copies, terminal, A/B mode and layouts; every Help entry;
// the rest of the viewer's and the playlist row's right-click menus. Pages and
// folders go to a stand-in for the desktop's opener, which notes what it was
// asked to open. Help's update entries are swept on a copy of the player
// installed beside a local update site that offers a newer version.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/tcp_socket.h"
#include "tests/app/end_to_end/command_sweep.h"
#include "tests/app/end_to_end/signed_update_site.h"
#include "tests/support/loopback_client.h"

namespace {

using nlohmann::json;
using testsupport::SweepRow;

class MenuBarHelpSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarHelpSweepEndToEnd> {};
class MenuBarFileEndsSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarFileEndsSweepEndToEnd> {};
class MenuBarColourBodiesSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarColourBodiesSweepEndToEnd> {};
class MenuBarColourLevelsSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarColourLevelsSweepEndToEnd> {};
class MenuBarColourEntriesSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarColourEntriesSweepEndToEnd> {};
class MenuBarWindowLayoutsSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarWindowLayoutsSweepEndToEnd> {};
class ViewerMenuTurnsSweepEndToEnd : public testsupport::SweepPlayerTest<ViewerMenuTurnsSweepEndToEnd> {};
class ViewerMenuWatermarkSweepEndToEnd : public testsupport::SweepPlayerTest<ViewerMenuWatermarkSweepEndToEnd> {};
class ViewerMenuFilesSweepEndToEnd : public testsupport::SweepPlayerTest<ViewerMenuFilesSweepEndToEnd> {};
class RowMenuRestSweepEndToEnd : public testsupport::SweepPlayerTest<RowMenuRestSweepEndToEnd> {};

// The suite's player is the test build installed under the player's name
// beside a site offering 2.0.0, the primary player of its own instance group
// (one-click needs it), on a port the suite knows: the install starts the
// new version on the same port.
class MenuBarUpdateSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarUpdateSweepEndToEnd> {
public:
    static std::unique_ptr<testsupport::PlayerProcess> StartSuitePlayer(const std::filesystem::path& home,
                                                                        const json& settings) {
        site_ = std::make_unique<testsupport::SignedUpdateSite>(home, "2.0.0", "What's new\n\tFaster scrubbing.\n");
        if (!site_->Ready()) {
            ADD_FAILURE() << "the update site could not be made";
            return nullptr;
        }
        testsupport::WriteWholeFile(home / "profile" / "DovraneReview" / "session_config.json", settings.dump());
        port_ = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<testsupport::PlayerProcess>(
            home, std::vector<std::string>{"--ipc-port", std::to_string(port_)}, site_->Environment("e2e-update-sweep"),
            site_->Program().string());
        EXPECT_TRUE(player->Connect(port_, std::chrono::seconds(60))) << player->Log();
        return player;
    }

    static void TearDownTestSuite() {
        SweepPlayerTest::TearDownTestSuite();
        site_.reset();
    }

protected:
    static std::string DebugLog() {
        return testsupport::ReadWholeFile(Dir() / "profile" / "DovraneReview" / "player_debug.log");
    }

    // The answer to "status" of the player the install started, or "" when
    // none answered; the player is then asked to quit.
    static std::string StatusOfTheNewPlayer() {
        TcpSocket client;
        std::string error, answer;
        if (!testsupport::WaitFor([&] { return ConnectToLoopback(port_, client, error); }, std::chrono::seconds(60)))
            return {};
        const auto read_through = [&] {
            const size_t at = answer.find("\"last_install\"");
            return at != std::string::npos && answer.find('\n', at) != std::string::npos;
        };
        char buffer[65536];
        size_t count = 0;
        // Event lines of the reopened session may come first: read on to the end of the answer.
        testsupport::WaitFor(
            [&] {
                answer.clear();
                if (!WriteToSocketWithin(client, "{\"cmd\":\"status\"}\n", 2000)) return false;
                while (!read_through() &&
                       ReadSomeFromSocket(client, buffer, sizeof(buffer), count) == SocketReadStatus::Data)
                    answer.append(buffer, count);
                return read_through();
            },
            std::chrono::seconds(30));
        WriteToSocketWithin(client, "{\"cmd\":\"quit\"}\n", 2000);
        return answer;
    }

    inline static std::unique_ptr<testsupport::SignedUpdateSite> site_;
    inline static uint16_t port_ = 0;
};

// Help: the guide and the reference open as the HTML pages the build writes
// (never the Markdown they are written from), the log folder in the file
// manager, and the three windows.
TEST_F(MenuBarHelpSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Help › User Guide", "menu:Help>User Guide", "opened:share/doc/dovrane-review/html/guide/index.html", nullptr},
        {"Help › API Documentation", "menu:Help>API Documentation",
         "opened:share/doc/dovrane-review/html/automation.html", nullptr},
        {"Help › Open Log Folder", "menu:Help>Open Log Folder", "opened:DovraneReview", nullptr},
        {"Help › What's New...", "menu:Help>What's New...", "/release_notes/window_open", true, "Escape"},
        {"Help › Send Log to the Dovrane Team...", "menu:Help>Send Log to the Dovrane Team...", "/send_log/window_open",
         true, "Escape"},
        {"Help › About...", "menu:Help>About...", "/windows/about/open", true, "Escape"},
        {"File › Open Playlist from Tracker...", "menu:File>Open Playlist from Tracker...", "window:Tracker", true},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Help's entries for an offered version: its release notes, and its
// download, after which the idle player restarts into the new version.
TEST_F(MenuBarUpdateSweepEndToEnd, EachEntryDoesWhatItSays) {
    ASSERT_TRUE(testsupport::WaitFor([] { return DebugLog().find("[Update] one click: offered") != std::string::npos; },
                                     std::chrono::seconds(60)))
        << DebugLog();
    const SweepRow rows[] = {
        {"Help › Release Notes of 2.0.0...", "menu:Help>Release Notes of 2.0.0...", "/update/notes/window_open", true,
         "Escape"},
        {"Help › Download and Install 2.0.0...", "menu:Help>Download and Install 2.0.0...",
         "/update/one_click/download/state", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
    // Idle, the player counts down and closes; the waiter installs and starts 2.0.0 on the same port.
    exit_code_ = player_->WaitForExit(std::chrono::seconds(90));
    ASSERT_EQ(exit_code_, std::optional<int>(0)) << DebugLog();
    ASSERT_TRUE(testsupport::WaitFor(
        [] { return DebugLog().find("[Update] the last install: installed (version 2.0.0") != std::string::npos; },
        std::chrono::seconds(120)))
        << DebugLog();
    const std::string status = StatusOfTheNewPlayer();
    EXPECT_NE(status.find("\"last_install\":{\"exit_code\":0,\"result\":\"installed\",\"version\":\"2.0.0\"}"),
              std::string::npos)
        << status.substr(0, 600);
    EXPECT_TRUE(testsupport::WaitFor(
        [] {
            const std::string log = DebugLog();
            const size_t ended = log.rfind("[Close] the process ends");
            return ended != std::string::npos && ended > log.rfind("the last install");
        },
        std::chrono::seconds(60)));
}

// File's entries the first table leaves out; Quit ends the suite's player.
TEST_F(MenuBarFileEndsSweepEndToEnd, EachEntryDoesWhatItSays) {
    const std::string folder = "opened:" + Dir().string();
    const SweepRow rows[] = {
        {"File › Reveal Current Media in File Manager", "menu:File>Reveal Current Media in File Manager",
         folder.c_str(), nullptr},
        {"File › Open Recent Playlists (none yet)", "menu:File>Open Recent Playlists>No recent playlists",
         "none:no playlist was saved or opened yet, so the entry is a disabled note", nullptr},
        {"File › Relink Missing Media... (nothing missing)", "menu:File>Relink Missing Media...",
         "none:every row's media is on disk, so the entry is disabled", nullptr},
        {"File › Clear Playlist", "menu:File>Clear Playlist", "/playlist_ui/total", 0},
        {"File › Open Recent Media › halves.mp4", "menu:File>Open Recent Media>halves.mp4", "/playlist_ui/total", 1},
        {"File › Publish Notes to Tracker...", "menu:File>Publish Notes to Tracker...", "window:Tracker", true},
        {"File › Quit", "menu:File>Quit", "exit:", 0},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Color's submenus whose bodies are fields: each dragged as a hand drags it
// moves its value.
TEST_F(MenuBarColourBodiesSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Color › Basic Adjustments › Exposure", "menudrag:Color>Basic Adjustments>Exposure", "/color/exposure",
         nullptr},
        {"Color › Basic Adjustments › Gamma", "menudrag:Color>Basic Adjustments>Gamma", "/color/gamma", nullptr},
        {"Color › Brightness & Contrast › Brightness", "menudrag:Color>Brightness & Contrast>Brightness",
         "/color/grade/brightness", nullptr},
        {"Color › Brightness & Contrast › Contrast", "menudrag:Color>Brightness & Contrast>Contrast",
         "/color/grade/contrast", nullptr},
        {"Color › Hue & Saturation › Hue", "menudrag:Color>Hue & Saturation>Hue", "/color/grade/hue", nullptr},
        {"Color › Hue & Saturation › Saturation", "menudrag:Color>Hue & Saturation>Saturation",
         "/color/grade/saturation", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The Levels and White Balance & Offset bodies: a field dragged, then put
// back by the body's reset button; a picker armed and disarmed.
TEST_F(MenuBarColourLevelsSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Color › Levels › Input Black", "menudrag:Color>Levels>Input Black", "/color/grade/in_black", nullptr},
        {"Color › Levels › Reset Levels", "menu:Color>Levels>Reset Levels", "/color/grade/in_black", 0.0},
        {"Color › Levels › Black picker", "menu:Color>Levels>Black picker", "/color_panel/picker", nullptr,
         "menu:Color>Levels>Black picker"},
        {"Color › White Balance & Offset › WB Temp", "menudrag:Color>White Balance & Offset>WB Temp",
         "/color/grade/white_balance_temp", nullptr},
        {"Color › White Balance & Offset › Reset White Balance & Offset",
         "menu:Color>White Balance & Offset>Reset White Balance & Offset", "/color/grade/white_balance_temp", 0.0},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Color's entries inside its submenus: a stage switched off and on, the
// channels, a preset applied, the presets' files asked for.
TEST_F(MenuBarColourEntriesSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Color › Stages › Curves", "menu:Color>Stages>Curves", "/color/grade/stages_off", nullptr,
         "menu:Color>Stages>Curves"},
        {"Color › Channels › Green", "menu:Color>Channels>Green", "/color/channel", nullptr,
         "menu:Color>Channels>RGBA"},
        {"Color › Channels › Blue", "menu:Color>Channels>Blue", "/color/channel", nullptr, "menu:Color>Channels>RGBA"},
        {"Color › Channels › Alpha", "menu:Color>Channels>Alpha", "/color/channel", nullptr,
         "menu:Color>Channels>RGBA"},
        {"Color › Channels › Luminance", "menu:Color>Channels>Luminance", "/color/channel", nullptr,
         "menu:Color>Channels>RGBA"},
        {"Color › Channels › RGBA",
         "menu:Color>Channels>RGBA",
         "/color/channel",
         nullptr,
         "",
         {},
         "menu:Color>Channels>Green"},
        {"Color › Grade & Presets › Sweep", "menu:Color>Grade & Presets>Sweep", "/color/grade", nullptr},
        {"Color › Grade & Presets › Import Presets...", "menu:Color>Grade & Presets>Import Presets...",
         "chooser:", nullptr},
        {"Color › Grade & Presets › Export Presets...", "menu:Color>Grade & Presets>Export Presets...",
         "chooser:", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Window's copies, terminal, A/B mode and layouts.
TEST_F(MenuBarWindowLayoutsSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Window › Versions", "menu:Window>Versions", "check:Window>Versions", nullptr, "menu:Window>Versions"},
        {"Window › New Window › Media & Session", "menu:Window>New Window>Media & Session", "windows:/copies", nullptr},
        {"Window › Open Copies › Close All Copies", "menu:Window>Open Copies>Close All Copies", "windows:/copies",
         json::array()},
        {"Window › Open Dovrane Review CLI in a Terminal (no terminal here: says so)",
         "menu:Window>Open Dovrane Review CLI in a Terminal", "log:[OpenTerminalAt]", nullptr},
        {"Window › Layouts › Save Current Layout...", "menu:Window>Layouts>Save Current Layout...",
         "chooser:", nullptr},
        {"Window › Layouts › Load Layout from File...", "menu:Window>Layouts>Load Layout from File...",
         "chooser:", nullptr},
        {"Window › Layouts › Reset Layout (Factory Default)", "menu:Window>Layouts>Reset Layout (Factory Default)",
         "log:layout reset to the factory layout", nullptr},
        {"Window › A/B Mode (nothing on B: asks for it)", "menu:Window>A/B Mode", "chooser:Select Version B", nullptr},
        {"File › Tracker...", "menu:File>Tracker...", "window:Tracker", true},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The other turns, in the View menu and the viewer's right-click menu, and
// the viewer's other channels.
TEST_F(ViewerMenuTurnsSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"View › Rotation › 180°", "menu:View>Rotation>Rotation 180°", "/viewport/rotation", nullptr,
         "menu:View>Rotation>Rotation 0° (Normal)"},
        {"View › Rotation › 270°", "menu:View>Rotation>Rotation 270° (Counter-Clockwise)", "/viewport/rotation",
         nullptr, "menu:View>Rotation>Rotation 0° (Normal)"},
        {"Viewer › Rotation › 180°", "viewport:Rotation>Rotation 180°", "/viewport/rotation", nullptr,
         "viewport:Rotation>Rotation 0° (Normal)"},
        {"Viewer › Rotation › 270°", "viewport:Rotation>Rotation 270° (Counter-Clockwise)", "/viewport/rotation",
         nullptr, "viewport:Rotation>Rotation 0° (Normal)"},
        {"Viewer › Color Channels › Green", "viewport:Color Channels>Green Channel", "/color/channel", nullptr,
         "viewport:Color Channels>RGBA"},
        {"Viewer › Color Channels › Blue", "viewport:Color Channels>Blue Channel", "/color/channel", nullptr,
         "viewport:Color Channels>RGBA"},
        {"Viewer › Color Channels › Alpha", "viewport:Color Channels>Alpha Channel", "/color/channel", nullptr,
         "viewport:Color Channels>RGBA"},
        {"Viewer › Color Channels › Luminance", "viewport:Color Channels>Luminance", "/color/channel", nullptr,
         "viewport:Color Channels>RGBA"},
        {"Viewer › AOV / Layers › Beauty (one layer)", "viewport:AOV / Layers>Beauty",
         "none:the clip has one layer, shown as a disabled Beauty; the layers suite switches between them", nullptr},
        // One row without review work clears at once; with more the player asks first.
        {"Viewer › Clear Playlist", "viewport:Clear Playlist", "/playlist_ui/total", 0},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The viewer's Watermark submenu: shown, each of its places and its two moving modes.
TEST_F(ViewerMenuWatermarkSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Viewer › Watermark › Show Watermark", "viewport:Watermark>Show Watermark", "/watermark/enabled", true},
        {"Viewer › Watermark › Top Left", "viewport:Watermark>Top Left", "/watermark/cell", 0},
        {"Viewer › Watermark › Top Right", "viewport:Watermark>Top Right", "/watermark/cell", 2},
        {"Viewer › Watermark › Bottom Left", "viewport:Watermark>Bottom Left", "/watermark/cell", 6},
        {"Viewer › Watermark › Center", "viewport:Watermark>Center", "/watermark/cell", 4},
        {"Viewer › Watermark › Bottom Right", "viewport:Watermark>Bottom Right", "/watermark/cell", 8},
        {"Viewer › Watermark › Floating (Dynamic)", "viewport:Watermark>Floating (Dynamic)", "/watermark/pos_mode",
         "floating"},
        {"Viewer › Watermark › Tiled (diagonal)", "viewport:Watermark>Tiled (diagonal)", "/watermark/pos_mode", "tiled",
         "viewport:Watermark>Show Watermark"},
        // Last: the window stays over the picture, where the menu opens.
        {"Viewer › Watermark › Watermark Settings...", "viewport:Watermark>Watermark Settings...",
         "window:Watermark Settings", true},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The viewer's file manager entry and its Help submenu.
TEST_F(ViewerMenuFilesSweepEndToEnd, EachEntryDoesWhatItSays) {
    const std::string folder = "opened:" + Dir().string();
    const SweepRow rows[] = {
        {"Viewer › Show in File Manager", "viewport:Show in File Manager", folder.c_str(), nullptr},
        {"Viewer › Help › User Guide", "viewport:Help>User Guide", "opened:html/guide/index.html", nullptr},
        {"Viewer › Help › API Documentation", "viewport:Help>API Documentation", "opened:html/automation.html",
         nullptr},
        {"Viewer › Help › Open Log Folder", "viewport:Help>Open Log Folder", "opened:DovraneReview", nullptr},
        {"Viewer › Help › About...", "viewport:Help>About...", "/windows/about/open", true, "Escape"},
        // Last: the window stays over the picture, where the menu opens.
        {"Viewer › Help › Send Log to the Dovrane Team...", "viewport:Help>Send Log to the Dovrane Team...",
         "/send_log/window_open", true},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The playlist row's menu past the first table; Delete Shot ends it.
TEST_F(RowMenuRestSweepEndToEnd, EachEntryDoesWhatItSays) {
    const std::string folder = "opened:" + Dir().string();
    const SweepRow rows[] = {
        {"Row › Export This Clip...", "row:Export This Clip...", "/export_ui/open", true, "Escape"},
        {"Row › Export Whole Playlist...", "row:Export Whole Playlist...", "/export_ui/open", true, "Escape"},
        {"Row › Open Folder", "row:Open Folder", folder.c_str(), nullptr},
        {"Row › Copy Path", "row:Copy Path", "clipboard:", nullptr},
        {"Row › Compare Selection (one row picked)", "row:Compare Selection",
         "none:it needs two rows picked and is disabled with one; the compare suites pick two", nullptr},
        {"Row › Delete notes of this clip... (no notes)", "row:Delete notes of this clip...",
         "none:the clip has no notes, so the entry is disabled", nullptr},
        {"Row › Delete Shot", "row:Delete Shot", "/playlist_ui/total", 0},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

}  // namespace
