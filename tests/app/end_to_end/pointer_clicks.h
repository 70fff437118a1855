#pragma once
// Clicks as a hand makes them: the pointer moves, rests for two drawn frames
// (a menu or a button answers only a pointer it has seen hover), then clicks.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace testsupport {

inline void HoverAndClick(PlayerProcess& player, int x, int y) {
    RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    WaitForDrawnFrames(player, 2);
    RunProgram({"xdotool", "click", "1"});
    WaitForDrawnFrames(player, 2);
}

// Where the player's window lies on the display, from "status": the window
// opens centred, so on a display larger than it (1920x1080 around a 1280x720
// window) a point given in the window's own terms moves by this corner.
struct WindowCorner {
    int x = 0, y = 0;
    Box Of(Box area) const { return {area.x + x, area.y + y, area.w, area.h}; }
};

inline WindowCorner PlayerWindowCorner(PlayerProcess& player) {
    const nlohmann::json pos = AskOk(player, {{"cmd", "status"}})["window"]["pos"];
    if (!pos.is_array() || pos.size() != 2) return {};
    return {pos[0].get<int>(), pos[1].get<int>()};
}

// The pointer to (x, y) of the player's window, wherever the window lies;
// `then` are xdotool's further words (a click, a wheel turn) after the move.
inline void PointerToInWindow(PlayerProcess& player, int x, int y, const std::vector<std::string>& then = {}) {
    const WindowCorner corner = PlayerWindowCorner(player);
    std::vector<std::string> command{"xdotool", "mousemove", std::to_string(corner.x + x),
                                     std::to_string(corner.y + y)};
    command.insert(command.end(), then.begin(), then.end());
    RunProgram(command);
}

// The pointer to fractions (u, v) of the player's window, wherever it lies
// and whatever its size, for places the window's shape defines (its middle,
// low in it, clear of its panels' lists); false when "status" gives no window.
inline bool PointerToWindowShare(PlayerProcess& player, double u, double v) {
    const nlohmann::json window = AskOk(player, {{"cmd", "status"}})["window"];
    const nlohmann::json pos = window["pos"], size = window["size"];
    if (!pos.is_array() || !size.is_array() || pos.size() != 2 || size.size() != 2) return false;
    const int x = pos[0].get<int>() + static_cast<int>(u * size[0].get<double>());
    const int y = pos[1].get<int>() + static_cast<int>(v * size[1].get<double>());
    return RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) == 0;
}

// The top-left `width` by `height` pixels of the player's window on the
// display (the display's own corner when no window is found), for reading
// words where the window shows them.
inline Box WindowPart(int width, int height) {
    const std::optional<Box> window = WindowBox();
    return window ? Box{window->x, window->y, width, height} : Box{0, 0, width, height};
}

// HoverAndClick at (x, y) of the player's window.
inline void HoverAndClickInWindow(PlayerProcess& player, int x, int y) {
    const WindowCorner corner = PlayerWindowCorner(player);
    HoverAndClick(player, corner.x + x, corner.y + y);
}

