/*
 * Draws a three-dot chip and its popup menu over the current panel, and keeps the state of the one
 * panel that may be enlarged. DrawPanelMenuButton handles the mouse and fills the shared
 * ChipRecord; DrawPanelMenu must follow in the same window and frame to paint the chip and return
 * the choice. The enlargement is changed by TogglePanelEnlargement, ApplyPanelEnlargement and a
 * new-frame hook, while ReapplyPanelEnlargement reads it before a panel's Begin. Both states are
 * main-thread statics, which AddPanelMenuSnapshot reports as JSON.
 */
#include "ui/layout/panel_menu.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/panel_titles.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/style_scale.h"

namespace {

// An empty name means that no panel is enlarged. Setting a name adds one to enlarges and clearing
// it adds one to restores, so enlarges is one ahead exactly while a panel is enlarged.
struct EnlargementState {
    std::string enlarged;
    int32_t enlarges = 0;
    int32_t restores = 0;
};

EnlargementState& Enlargement() {
    static EnlargementState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

struct ChipRecord {
    std::string window;
    std::string name;
    // Far enough back that a record never filled does not pass for a recent one in the snapshot's
    // two-frame test.
    int frame = -1000;
    float rect[4] = {0, 0, 0, 0};
    bool move = false;
    bool enlarge = false;
    bool enlarged = false;
    bool menu_open = false;
    // What the menu needs from the placement in the same frame.
    ImGuiID popup = 0;
    float scale = 1.0f;
    bool lit = false;
    bool placed_now = false;  // by the latest placement call, for the menu drawn right after it
    std::string enlarge_shortcut;
    // The open menu's entries as drawn, for a script to click.
    std::vector<std::pair<std::string, ImRect>> entries;
};

ChipRecord& LastChip() {
    static ChipRecord chip;
    DOVRANE_MAIN_THREAD_STATIC(chip);
    return chip;
}

void DrawChip(ImDrawList& list, const ImRect& box, bool lit, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    list.AddRectFilled(box.Min, box.Max, ThemeColorU32(lit ? 29 : 2), ScaledPixelsOrOne(4.0f, s));
    list.AddRect(box.Min, box.Max, ThemeColorU32(6), ScaledPixelsOrOne(4.0f, s), 0,
                 std::max(1.0f, ScaledPixelsOrOne(1.0f, s)));
    const ImVec2 centre = box.GetCenter();
    // At scale 0.5 the radius would be 0.65; the floor of 1 keeps the dots visible.
    const float radius = std::max(1.0f, 1.3f * s);
    for (const float dx : {-ScaledPixelsOrOne(4.0f, s), 0.0f, ScaledPixelsOrOne(4.0f, s)})
        list.AddCircleFilled(ImVec2(centre.x + dx, centre.y), radius, ThemeColorU32(lit ? 7 : 17), 8);
}

void PutPanelBack() {
    EnlargementState& state = Enlargement();
    // Does nothing when no panel is enlarged, so it can be called every frame without adding to
    // restores or to the log.
    if (state.enlarged.empty()) return;
    WriteInfoLog("[UI] panel put back: " + state.enlarged);
    state.enlarged.clear();
    ++state.restores;
    RequestMainLoopWake(WakeReason::Input);
}

constexpr char kKeptBeforeHandler[] = "DovranePanelKeptBefore";
constexpr char kKeptAfterHandler[] = "DovranePanelKeptAfter";

ImGuiContext*& HooksInstalledIn() {
    static ImGuiContext* context = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(context);
    return context;
}

// At the start of each frame: an enlarged panel whose window went away (closed
// or never drawn again) is put back, so the enlargement does not wait for it.
void KeepEnlargementValid(ImGuiContext*, ImGuiContextHook*) {
    const std::string& enlarged = Enlargement().enlarged;
    if (enlarged.empty()) return;
    // A panel may be begun with a shown label before "###" and its name.
    const ImGuiWindow* window = ImGui::FindWindowByName(enlarged.c_str());
    // ImGui restarts its name hash at "###", so the text before it does not matter: "###Timeline &
    // Version Board" finds the window begun as "Timeline###Timeline & Version Board", which the
    // plain name does not.
    if (window == nullptr) window = ImGui::FindWindowByName(("###" + enlarged).c_str());
    // The hook runs at the end of NewFrame, when Active has already been reset for the new frame;
    // WasActive tells whether the panel was begun in the frame before.
    if (window == nullptr || !window->WasActive) PutPanelBack();
}

void* ReadNoKeptSizes(ImGuiContext*, ImGuiSettingsHandler*, const char*) { return nullptr; }
void ReadNoKeptLine(ImGuiContext*, ImGuiSettingsHandler*, void*, const char*) {}
// The enlargement gives the panel the work area for the frame without
// touching the dock tree, so the tree written between these two handlers
// already has the sizes from before it: there is nothing to swap or write.
void WriteNoKeptSizes(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer*) {}

// FindSettingsHandler compares TypeHash, so it must be the hash of the same name. ImGui calls the
// open and write functions without testing for null, which is why even a handler that keeps
// nothing needs these stubs.
ImGuiSettingsHandler KeptSizesHandler(const char* name) {
    ImGuiSettingsHandler handler;
    handler.TypeName = name;
    handler.TypeHash = ImHashStr(name);
    handler.ReadOpenFn = ReadNoKeptSizes;
    handler.ReadLineFn = ReadNoKeptLine;
    handler.WriteAllFn = WriteNoKeptSizes;
    return handler;
}

// The open menu's entries ({"words", "rect"} each), empty while it is shut.
nlohmann::json PanelMenuEntriesJson(const ChipRecord& chip) {
    nlohmann::json entries = nlohmann::json::array();
    if (!chip.menu_open) return entries;
    for (const auto& [words, rect] : chip.entries)
        entries.push_back({{"words", words}, {"rect", {rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y}}});
    return entries;
}

}  // namespace

void InstallPanelEnlargementHooks() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return;
    // Noted before the test below, so that ApplyPanelEnlargement stops calling this each frame
    // even for a context that already has the handlers.
    HooksInstalledIn() = context;
    // The first handler doubles as the mark of a served context; without this test a repeated call
    // would add the hook and both handlers again.
    if (ImGui::FindSettingsHandler(kKeptBeforeHandler) != nullptr) return;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_NewFramePost;
    hook.Callback = KeepEnlargementValid;
    ImGui::AddContextHook(context, &hook);
    // The list is edited directly because ImGui writes settings in list order and one handler has
    // to go in front of those already there.
    ImVector<ImGuiSettingsHandler>& handlers = context->SettingsHandlers;
    handlers.push_front(KeptSizesHandler(kKeptBeforeHandler));
    handlers.push_back(KeptSizesHandler(kKeptAfterHandler));
}

