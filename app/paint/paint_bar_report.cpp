#include "app/paint/paint_bar_report.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/main_thread.h"
#include "review/annotations/paint_bar.h"
#include "review/notes/item_rect_json.h"
#include "settings/interface_state_appearance.h"
#include "ui/theme.h"
#include "ui/layout/panel_table.h"
#include "ui/layout/window_order.h"

namespace {

using nlohmann::json;

// Drawn in this interface frame or one of the two before.
bool Recent(int64_t frame, int64_t now) { return frame >= 0 && frame + 2 >= now; }

const char* HistoryWord(int32_t state) { return state == 2 ? "hovered" : state == 1 ? "available" : "unavailable"; }

json ColourArray(const std::array<float, 4>& colour) {
    return json::array({colour[0], colour[1], colour[2], colour[3]});
}

bool Inside(const ItemRect& inner, const ItemRect& outer) {
    return inner.drawn && outer.drawn && inner.min_x >= outer.min_x && inner.min_y >= outer.min_y &&
           inner.max_x <= outer.max_x && inner.max_y <= outer.max_y;
}

// The tool buttons are the bar's tool box; its rectangle holds them all. The
// folded bar shows one button that opens the list of every tool.
struct ToolBox {
    bool drawn = false;
    ItemRect rect;
    json items = json::object();
    bool list_open = false;
    json tooltip;
};

ToolBox ToolBoxOf(const PaintBarReport& report, int64_t now) {
    ToolBox box;
    if (!Recent(report.frame, now)) return box;
    for (const PaintBarItem& item : report.items) {
        if (item.group != "tool" || !item.rect.drawn) continue;
        box.items[item.item] = ItemRectJson(item.rect);
        if (!box.drawn) box.rect = item.rect;
        box.rect.min_x = std::min(box.rect.min_x, item.rect.min_x);
        box.rect.min_y = std::min(box.rect.min_y, item.rect.min_y);
        box.rect.max_x = std::max(box.rect.max_x, item.rect.max_x);
        box.rect.max_y = std::max(box.rect.max_y, item.rect.max_y);
        box.drawn = true;
    }
    const std::vector<std::string>& open = report.open_popovers;
    box.list_open = box.drawn && std::find(open.begin(), open.end(), "tools") != open.end();
    if (!report.tool_tooltip.empty()) box.tooltip = report.tool_tooltip;
    return box;
}

// The essential row's items by name, and the presets button among them.
json EssentialRowJson(const EssentialPaintRowReport& row, int64_t now) {
    if (!Recent(row.frame, now)) return nullptr;
    json items = json::object();
    for (const PaintBarItem& item : row.items) items[item.item] = ItemRectJson(item.rect);
    return items;
}

}  // namespace

