/*
 * Keeps a short rolling log of JSON entries of two kinds: button events as they are delivered, and
 * frames in which a button, the popup count or the focused window changed. Both kinds go through
 * Keep into one static record, which also holds the popup count and focused window of the last
 * noted frame for comparison. NotePointerFrame reads Dear ImGui's current context, so one must
 * exist by then.
 */
#include "app/input/pointer_input_record.h"

#include "app/input/button_change_place.h"
#include "platform/main_thread.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t kKeptEntries = 48;  // a few clicks, each with its events and frames
constexpr int kRecordedButtons = 3;       // left, right, middle

struct PointerInputRecord {
    std::deque<nlohmann::json> entries;
    int popups = 0;
    // Only the address is compared, never followed, so it may outlast the window it points to.
    const ImGuiWindow* focused = nullptr;
};

PointerInputRecord& Record() {
    static PointerInputRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

void Keep(nlohmann::json entry) {
    std::deque<nlohmann::json>& entries = Record().entries;
    entries.push_back(std::move(entry));
    // Entries come one at a time, so dropping one is enough: the 49th pushes out the oldest and 48
    // remain.
    if (entries.size() > kKeptEntries) entries.pop_front();
}

// A null window gives an empty string, which keeps the field a string in every entry.
std::string NameOf(const ImGuiWindow* window) { return window != nullptr ? window->Name : ""; }

// Lists the indices of the set flags, so left and middle give [0, 2] and none gives an empty
// array. The parameter is a reference to an array of exactly five, the size of ImGui's button
// arrays.
nlohmann::json ButtonsWhere(const bool (&flags)[5]) {
    nlohmann::json buttons = nlohmann::json::array();
    for (int button = 0; button < kRecordedButtons; ++button)
        if (flags[button]) buttons.push_back(button);
    return buttons;
}

bool AnyButtonChanged(const ImGuiIO& io) {
    for (int button = 0; button < kRecordedButtons; ++button)
        if (io.MouseClicked[button] || io.MouseReleased[button]) return true;
    return false;
}

// The open menus and popups, outermost first; one asked for but not drawn yet has no window.
nlohmann::json OpenPopups(const ImGuiContext& context) {
    nlohmann::json popups = nlohmann::json::array();
    for (const ImGuiPopupData& popup : context.OpenPopupStack)
        popups.push_back(popup.Window != nullptr ? nlohmann::json(popup.Window->Name) : nlohmann::json(nullptr));
    return popups;
}

}  // namespace

void NotePointerButtonEvent(int button, bool pressed, double at, const ButtonChangePlace& place) {
    // A braced list made up only of pairs that start with a string becomes a JSON object, not an
    // array; one element of another shape would change that.
    Keep({{"at", at},
          {"button", button},
          {"event", pressed ? "press" : "release"},
          {"x", place.x},
          {"y", place.y},
          {"pointer_x", place.pointer_x},
          {"pointer_y", place.pointer_y}});
}

void NotePointerFrame(double now, bool window_focused) {
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    const ImGuiIO& io = context.IO;
    PointerInputRecord& record = Record();
    // Must be worked out before the two stores below, which make this frame the baseline for the
    // next, so a change is logged once. The record starts with no popups and no focus, so the
    // first frame with a focused window counts as a change.
    const bool menus_changed = context.OpenPopupStack.Size != record.popups || context.NavWindow != record.focused;
    record.popups = context.OpenPopupStack.Size;
    record.focused = context.NavWindow;
    if (!AnyButtonChanged(io) && !menus_changed) return;
    Keep({{"at", now},
          {"frame", context.FrameCount},
          {"down", ButtonsWhere(io.MouseDown)},
          {"clicked", ButtonsWhere(io.MouseClicked)},
          {"double_clicked", ButtonsWhere(io.MouseDoubleClicked)},
          {"released", ButtonsWhere(io.MouseReleased)},
          {"x", io.MousePos.x},
          {"y", io.MousePos.y},
          {"hovered", NameOf(context.HoveredWindow)},
          // An item held active (a field being typed in, a drag) keeps every
          // window from counting as hovered: a press then reaches no canvas.
          {"active_item", context.ActiveId},
          {"active_in", NameOf(context.ActiveIdWindow)},
          {"hovered_item", context.HoveredIdPreviousFrame},
          {"focused", NameOf(context.NavWindow)},
          {"window_focused", window_focused},
          {"popups", OpenPopups(context)}});
}

nlohmann::json RecentPointerInput() {
    const std::deque<nlohmann::json>& entries = Record().entries;
    // The result is a copy, so later input does not alter it, and an empty record gives an empty
    // array rather than null.
    return nlohmann::json(std::vector<nlohmann::json>(entries.begin(), entries.end()));
}
