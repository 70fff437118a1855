/*
 * Keeps one dock tree for the main window and turns it into window positions each frame.
 * LayOutDockSpace computes a rectangle per node. PlaceDockedPanel then hands a panel its rectangle
 * just before its window begins, and DrawDockSpaceChrome draws tab strips and splitter bands after
 * the panels. Clicks and drags edit the tree itself, so their effect on places shows at the next
 * layout. Everything shares the single state behind Live(), and a running change count tells
 * callers when a snapshot may be out of date. The ImGui settings handler reads the saved tree into
 * a separate copy and swaps it in once it is complete and repaired.
 */
#include "ui/layout/dock_space.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "ui/layout/panel_menu.h"
#include "ui/layout/panel_table.h"
#include "ui/layout/panel_titles.h"
#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"

namespace {

constexpr char kDockTypeName[] = "DovraneDock";
constexpr char kDockEntryName[] = "Tree";

// State that lives across frames. The tree is what the user arranged and what gets saved;
// placement, area, tab_band and grip are derived from it by the latest layout and are overwritten
// by the next one.
struct DockSpaceLive {
    DockTree tree = FactoryDockTree();
    // Its `rects` and `live` are indexed by node, in step with tree.nodes as they were at the last
    // layout.
    DockPlacement placement;
    // Kept from the last layout, because panels ask for their place and their neighbours between
    // layouts and must get answers from the same visibility test.
    PanelShown shown;
    PanelRect area;
    DockSizes sizes;
    // False before the first layout and while suspended. The placement may then be stale, so the
    // queries and drawing functions test this before using it.
    bool laid_out = false;
    float scale = 1.0f;
    float tab_band = 0.0f;
    float grip = 0.0f;
    SplitterMemory memory;
    // Node index of a splitter that was double-clicked and waits for the mouse button to come up;
    // -1 when none waits.
    int32_t marked_split = -1;
    std::string bring_up;         // brought to the front at its next placement
    std::string brought_up;       // brought to the front this frame: its grip follows
    std::vector<int> strip_seen;  // by node index, the frame its tab strip was last drawn
    int32_t moves = 0, docks = 0, splitter_resets = 0;
};

DockSpaceLive& Live() {
    static DockSpaceLive live;
    DOVRANE_MAIN_THREAD_STATIC(live);
    return live;
}

// A tree being read from the layout text. `read` stays false when the text has no section for it,
// which lets the apply step tell "nothing saved" from "saved tree".
struct ParsedDock {
    DockTree tree;
    bool read = false;
};

// Compare two readings for difference, not for size of change: one user action may raise it
// several times, and each layout raises it too.
uint64_t& ChangeCount() {
    static uint64_t changes = 0;
    DOVRANE_MAIN_THREAD_STATIC(changes);
    return changes;
}

ParsedDock& Parsed() {
    static ParsedDock parsed;
    DOVRANE_MAIN_THREAD_STATIC(parsed);
    return parsed;
}

// The layout text is due for saving and the next frame shows the change.
void TreeChanged() {
    ++ChangeCount();
    ImGui::MarkIniSettingsDirty();
    RequestMainLoopWake(WakeReason::Input);
}

// Scales a design length and rounds it to whole pixels so edges stay sharp. Px(4, 1.5) gives 6; a
// scale of 0 or less counts as 1.
float Px(float value, float scale) { return std::round(value * (scale > 0.0f ? scale : 1.0f)); }

// Right and bottom edges are excluded, so two rectangles that touch never both claim a point. With
// x 0 and w 100, 99.5 is inside and 100 belongs to the neighbour. An empty rectangle contains
// nothing.
bool Contains(const PanelRect& rect, const ImVec2& point) {
    return rect.w > 0.0f && rect.h > 0.0f && point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y &&
           point.y < rect.y + rect.h;
}

std::string TabLabel(const std::string& window) { return VisibleLabel(ShortPanelLabel(window.c_str(), true).c_str()); }

// The rectangle a panel's own window takes: below the tab strip of a shared
// leaf, or the whole place of a floating panel, whose own title row is its grip.
std::optional<PanelRect> PanelArea(const DockSpaceLive& live, const std::string& window) {
    // A panel the tree holds as not shown (one sliding over the picture) places itself.
    if (live.shown && !live.shown(window)) return std::nullopt;
    // Floating panels are looked up first, since their stored rectangle is used as it is and needs
    // no leaf or placement.
    if (const int32_t f = FloatOfPanel(live.tree, window); f >= 0)
        return live.tree.floating[static_cast<std::size_t>(f)].rect;
    const int32_t leaf = LeafOfPanel(live.tree, window);
    if (leaf < 0 || !live.placement.live[static_cast<std::size_t>(leaf)]) return std::nullopt;
    PanelRect rect = live.placement.rects[static_cast<std::size_t>(leaf)];
    // The strip exists when two or more shown tabs share the leaf; DrawDockSpaceChrome applies the
    // same test, and the two must agree or the strip would cover the panel or leave a gap. With a
    // band of 25, a leaf at y 0 and h 500 gives the panel y 25 and h 475.
    if (ShownTabsOf(live.tree, leaf, live.shown).size() > 1) {
        rect.y += live.tab_band;
        rect.h = std::max(rect.h - live.tab_band, 1.0f);
    }
    return rect;
}

// An enlarged panel takes the dock area below the session bar's band: the
// bar stays at the top, so neither one's buttons lie under the other's.
PanelRect EnlargedPanelArea(const DockSpaceLive& live) {
    // Without a current layout the stored area and bar height may be out of date, so the
    // viewport's work area is read afresh and no band is taken off.
    if (!live.laid_out) {
        const ImGuiViewport* main = ImGui::GetMainViewport();
        return {main->WorkPos.x, main->WorkPos.y, main->WorkSize.x, main->WorkSize.y};
    }
    PanelRect area = live.area;
    // Leaves at least one pixel of height for the panel. An area of y 0 and h 800 with a bar of 40
    // gives y 40 and h 760; a bar height of 0 returns the area unchanged.
    const float band = std::min(live.sizes.session_bar, area.h - 1.0f);
    if (band <= 0.0f) return area;
    area.y += band;
    area.h -= band;
    return area;
}

// Drops a half-read tree. The live tree stays as it is; ResetDockSpace is what restores the
// factory one.
void DockClearAll(ImGuiContext*, ImGuiSettingsHandler*) { Parsed() = ParsedDock{}; }

void* DockReadOpen(ImGuiContext*, ImGuiSettingsHandler*, const char* name) {
    // Returning null makes ImGui skip the lines of an entry with another name.
    if (std::string(name) != kDockEntryName) return nullptr;
    // Parsing starts from the factory tree, not from the live one, so what the saved lines leave
    // unset does not depend on the arrangement in use before loading.
    Parsed().tree = FactoryDockTree();
    Parsed().read = true;
    return &Parsed().tree;
}

// `entry` is the pointer DockReadOpen returned, the tree inside Parsed(), so the live tree is
// untouched while lines come in.
void DockReadLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    ParseDockLine(*static_cast<DockTree*>(entry), line);
}