// The centre of a {"valid", "x0", "y0", "x1", "y1"} rectangle of a status
// answer (the window's terms), wherever the window lies; false when it was
// not drawn.
inline bool HoverAndClickRect(PlayerProcess& player, const nlohmann::json& rect) {
    if (!rect.is_object() || !rect.value("valid", false)) return false;
    HoverAndClickInWindow(player, static_cast<int>((rect["x0"].get<double>() + rect["x1"].get<double>()) / 2),
                          static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
    return true;
}

// The display point in the middle of a [x0, y0, x1, y1] rectangle of a
// status answer (the window's terms), wherever the window lies; nothing when
// the rectangle is not one.
inline std::optional<std::pair<int, int>> CentreOnDisplay(PlayerProcess& player, const nlohmann::json& corners) {
    if (!corners.is_array() || corners.size() != 4) return std::nullopt;
    const WindowCorner corner = PlayerWindowCorner(player);
    return std::make_pair(corner.x + static_cast<int>((corners[0].get<double>() + corners[2].get<double>()) / 2),
                          corner.y + static_cast<int>((corners[1].get<double>() + corners[3].get<double>()) / 2));
}

// HoverAndClick in the middle of a [x0, y0, x1, y1] status rectangle; false
// when it is not one.
inline bool HoverAndClickCorners(PlayerProcess& player, const nlohmann::json& corners) {
    const auto at = CentreOnDisplay(player, corners);
    if (!at) return false;
    HoverAndClick(player, at->first, at->second);
    return true;
}

// A click of the scripted pointer ("debug-mouse") in the middle of a status
// rectangle [x1, y1, x2, y2], each step seen in a drawn frame of its own;
// false when the rectangle is not one.
inline bool ScriptedClickRect(PlayerProcess& player, const nlohmann::json& rect) {
    if (!rect.is_array() || rect.size() != 4) return false;
    const double x = (rect[0].get<double>() + rect[2].get<double>()) / 2;
    const double y = (rect[1].get<double>() + rect[3].get<double>()) / 2;
    for (bool down : {false, true, false}) {
        AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", down}});
        if (!WaitForDrawnFrames(player, 2)) return false;
    }
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    return true;
}

// What `read` finds in a status answer (its own copy, so that a missing key
// reads as null) once two reads a drawn frame apart
// agree: a window, menu or card just shown is sized and placed over its
// first frames, and a click read off the first can land beside it. Null when
// it was not there, or never held still, within `limit`.
inline nlohmann::json SettledRect(PlayerProcess& player,
                                  const std::function<nlohmann::json(nlohmann::json& status)>& read,
                                  std::chrono::seconds limit = std::chrono::seconds(20)) {
    nlohmann::json last, now;
    const bool settled = WaitFor(
        [&] {
            nlohmann::json status = AskOk(player, {{"cmd", "status"}});
            now = read(status);
            if (now.is_null()) {
                last = nullptr;
                return false;
            }
            if (now == last) return true;
            last = now;
            WaitForDrawnFrames(player, 1);
            return false;
        },
        limit);
    return settled ? now : nlohmann::json();
}

// "status" as read with the playlist row menu open and its entries still,
// after right-clicking the middle of `target()` (a [x0, y0, x1, y1] status
// rectangle, read again before each click). A right-click is sent again only
// when two drawn frames after the last one still show no menu: on a slow frame
// a second one would close the menu the first opened and open it anew, and
// the entry clicked then lands on a menu not yet placed, which only closes it.
// The menu is placed over its first frames, so its entries are taken where
// two reads a drawn frame apart agree. Null when it never opened and held
// still within `limit`.
inline nlohmann::json StatusWithRowMenuOpen(PlayerProcess& player, const std::function<nlohmann::json()>& target,
                                            std::chrono::seconds limit = std::chrono::seconds(40)) {
    nlohmann::json status, seen;
    const bool open = WaitFor(
        [&] {
            WaitForDrawnFrames(player, 2);
            status = AskOk(player, {{"cmd", "status"}});
            const nlohmann::json entries = status.value("/playlist_row_menu/entries"_json_pointer, nlohmann::json());
            const bool still = entries.is_array() && entries == seen;
            seen = entries;
            if (entries.is_null()) {
                if (const auto at = CentreOnDisplay(player, target())) {
                    RunProgram({"xdotool", "mousemove", std::to_string(at->first), std::to_string(at->second)});
                    WaitForDrawnFrames(player, 1);
                    RunProgram({"xdotool", "click", "3"});
                }
            }
            return still;
        },
        limit);
    return open ? status : nlohmann::json();
}

// The rectangle of the entry `words` among a menu's drawn entries ({"words", "rect"} each); null when not drawn.
inline nlohmann::json MenuEntryRect(const nlohmann::json& entries, const std::string& words) {
    if (!entries.is_array()) return nullptr;
    for (const nlohmann::json& entry : entries)
        if (entry.value("words", "") == words) return entry["rect"];
    return nullptr;
}

// ScriptedClickRect on the rectangle `read` finds, once it holds still.
inline bool ScriptedClickSettled(PlayerProcess& player,
                                 const std::function<nlohmann::json(nlohmann::json& status)>& read) {
    return ScriptedClickRect(player, SettledRect(player, read));
}

// The rectangle of the menu bar's item `label` in a status answer: a menu's
// title, or an entry of the open menu or submenu; null when not drawn.
inline nlohmann::json MenuBarItemRect(const nlohmann::json& status, const std::string& label) {
    const nlohmann::json* items = &status;
    for (const char* key : {"menu_bar", "items"}) {
        if (!items->is_object() || !items->contains(key)) return nullptr;
        items = &(*items)[key];
    }
    if (!items->is_object() || !items->contains(label)) return nullptr;
    return (*items)[label].value("rect", nlohmann::json());
}

// Opens the menu bar's menu path[0], hovers each submenu entry after it and
// clicks the last entry, each where "status" reports it once it holds still.
// The pointer goes along a submenu entry's line before it turns to the next
// entry, so it never crosses another entry of the menu it leaves. False when
// an entry was not drawn.
inline bool ChooseMenuBarPath(PlayerProcess& player, const std::vector<std::string>& path) {
    std::optional<std::pair<int, int>> previous;
    for (size_t step = 0; step < path.size(); ++step) {
        const auto at = CentreOnDisplay(
            player, SettledRect(player, [&](nlohmann::json& status) { return MenuBarItemRect(status, path[step]); }));
        if (!at) return false;
        if (previous) {
            RunProgram({"xdotool", "mousemove", std::to_string(at->first), std::to_string(previous->second)});
            WaitForDrawnFrames(player, 2);
        }
        if (step == 0 || step + 1 == path.size()) {
            HoverAndClick(player, at->first, at->second);
        } else {
            RunProgram({"xdotool", "mousemove", std::to_string(at->first), std::to_string(at->second)});
            WaitForDrawnFrames(player, 3);
            previous = at;
        }
    }
    return true;
}

// The display point of the menu bar's empty middle, between the last menu's
// title and the theme button, where a move, a click or the wheel does nothing
// else; nothing before both are drawn.
inline std::optional<std::pair<int, int>> MenuBarEmptyMiddle(PlayerProcess& player) {
    const nlohmann::json help =
        SettledRect(player, [](nlohmann::json& status) { return MenuBarItemRect(status, "Help"); });
    const nlohmann::json theme =
        SettledRect(player, [](nlohmann::json& status) { return status.value("theme_button_rect", nlohmann::json()); });
    if (!help.is_array() || help.size() != 4 || !theme.is_array() || theme.size() != 4) return std::nullopt;
    return CentreOnDisplay(player, nlohmann::json::array({help[2], help[1], theme[0], help[3]}));
}

// The pointer to the menu bar's empty middle, away from the picture, the
// cards and the panels' lists, where it lights and scrubs nothing; false
// before the bar is drawn.
inline bool RestOnMenuBarEmptyMiddle(PlayerProcess& player) {
    const auto middle = MenuBarEmptyMiddle(player);
    return middle &&
           RunProgram({"xdotool", "mousemove", std::to_string(middle->first), std::to_string(middle->second)}) == 0;
}

// Turns the wheel over the New review session dialog's body until its
// `item` ("advanced", "online", ...) shows: on a short screen the body
// scrolls, and what lies below the part in view offers no place to click.
// The dialog's status once it shows; null when it never did.
inline nlohmann::json WheelNewSessionBodyTo(PlayerProcess& player, const std::string& item) {
    using namespace std::chrono_literals;
    nlohmann::json create;
    nlohmann::json before_wheel;
    const bool shown = WaitFor(
        [&] {
            create = AskOk(player, {{"cmd", "status"}})["session_ui"]["create"];
            if (!create.is_object()) return false;
            const nlohmann::json body = create["rects"]["body"];
            const nlohmann::json wanted = create["rects"][item];
            // The body scrolls on a short screen and its items' rectangles are
            // cut to what shows: an item counts once neither edge of the body
            // cuts it, or once the wheel no longer moves it (the body's end),
            // not while a sliver of it peeps in at the bottom.
            if (wanted.is_array() &&
                (!body.is_array() || wanted == before_wheel ||
                 (wanted[1].get<double>() > body[1].get<double>() && wanted[3].get<double>() < body[3].get<double>())))
                return true;
            if (!body.is_array()) return false;
            before_wheel = wanted;
            const WindowCorner corner = PlayerWindowCorner(player);
            const int x = corner.x + static_cast<int>(body[0].get<double>()) + 8;
            const int y = corner.y + static_cast<int>((body[1].get<double>() + body[3].get<double>()) / 2);
            RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
            RunProgram({"xdotool", "click", "5"});
            WaitForDrawnFrames(player, 2);
            return false;
        },
        30s);
    return shown ? create : nlohmann::json();
}

// The rectangle of the topmost item of the menu bar whose label holds `word`
// among those whose top lies in [top_from, top_to] (the window's terms);
// null when none does.
inline nlohmann::json MenuBarItemHolding(const nlohmann::json& status, const std::string& word, double top_from,
                                         double top_to) {
    const nlohmann::json items = status.value("/menu_bar/items"_json_pointer, nlohmann::json());
    if (!items.is_object()) return nullptr;
    nlohmann::json found;
    for (const auto& [label, item] : items.items()) {
        const nlohmann::json rect = item.value("rect", nlohmann::json());
        if (label.find(word) == std::string::npos || !rect.is_array() || rect.size() != 4) continue;
        const double top = rect[1].get<double>();
        if (top < top_from || top > top_to) continue;
        if (found.is_null() || top < found[1].get<double>()) found = rect;
    }
    return found;
}

// Opens the menu bar's menu whose title holds `menu_word` and clicks its
// first entry, from the top, whose label holds `entry`, each where "status"
// reports it once it holds still. False when either was not drawn (the
// entry's click is not waited on).
inline bool ChooseMenuBarEntry(PlayerProcess& player, const std::string& menu_word, const std::string& entry) {
    const nlohmann::json title =
        SettledRect(player, [&](nlohmann::json& status) { return MenuBarItemHolding(status, menu_word, -1.0, 1.0); });
    if (!HoverAndClickCorners(player, title)) return false;
    // The open menu's entries lie below its title.
    const double below = title[3].get<double>() - 1.0;
    const auto at = CentreOnDisplay(player, SettledRect(player, [&](nlohmann::json& status) {
                                        return MenuBarItemHolding(status, entry, below, 1e9);
                                    }));
    return at && ClickAt(at->first, at->second);
}

inline bool ChooseWindowMenuEntry(PlayerProcess& player, const std::string& entry) {
    return ChooseMenuBarEntry(player, "Window", entry);
}

// The media column's split band dragged until the column is `width` wide,
// as a hand drags it: pressed, moved half way, then the rest, each step in
// drawn frames of its own. False when the band is not drawn.
inline bool DragTheMediaColumnTo(PlayerProcess& player, int width) {
    const nlohmann::json status = AskOk(player, {{"cmd", "status"}});
    nlohmann::json band;
    for (const nlohmann::json& node : status["density_ui"]["dock"]["nodes"])
        if (node.value("id", 0) == 1) band = node.value("band", nlohmann::json());
    if (!band.is_array()) return false;
    const int x = static_cast<int>((band[0].get<double>() + band[2].get<double>()) / 2), y = 400;
    PointerToInWindow(player, x, y);
    WaitForDrawnFrames(player, 2);
    RunProgram({"xdotool", "mousedown", "1"});
    WaitForDrawnFrames(player, 2);
    PointerToInWindow(player, (x + width) / 2, y);
    WaitForDrawnFrames(player, 2);
    PointerToInWindow(player, width, y);
    WaitForDrawnFrames(player, 2);
    RunProgram({"xdotool", "mouseup", "1"});
    WaitForDrawnFrames(player, 3);
    return true;
}

// Where the viewer's picture lies on the display: its rectangle in the
// window (x, y, width, height) and the window's corner.
struct PicturePlace {
    std::array<double, 4> rect{};
    std::array<int, 2> corner{};

    // The display point at picture fractions (u, v).
    std::array<int, 2> At(double u, double v) const {
        return {corner[0] + static_cast<int>(std::lround(rect[0] + u * rect[2])),
                corner[1] + static_cast<int>(std::lround(rect[1] + v * rect[3]))};
    }
};

// Waits until the picture is placed in the shape `wide`:`high` and holds
// still over drawn frames, and learns where it lies on the display; false
// when it never was or the window is not found. Until the first picture
// arrives the rectangle is the empty viewer's, and a "status" answered right
// after the window was resized gives the last frame's, laid out at the old
// size: a picture of the same shape, smaller and elsewhere.
inline bool AwaitPicturePlace(PlayerProcess& player, PicturePlace& place, double wide, double high,
                              std::chrono::seconds limit) {
    std::optional<std::array<double, 4>> last;
    const bool placed = WaitFor(
        [&] {
            const nlohmann::json rect = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
            const bool shaped = rect.is_array() && rect.size() == 4 &&
                                std::max(rect[2].get<double>(), rect[3].get<double>()) >= 100.0 &&
                                std::fabs(rect[2].get<double>() * high - rect[3].get<double>() * wide) <= 8.0;
            if (!shaped) {
                last.reset();
                return false;
            }
            const std::array<double, 4> now{rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(),
                                            rect[3].get<double>()};
            if (last == now) {
                place.rect = now;
                return true;
            }
            last = now;
            WaitForDrawnFrames(player, 2);
            return false;
        },
        limit);
    const auto window = WindowBox();
    if (!placed || !window) return false;
    place.corner = {window->x, window->y};
    return true;
}

// The rectangle "status" gives the tab labelled `label` of the tabbed panel
// whose window is `window` ("Media & Session", "Timeline & Version Board"),
// as drawn; null before the tab is drawn.
inline nlohmann::json PanelTabRect(PlayerProcess& player, const std::string& window, const std::string& label) {
    nlohmann::json rect;
    const nlohmann::json panels =
        AskOk(player, {{"cmd", "status"}})["density_ui"].value("panels", nlohmann::json::array());
    for (const nlohmann::json& panel : panels)
        if (panel.value("window", "") == window && panel.contains("tab_bar"))
            for (const nlohmann::json& tab : panel["tab_bar"]["tabs"])
                if (tab.value("label", "") == label) rect = tab["rect"];
    return rect;
}

// The rectangle "status" gives the timeline panel's tab labelled `label`, as
// drawn; null before the tab is drawn.
inline nlohmann::json BottomTabRect(PlayerProcess& player, const std::string& label) {
    return PanelTabRect(player, "Timeline & Version Board", label);
}

}  // namespace testsupport
