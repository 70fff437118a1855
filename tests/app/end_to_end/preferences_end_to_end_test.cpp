// A new user's first minutes on the real player under the test display,
// driven with the pointer and the keyboard: the welcome is answered with a
// name, the level is switched from the bar, a setting is found by the
// Preferences search and changed (in force at once, written to
// session_config.json, still there after a restart), a key is remapped and
// the mapping reset, and What's New, the
// notices and About open from the Help menu. The log never holds the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr const char* kTypedName = "Ada Quillfeather";

// The pointer to (x, y) of the player's window, wherever the window lies.
void PointerTo(PlayerProcess& player, int x, int y) {
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(corner.x + x), std::to_string(corner.y + y)});
    testsupport::WaitForDrawnFrames(player, 2);
}

void ClickOn(PlayerProcess& player, int x, int y) {
    PointerTo(player, x, y);
    testsupport::RunProgram({"xdotool", "click", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
}

// The centre of a {"x0","y0","x1","y1"} rectangle of the status answer.
bool ClickRect(PlayerProcess& player, const json& rect) {
    if (!rect.is_object() || !rect.value("valid", false)) return false;
    ClickOn(player, static_cast<int>((rect["x0"].get<double>() + rect["x1"].get<double>()) / 2),
            static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
    return true;
}

// The centre of a [left, top, right, bottom] rectangle.
bool ClickCorners(PlayerProcess& player, const json& corners) {
    if (!corners.is_array() || corners.size() != 4) return false;
    ClickOn(player, static_cast<int>((corners[0].get<double>() + corners[2].get<double>()) / 2),
            static_cast<int>((corners[1].get<double>() + corners[3].get<double>()) / 2));
    return true;
}

void TypeText(PlayerProcess& player, const std::string& text) {
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", text});
    testsupport::WaitForDrawnFrames(player, 3);
}

void Key(PlayerProcess& player, const std::string& key) {
    testsupport::RunProgram({"xdotool", "key", key});
    testsupport::WaitForDrawnFrames(player, 3);
}

std::string OutputOf(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// The sizes of the window's icon as the window manager reads them.
std::string WindowIconSizes() {
    const std::string id = OutputOf("xdotool search --name '^Dovrane Review$' 2>/dev/null | head -n1");
    if (id.empty()) return {};
    const std::string icon = OutputOf("xprop -id " + id.substr(0, id.find('\n')) + " -len 1000000 _NET_WM_ICON");
    std::string sizes;
    for (size_t at = icon.find("Icon ("); at != std::string::npos; at = icon.find("Icon (", at + 1))
        sizes += icon.substr(at + 6, icon.find(')', at) - at - 6) + ";";
    return sizes;
}

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

json SettingsFileNamed(const std::filesystem::path& profile, const std::string& name) {
    std::ifstream in(profile / name);
    return json::parse(in, nullptr, false);
}

json SettingsFile(const std::filesystem::path& profile) { return SettingsFileNamed(profile, "session_config.json"); }

void ChooseFromMenu(PlayerProcess& player, const std::string& menu, const std::string& item) {
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {menu, item})) << menu << " > " << item;
}

class PreferencesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    }
    std::filesystem::path Profile() const { return dir.Path() / "profile" / "DovraneReview"; }
    // A zenity that answers a save dialog with exported.json and an open
    // dialog with imported.json, both in the test's folder.
    std::string FakeZenityFolder() const {
        const std::filesystem::path bin = dir.Path() / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "zenity") << "#!/bin/sh\n"
                                         "case \"$*\" in *--save*) echo '"
                                      << (dir.Path() / "exported.json").string() << "' ;; *) echo '"
                                      << (dir.Path() / "imported.json").string() << "' ;; esac\n";
        std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
        return bin.string();
    }
    testsupport::TempDir dir;
};