// ImGui calls this after the whole text is read. The tree is repaired before it replaces the live
// one, because saved text can be edited or cut short and the layout code indexes nodes directly.
// Text without this section leaves the live tree alone.
void DockApplyAll(ImGuiContext*, ImGuiSettingsHandler*) {
    if (Parsed().read) {
        RepairDockTree(Parsed().tree);
        Live().tree = Parsed().tree;
        ++ChangeCount();
    }
    Parsed() = ParsedDock{};
}

void DockWriteAll(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer* out) {
    out->append(DockSectionText(Live().tree).c_str());
}

void DrawTabStrip(DockSpaceLive& live, int32_t leaf, const std::vector<std::string>& tabs) {
    const PanelRect& rect = live.placement.rects[static_cast<std::size_t>(leaf)];
    DockNode& node = live.tree.nodes[static_cast<std::size_t>(leaf)];
    int& seen = live.strip_seen[static_cast<std::size_t>(leaf)];
    // True when the strip was not drawn in the previous frame, whether it is new or was hidden for
    // a while. ImGui may then still remember an older selection, so the tree's choice is pushed
    // onto it.
    const bool force = seen != ImGui::GetFrameCount() - 1;
    seen = ImGui::GetFrameCount();
    const std::string drawn = DrawnTabOf(live.tree, leaf, live.shown);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.w, live.tab_band));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(6.0f, live.scale), Px(2.0f, live.scale)));
    const std::string name = "##DockTabs" + std::to_string(node.id);
    if (ImGui::Begin(name.c_str(), nullptr, kFlags) && BeginThemedTabBar("##dock_tabs", 0)) {
        for (const std::string& tab : tabs) {
            // The tree's choice leads whenever the strip (re)appears; then a click chooses.
            const ImGuiTabItemFlags flags = force && tab == drawn ? ImGuiTabItemFlags_SetSelected : 0;
            // The part after ## is hidden but forms the tab's identity, so two panels with the
            // same short label remain separate tabs.
            if (BeginThemedTabItem((TabLabel(tab) + "##" + tab).c_str(), nullptr, flags)) {
                // `tabs` holds the shown panels, while node.selected counts through all of
                // node.tabs. With tabs A, B, C and B hidden, a click on C must store 2, not its
                // position 1 in the strip.
                const auto at =
                    static_cast<int32_t>(std::find(node.tabs.begin(), node.tabs.end(), tab) - node.tabs.begin());
                // In a forced frame the tab reported as open may still be ImGui's old one; storing
                // it would overwrite the very choice being restored.
                if (!force && at != node.selected) {
                    node.selected = at;
                    TreeChanged();
                }
                EndThemedTabItem();
            }
        }
        EndThemedTabBar();
    }
    // ImGui wants End after Begin even when Begin returned false, unlike the tab bar, which is
    // ended only if it began.
    ImGui::End();
    ImGui::PopStyleVar();
}