namespace {

// What the geometry is written from: the last drawings with each frame
// stamp put as kKeyFrame when recent at the frame asked about, else -1, so
// that an unchanged drawing redrawn every frame keeps the key.
struct BarGeometryKey {
    PaintBarReport bar;
    EssentialPaintRowReport row;
    PaintBarPlace place;
    bool skinned = false;
    bool operator==(const BarGeometryKey&) const = default;
};

constexpr int64_t kKeyFrame = 0;

int64_t KeyStamp(int64_t frame, int64_t now) { return Recent(frame, now) ? kKeyFrame : -1; }

// The bar's last drawing with its frame stamps put as keys are.
PaintBarReport BarReportKeyAt(int64_t now) {
    PaintBarReport bar = LastPaintBarReport();
    bar.frame = KeyStamp(bar.frame, now);
    bar.presets_popover_frame = KeyStamp(bar.presets_popover_frame, now);
    bar.history_frame = KeyStamp(bar.history_frame, now);
    return bar;
}

BarGeometryKey BarGeometryKeyAt(int64_t now) {
    BarGeometryKey key;
    key.bar = BarReportKeyAt(now);
    key.row = LastEssentialPaintRow();
    key.row.frame = KeyStamp(key.row.frame, now);
    key.place = CurrentPaintBarPlace();
    // The classic theme draws the same floating window as its paint panel, but
    // reports it as a panel: no close button, history or items of a bar.
    key.skinned = ActiveThemeId() != kThemeClassic;
    return key;
}

// The geometry members written from `key` alone.
json BarGeometryJson(const BarGeometryKey& key) {
    constexpr int64_t now = kKeyFrame;
    const PaintBarReport& report = key.bar;
    const bool drawn = Recent(report.frame, now);
    const bool skinned = key.skinned;
    const bool bar_drawn = skinned && drawn;
    json bar = json::object();
    bar["skinned"] = skinned;
    bar["drawn"] = drawn;
    bar["essential_row"] = EssentialRowJson(key.row, now);
    bar["rect"] = drawn ? ItemRectJson(report.rect) : json();
    bar["close"] = bar_drawn && report.close.drawn ? ItemRectJson(report.close) : json();
    const ToolBox box = ToolBoxOf(report, now);
    // The form the floating bar took; the classic panel always fits and shows its names.
    bar["fits"] = !bar_drawn || report.fits;
    bar["tool_name_shown"] = skinned && report.tool_names_shown;
    bar["labels_shown"] = skinned && report.labels_shown;
    bar["folded"] = bar_drawn && report.folded;
    bar["tool_box"] = {{"drawn", box.drawn},
                       {"rect", box.drawn ? ItemRectJson(box.rect) : json()},
                       {"inside_bar", drawn && Inside(box.rect, report.rect)}};
    const bool grip = bar_drawn && report.grip.drawn;
    bar["grip"] = {{"drawn", grip},
                   {"rect", grip ? ItemRectJson(report.grip) : json()},
                   {"hovered", grip && report.grip_hovered},
                   {"dragging", grip && report.dragging}};
    const PaintBarPlace& place = key.place;
    const json at = report.rect.drawn ? json::array({report.rect.min_x, report.rect.min_y}) : json::array({0, 0});
    bar["place"] = {
        {"moved", skinned && place.moved}, {"at", at}, {"default", json::array({place.home_x, place.home_y})}};
    json swatches = json::array();
    json items = json::array();
    json popovers = json::array();
    if (drawn)
        for (const PaintBarSwatch& swatch : report.swatches)
            swatches.push_back(
                {{"label", swatch.label}, {"color", ColourArray(swatch.colour)}, {"rect", ItemRectJson(swatch.rect)}});
    if (bar_drawn)
        for (const PaintBarItem& item : report.items)
            items.push_back({{"item", item.item},
                             {"group", item.group},
                             {"rect", ItemRectJson(item.rect)},
                             {"inside_bar", Inside(item.rect, report.rect)}});
    if (drawn) popovers = report.open_popovers;
    bar["list_swatches"] = std::move(swatches);
    bar["items"] = std::move(items);
    bar["popovers"] = std::move(popovers);
    bar["presets_popover"] = Recent(report.presets_popover_frame, now) ? ItemRectJson(report.presets_popover) : json();
    const bool history = skinned && (drawn || Recent(report.history_frame, now));
    bar["history"] = history
                         ? json{{"undo", HistoryWord(report.undo_state)},   {"redo", HistoryWord(report.redo_state)},
                                {"clear", HistoryWord(report.clear_state)}, {"undo_steps", report.undo_steps},
                                {"redo_steps", report.redo_steps},          {"strokes", report.strokes}}
                         : json();
    return bar;
}

}  // namespace

std::vector<JsonMemberText> PaintBarGeometryTexts(int64_t now) {
    static KeptJsonMembers<BarGeometryKey> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const BarGeometryKey key = BarGeometryKeyAt(now);
    return kept.For("paint_bar", key, [&key] { return BarGeometryJson(key); });
}

bool PaintBarOrderHolds(const std::vector<int32_t>& kinds) {
    int64_t last_bar = -1, last_picture = -1;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == 2) last_bar = static_cast<int64_t>(i);
        if (kinds[i] == 1) last_picture = static_cast<int64_t>(i);
    }
    if (last_bar < 0) return true;
    if (last_bar < last_picture) return false;
    for (int64_t i = last_picture + 1; i < last_bar; ++i)
        if (kinds[static_cast<size_t>(i)] == 0) return false;
    return true;
}

