/*
 * Builds the table of commands that let an outside caller size the main window, change the
 * interface scale and level, open and close copies of views, list what is on screen and reset the
 * layout. A request reaches a handler with its arguments and a context; the handler checks them,
 * acts, then answers through CommandOk or CommandRefusal with JSON members. Handlers read the
 * state back after acting, so an answer gives the result in force rather than echoing the request.
 * The scale and level handlers also save the session, and keep the new value for the run even if
 * that save fails.
 */
#include "app/automation/window_commands.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/window_full_screen.h"

#include "app/layout/window_layout.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "foundation/debug_log.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/layout/panel_copies.h"
#include "ui/layout/panel_table.h"
#include "ui/layout/panel_titles.h"
#include "ui/theme_style.h"
#include "ui/window_placement_glfw.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

// Lower bounds for set-window-size. The command table repeats 640 and 480 as typed text in its
// member docs, so a change here has to be made there too.
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 480;
// The accepted percentages, smallest first. UiScaleStepsText words the refusals from this array,
// while the doc text of set-ui-scale spells the steps out by hand.
constexpr int kUiScaleSteps[] = {100, 125, 150, 200};
constexpr int kMostCopiesPerView = kMostCopiesPerPanel;
// A window manager applies a size asynchronously: the answer waits this long
// at most for the server to report the asked size.
constexpr std::chrono::milliseconds kResizePatience{500};

}  // namespace

// Joins the steps as a sentence would: a comma between them and "or" before the last. With four
// steps, index 3 is the one where i + 1 equals count, which gives "100, 125, 150 or 200".
std::string UiScaleStepsText() {
    std::string text;
    const size_t count = std::size(kUiScaleSteps);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += i + 1 == count ? " or " : ", ";
        text += std::to_string(kUiScaleSteps[i]);
    }
    return text;
}