void DrawSplitterBand(DockSpaceLive& live, int32_t index, const PanelRect& band) {
    DockNode& split = live.tree.nodes[static_cast<std::size_t>(index)];
    const std::string name = "##DockSplit" + std::to_string(split.id);
    ImGui::SetNextWindowPos(ImVec2(band.x, band.y));
    ImGui::SetNextWindowSize(ImVec2(band.w, band.h));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                        ImGuiWindowFlags_NoNav;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // ImGui's usual minimum window size is wider than a splitter band and would stretch it over
    // the neighbouring panels. Both style values are read by Begin, so they are popped right after
    // it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    ImGui::Begin(name.c_str(), nullptr, kFlags);
    ImGui::PopStyleVar(2);
    // Above the panels it lies between while the pointer is on it, never over an open popup.
    const bool pointed = Contains(band, ImGui::GetIO().MousePos);
    ImGui::InvisibleButton("##band", ImVec2(std::max(band.w, 1.0f), std::max(band.h, 1.0f)));
    const bool active = ImGui::IsItemActive();
    if ((pointed || active) && !ImGui::IsPopupOpen(static_cast<ImGuiID>(0), ImGuiPopupFlags_AnyPopupId))
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (ImGui::IsItemHovered() || active)
        ImGui::SetMouseCursor(split.axis == 0 ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) live.marked_split = index;
    // The ratio follows the pointer in each dragged frame, but the change is announced once, when
    // the button is let go, so a long drag does not mark the settings for saving over and over.
    if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        split.ratio = SplitRatioAt(live.placement.rects[static_cast<std::size_t>(index)], split.axis,
                                   split.axis == 0 ? mouse.x : mouse.y, SplitLeast(split, live.sizes));
    }
    if (ImGui::IsItemDeactivated()) TreeChanged();
    ImGui::End();
}

void RunSplitters(DockSpaceLive& live) {
    // The splits lie under an enlarged panel: their bands would come up over it.
    if (!EnlargedPanel().empty()) return;
    // Taken at the press, before the bands below handle the same click, so the shares are recorded
    // before a drag can alter them.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) RememberSplitShares(live.memory, live.tree, live.placement);
    const float pad = std::max(Px(4.0f, live.scale), 1.0f);
    for (std::size_t i = 0; i < live.tree.nodes.size(); ++i)
        if (const auto band = SplitBandRect(live.tree, live.placement, static_cast<int32_t>(i), pad))
            DrawSplitterBand(live, static_cast<int32_t>(i), *band);
    // A double-click is noticed while the button is still down. Waiting for the release keeps a
    // drag in progress from writing its own ratio over the reset one.
    if (live.marked_split < 0 || ImGui::IsMouseDown(ImGuiMouseButton_Left)) return;
    const int32_t marked = live.marked_split;
    live.marked_split = -1;
    const int32_t axis = live.tree.nodes[static_cast<std::size_t>(marked)].axis;
    const float least = axis == 0 ? ImGui::GetStyle().WindowMinSize.x : ImGui::GetStyle().WindowMinSize.y;
    if (!ResetSplitToMemory(live.tree, live.placement, live.memory, marked, least)) return;
    ++live.splitter_resets;
    TreeChanged();
    WriteInfoLog("[UI] splitter put back to its first share");
}

