#pragma once
// The sweep of the player's controls: every command of the command table
// pressed by its key through the X server, every menu entry clicked where
// the menu drew it, each in the running player with a clip on screen, and
// the effect read back where a user sees it. A suite is a table of rows; each
// row sets its precondition, presses, waits for the effect and puts the
// player back for the next row.
//
// The player starts with a profile whose keymap binds the commands that have
// no default key to spare Ctrl+Alt chords (the user's own way to reach them:
// the Keyboard Mapping), and with a stand-in for the file chooser on PATH
// that notes the title it was asked with and answers "cancelled".
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"

namespace testsupport {

// The chords the sweep's keymap gives the commands without a default key, in
// id order: Ctrl+Alt+A to Ctrl+Alt+Z, then Ctrl+Alt+1 on (Ctrl+Alt+F1 and
// on switch the X server's virtual terminal, the player never sees them).
inline const std::vector<int32_t>& SweepUnboundCommands() {
    static const std::vector<int32_t> ids = {16, 18, 19, 20, 22, 24, 25, 26, 27,  30,  45,  49,  50,  51, 52,
                                             53, 54, 55, 56, 57, 58, 59, 60, 105, 106, 107, 108, 109, 110};
    return ids;
}

// The chord (xdotool's names) the sweep's keymap binds `command` to.
inline std::string SweepChordOf(int32_t command) {
    const std::vector<int32_t>& ids = SweepUnboundCommands();
    for (size_t at = 0; at < ids.size(); ++at) {
        if (ids[at] != command) continue;
        if (at < 26) return std::string("ctrl+alt+") + static_cast<char>('a' + at);
        return "ctrl+alt+" + std::to_string(at - 25);
    }
    return {};
}

// The keymap file's entries for the commands above (key codes of the
// interface library: letters from 546, the digit 1 at 537).
inline nlohmann::json SweepKeymap() {
    nlohmann::json keymap = {{"version", 5}};
    const std::vector<int32_t>& ids = SweepUnboundCommands();
    for (size_t at = 0; at < ids.size(); ++at) {
        const int key = at < 26 ? 546 + static_cast<int>(at) : 537 + static_cast<int>(at) - 26;
        keymap[std::to_string(ids[at])] = {{"key", key}, {"ctrl", true}, {"alt", true}};
    }
    return keymap;
}

// A row of a sweep table: a control, how it is pressed, what must change.
struct SweepRow {
    const char* control;  // the command's (or entry's) name, as the user reads it
    // Chords separated by blanks, xdotool's names; "menu:Menu>Entry" clicks an
    // entry, "menudrag:Menu>Submenu>Field" drags a field of a submenu's body,
    // "menupick:Menu>Submenu>Control>Entry" clicks a control of a submenu's
    // body (a combo, a swatch) and then an entry of the popup it opened
    // ("viewportpick:" the same in the viewer's menu); an entry written
    // "Entry@u,v" is clicked at those fractions of its rectangle, not its middle.
    const char* press;
    // Where the effect shows: a "status" member (a JSON pointer); "chooser:Title",
    // the file chooser asked with that title; "log:words", a new line of the
    // player's log holding them; "opened:words", the desktop's opener asked
    // to open something named so; "exit:", the player's exit code once it has
    // ended (a suite's last row); "window:Title", whether a window of that
    // title shows; "windows:pointer", a member of the "windows" answer;
    // "clipboard:", the text on the clipboard; "check:Menu>Entry", that entry's check;
    // "ask:command/pointer", a member of that automation command's answer;
    // "front:A|B", whether the window titled A lies in front of the one titled B;
    // "none:why", no effect the user can see in this state (the reason says
    // which Part says so and where the effect is tested), the press only
    // must leave the player answering.
    const char* member;
    nlohmann::json shown;                    // the member once pressed; null: any change from before
    const char* then = "";                   // chords (or a "menu:" entry) that put it back
    std::vector<nlohmann::json> first = {};  // automation commands setting the precondition
    const char* first_keys = "";             // chords setting the precondition, pressed as the user does
    // A rectangle of "status" (a JSON pointer, the window's terms) the pointer
    // rests in for the press; empty: over the picture.
    const char* over = "";
    // Picture fractions "u,v" where the screen's pixels must change too (for
    // an effect that is drawn); empty: none. The automation precondition of
    // such a row must change them too: it is waited for there.
    const char* seen = "";
};

template <typename Suite>
class SweepPlayerTest : public SuitePlayerTest<Suite> {
public:
    // Called by the suite's start, before the player runs.
    static nlohmann::json SuiteSettings(const std::filesystem::path& home) {
        const std::filesystem::path profile = home / "profile" / "DovraneReview";
        std::filesystem::create_directories(profile / "color_presets");
        std::ofstream(profile / "keymap.json") << SweepKeymap().dump();
        // A grade away from neutral in every field the reset commands put back.
        const nlohmann::json grade = {{"exposure", 0.5},    {"gamma", 1.5},    {"rgb", {1.5, 0.5, 1.25}},
                                      {"brightness", 0.25}, {"contrast", 1.5}, {"hue", 0.25},
                                      {"saturation", 0.5},  {"in_white", 0.75}};
        std::ofstream(profile / "color_presets" / "Sweep.json") << nlohmann::json{
            {"format", "dovrane-color-preset"},
            {"version", 1},
            {"name", "Sweep"},
            {"grade", grade}}.dump();
        const std::filesystem::path bin = home / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "zenity")
            << "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --title=*) echo \"${a#--title=}\" >> '"
            << (home / "choosers.txt").string() << "';; esac; done\nexit 1\n";
        std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
        // The desktop's opener notes what it was asked to open (a page, a folder).
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$*\" >> '" << (home / "opened.txt").string()
                                        << "'\nexit 0\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        kept_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", (bin.string() + ":" + kept_path_).c_str(), 1);
        return nlohmann::json::object();
    }