std::string PanelMenuTooltip(int32_t entry, bool enlarged, const std::string& shortcut) {
    switch (entry) {
        case 0: return "Float the panel; its title bar then moves it to another place";
        case 1: {
            std::string text = enlarged ? "Put the panel back in its place" : "Enlarge the panel to the whole window";
            if (!shortcut.empty()) text += " [" + shortcut + "]";
            return text;
        }
        case 2: return "Close the panel (the Window menu brings it back)";
        default: return {};
    }
}

void DrawPanelMenuButton(const PanelMenuChipFacts& facts) {
    ChipRecord& chip = LastChip();
    // Cleared before the early returns, so that a panel without a chip does not let DrawPanelMenu
    // go on with the record of the panel before it.
    chip.placed_now = false;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || window->SkipItems || facts.window_name == nullptr || facts.side < 1.0f) return;
    const ImGuiID popup = window->GetID("##PanelMenu");
    const ImGuiID button = window->GetID("##PanelMenuButton");
    const bool open = ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None);
    const bool hovered =
        ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    // An open menu can block hovering of the panel, and a press may be dragged off it. The chip
    // stays in both cases, so the menu keeps its anchor and the button still sees the release.
    if (!hovered && !open && ImGui::GetActiveID() != button) return;
    const bool enlarged = Enlargement().enlarged == facts.window_name;
    const ImRect box(facts.left, facts.top, facts.left + facts.side, facts.top + facts.side);
    bool over = false, held = false;
    // The chip sits in the header, outside the content's clip rectangle.
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    // ItemAdd comes first because it registers the rectangle and answers false when it is clipped;
    // the button is then skipped and over stays false. FlattenChildren lets the chip react while
    // the mouse is over a child window of the panel.
    const bool pressed = ImGui::ItemAdd(box, button) &&
                         ImGui::ButtonBehavior(box, button, &over, &held, ImGuiButtonFlags_FlattenChildren);
    ImGui::PopClipRect();
    if (pressed) ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
    if (over && !open) ImGui::SetTooltip("Panel menu");

    chip.window = facts.window_name;
    // "Timeline & Version Board" becomes "Timeline###Timeline & Version Board" and is then cut to
    // "Timeline".
    chip.name = VisibleLabel(ShortPanelLabel(facts.window_name, true).c_str());
    chip.frame = ImGui::GetFrameCount();
    chip.rect[0] = box.Min.x, chip.rect[1] = box.Min.y, chip.rect[2] = box.Max.x, chip.rect[3] = box.Max.y;
    // An enlarged panel offers no "Move", but it keeps the enlarge entry even when enlarging is
    // not allowed, so that "Put back" stays within reach.
    chip.move = facts.move_allowed && !enlarged;
    chip.enlarge = facts.enlarge_allowed || enlarged;
    chip.enlarged = enlarged;
    chip.menu_open = open;
    chip.popup = popup;
    chip.scale = facts.scale;
    chip.lit = over || open;
    chip.placed_now = true;
    chip.enlarge_shortcut = facts.enlarge_shortcut;
}