// The leaf a floating panel dropped at `point` docks into: a leaf left empty
// gets the place it would take back; otherwise the live leaf under the point.
int32_t DropLeafAt(const DockSpaceLive& live, const std::string& window, const ImVec2& point, PanelRect& zone) {
    // Counts the dragged panel as shown even if the visibility test says otherwise, so that the
    // trial layout below gives its leaf a place.
    const PanelShown with = [&](const std::string& tab) { return tab == window || live.shown(tab); };
    for (std::size_t i = 0; i < live.tree.nodes.size(); ++i) {
        const DockNode& node = live.tree.nodes[i];
        if (node.axis >= 0 || !node.takes_panels || live.placement.live[i]) continue;
        // An empty leaf has no rectangle of its own, so the drop is tried on a copy of the tree
        // and laid out to see which place the leaf would take. The live tree is not changed. These
        // places win over the live leaves in the second pass, which they may overlap.
        DockTree ghost = live.tree;
        DockPanelAsTab(ghost, window, static_cast<int32_t>(i));
        const DockPlacement place = LayOutDockTree(ghost, live.area, live.sizes, with);
        if (!Contains(place.rects[i], point)) continue;
        zone = place.rects[i];
        return static_cast<int32_t>(i);
    }
    for (std::size_t i = 0; i < live.tree.nodes.size(); ++i) {
        const DockNode& node = live.tree.nodes[i];
        if (node.axis >= 0 || !node.takes_panels || !live.placement.live[i] ||
            !Contains(live.placement.rects[i], point))
            continue;
        zone = live.placement.rects[i];
        return static_cast<int32_t>(i);
    }
    return -1;
}

// Keeps a floating panel reachable: sideways it may leave the area until two grip heights remain,
// while its top stays inside so the title row can be grabbed. With an area of x 0 and w 1000, a
// panel 300 wide and a grip of 20, x may run from -260 to 960.
void ClampIntoArea(PanelRect& rect, const PanelRect& area, float grip) {
    rect.x = std::clamp(rect.x, area.x - rect.w + grip * 2.0f, area.x + area.w - grip * 2.0f);
    rect.y = std::clamp(rect.y, area.y, std::max(area.y, area.y + area.h - grip));
}

// The drag of a floating panel's title row: it moves the panel, and dropped
// on a leaf docks it there as a tab.
void FollowFloatGrip(DockSpaceLive& live, std::size_t index, bool activated, bool active, bool released) {
    FloatingPanel& panel = live.tree.floating[index];
    if (activated) live.bring_up = panel.window;
    // The zero threshold makes the panel follow from the first pixel; with ImGui's default one,
    // the movement before the drag is recognised would be lost and the panel would lag behind the
    // pointer.
    if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f)) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        panel.rect.x += delta.x;
        panel.rect.y += delta.y;
        ClampIntoArea(panel.rect, live.area, live.grip);
    }
    PanelRect zone;
    // Also computed in the release frame, when `active` is already false, because that is the
    // frame in which the drop is carried out.
    const int32_t drop = active || released ? DropLeafAt(live, panel.window, ImGui::GetIO().MousePos, zone) : -1;
    if (active && drop >= 0) {
        ImDrawList* list = ImGui::GetForegroundDrawList();
        list->AddRectFilled(ImVec2(zone.x, zone.y), ImVec2(zone.x + zone.w, zone.y + zone.h),
                            ImGui::GetColorU32(ImGuiCol_DragDropTarget, 0.25f));
        list->AddRect(ImVec2(zone.x, zone.y), ImVec2(zone.x + zone.w, zone.y + zone.h),
                      ImGui::GetColorU32(ImGuiCol_DragDropTarget), 0.0f, 0, std::max(1.0f, Px(2.0f, live.scale)));
    }
    if (!released) return;
    TreeChanged();
    if (drop < 0) return;
    // Copied before docking: `panel` refers to an entry of live.tree.floating, and the call below
    // changes that tree.
    const std::string window = panel.window;
    DockPanelAsTab(live.tree, window, drop);
    ++live.docks;
    WriteInfoLog("[UI] panel docked as a tab: " + window);
}

}  // namespace