namespace {

// A visible root window as the order report names it.
struct ShownWindow {
    std::string name;
    bool tooltip = false, popup = false, modal = false, picture = false, bar = false;
    std::array<float, 4> rect{};
    bool operator==(const ShownWindow&) const = default;
};

// The interface's visible root windows back to front: ordinary ones, then tooltips.
std::vector<ShownWindow> ShownWindowsInOrder() {
    std::vector<ShownWindow> shown;
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return shown;
    for (const bool tooltips : {false, true}) {
        for (ImGuiWindow* window : context->Windows) {
            if (!window->WasActive || window->Hidden || window->RootWindow != window) continue;
            const bool tooltip = (window->Flags & ImGuiWindowFlags_Tooltip) != 0;
            if (tooltip != tooltips) continue;
            shown.push_back(
                {window->Name,
                 tooltip,
                 (window->Flags & ImGuiWindowFlags_Popup) != 0,
                 (window->Flags & ImGuiWindowFlags_Modal) != 0,
                 // The viewer's overlays stand with the picture: the bar may lie over them.
                 std::strcmp(window->Name, "Viewport") == 0 || KeptAboveViewer(window),
                 std::strcmp(window->Name, kPaintToolsFloatingWindowName) == 0,
                 {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}});
        }
    }
    return shown;
}

// What the paint-over's drawn members are written from: the windows shown
// and the bar's last drawing, its frame stamps put as in BarGeometryKey.
struct PaintOverDrawnKey {
    std::vector<ShownWindow> windows;
    PaintBarReport bar;
    bool operator==(const PaintOverDrawnKey&) const = default;
};

PaintOverDrawnKey PaintOverDrawnKeyAt(int64_t now) { return {ShownWindowsInOrder(), BarReportKeyAt(now)}; }

// "display_order" and "bar": the windows with their kinds, and the floating
// bar's place among them.
void AddPaintWindowOrder(json& paint_over, const PaintOverDrawnKey& key) {
    json order = json::array();
    std::vector<int32_t> kinds;
    int64_t bar_z = -1;
    for (const ShownWindow& window : key.windows) {
        if (window.bar) bar_z = static_cast<int64_t>(order.size());
        kinds.push_back(window.bar ? 2 : window.picture ? 1 : 0);
        order.push_back({{"name", window.name},
                         {"layer", window.tooltip ? 1 : 0},
                         {"popup", window.popup},
                         {"modal", window.modal},
                         {"picture", window.picture},
                         {"rect", window.rect}});
    }
    const bool drawn = bar_z >= 0 && Recent(key.bar.frame, kKeyFrame);
    paint_over["display_order"] = std::move(order);
    paint_over["bar"] = {{"drawn", drawn},
                         {"z", bar_z},
                         {"rect", drawn ? ItemRectJson(key.bar.rect) : json()},
                         {"order_holds", PaintBarOrderHolds(kinds)}};
}

// "tool_box" and "items": the tool buttons' box and each by name.
void AddPaintToolBox(json& paint_over, const PaintBarReport& bar) {
    const ToolBox box = ToolBoxOf(bar, kKeyFrame);
    paint_over["tool_box"] = {{"drawn", box.drawn},
                              {"rect", box.drawn ? ItemRectJson(box.rect) : json()},
                              {"list_open", box.list_open},
                              {"tooltip", box.tooltip}};
    paint_over["items"] = box.items;
}

}  // namespace

std::vector<JsonMemberText> PaintOverDrawnTexts(int64_t now) {
    static KeptJsonMembers<PaintOverDrawnKey> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const PaintOverDrawnKey key = PaintOverDrawnKeyAt(now);
    return kept.For("paint_over", key, [&key] {
        json drawn = json::object();
        AddPaintWindowOrder(drawn, key);
        AddPaintToolBox(drawn, key.bar);
        return drawn;
    });
}