protected:
    using Base = SuitePlayerTest<Suite>;
    using Base::Dir;
    using Base::player_;
    using Base::Status;

    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        if (player_ == nullptr) return;
        if (RunProgram({"xdotool", "version"}) != 0) {
            TearDownTestSuite();
            return;
        }
        // Left half warm, right half cool, a near-white band across the top:
        // a flip or a channel view shows in the pixels. The band stays short
        // of full white: a sixth of the picture clipped would raise the
        // technical check's card over the picture's lower middle, where the
        // flip's band and the laser's dot are looked for.
        const std::filesystem::path clip = Dir() / "halves.mp4";
        ASSERT_TRUE(CopySharedSample(
            "sweep_halves.mp4",
            FFmpegRecipe({"-f", "lavfi", "-i",
                          "color=c=0xC04020:s=320x240:r=24,drawbox=x=160:y=0:w=160:h=240:color=0x2040C0:t=fill,"
                          "drawbox=x=0:y=0:w=320:h=40:color=0xE8E8E8:t=fill",
                          "-frames:v", "48", "-pix_fmt", "yuv444p", kSampleOut}),
            clip));
        Base::FillTheScreen();
        AskOk(*player_, {{"cmd", "open"}, {"path", clip.string()}});
        AskOk(*player_, {{"cmd", "pause"}});
        ASSERT_TRUE(AwaitPicturePlace(*player_, place_, 4.0, 3.0, std::chrono::seconds(60))) << player_->Log();
    }

    static void TearDownTestSuite() {
        // A suite that ended with File › Quit has no player left to ask.
        if (exit_code_) {
            delete player_;
            delete Base::dir_;
            player_ = nullptr;
            Base::dir_ = nullptr;
            exit_code_.reset();
        } else {
            Base::TearDownTestSuite();
        }
        if (!kept_path_.empty()) setenv("PATH", kept_path_.c_str(), 1);
    }

    // The keys go to the window under the pointer: the test display has no
    // window manager. A pointer already resting there is left alone.
    static void RestPointerAt(std::array<int, 2> at) {
        if (at == pointer_) return;
        RunProgram({"xdotool", "mousemove", std::to_string(at[0]), std::to_string(at[1])});
        WaitForDrawnFrames(*player_, 2);
        pointer_ = at;
    }

    static void RestOverPicture() { RestPointerAt(place_.At(0.5, 0.6)); }

    // Rests the pointer in the middle of the status rectangle `pointer` names.
    static bool RestOver(const std::string& pointer) {
        const nlohmann::json rect = Status().value(nlohmann::json::json_pointer(pointer), nlohmann::json());
        if (!rect.is_array() || rect.size() != 4) return false;
        const WindowCorner corner = PlayerWindowCorner(*player_);
        RestPointerAt({corner.x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                       corner.y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2)});
        return true;
    }

    // The file chooser's titles asked so far, one a line.
    static std::string ChooserTitles() {
        std::ifstream in(Dir() / "choosers.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Opens `menu` of the bar by a click on its title, as the bar drew it;
    // the status answer with the menu open, or null when it did not open.
    static nlohmann::json OpenBarMenu(const std::string& menu) {
        // A menu still open (a click on a disabled entry keeps it so) would
        // close on its title's click instead of opening.
        if (MenuOpen(Status())) {
            TapKey(*player_, "Escape");
            TapKey(*player_, "Escape");
            WaitFor([] { return !MenuOpen(Status()); }, std::chrono::seconds(20));
        }
        const nlohmann::json title = SettledRect(*player_, [&](nlohmann::json& status) {
            return status["menu_bar"].is_object() ? status["menu_bar"]["items"][menu]["rect"] : nlohmann::json();
        });
        if (!title.is_array()) return nullptr;
        const WindowCorner corner = PlayerWindowCorner(*player_);
        pointer_ = {-1, -1};
        HoverAndClick(*player_, corner.x + static_cast<int>((title[0].get<double>() + title[2].get<double>()) / 2),
                      corner.y + static_cast<int>((title[1].get<double>() + title[3].get<double>()) / 2));
        nlohmann::json open;
        WaitFor([&] { return MenuOpen(open = Status()); }, std::chrono::seconds(20));
        return open;
    }

    // The bar lists more than its eight titles while one of its menus is open.
    static bool MenuOpen(const nlohmann::json& status) {
        return status["menu_bar"].is_object() && status["menu_bar"]["items"].size() > 8;
    }

    // How the last name of a "Menu>...>Entry" path is pressed.
    enum class EntryPress { kClick, kDrag, kPick };

    // A path's names; the last one's "@u,v" fractions go to `at` (the middle when absent).
    static std::vector<std::string> EntryNames(const std::string& path, std::array<double, 2>& at) {
        std::vector<std::string> names;
        std::stringstream parts(path);
        for (std::string name; std::getline(parts, name, '>');) names.push_back(name);
        at = {0.5, 0.5};
        if (names.empty()) return names;
        const size_t sign = names.back().rfind('@');
        if (sign != std::string::npos && std::sscanf(names.back().c_str() + sign + 1, "%lf,%lf", &at[0], &at[1]) == 2)
            names.back().resize(sign);
        return names;
    }

    // The place on the display at fractions `at` of a status rectangle ([x0,
    // y0, x1, y1] or {"valid", "x0", "y0", "x1", "y1"}, in the window's terms).
    static std::optional<std::array<int, 2>> PlaceIn(const nlohmann::json& rect, std::array<double, 2> at) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (rect.is_array() && rect.size() == 4) {
            x0 = rect[0].get<double>(), y0 = rect[1].get<double>(), x1 = rect[2].get<double>(),
            y1 = rect[3].get<double>();
        } else if (rect.is_object() && rect.value("valid", false)) {
            x0 = rect["x0"].get<double>(), y0 = rect["y0"].get<double>(), x1 = rect["x1"].get<double>(),
            y1 = rect["y1"].get<double>();
        } else {
            return std::nullopt;
        }
        const WindowCorner corner = PlayerWindowCorner(*player_);
        return std::array<int, 2>{corner.x + static_cast<int>(x0 + (x1 - x0) * at[0]),
                                  corner.y + static_cast<int>(y0 + (y1 - y0) * at[1])};
    }

    // Walks an open menu's `names` from the second on (the first is the
    // menu, or the viewer menu's first entry with `from` 0), each rectangle
    // read from `rect_of`: a submenu is hovered, the last name pressed as
    // `press` says; with kPick the name before it is clicked too (the
    // control whose popup holds the last). False when one was not drawn.
    static bool WalkMenu(const std::vector<std::string>& names, size_t from, std::array<double, 2> at, EntryPress press,
                         const std::function<nlohmann::json(nlohmann::json&, const std::string&)>& rect_of) {
        for (size_t step = from; step < names.size(); ++step) {
            const nlohmann::json rect =
                SettledRect(*player_, [&](nlohmann::json& status) { return rect_of(status, names[step]); });
            const bool last = step + 1 == names.size();
            const auto place = PlaceIn(rect, last ? at : std::array<double, 2>{0.5, 0.5});
            if (!place) return false;
            if (!last && !(press == EntryPress::kPick && step + 2 == names.size())) {
                RestPointerAt(*place);
            } else if (last && press == EntryPress::kDrag) {
                // A drag leaves the menu open, where it would take the next row's click.
                DragRightFrom(*place);
                CloseOpenMenus();
            } else {
                HoverAndClick(*player_, (*place)[0], (*place)[1]);
                pointer_ = *place;
            }
        }
        return true;
    }

    // Closes the menus and popups still open (a body's control keeps its menu open).
    static void CloseOpenMenus() {
        TapKey(*player_, "Escape");
        TapKey(*player_, "Escape");
    }

    // The entry "Menu>Entry" (a submenu's entry as "Menu>Submenu>Entry")
    // clicked where the open menu drew it; false when it was not drawn.
    static bool ChooseBarEntry(const std::string& path, EntryPress press = EntryPress::kClick) {
        std::array<double, 2> at{};
        const std::vector<std::string> names = EntryNames(path, at);
        if (names.size() < 2 || OpenBarMenu(names[0]).is_null()) return false;
        return WalkMenu(names, 1, at, press, [](nlohmann::json& status, const std::string& name) {
            return status["menu_bar"].is_object() ? status["menu_bar"]["items"][name]["rect"] : nlohmann::json();
        });
    }

    // A press at `from`, a move of 60 pixels rightwards over a few frames and a release.
    static void DragRightFrom(std::array<int, 2> from) {
        RestPointerAt(from);
        RunProgram({"xdotool", "mousedown", "1"});
        WaitForDrawnFrames(*player_, 2);
        for (int step = 1; step <= 4; ++step) RestPointerAt({from[0] + step * 15, from[1]});
        RunProgram({"xdotool", "mouseup", "1"});
        WaitForDrawnFrames(*player_, 2);
    }

    // The check of "Menu>Entry" as the opened menu shows it (null when the
    // entry was not drawn); the menu is closed again.
    static nlohmann::json MenuCheck(const std::string& path) {
        const std::string menu = path.substr(0, path.find('>')), entry = path.substr(path.find('>') + 1);
        const nlohmann::json open = OpenBarMenu(menu);
        const nlohmann::json item = open.is_null() ? nlohmann::json() : open["menu_bar"]["items"][entry];
        TapKey(*player_, "Escape");
        WaitFor(
            [&] {
                const nlohmann::json bar = Status()["menu_bar"];
                return bar.is_object() && bar["items"].size() <= 8;
            },
            std::chrono::seconds(20));
        return item.is_object() ? item["checked"] : nlohmann::json();
    }

    // The centre of a status rectangle on the display.
    static std::optional<std::array<int, 2>> CentreOf(const nlohmann::json& rect) { return PlaceIn(rect, {0.5, 0.5}); }

    // A right-click at `at`, as a hand makes it.
    static void RightClickAt(std::array<int, 2> at) {
        RestPointerAt(at);
        RunProgram({"xdotool", "click", "3"});
        WaitForDrawnFrames(*player_, 2);
    }

    // The viewer's right-click menu entry "Entry" (or "Submenu>Entry"),
    // opened over the picture and clicked where the menu drew it.
    static bool ChooseViewportEntry(const std::string& path, EntryPress press = EntryPress::kClick) {
        if (Status().value("/viewport/context_menu/open"_json_pointer, false)) CloseOpenMenus();
        RightClickAt(place_.At(0.5, 0.6));
        std::array<double, 2> at{};
        const std::vector<std::string> names = EntryNames(path, at);
        return WalkMenu(names, 0, at, press, [](nlohmann::json& status, const std::string& name) {
            const nlohmann::json menu = status["viewport"]["context_menu"];
            return menu.value("open", false) ? menu["items"][name] : nlohmann::json();
        });
    }

    // The playlist row menu's entry `words`, opened by a right-click on the first row.
    static bool ChooseRowEntry(const std::string& words) {
        const auto row = CentreOf(Status().value("/playlist_ui/views/0/rows/0/box"_json_pointer, nlohmann::json()));
        if (!row) return false;
        RightClickAt(*row);
        const nlohmann::json rect = SettledRect(*player_, [&](nlohmann::json& status) {
            const nlohmann::json menu = status["playlist_row_menu"];
            if (!menu.is_object()) return nlohmann::json();
            for (const nlohmann::json& entry : menu["entries"])
                if (entry.value("words", "") == words) return entry["rect"];
            return nlohmann::json();
        });
        const auto centre = CentreOf(rect);
        if (!centre) return false;
        HoverAndClick(*player_, (*centre)[0], (*centre)[1]);
        pointer_ = *centre;
        return true;
    }

    static bool Press(const std::string& chords, const std::string& over = "") {
        if (chords.rfind("menu:", 0) == 0) return ChooseBarEntry(chords.substr(5));
        if (chords.rfind("menudrag:", 0) == 0) return ChooseBarEntry(chords.substr(9), EntryPress::kDrag);
        if (chords.rfind("menupick:", 0) == 0) return ChooseBarEntry(chords.substr(9), EntryPress::kPick);
        if (chords.rfind("viewport:", 0) == 0) return ChooseViewportEntry(chords.substr(9));
        if (chords.rfind("viewportpick:", 0) == 0) return ChooseViewportEntry(chords.substr(13), EntryPress::kPick);
        if (chords.rfind("row:", 0) == 0) return ChooseRowEntry(chords.substr(4));
        std::stringstream words(chords);
        for (std::string chord; words >> chord;) {
            if (over.empty()) RestOverPicture();
            else if (!RestOver(over))
                return false;
            // A bare key is tapped and two frames drawn, so it is seen before the next automation command.
            if (!(chord.find('+') == std::string::npos ? TapKey(*player_, chord) : PressChord(*player_, chord)))
                return false;
        }
        return true;
    }

    static int CountOf(const std::string& text, const std::string& words) {
        int count = 0;
        for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++count;
        return count;
    }

    // Whether a window whose title begins with `title` is on screen, as the
    // interface lists its shown windows.
    static bool WindowShown(const std::string& title) {
        const nlohmann::json order = Status().value("/paint_over/display_order"_json_pointer, nlohmann::json::array());
        for (const nlohmann::json& window : order)
            if (window.value("name", "").rfind(title, 0) == 0) return true;
        return false;
    }

    // The member at `pointer` of the answer to the automation command `command`.
    static nlohmann::json AnswerMember(const std::string& command, const std::string& pointer) {
        const std::optional<nlohmann::json> answer = player_->Ask({{"cmd", command}}, std::chrono::seconds(20));
        return answer ? answer->value(nlohmann::json::json_pointer(pointer), nlohmann::json()) : nlohmann::json();
    }

    // The picture fractions of a row's "seen", or none.
    static std::optional<std::array<double, 2>> SeenAt(const SweepRow& row) {
        std::array<double, 2> at{};
        if (std::sscanf(row.seen, "%lf,%lf", &at[0], &at[1]) != 2) return std::nullopt;
        return at;
    }

    static bool ColoursApart(const std::array<double, 3>& a, const std::array<double, 3>& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 8.0) return true;
        return false;
    }

    // Whether the interface shows a window whose title begins with `front`
    // in front of one whose title begins with `behind` (its windows are
    // listed back to front).
    static bool InFront(const std::string& front, const std::string& behind) {
        const nlohmann::json order = Status().value("/paint_over/display_order"_json_pointer, nlohmann::json::array());
        bool behind_seen = false;
        for (const nlohmann::json& window : order) {
            const std::string name = window.value("name", "");
            if (name.rfind(behind, 0) == 0) behind_seen = true;
            if (name.rfind(front, 0) == 0 && behind_seen) return true;
        }
        return false;
    }

    // The names of the menu bar's and the viewer menu's entries drawn now, for a message.
    static std::string EntriesDrawn() {
        std::string names;
        const nlohmann::json status = Status();
        const nlohmann::json bar = status["menu_bar"];
        if (bar.is_object())
            for (const auto& [name, entry] : bar["items"].items()) names += " \"" + name + "\"";
        names += "; the viewer's menu";
        const nlohmann::json viewer =
            status.value("/viewport/context_menu/items"_json_pointer, nlohmann::json::object());
        for (const auto& [name, entry] : viewer.items()) names += " \"" + name + "\"";
        return names;
    }

    // What `member` shows now.
    static nlohmann::json Read(const std::string& member) {
        if (member.rfind("chooser:", 0) == 0) return ChooserTitles();
        if (member.rfind("log:", 0) == 0) return CountOf(player_->Log(), member.substr(4));
        if (member.rfind("opened:", 0) == 0) return CountOf(ReadWholeFile(Dir() / "opened.txt"), member.substr(7));
        if (member.rfind("exit:", 0) == 0) {
            if (!exit_code_) exit_code_ = player_->WaitForExit(std::chrono::milliseconds(0));
            return exit_code_ ? nlohmann::json(*exit_code_) : nlohmann::json();
        }
        if (member.rfind("check:", 0) == 0) return MenuCheck(member.substr(6));
        if (member.rfind("window:", 0) == 0) return WindowShown(member.substr(7));
        if (member.rfind("clipboard:", 0) == 0) return ShellOutput("xclip -o -selection clipboard 2>/dev/null");
        if (member.rfind("windows:", 0) == 0) return AnswerMember("windows", member.substr(8));
        if (member.rfind("ask:", 0) == 0) {
            const size_t slash = member.find('/');
            return AnswerMember(member.substr(4, slash - 4), member.substr(slash));
        }
        if (member.rfind("front:", 0) == 0) {
            const size_t bar = member.find('|');
            return InFront(member.substr(6, bar - 6), member.substr(bar + 1));
        }
        if (member.rfind("none:", 0) == 0) return Status().contains("playback");
        return Status().value(nlohmann::json::json_pointer(member), nlohmann::json());
    }

    static bool Shows(const SweepRow& row, const nlohmann::json& before, const nlohmann::json& now) {
        const std::string member = row.member;
        if (member.rfind("chooser:", 0) == 0) {
            const std::string title = member.substr(8), was = before.get<std::string>(), is = now.get<std::string>();
            return is.size() > was.size() && is.find(title, was.size()) != std::string::npos;
        }
        if (member.rfind("none:", 0) == 0) return now == true;
        if (row.shown.is_null()) return now != before;
        return now == row.shown;
    }

    // Sets the row's precondition, presses its control, waits for its effect
    // and puts the player back: paused on the first frame, nothing in hand.
    static void RunRow(const SweepRow& row) {
        SCOPED_TRACE(std::string(row.control) + " (" + row.press + ")");
        const std::optional<std::array<double, 2>> seen = SeenAt(row);
        const bool drawn_precondition = seen && !row.first.empty();
        const std::array<double, 3> pixels_unset =
            drawn_precondition ? ColourAt((*seen)[0], (*seen)[1]) : std::array<double, 3>{};
        for (const nlohmann::json& command : row.first) AskOk(*player_, command);
        if (!row.first.empty()) WaitForDrawnFrames(*player_, 2);
        ASSERT_TRUE(Press(row.first_keys));
        nlohmann::json before = Read(row.member);
        if (!row.shown.is_null())
            ASSERT_TRUE(WaitFor([&] { return (before = Read(row.member)) != row.shown; }, std::chrono::seconds(10)))
                << row.member << " is " << before.dump() << " already: the row must start elsewhere";
        std::array<double, 3> pixels_before = seen ? ColourAt((*seen)[0], (*seen)[1]) : std::array<double, 3>{};
        // A drawn precondition is on screen before the press is judged by what
        // it changes there, as the press mostly puts back the picture from
        // before it. A clip it opens is the current row at once, but the last
        // clip's picture stays up until the new one's first is decoded, which
        // on a busy machine takes more than a few frames.
        if (drawn_precondition)
            ASSERT_TRUE(
                WaitFor([&] { return ColoursApart(pixels_before = ColourAt((*seen)[0], (*seen)[1]), pixels_unset); },
                        std::chrono::seconds(30)))
                << "the precondition never showed at " << row.seen << ": the screen stays " << pixels_before[0] << " "
                << pixels_before[1] << " " << pixels_before[2];
        if (!Press(row.press, row.over)) {
            const std::string drawn = EntriesDrawn();
            // A menu left open would take the next row's first click.
            TapKey(*player_, "Escape");
            TapKey(*player_, "Escape");
            FAIL() << row.press << " could not be pressed where it is drawn; the bar draws" << drawn;
        }
        nlohmann::json now;
        EXPECT_TRUE(WaitFor([&] { return Shows(row, before, now = Read(row.member)); }, std::chrono::seconds(15)))
            << row.member << " was " << before.dump() << ", is " << now.dump();
        if (seen) {
            std::array<double, 3> pixels{};
            EXPECT_TRUE(WaitFor([&] { return ColoursApart(pixels = ColourAt((*seen)[0], (*seen)[1]), pixels_before); },
                                std::chrono::seconds(15)))
                << "the screen at " << row.seen << " stays " << pixels[0] << " " << pixels[1] << " " << pixels[2];
        }
        if (exit_code_) return;  // the player is gone: nothing to put back
        ASSERT_TRUE(Press(row.then));
        AskOk(*player_, {{"cmd", "pause"}});
        AskOk(*player_, {{"cmd", "seek"}, {"frame", 0}});
        WaitForDrawnFrames(*player_, 2);
    }

    // A brush stroke across the picture, drawn as the user draws it; false
    // when the frame did not get it.
    static bool DrawAStroke() {
        if (!Press("shift+w")) return false;
        const auto from = place_.At(0.3, 0.5);
        RestPointerAt(from);
        RunProgram({"xdotool", "mousedown", "1"});
        WaitForDrawnFrames(*player_, 2);
        for (int step = 1; step <= 4; ++step) RestPointerAt({from[0] + step * 15, from[1] + step * 5});
        RunProgram({"xdotool", "mouseup", "1"});
        WaitForDrawnFrames(*player_, 2);
        return Press("Escape") && WaitFor([] { return Strokes() == 1; }, std::chrono::seconds(20));
    }

    static size_t Strokes() {
        return Status().value("/annotations/a/strokes"_json_pointer, nlohmann::json::array()).size();
    }

    // The mean colour of a square of 2·half+1 pixels a side (9 by 9 unless
    // told) at picture fractions (u, v) on screen.
    static std::array<double, 3> ColourAt(double u, double v, int half = 4) {
        Rgb8Picture screen;
        std::array<double, 3> sum{};
        if (!GrabScreen(Dir(), screen)) return sum;
        const auto at = place_.At(u, v);
        int count = 0;
        for (int y = at[1] - half; y <= at[1] + half; ++y)
            for (int x = at[0] - half; x <= at[0] + half; ++x) {
                if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) continue;
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)) * 3;
                for (int c = 0; c < 3; ++c) sum[c] += screen.pixels[i + c];
                ++count;
            }
        for (double& channel : sum) channel /= std::max(count, 1);
        return sum;
    }

    inline static PicturePlace place_;
    inline static std::array<int, 2> pointer_{-1, -1};
    inline static std::string kept_path_;
    inline static std::optional<int> exit_code_;  // once File › Quit ended the player
};

}  // namespace testsupport