void LayOutDockSpace(const DockSizes& sizes, const PanelShown& shown, float scale) {
    DockSpaceLive& live = Live();
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // At least one pixel each way, so a minimised window does not give the layout an empty area.
    live.area = {main->WorkPos.x, main->WorkPos.y, std::max(main->WorkSize.x, 1.0f), std::max(main->WorkSize.y, 1.0f)};
    live.sizes = sizes;
    live.shown = shown;
    live.scale = scale > 0.0f ? scale : 1.0f;
    // Room for one row of tabs plus the strip's padding of 2 above and below. A frame height of 19
    // at scale 1.5 gives 19 + 6 = 25.
    live.tab_band = std::round(ImGui::GetFrameHeight() + Px(4.0f, live.scale));
    live.grip = std::round(ImGui::GetFrameHeight());
    live.placement = LayOutDockTree(live.tree, live.area, sizes, shown);
    // Nodes new to the list get a frame number that cannot be the previous frame, so their first
    // strip counts as reappearing and takes the tree's selection.
    live.strip_seen.resize(live.tree.nodes.size(), -10);
    live.laid_out = true;
    // Raises the count directly instead of calling TreeChanged: a layout alters nothing that is
    // saved, and asking for another wake from each frame would keep the main loop running.
    ++ChangeCount();
}

void SuspendDockSpace() {
    Live().laid_out = false;
    ++ChangeCount();
}

// Answers true whenever the tree has no say: nothing laid out, a null name, or a panel held in no
// leaf. A panel alone in its leaf is also drawn; otherwise it must be the leaf's drawn tab.
bool DockPanelDrawnNow(const char* window) {
    const DockSpaceLive& live = Live();
    if (!live.laid_out || window == nullptr) return true;
    const int32_t leaf = LeafOfPanel(live.tree, window);
    if (leaf < 0) return true;
    const std::vector<std::string> tabs = ShownTabsOf(live.tree, leaf, live.shown);
    return tabs.size() < 2 || DrawnTabOf(live.tree, leaf, live.shown) == window;
}

// Call between Begin and End of the panel's own window, since it works on ImGui's current window.
// It puts an invisible button over the title row and passes the button's state to FollowFloatGrip.
void DrawFloatingTitleGrip(const char* window, float right) {
    DockSpaceLive& live = Live();
    if (!live.laid_out || window == nullptr) return;
    const int32_t f = FloatOfPanel(live.tree, window);
    ImGuiWindow* host = ImGui::GetCurrentWindow();
    if (f < 0 || host == nullptr || host->SkipItems) return;
    // The window's title bar, or the top row where a panel draws its own header.
    const ImVec2 top = host->Pos;
    const float height = host->TitleBarHeight() > 0.0f ? host->TitleBarHeight() : live.grip;
    const float width = std::max(right - top.x, 1.0f);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // The title bar lies outside the content's clip rectangle, so the grip brings its own, not
    // intersected with the current one; otherwise it could not be hovered there.
    ImGui::PushClipRect(top, ImVec2(top.x + width, top.y + height), false);
    ImGui::SetCursorScreenPos(top);
    ImGui::InvisibleButton("##float_grip", ImVec2(width, height));
    const bool activated = ImGui::IsItemActivated(), active = ImGui::IsItemActive();
    const bool released = ImGui::IsItemDeactivated();
    if (ImGui::IsItemHovered() && !active) ImGui::SetTooltip("Drag onto a panel to dock it there as a tab");
    ImGui::PopClipRect();
    // Puts the cursor back so the panel's content starts where it would without the grip.
    ImGui::SetCursorScreenPos(cursor);
    FollowFloatGrip(live, static_cast<std::size_t>(f), activated, active, released);
}

bool PreparePanelWindow(PanelKind kind) { return PlaceDockedPanel(PanelKindInfoFor(kind).window_name); }

bool PlaceDockedPanel(const char* window) {
    DockSpaceLive& live = Live();
    bool bring_up = false;
    if (live.laid_out && window != nullptr) {
        if (const auto rect = PanelArea(live, window)) {
            ImGui::SetNextWindowPos(ImVec2(rect->x, rect->y));
            ImGui::SetNextWindowSize(ImVec2(std::max(rect->w, 1.0f), std::max(rect->h, 1.0f)));
        }
        // A one-time request: it is cleared when met, so the panel comes to the front once and
        // other windows can cover it afterwards.
        if (live.bring_up == window) {
            live.bring_up.clear();
            live.brought_up = window;
            bring_up = true;
        }
    }
    // Runs after the docked place is set, so an enlarged panel's place replaces it. It stands
    // before the || because it has to run even when bring_up is already true.
    return ReapplyPanelEnlargement(window, EnlargedPanelArea(live)) || bring_up;
}