TEST_F(PreferencesEndToEnd, WelcomeLevelSearchAndHelpWindowsAsANewUserMeetsThem) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    {
        PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)},
                             {"DOVRANE_SHOW_WELCOME=1", "PATH=" + FakeZenityFolder() + ":" + std::getenv("PATH")});
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

        // The welcome on the fresh profile: a name typed, then "I mostly review".
        json welcome;
        // Its size settles over its first frames: the places are read once they stay put.
        json last;
        ASSERT_TRUE(WaitFor(
            [&] {
                last = welcome;
                welcome = Status(player)["ui_level_ui"]["question"];
                return welcome.is_object() && welcome == last;
            },
            30s))
            << player.Log();
        EXPECT_TRUE(Status(player)["ui_level_ui"]["question_pending"].get<bool>());
        ASSERT_TRUE(ClickCorners(player, welcome["name"]));
        TypeText(player, kTypedName);
        ASSERT_TRUE(ClickCorners(player, Status(player)["ui_level_ui"]["question"]["review"]));
        ASSERT_TRUE(WaitFor([&] { return Status(player)["ui_level"] == "essential"; }, 20s)) << player.Log();
        EXPECT_NE(player.Log().find("[UI] first launch: I mostly review -> essential, a name given"), std::string::npos)
            << player.Log();
        EXPECT_EQ(SettingsFile(Profile()).value("user_name", ""), kTypedName);

        // The bar's switch back to Complete.
        json level_switch;
        ASSERT_TRUE(WaitFor(
            [&] {
                level_switch = Status(player)["ui_level_ui"]["switch"];
                return level_switch.is_object() && level_switch["complete"].is_array();
            },
            20s));
        EXPECT_EQ(Status(player)["ui_level_ui"]["changes"], 1) << "the welcome's answer";
        ASSERT_TRUE(ClickCorners(player, level_switch["complete"]));
        ASSERT_TRUE(WaitFor([&] { return Status(player)["ui_level"] == "complete"; }, 20s)) << player.Log();
        EXPECT_NE(player.Log().find("[UI] interface level: complete"), std::string::npos);
        EXPECT_EQ(Status(player)["ui_level_ui"]["changes"], 2);
        EXPECT_TRUE(Status(player)["ui_level_ui"]["question"].is_null());
        EXPECT_EQ(SettingsFile(Profile()).value("ui_level", ""), "complete");

        // Preferences: the search finds the default start frame on the Playback page.
        ChooseFromMenu(player, "Edit", "Preferences...");
        json prefs;
        ASSERT_TRUE(WaitFor(
            [&] {
                prefs = Status(player)["windows"]["preferences"];
                return prefs.contains("search");
            },
            20s))
            << "the Preferences window did not open\n"
            << player.Log();
        ASSERT_TRUE(ClickRect(player, prefs["search"]));
        TypeText(player, "default start");
        json match;
        ASSERT_TRUE(WaitFor(
            [&] {
                prefs = Status(player)["windows"]["preferences"];
                for (const json& m : prefs.value("matched", json::array()))
                    if (m["label"] == "Default Start Frame") match = m;
                return prefs["section"] == "playback" && !match.is_null();
            },
            20s))
            << prefs.dump();
        // Ctrl+click makes the slider a number field.
        const json& rect = match["rect"];
        PointerTo(player, static_cast<int>(rect["x0"].get<double>() + 40),
                  static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
        testsupport::RunProgram({"xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
        testsupport::WaitForDrawnFrames(player, 3);
        Key(player, "ctrl+a");
        TypeText(player, "1234");
        Key(player, "Return");
        EXPECT_TRUE(WaitFor([&] { return Status(player)["playback"]["defaultStartFrame"] == 1234; }, 20s))
            << "the change is not in force\n"
            << player.Log();
        EXPECT_TRUE(WaitFor([&] { return SettingsFile(Profile()).value("default_start_number", 0) == 1234; }, 20s))
            << "the change is not in session_config.json";
        // "Browse..." beside the Flash exporter takes the dialog's answer into the setting.
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["preferences"]["search"]));
        Key(player, "ctrl+a");
        TypeText(player, "browse");
        json browse;
        ASSERT_TRUE(WaitFor(
            [&] {
                prefs = Status(player)["windows"]["preferences"];
                for (const json& m : prefs.value("matched", json::array()))
                    if (m["label"] == "Browse...") browse = m;
                return prefs["section"] == "general" && !browse.is_null();
            },
            20s))
            << prefs.dump();
        ASSERT_TRUE(ClickRect(player, browse["rect"]));
        EXPECT_TRUE(WaitFor(
            [&] {
                return SettingsFile(Profile()).value("ruffle_exporter_path", "") ==
                       (dir.Path() / "imported.json").string();
            },
            20s))
            << player.Log();
        // The Review Sessions page's button opens the Session Review window.
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["preferences"]["search"]));
        Key(player, "ctrl+a");
        TypeText(player, "open session");
        json open_review;
        ASSERT_TRUE(WaitFor(
            [&] {
                prefs = Status(player)["windows"]["preferences"];
                for (const json& m : prefs.value("matched", json::array()))
                    if (m["label"] == "Open Session Review") open_review = m;
                return prefs["section"] == "sessions" && !open_review.is_null();
            },
            20s))
            << prefs.dump();
        EXPECT_FALSE(Status(player)["level_windows"].value("session_review", true));
        ASSERT_TRUE(ClickRect(player, open_review["rect"]));
        EXPECT_TRUE(WaitFor([&] { return Status(player)["level_windows"].value("session_review", false); }, 20s))
            << Status(player)["level_windows"].dump();
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["preferences"]["close"]));
        EXPECT_TRUE(WaitFor([&] { return !Status(player)["windows"]["preferences"].contains("search"); }, 20s));

        // Keyboard Mapping: Play/Pause asks for Redo's Ctrl+Y and, reassigned, takes it;
        // a reset brings the built-in keys back and keeps the mapping beside them.
        ChooseFromMenu(player, "Edit", "Keyboard Mapping...");
        json keys;
        ASSERT_TRUE(WaitFor(
            [&] {
                keys = Status(player)["windows"]["keyboard_mapping"];
                return keys.contains("chords") && keys["chords"].contains("0/0");
            },
            20s))
            << "the Keyboard Mapping window did not open\n"
            << player.Log();
        ASSERT_TRUE(ClickRect(player, keys["chords"]["0/0"]));
        ASSERT_TRUE(WaitFor([&] { return Status(player)["windows"]["keyboard_mapping"]["waiting"] == 0; }, 20s));
        Key(player, "ctrl+y");
        // Redo holds Ctrl+Y: nothing changes until the conflict prompt is answered.
        ASSERT_TRUE(WaitFor(
            [&] {
                keys = Status(player)["windows"]["keyboard_mapping"];
                return keys["conflict"].is_object() && keys["chords"].contains("reassign");
            },
            20s))
            << Status(player)["windows"]["keyboard_mapping"].dump();
        EXPECT_EQ(keys["conflict"]["other"], 47);
        ASSERT_TRUE(ClickRect(player, keys["chords"]["reassign"]));
        EXPECT_TRUE(WaitFor(
            [&] {
                return Status(player)["windows"]["keyboard_mapping"].value("notice", "") ==
                       "Ctrl+Y was taken from Redo.";
            },
            20s))
            << Status(player)["windows"]["keyboard_mapping"].dump();
        json keymap = SettingsFileNamed(Profile(), "keymap.json");
        EXPECT_EQ(keymap["0"].value("ctrl", false), true) << keymap.dump();
        EXPECT_EQ(keymap["47"].value("key", -1), 0) << "Redo keeps no chord";
        // Play/Pause's empty second slot reads dim beside its chord: no bright stroke in its "Unbound".
        {
            const json chords = Status(player)["windows"]["keyboard_mapping"]["chords"];
            testsupport::Rgb8Picture screen;
            ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
            const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
            const auto bright = [&](const json& r) {
                return testsupport::CountBrightPixelsIn(screen, corner.x + r.value("x0", 0),
                                                        corner.y + r.value("y0", 0), corner.x + r.value("x1", 0),
                                                        corner.y + r.value("y1", 0));
            };
            EXPECT_GT(bright(chords["0/0"]), 0) << chords.dump();
            EXPECT_EQ(bright(chords["0/1"]), 0) << chords.dump();
        }
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["keyboard_mapping"]["chords"]["reset"]));
        ASSERT_TRUE(WaitFor(
            [&] { return Status(player)["windows"]["keyboard_mapping"]["chords"].contains("yes_reset"); }, 20s));
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["keyboard_mapping"]["chords"]["yes_reset"]));
        EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(Profile() / "keymap.json.before-reset"); }, 20s));
        EXPECT_EQ(SettingsFileNamed(Profile(), "keymap.json.before-reset")["0"].value("ctrl", false), true);
        EXPECT_TRUE(
            WaitFor([&] { return SettingsFileNamed(Profile(), "keymap.json")["47"].value("key", 0) != 0; }, 20s));
        // Export through the dialog (a zenity stand-in answers with a path), then
        // an import of a file that Play/Pause is on F9 in.
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["keyboard_mapping"]["chords"]["export"]));
        EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.Path() / "exported.json"); }, 20s))
            << player.Log();
        EXPECT_EQ(SettingsFileNamed(dir.Path(), "exported.json")["47"].value("ctrl", false), true);
        json imported = SettingsFileNamed(dir.Path(), "exported.json");
        imported["0"]["key"] = 580;  // F9
        imported["0"]["ctrl"] = false;
        std::ofstream(dir.Path() / "imported.json") << imported.dump();
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["keyboard_mapping"]["chords"]["import"]));
        EXPECT_TRUE(WaitFor(
            [&] {
                return Status(player)["windows"]["keyboard_mapping"].value("notice", "") == "The keymap was imported.";
            },
            20s))
            << player.Log();
        EXPECT_EQ(SettingsFileNamed(Profile(), "keymap.json")["0"].value("key", 0), 580);
        ASSERT_TRUE(ClickRect(player, Status(player)["windows"]["keyboard_mapping"]["chords"]["close"]));
        EXPECT_TRUE(WaitFor([&] { return !Status(player)["windows"]["keyboard_mapping"].contains("chords"); }, 20s));

        // Help: What's New, the notices and About. With the menu open a script
        // finds the Help menu and its "What's New..." item where they are drawn.
        const json help =
            testsupport::SettledRect(player, [](json& status) { return testsupport::MenuBarItemRect(status, "Help"); });
        ASSERT_TRUE(testsupport::HoverAndClickCorners(player, help)) << "no Help menu in the bar";
        json opened;
        ASSERT_TRUE(WaitFor([&] { return (opened = Status(player)["release_notes"])["menu_item"].is_array(); }, 20s))
            << opened.dump();
        EXPECT_NEAR(opened["help_menu"][0].get<double>(), help[0].get<double>(), 1.0) << opened.dump();
        EXPECT_NEAR(opened["help_menu"][2].get<double>(), help[2].get<double>(), 1.0) << opened.dump();
        // The item lies in the open menu, below the bar.
        EXPECT_GE(opened["menu_item"][1].get<double>(), help[3].get<double>()) << opened.dump();
        ASSERT_TRUE(ClickCorners(player, opened["menu_item"]));
        EXPECT_TRUE(WaitFor([&] { return Status(player)["release_notes"].value("drawn", false); }, 20s));
        const json notes = Status(player)["release_notes"];
        EXPECT_EQ(notes["title"], "What's new in Dovrane Review 1.0");
        EXPECT_GT(notes["lines"].get<int>(), 0);
        EXPECT_FALSE(notes["opened_by_itself"].get<bool>());
        // Close sits at the right end, as in every other dialog.
        ASSERT_TRUE(notes["close"].is_array() && notes["window"].is_array()) << notes.dump();
        EXPECT_GT(notes["close"][0].get<double>(),
                  (notes["window"][0].get<double>() + notes["window"][2].get<double>()) / 2)
            << notes.dump();
        ASSERT_TRUE(ClickCorners(player, notes["close"]));
        EXPECT_TRUE(WaitFor([&] { return !Status(player)["release_notes"].value("window_open", true); }, 20s));

        ChooseFromMenu(player, "Help", "Third-Party Notices");
        json notices;
        EXPECT_TRUE(WaitFor(
            [&] {
                notices = Status(player)["windows"]["notices"];
                return notices.value("drawn", false);
            },
            20s))
            << notices.dump();
        EXPECT_TRUE(notices.value("found", false)) << notices.dump();
        EXPECT_EQ(notices.value("selected", ""), "THIRD_PARTY_LICENSES.md");
        EXPECT_EQ(notices.value("text", ""), "shown");
        EXPECT_FALSE(notices.contains("body"));
        // The find box: Enter finds the first match and the text box selects
        // it; Next moves on; the count is of every match.
        ASSERT_TRUE(ClickCorners(player, notices["find"]["field"])) << notices.dump();
        TypeText(player, "lib");
        Key(player, "Return");
        EXPECT_TRUE(WaitFor(
            [&] {
                notices = Status(player)["windows"]["notices"];
                return notices["find"].value("match", -1) >= 0 &&
                       notices["find"]["selection"][0] == notices["find"]["match"];
            },
            20s))
            << notices.dump();
        const json found = notices["find"];
        EXPECT_EQ(found.value("query", ""), "lib");
        EXPECT_GT(found.value("count", 0), 1) << found.dump();
        EXPECT_EQ(found["selection"][1].get<int>() - found["selection"][0].get<int>(), 3) << found.dump();
        ASSERT_TRUE(ClickCorners(player, found["next"]));
        EXPECT_TRUE(WaitFor(
            [&] {
                notices = Status(player)["windows"]["notices"];
                return notices["find"].value("match", -1) > found.value("match", -1) &&
                       notices["find"]["selection"][0] == notices["find"]["match"];
            },
            20s))
            << notices.dump();

        // A notice with lines far wider than the window is wrapped inside it,
        // never scrolled sideways.
        const json files = notices["files"];
        const auto wide = std::find(files.begin(), files.end(), "libarchive13.md");
        ASSERT_NE(wide, files.end()) << files.dump();
        ASSERT_TRUE(ClickCorners(player, notices["file_rows"][std::distance(files.begin(), wide)])) << notices.dump();
        EXPECT_TRUE(WaitFor(
            [&] {
                notices = Status(player)["windows"]["notices"];
                return notices.value("selected", "") == "libarchive13.md" && notices.value("text", "") == "shown";
            },
            20s))
            << notices.dump();
        ASSERT_TRUE(notices["find"]["text_box"].is_array()) << notices.dump();
        const json& window = notices["rect"];
        EXPECT_LE(notices["find"]["text_box"][2].get<double>(), window["x"].get<double>() + window["w"].get<double>())
            << notices.dump();
        testsupport::KeepScreenGrab(dir.Path(), "notices_wrapped");

        ChooseFromMenu(player, "Help", "About...");
        EXPECT_TRUE(WaitFor([&] { return Status(player)["windows"]["about"].value("open", false); }, 20s));
        json about = Status(player)["windows"]["about"];
        // The header's logo is the texture made from logo.png beside the program as the window first draws;
        // the software driver builds mipmaps, so it keeps its full size.
        EXPECT_TRUE(about["logo"].value("texture", false)) << about.dump();
        EXPECT_TRUE(about["logo"].value("mipmapped", false)) << about.dump();
        EXPECT_GT(about["logo"].value("width", 0), 160) << about.dump();
        // "Color and versions" opens closed and, opened, shows track A's spaces and the library versions.
        ASSERT_TRUE(about["colour_versions"]["head"].is_array()) << about.dump();
        EXPECT_FALSE(about["colour_versions"].value("open", true));
        ASSERT_TRUE(ClickCorners(player, about["colour_versions"]["head"]));
        ASSERT_TRUE(
            WaitFor([&] { return Status(player)["windows"]["about"]["colour_versions"].value("open", false); }, 20s));
        const json section = Status(player)["windows"]["about"]["colour_versions"];
        ASSERT_EQ(section["colour_lines"].size(), 3u) << section.dump();
        EXPECT_EQ(section["colour_lines"][0].get<std::string>().rfind("OCIO: ", 0), 0u) << section.dump();
        EXPECT_EQ(section["colour_lines"][1], "Track A: input sRGB, display sRGB") << section.dump();
        EXPECT_EQ(section["colour_lines"][2], "Display Transform (View LUT): off, no LUT loaded");
        ASSERT_EQ(section["version_lines"].size(), 4u) << section.dump();
        EXPECT_EQ(section["version_lines"][0].get<std::string>().rfind("FFmpeg: libavcodec ", 0), 0u) << section.dump();
        about = Status(player)["windows"]["about"];
        // "Copy System Info" puts the player's description on the clipboard, without the user's names.
        ASSERT_TRUE(about["copy"].is_array());
        ASSERT_TRUE(ClickCorners(player, about["copy"]));
        EXPECT_TRUE(WaitFor([&] { return Status(player)["windows"]["about"].value("copied", false); }, 20s));
        const std::string clipboard = OutputOf("xclip -o -selection clipboard 2>/dev/null");
        EXPECT_NE(clipboard.find("Dovrane Review"), std::string::npos) << clipboard;
        EXPECT_EQ(clipboard.find(kTypedName), std::string::npos);
        about = Status(player)["windows"]["about"];
        ASSERT_TRUE(about["close"].is_array());
        ASSERT_TRUE(ClickCorners(player, about["close"]));
        EXPECT_TRUE(WaitFor([&] { return !Status(player)["windows"]["about"].value("open", false); }, 20s));
        // Escape closes it as Close does; opened again, its section starts closed.
        ChooseFromMenu(player, "Help", "About...");
        ASSERT_TRUE(WaitFor([&] { return Status(player)["windows"]["about"].value("open", false); }, 20s));
        EXPECT_FALSE(Status(player)["windows"]["about"]["colour_versions"].value("open", true));
        ASSERT_TRUE(testsupport::TapKey(player, "Escape"));
        EXPECT_TRUE(WaitFor([&] { return !Status(player)["windows"]["about"].value("open", false); }, 20s));
        // Escape closes the other help and settings windows as it closes About.
        struct EscapeCloses {
            const char* menu;
            const char* entry;
            const char* window;  // its member of "windows"
            const char* drawn;   // a member it holds only while drawn
        };
        for (const EscapeCloses& c : {EscapeCloses{"Edit", "Preferences...", "preferences", "search"},
                                      EscapeCloses{"Edit", "Keyboard Mapping...", "keyboard_mapping", "chords"},
                                      EscapeCloses{"Help", "Third-Party Notices", "notices", "file_rows"}}) {
            SCOPED_TRACE(c.entry);
            const auto drawn = [&] {
                const json window = Status(player)["windows"][c.window];
                return window.contains(c.drawn) && (!window.contains("drawn") || window.value("drawn", false));
            };
            ChooseFromMenu(player, c.menu, c.entry);
            ASSERT_TRUE(WaitFor(drawn, 20s)) << Status(player)["windows"][c.window].dump();
            ASSERT_TRUE(testsupport::TapKey(player, "Escape"));
            EXPECT_TRUE(WaitFor([&] { return !drawn(); }, 20s)) << Status(player)["windows"][c.window].dump();
        }

        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
        const std::string log = player.Log();
        EXPECT_EQ(log.find("Ada"), std::string::npos) << "the typed name is in the log";
        EXPECT_EQ(log.find("Quillfeather"), std::string::npos);
    }

    // A restart finds everything as it was left, and asks nothing.
    PlayerProcess again(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(again.Connect(port, 60s)) << again.Log();
    const json status = Status(again);
    EXPECT_EQ(status["ui_level"], "complete");
    EXPECT_EQ(status["playback"]["defaultStartFrame"], 1234);
    EXPECT_FALSE(status["ui_level_ui"].value("question_pending", true));
    // The window carries the icon made from logo.png, in its four sizes.
    std::string sizes;
    EXPECT_TRUE(WaitFor([&] { return !(sizes = WindowIconSizes()).empty(); }, 20s));
    EXPECT_EQ(sizes, "16 x 16;32 x 32;48 x 48;256 x 256;");
    EXPECT_NE(again.Log().find(
                  "[Brand] window icon: 16 px (logo.png), 32 px (logo.png), 48 px (logo.png), 256 px (logo.png)"),
              std::string::npos);
    AskOk(again, {{"cmd", "quit"}});
    again.WaitForExit(30s);
}

// The memory meters are setting cards' meter rows: the search finds them by
// their labels on the cache page.
TEST_F(PreferencesEndToEnd, TheSearchFindsTheMemoryMetersOnTheCachePage) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ChooseFromMenu(player, "Edit", "Preferences...");
    json prefs;
    ASSERT_TRUE(WaitFor([&] { return (prefs = Status(player)["windows"]["preferences"]).contains("search"); }, 20s))
        << "the Preferences window did not open\n"
        << player.Log();
    ASSERT_TRUE(ClickRect(player, prefs["search"]));
    TypeText(player, "scratch disk");
    EXPECT_TRUE(WaitFor(
        [&] {
            prefs = Status(player)["windows"]["preferences"];
            for (const json& m : prefs.value("matched", json::array()))
                if (m["label"] == "Scratch Disk" && m["rect"].value("valid", false)) return true;
            return false;
        },
        20s))
        << prefs.dump();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