namespace {

// A rectangle with its top left corner and its extent, in the coordinates GLFW uses for window
// positions and sizes. Width and height limit a requested size; x and y can be other than 0 on a
// second monitor or beside a taskbar.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// Order matters to callers here: x, y, width, height as a bare array, whereas the windows command
// reports the same area as an object with named members.
json AreaJson(const Area& area) { return json::array({area.x, area.y, area.width, area.height}); }

// The work area of the monitor whose rectangle holds the window's centre,
// else of the primary monitor.
std::optional<Area> WorkAreaOfWindow(GLFWwindow* window) {
    // An empty result is passed on, so each caller decides what a missing work area means: a
    // refusal for set-window-size, a null monitor for windows.
    const std::optional<MonitorArea> area = WindowMonitorWorkArea(window);
    if (!area) return std::nullopt;
    return Area{area->x, area->y, area->w, area->h};
}

// The window's width or height, a whole number its entry checked, held to
// the least window and the work area.
std::string ReadWindowDimension(const CommandArgs& args, const char* name, int least, int largest, int& out) {
    // Returns an empty string on success and the reason otherwise; out is written only on success.
    const std::optional<int64_t> given = args.Whole(name);
    if (!given) return std::string(name) + " is required, a whole number of pixels";
    const int64_t number = *given;
    // The range is tested on the 64-bit number before it is narrowed, so 5000000000 is refused
    // instead of wrapping into a plausible int. A width of 600 on a 1920 wide area reads "width
    // 600 is out of bounds: 640 to 1920 (the least window)".
    if (number < least || number > largest)
        return std::string(name) + " " + std::to_string(number) + " is out of bounds: " + std::to_string(least) +
               " to " + std::to_string(largest) + " (" +
               (number < least ? "the least window" : "the work area of the window's screen") + ")";
    out = static_cast<int>(number);
    return {};
}

// Blocks the calling thread, looking every 5 ms until the size matches or the patience runs out.
// It does not say which of the two happened, so the caller reads the size again.
void WaitForWindowSize(GLFWwindow* window, int width, int height) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + kResizePatience;
    int w = 0, h = 0;
    for (;;) {
        glfwGetWindowSize(window, &w, &h);
        // The size is read before the deadline is tested, so at least one reading takes place and
        // a match at the last moment still ends the wait as a match.
        if ((w == width && h == height) || std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Shapes the refusals the size handler writes itself. The work_area member is left out, not set to
// null, when no area is passed.
std::string WindowSizeRefusal(const std::string& reason, const std::optional<Area>& area) {
    json extra = json::object();
    if (area) extra["work_area"] = AreaJson(*area);
    return CommandRefusal("set-window-size", reason, extra);
}

// All checks come before the first call that alters the window, so a refused request leaves it as
// it was, still maximized if it was maximized.
std::string IpcSetWindowSize(IpcRequest& request, GLFWwindow* window, bool full_screen) {
    if (full_screen)
        return WindowSizeRefusal("the player is in full screen: leave it first (View > Fullscreen), then ask again",
                                 std::nullopt);
    const std::optional<Area> area = WorkAreaOfWindow(window);
    if (!area) return WindowSizeRefusal("the window's screen gives no work area", std::nullopt);
    // Without this test the bounds could cross: on a work area 600 wide the range would read 640
    // to 600, and no width could satisfy it.
    if (area->width < kLeastWidth || area->height < kLeastHeight)
        return WindowSizeRefusal("the screen's work area (" + std::to_string(area->width) + " x " +
                                     std::to_string(area->height) + ") is smaller than the least window, " +
                                     std::to_string(kLeastWidth) + " x " + std::to_string(kLeastHeight),
                                 area);
    int width = 0, height = 0;
    std::string reason = ReadWindowDimension(request.Args(), "width", kLeastWidth, area->width, width);
    // The height is read only once the width has passed, so the answer carries a single reason,
    // the first one met.
    if (reason.empty()) reason = ReadWindowDimension(request.Args(), "height", kLeastHeight, area->height, height);
    if (!reason.empty()) return WindowSizeRefusal(reason, area);

    // Noted before the restore, because the attribute may change afterwards and left_maximized has
    // to tell how the window stood when the request came.
    const bool maximized = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    if (maximized) glfwRestoreWindow(window);
    int x = 0, y = 0;
    glfwGetWindowPos(window, &x, &y);
    // Pulls the corner back so the new size fits inside the work area. With an area from 0 to
    // 1920, a width of 1280 and x at 900, the inner min gives 640 and the window ends at 1920. The
    // width is already known not to exceed the area, so the right hand limit never falls left of
    // area->x.
    x = std::max(std::min(x, area->x + area->width - width), area->x);
    y = std::max(std::min(y, area->y + area->height - height), area->y);
    // The move goes first, so the window already stands where the new size fits when that size is
    // asked for.
    glfwSetWindowPos(window, x, y);
    glfwSetWindowSize(window, width, height);
    WaitForWindowSize(window, width, height);

    // Read afresh after the wait: a window manager may grant another size or still be at work, and
    // the answer is then still ok, with "asked" and the actual width and height differing. The
    // framebuffer is in pixels and can be larger than the window on a scaled display.
    int w = 0, h = 0, fw = 0, fh = 0, px = 0, py = 0;
    glfwGetWindowSize(window, &w, &h);
    glfwGetFramebufferSize(window, &fw, &fh);
    glfwGetWindowPos(window, &px, &py);
    WriteInfoLog("[IPC] set-window-size " + std::to_string(width) + " x " + std::to_string(height) + " -> " +
                 std::to_string(w) + " x " + std::to_string(h) + (maximized ? " (restored from maximized)" : ""));
    return CommandOk("set-window-size", {{"asked", {width, height}},
                                         {"width", w},
                                         {"height", h},
                                         {"framebuffer", {fw, fh}},
                                         {"pos", {px, py}},
                                         {"work_area", AreaJson(*area)},
                                         {"left_maximized", maximized}});
}

// Rounds instead of truncating, so a scale a hair under its step, such as 1.4999, still reads 150.
// Scales are compared as these whole percents, which avoids testing floats for equality.
int Percent(float scale) { return static_cast<int>(std::lround(scale * 100.0f)); }

std::string UiScalePercentRefusal(const json&) { return "percent must be a whole number: " + UiScaleStepsText(); }

// The replace handler matters because the value comes from the caller: with the default one, dump
// throws on text that is not valid UTF-8. The dump keeps JSON form, so a word appears in quotes
// and a number, say 3, appears bare.
std::string UnknownUiLevel(const json& value) {
    return "unknown interface level " + value.dump(-1, ' ', false, json::error_handler_t::replace) +
           ": essential or complete";
}

// Gives a value rejected at the table the same wording as one rejected in the handler. at() throws
// if the member is absent, so the body must hold "value".
std::string UiLevelRefusal(const json& body) { return UnknownUiLevel(body.at("value")); }

// Without a percent this is a plain query: nothing is stored and "saved" is false. A percent has
// to equal one of the steps; 110 is refused, not rounded to the nearest.
std::string IpcSetUiScale(IpcRequest& request, const CommandContext& context) {
    const std::optional<int64_t> percent = request.Args().Whole("percent");
    const int previous = Percent(UiScale());
    const bool given = percent.has_value();
    if (given) {
        const int64_t asked = *percent;
        if (std::find(std::begin(kUiScaleSteps), std::end(kUiScaleSteps), asked) == std::end(kUiScaleSteps))
            return CommandRefusal("set-ui-scale", "percent " + std::to_string(asked) +
                                                      " is not a step of the interface: " + UiScaleStepsText());
        // Asking for the scale already in force skips both the change and the write to disk.
        if (asked != previous) {
            const float scale = static_cast<float>(asked) / 100.0f;
            // The scale is held in three places, the style, the loop state and the preferences,
            // and all three have to move together. They are set before the save.
            SetUiScale(scale);
            context.state.ui_scale = scale;
            Preferences().dpi_scale = scale;
            // A failed save rolls nothing back. The refusal therefore carries the percent now in
            // force beside the previous one, so the caller can see that the interface did change.
            if (!SaveSessionConfig(context.state.current_frame)) {
                return CommandRefusal(
                    "set-ui-scale", SettingsNotSavedReason(),
                    {{"previous_percent", previous}, {"percent", Percent(UiScale())}, {"saved", false}});
            }
        }
    }
    // The font scale is reported apart from the interface scale because the two can differ: with
    // fonts built at 100 and the interface now at 125, restart_for_fonts is true.
    return CommandOk("set-ui-scale", {{"previous_percent", previous},
                                      {"percent", Percent(UiScale())},
                                      {"ui_scale", UiScale()},
                                      {"saved", given},
                                      {"font_scale_percent", Percent(FontBuildScale())},
                                      {"restart_for_fonts", Percent(FontBuildScale()) != Percent(UiScale())}});
}

// Follows the pattern of the scale: no value means a query, an unknown word is refused before
// anything changes, and the answer reads the level back from InterfaceLevel().
std::string IpcSetUiLevel(IpcRequest& request, const CommandContext& context) {
    if (const std::optional<std::string> value = request.Args().Text("value")) {
        int32_t level = 0;
        if (!ParseInterfaceLevelWord(*value, level)) return CommandRefusal("set-ui-level", UnknownUiLevel(*value));
        // Repeating the current level costs no store, no log line and no save.
        if (level != InterfaceLevel()) {
            StoreInterfaceLevel(level);
            WriteInfoLog(std::string("[UI] interface level: ") + InterfaceLevelName(level) + " (IPC)");
            // The level is in force for this run either way; the answer says it was not kept.
            if (!SaveSessionConfig(context.state.current_frame))
                return CommandRefusal("set-ui-level", SettingsNotSavedReason(),
                                      {{"value", InterfaceLevelName(InterfaceLevel())}});
        }
    }
    return CommandOk("set-ui-level", {{"value", InterfaceLevelName(InterfaceLevel())}});
}

// Built from the panel table, so a refusal written by the handler follows a new view by itself.
// The RefusedAs text of new-window is a typed list and needs the same addition by hand.
std::string ViewKeysList() {
    std::string keys;
    for (const PanelKindInfo& info : PanelKindTable()) keys += (keys.empty() ? "" : ", ") + std::string(info.short_id);
    return keys;
}

json CopyRectJson(const PanelRect& rect) { return {{"x", rect.x}, {"y", rect.y}, {"w", rect.w}, {"h", rect.h}}; }

// Refusals come in a fixed order: an unknown view, then whatever PanelCopyRefusal objects to, then
// the limit on copies.
std::string IpcNewWindow(IpcRequest& request, const CommandContext& context) {
    const std::string key = request.Args().Text("view").value_or("");
    // The starting kind is only a placeholder; it is not used unless the lookup succeeds.
    PanelKind kind = PanelKind::MediaSession;
    if (!PanelKindFromId(key, kind)) return CommandRefusal("new-window", "view must be one of: " + ViewKeysList());
    if (std::string refusal = PanelCopyRefusal(kind); !refusal.empty()) return CommandRefusal("new-window", refusal);
    const int32_t number = OpenPanelCopyOf(context.state.ui_scale, kind);
    // Zero is the sign that no copy was opened, so it must not be used as a copy's number.
    if (number == 0)
        return CommandRefusal("new-window",
                              "this view already has " + std::to_string(kMostCopiesPerView) + " copies open");
    // Takes the last element for the copy just opened. No copy may be opened or closed between the
    // two calls, nor while this reference is in use.
    const PanelCopy& copy = OpenPanelCopies().back();
    return CommandOk("new-window", {{"view", key},
                                    {"number", number},
                                    {"title", PanelCopyTitle(kind, number)},
                                    {"rect", CopyRectJson(copy.rect)}});
}

std::string IpcCloseWindow(IpcRequest& request) {
    // "all" wins over a title sent with it, and an "all" of false falls through to the title.
    // Closing all with nothing open succeeds with a count of 0, while a title that matches nothing
    // is refused.
    if (request.Args().Flag("all").value_or(false)) {
        // Counted before the close, since the list no longer tells the number afterwards.
        const auto closed = static_cast<int32_t>(OpenPanelCopies().size());
        CloseAllPanelCopies();
        return CommandOk("close-window", {{"closed", closed}});
    }
    const std::optional<std::string> title = request.Args().Text("title");
    if (title && ClosePanelCopy(*title)) return CommandOk("close-window", {{"closed", 1}});
    return CommandRefusal("close-window", "no copy open by that name (windows lists them)");
}

json RectJson(const ImVec2& pos, const ImVec2& size) {
    return {{"x", pos.x}, {"y", pos.y}, {"w", size.x}, {"h", size.y}};
}

// Accepts the last frame as well as the current one, because ImGui clears Active at the start of a
// frame and a window may not have been submitted yet when a command runs. A true result also
// proves the pointer is not null, which the reports rely on before they read Pos and Size.
bool DrawnLately(const ImGuiWindow* window) {
    return window != nullptr && (window->Active || window->WasActive) && !window->Hidden && !window->Collapsed;
}

// A window by its name, or by the "###" identity a shortened title keeps.
const ImGuiWindow* PanelWindowOf(const std::string& name) {
    // Needs a current ImGui context; both callers test for one first.
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (window != nullptr) return window;
    const std::size_t mark = name.find("###");
    // ImGui takes a window's identity from "###" onward. A name like "Tools###inspector" is tried
    // again as "###inspector", and a name without the mark, "Tools", as "###Tools".
    return ImGui::FindWindowByName(mark == std::string::npos ? ("###" + name).c_str() : name.substr(mark).c_str());
}

// Each row of the panel table gets an entry, even if its window has never been created; such a
// view is simply not on screen.
json ViewsReport() {
    json views = json::array();
    for (const PanelKindInfo& info : PanelKindTable()) {
        const ImGuiWindow* window = ImGui::GetCurrentContext() ? PanelWindowOf(info.window_name) : nullptr;
        // The rectangle is null for a view that is not drawn, so a caller does not aim at the
        // place where a closed or collapsed window last stood.
        const bool on_screen = DrawnLately(window);
        views.push_back({{"view", info.short_id},
                         {"title", info.window_name},
                         {"duplicable", info.copyable},
                         {"on_screen", on_screen},
                         {"rect", on_screen ? RectJson(window->Pos, window->Size) : json(nullptr)},
                         {"copies", OpenCopyCount(info.kind)}});
    }
    return views;
}

// The title reported is the plain copy title, the one close-window takes. The ImGui window is
// looked up under a different, longer name that PanelWindowTitle makes from that title and the
// kind's window name.
json CopiesReport() {
    json copies = json::array();
    for (const PanelCopy& copy : OpenPanelCopies()) {
        const std::string title = PanelCopyTitle(copy.kind, copy.number);
        const ImGuiWindow* window =
            ImGui::GetCurrentContext()
                ? PanelWindowOf(PanelWindowTitle(title, PanelKindInfoFor(copy.kind).window_name, true))
                : nullptr;
        const bool on_screen = DrawnLately(window);
        copies.push_back({{"view", PanelKindInfoFor(copy.kind).short_id},
                          {"number", copy.number},
                          {"title", title},
                          {"on_screen", on_screen},
                          {"rect", on_screen ? RectJson(window->Pos, window->Size) : json(nullptr)}});
    }
    return copies;
}

// Lists the pop-ups in stack order, so a nested one comes after the one that opened it.
json PopupsReport() {
    json popups = json::array();
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return popups;
    for (const ImGuiPopupData& popup : context->OpenPopupStack) {
        // ImGui puts a pop-up on the stack when it is asked to open and attaches its window once
        // it is begun; until then there is no name or place to report.
        if (popup.Window == nullptr) continue;
        popups.push_back({{"name", popup.Window->Name},
                          {"drawn", (popup.Window->Active || popup.Window->WasActive) && !popup.Window->Hidden},
                          {"rect", RectJson(popup.Window->Pos, popup.Window->Size)}});
    }
    return popups;
}

// Only reads. Without an ImGui context it still answers: frame is 0, nothing is hovered, no
// pop-ups are listed and no view counts as on screen, while the GLFW position and size stay real.
std::string IpcWindows(GLFWwindow* window) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    json monitor = nullptr;
    if (const std::optional<Area> area = WorkAreaOfWindow(window))
        monitor = {{"x", area->x}, {"y", area->y}, {"w", area->width}, {"h", area->height}};
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    // These defaults stand when the pointer is over nothing. The window and the id are filled
    // separately, since the pointer can be over a window without being over an item in it, and the
    // id is then 0.
    json hovered = {{"window", ""}, {"id", 0}};
    if (context != nullptr) {
        if (context->HoveredWindow != nullptr) hovered["window"] = context->HoveredWindow->Name;
        hovered["id"] = static_cast<uint64_t>(context->HoveredId);
    }
    return CommandOk("windows", {{"dpi_scale", UiScale()},
                                 {"monitor", monitor},
                                 {"max_copies_per_view", kMostCopiesPerView},
                                 {"views", ViewsReport()},
                                 {"copies", CopiesReport()},
                                 {"popups", PopupsReport()},
                                 {"window", {{"x", x}, {"y", y}, {"w", w}, {"h", h}}},
                                 {"hovered", hovered},
                                 {"frame", context != nullptr ? context->FrameCount : 0}});
}

// Adapts the handler to the signature the table expects. Full screen is looked up at the time of
// the call, so a request is judged by the state it meets.
std::string SetWindowSizeOfLoop(IpcRequest& request, const CommandContext& context) {
    return IpcSetWindowSize(request, context.window, WindowFullScreen().on);
}

std::string CloseWindowOfLoop(IpcRequest& request, const CommandContext&) { return IpcCloseWindow(request); }

std::string WindowsOfLoop(IpcRequest&, const CommandContext& context) { return IpcWindows(context.window); }

// Works on the chrome's panels and is given the current frame; the answer has no members of its
// own because the layout has no outcome to report here.
std::string ResetLayoutOfLoop(IpcRequest&, const CommandContext& context) {
    ResetLayoutToFactory(context.chrome.panels, context.state.current_frame);
    return CommandOk("reset-layout", json::object());
}

}  // namespace

namespace {

// A refused size names the screen's work area, as the handler's own refusals do.
CommandEntry WithWorkAreaInRefusals(CommandEntry entry) {
    return WithRefusalMembers(std::move(entry), {"work_area?"},
                              [](const json&, const std::string&, const CommandContext& context) {
                                  // The members stay empty in full screen or when no area is
                                  // found, which is why "work_area?" is declared as one that may
                                  // be absent. The area is looked up when a refusal is made, so it
                                  // follows the window to another monitor.
                                  json members = json::object();
                                  if (WindowFullScreen().on) return members;
                                  if (const std::optional<Area> area = WorkAreaOfWindow(context.window))
                                      members["work_area"] = AreaJson(*area);
                                  return members;
                              });
}

}  // namespace

// Each entry joins a name, its handler, the members it reads, the members it answers with, its
// help with a sample exchange and, except for set-ui-level, flags. The answer names repeat the
// keys the handler passes to CommandOk, so adding or renaming a key means editing both. The limits
// in the help, such as four copies of a view, are typed text and do not follow the constants.
std::vector<CommandEntry> WindowCommands() {
    return {
        WithWorkAreaInRefusals(
            {"set-window-size",
             SetWindowSizeOfLoop,
             {IntegerMember("width")
                  .RefusedAs("width must be a whole number of pixels")
                  .Doc("integer, required; 640 to the work area's width", "pixels"),
              IntegerMember("height")
                  .RefusedAs("height must be a whole number of pixels")
                  .Doc("integer, required; 480 to the work area's height", "pixels")},
             {"asked", "framebuffer", "height", "left_maximized", "pos", "width", "work_area"},
             {"Resizes the main window (a maximized one is restored first) and keeps it on its screen; refused in full "
              "screen. The answer waits up to half a second for the window manager.",
              R"j({"cmd":"set-window-size","width":1280,"height":720})j",
              R"j({"asked":[1280,720],"cmd":"set-window-size","framebuffer":[1280,720],"height":720,"left_maximized":false,"pos":[0,0],"status":"ok","width":1280,"work_area":[0,0,1280,720]})j"},
             kReachesWindow}),
        {"set-ui-scale",
         IpcSetUiScale,
         {IntegerMember("percent")
              .RefusedBy(UiScalePercentRefusal)
              .Doc("integer: 100, 125, 150 or 200; optional", "the interface's size")},
         {"font_scale_percent", "percent", "previous_percent", "restart_for_fonts", "saved", "ui_scale"},
         {"Scales the interface and saves the choice; without \"percent\" only answers the scale. A save that "
          "fails answers an error with the reason, \"saved\" false and the scale in force.",
          R"j({"cmd":"set-ui-scale","percent":125})j",
          R"j({"cmd":"set-ui-scale","font_scale_percent":100,"percent":125,"previous_percent":100,"restart_for_fonts":true,"saved":true,"status":"ok","ui_scale":1.25})j"},
         kReachesWindow},
        {"set-ui-level",
         IpcSetUiLevel,
         {TextMember("value").RefusedBy(UiLevelRefusal).Doc("\"essential\" or \"complete\"; optional", "the level")},
         {"value"},
         {"Chooses the Essential or the Complete interface and saves it; without \"value\" only answers the level. "
          "A level that cannot be saved is still in force for the run, and the answer is an error with the reason "
          "and the level.",
          R"j({"cmd":"set-ui-level","value":"essential"})j",
          R"j({"cmd":"set-ui-level","status":"ok","value":"essential"})j"}},
        {"new-window",
         IpcNewWindow,
         {TextMember("view")
              .RefusedAs("view must be one of: media-session, inspector, timeline, contact-sheet, review-session, "
                         "session-review, chat, console, viewport")
              .Doc("\"media-session\", \"inspector\", \"timeline\", \"contact-sheet\", "
                   "\"review-session\", \"session-review\", \"chat\", \"console\" or "
                   "\"viewport\", required",
                   "the view")},
         {"number", "rect", "title", "view"},
         {"Opens a copy of a view in a window of its own, as a view's menu does; at most four copies of a view.",
          R"j({"cmd":"new-window","view":"inspector"})j",
          R"j({"cmd":"new-window","number":1,"rect":{"h":390.0,"w":320.0,"x":900.0,"y":130.0},"status":"ok","title":"Inspector & Tools (Copy 1)","view":"inspector"})j"},
         kReachesWindow | kAnswersFromTheWindow},
        {"close-window",
         CloseWindowOfLoop,
         {TextMember("title").Doc("text", "the copy's title as \"windows\" lists it"),
          FlagMember("all").Doc("true; instead of \"title\"", "closes every copy")},
         {"closed"},
         {"Closes one copy of a view by its title, or all of them.",
          R"j({"cmd":"close-window","title":"Inspector & Tools (Copy 1)"})j",
          R"j({"closed":1,"cmd":"close-window","status":"ok"})j"},
         kReachesWindow},
        {"windows",
         WindowsOfLoop,
         {},
         {"copies", "dpi_scale", "frame", "hovered", "max_copies_per_view", "monitor", "popups", "views", "window"},
         {"The main window, its screen's work area, every view with its place on screen and its copies, the open "
          "pop-ups and what the pointer is over.",
          R"j({"cmd":"windows"})j",
          R"j({"cmd":"windows","copies":[],"dpi_scale":1.0,"frame":211,"hovered":{"id":0,"window":""},"max_copies_per_view":4,"monitor":{"h":720,"w":1280,"x":0,"y":0},"popups":[],"status":"ok","views":[{"copies":0,"duplicable":true,"on_screen":true,"rect":{"h":692.0,"w":256.0,"x":0.0,"y":28.0},"title":"Media & Session","view":"media-session"},...],"window":{"h":720,"w":1280,"x":0,"y":0}})j"},
         kReachesWindow | kAnswersFromTheWindow | kAloneOnlyReads},
        {"reset-layout",
         ResetLayoutOfLoop,
         {},
         {},
         {"Puts the panels back in the factory layout: Media & Session, Inspector & Tools, the timeline and the "
          "session "
          "strip shown; Contact Sheet 2D, the version board, Session Review, Chat & Comms and the console hidden; "
          "the views' copies closed.",
          R"j({"cmd":"reset-layout"})j", R"j({"cmd":"reset-layout","status":"ok"})j"},
         kReachesWindow | kAnswersFromTheWindow},
    };
}