std::optional<PanelRect> DockedPanelRect(const std::string& window) {
    const DockSpaceLive& live = Live();
    if (!live.laid_out) return std::nullopt;
    return PanelArea(live, window);
}

int32_t PanelsDockedBeside(const std::string& window) {
    const DockSpaceLive& live = Live();
    // PanelArea also returns a rectangle for floating panels, so they are ruled out separately.
    if (!live.laid_out || FloatOfPanel(live.tree, window) >= 0 || !PanelArea(live, window)) return 0;
    const int32_t leaf = LeafOfPanel(live.tree, window);
    return leaf < 0 ? 0 : static_cast<int32_t>(ShownTabsOf(live.tree, leaf, live.shown).size());
}

bool PanelMayFloat(const std::string& window) {
    const DockTree& tree = Live().tree;
    const int32_t leaf = LeafOfPanel(tree, window);
    return Live().laid_out && leaf >= 0 && tree.nodes[static_cast<std::size_t>(leaf)].takes_panels;
}

void FloatDockedPanel(const std::string& window) {
    DockSpaceLive& live = Live();
    if (!PanelMayFloat(window)) return;
    // Read before FloatPanel takes the panel out of its leaf. A panel without a place at the
    // moment starts from the whole work area.
    const std::optional<PanelRect> place = PanelArea(live, window);
    const PanelKindInfo* info = nullptr;
    for (const PanelKindInfo& row : PanelKindTable())
        if (window == row.window_name) info = &row;
    const float s = live.scale;
    PanelRect rect = place.value_or(live.area);
    const float offset = Px(24.0f, s);
    rect.x += offset;
    rect.y += offset;
    if (info != nullptr) {
        // Four fifths of the docked size, but not below the panel's minimum nor above nine tenths
        // of the area. In an area 1000 wide, a 500 wide panel with a minimum of 300 becomes 400.
        // The height gets the grip added after the limit.
        rect.w = std::min(std::max(info->min_width * s, rect.w * 0.8f), live.area.w * 0.9f);
        rect.h = std::min(std::max(info->min_height * s, rect.h * 0.8f), live.area.h * 0.9f) + live.grip;
    }
    ClampIntoArea(rect, live.area, live.grip);
    if (!FloatPanel(live.tree, window, rect)) return;
    live.bring_up = window;
    ++live.moves;
    TreeChanged();
    WriteInfoLog("[UI] panel floated: " + window);
}

void FloatDockedPanelAt(const std::string& window, float offset, float width, float height) {
    DockSpaceLive& live = Live();
    if (!PanelMayFloat(window)) return;
    const float s = live.scale;
    PanelRect rect{live.area.x + Px(offset, s), live.area.y + Px(offset, s), 0.0f, 0.0f};
    rect.w = std::min(Px(width, s), std::round(live.area.w * 0.9f));
    // Here the grip is inside the limit. At scale 1 with an area 600 high and a grip of 20, a
    // wanted height of 560 makes 580 and is cut to 540.
    rect.h = std::min(Px(height, s) + live.grip, std::round(live.area.h * 0.9f));
    if (!FloatPanel(live.tree, window, rect)) return;
    live.bring_up = window;
    ++live.moves;
    TreeChanged();
    WriteInfoLog("[UI] panel floated: " + window);
}

bool SetFloatingPanelRect(const std::string& window, float x, float y, float width, float height) {
    DockSpaceLive& live = Live();
    const int32_t f = FloatOfPanel(live.tree, window);
    if (f < 0) return false;
    // Taken as given in screen pixels, without the interface scale.
    live.tree.floating[static_cast<std::size_t>(f)].rect = {x, y, width, height};
    TreeChanged();
    return true;
}