PanelMenuChoice DrawPanelMenu() {
    PanelMenuChoice choice;
    ChipRecord& chip = LastChip();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Only a chip placed in this very frame is drawn. Clearing placed_now next uses the record up,
    // so a second call returns an empty choice.
    if (window == nullptr || !chip.placed_now || chip.frame != ImGui::GetFrameCount()) return choice;
    chip.placed_now = false;
    const ImRect box(chip.rect[0], chip.rect[1], chip.rect[2], chip.rect[3]);
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    DrawChip(*window->DrawList, box, chip.lit, chip.scale);
    ImGui::PopClipRect();

    chip.entries.clear();
    // Reads the rectangle of ImGui's last item, so it has to be called right after the MenuItem it
    // records.
    const auto drawn = [&chip](const char* words) {
        chip.entries.emplace_back(words, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
    };
    // The pivot (1, 0) hangs the popup by its top right corner below the chip's bottom right
    // corner, so the menu extends to the left.
    ImGui::SetNextWindowPos(ImVec2(box.Max.x, box.Max.y + ScaledPixelsOrOne(2.0f, chip.scale)), ImGuiCond_Always,
                            ImVec2(1.0f, 0.0f));
    // EndPopup may be called only when this returns true. When the popup is shut, ImGui also drops
    // the position set above, so it does not reach the next window.
    if (ImGui::BeginPopupEx(chip.popup, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_AlwaysAutoResize)) {
        if (chip.move) {
            if (ImGui::MenuItem("Move")) choice.move = true;
            drawn("Move");
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", PanelMenuTooltip(0, chip.enlarged, "").c_str());
        }
        if (chip.enlarge) {
            const char* shortcut = chip.enlarge_shortcut.empty() ? nullptr : chip.enlarge_shortcut.c_str();
            const char* words = chip.enlarged ? "Put back" : "Enlarge";
            // "Enlarge" and "Put back" both set choice.enlarge; TogglePanelEnlargement tells them
            // apart by its own state.
            if (ImGui::MenuItem(words, shortcut)) choice.enlarge = true;
            drawn(words);
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", PanelMenuTooltip(1, chip.enlarged, chip.enlarge_shortcut).c_str());
        }
        if (ImGui::MenuItem("Close")) choice.close = true;
        drawn("Close");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", PanelMenuTooltip(2, chip.enlarged, "").c_str());
        ImGui::EndPopup();
    }
    return choice;
}

// The reference is to the live state and reads empty once the panel is put back; copy the name to
// keep it longer.
const std::string& EnlargedPanel() { return Enlargement().enlarged; }

void TogglePanelEnlargement(const std::string& window_name, bool allowed, bool blocked) {
    EnlargementState& state = Enlargement();
    // Putting back ignores the name and both flags. With "Chat" enlarged, a request for "Console"
    // only restores "Chat"; a second request is needed to enlarge "Console".
    if (!state.enlarged.empty()) {
        PutPanelBack();
        return;
    }
    if (!allowed || blocked || window_name.empty()) return;
    state.enlarged = window_name;
    ++state.enlarges;
    WriteInfoLog("[UI] panel enlarged: " + window_name);
    RequestMainLoopWake(WakeReason::Input);
}

void ApplyPanelEnlargement(bool allowed, bool blocked, bool pressed, const std::string& target) {
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetCurrentContext() != HooksInstalledIn())
        InstallPanelEnlargementHooks();
    // This runs before the key press is looked at. If the enlargement is blocked and the key is
    // pressed in the same frame, the panel is put back here and the toggle below then refuses to
    // enlarge another.
    if (!allowed || blocked) PutPanelBack();
    if (!pressed) return;
    if (!EnlargedPanel().empty()) PutPanelBack();
    else
        TogglePanelEnlargement(target, allowed, blocked);
}

bool ReapplyPanelEnlargement(const char* window_name, const PanelRect& area) {
    if (window_name == nullptr || Enlargement().enlarged != window_name) return false;
    // These settings hold for the next Begin only, so they are given anew each frame, and nothing
    // may be begun in between. A size of 0 would make ImGui fit that axis to the content, hence
    // the floor of 1.
    ImGui::SetNextWindowPos(ImVec2(area.x, area.y));
    ImGui::SetNextWindowSize(ImVec2(std::max(area.w, 1.0f), std::max(area.h, 1.0f)));
    return true;
}

void AddPanelMenuSnapshot(nlohmann::json& density, int frame) {
    const ChipRecord& chip = LastChip();
    // A chip placed in frame 100 is reported up to frame 102 and becomes null from 103.
    if (frame - chip.frame <= 2) {
        density["chip"] = {{"window", chip.window},
                           {"name", chip.name},
                           {"rect", {chip.rect[0], chip.rect[1], chip.rect[2], chip.rect[3]}},
                           {"menu_open", chip.menu_open},
                           {"move", chip.move},
                           {"enlarge", chip.enlarge},
                           {"close", true},
                           {"enlarged", chip.enlarged},
                           {"entries", PanelMenuEntriesJson(chip)}};
    } else {
        density["chip"] = nullptr;
    }
    const EnlargementState& state = Enlargement();
    density["enlarged"] = state.enlarged.empty() ? nlohmann::json(nullptr) : nlohmann::json(state.enlarged);
    density["enlarges"] = state.enlarges;
    density["restores"] = state.restores;
    density["splitter_resets"] = DockSplitterResets();
}