// Comes after the panels, using the places of this frame's layout. Leaves with a single shown tab
// get no strip, and split nodes (axis 0 or 1) are handled by RunSplitters.
void DrawDockSpaceChrome(float scale) {
    DockSpaceLive& live = Live();
    if (!live.laid_out) return;
    live.scale = scale > 0.0f ? scale : 1.0f;
    for (std::size_t i = 0; i < live.tree.nodes.size(); ++i) {
        if (live.tree.nodes[i].axis >= 0 || !live.placement.live[i]) continue;
        const std::vector<std::string> tabs = ShownTabsOf(live.tree, static_cast<int32_t>(i), live.shown);
        if (tabs.size() > 1) DrawTabStrip(live, static_cast<int32_t>(i), tabs);
    }
    RunSplitters(live);
    live.brought_up.clear();
}

void ResetDockSpace() {
    DockSpaceLive& live = Live();
    live.tree = FactoryDockTree();
    // The waiting splitter is an index into the old tree's nodes and would point at an unrelated
    // node in the new one.
    live.marked_split = -1;
    live.bring_up.clear();
    ++ChangeCount();
}

uint64_t DockSpaceChanges() { return ChangeCount(); }

int32_t DockSplitterResets() { return Live().splitter_resets; }

void InstallDockSpaceSettings() {
    // Needs an ImGui context, and does nothing when the handler is already there, so calling it
    // again adds no second section.
    if (ImGui::GetCurrentContext() == nullptr || ImGui::FindSettingsHandler(kDockTypeName) != nullptr) return;
    ImGuiSettingsHandler handler;
    // ImGui keeps this pointer, not a copy, so the name must live as long as the context.
    handler.TypeName = kDockTypeName;
    handler.TypeHash = ImHashStr(kDockTypeName);
    handler.ClearAllFn = DockClearAll;
    handler.ReadOpenFn = DockReadOpen;
    handler.ReadLineFn = DockReadLine;
    handler.ApplyAllFn = DockApplyAll;
    handler.WriteAllFn = DockWriteAll;
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(handler);
}

nlohmann::json DockSpaceSnapshot() {
    using nlohmann::json;
    const DockSpaceLive& live = Live();
    // Rectangles are reported as two corners, not as position and size: x 10, y 20, w 300, h 200
    // becomes [10, 20, 310, 220].
    const auto rect_json = [](const PanelRect& r) { return json::array({r.x, r.y, r.x + r.w, r.y + r.h}); };
    json nodes = json::array();
    // The same padding as in RunSplitters, so the reported bands match the ones that can be
    // grabbed.
    const float pad = std::max(Px(4.0f, live.scale), 1.0f);
    for (std::size_t i = 0; i < live.tree.nodes.size(); ++i) {
        const DockNode& node = live.tree.nodes[i];
        // The tree may have been replaced since the last layout and hold more nodes than the
        // placement, hence the bounds test; such nodes are listed as not live, with a null
        // rectangle.
        const bool placed = live.laid_out && i < live.placement.live.size() && live.placement.live[i];
        json entry = {
            {"id", node.id}, {"live", placed}, {"rect", placed ? rect_json(live.placement.rects[i]) : json()}};
        if (node.axis < 0) {
            entry["tabs"] = node.tabs;
            entry["selected"] = node.selected;
            const bool strip = placed && ShownTabsOf(live.tree, static_cast<int32_t>(i), live.shown).size() > 1;
            const PanelRect& r = placed ? live.placement.rects[i] : PanelRect{};
            entry["tab_strip"] = strip ? rect_json({r.x, r.y, r.w, live.tab_band}) : json();
        } else {
            entry["axis"] = node.axis == 0 ? "x" : "y";
            // A negative ratio is no share of the split, so it is listed as null.
            entry["ratio"] = node.ratio < 0.0f ? json() : json(node.ratio);
            const auto band =
                live.laid_out ? SplitBandRect(live.tree, live.placement, static_cast<int32_t>(i), pad) : std::nullopt;
            entry["band"] = band ? rect_json(*band) : json();
        }
        nodes.push_back(entry);
    }
    json floating = json::array();
    for (const FloatingPanel& panel : live.tree.floating)
        floating.push_back({{"window", panel.window},
                            {"rect", rect_json(panel.rect)},
                            {"grip", rect_json({panel.rect.x, panel.rect.y, panel.rect.w, live.grip})}});
    return {{"placed", live.laid_out}, {"nodes", nodes},      {"floating", floating},
            {"moves", live.moves},     {"docks", live.docks}, {"splitter_resets", live.splitter_resets}};
}
