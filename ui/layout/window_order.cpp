/*
 * Moves Dear ImGui root windows within the display order so that overlays stand directly over the
 * viewer, docked panels can be raised above both, and floating windows stay on top.
 * GImGui->Windows runs from back to front, so a lower index means further back. Two lists remember
 * which windows were kept or brought over the viewer and in which frame. An entry counts for its
 * own frame and the next, so a window has to be kept or brought again to go on counting.
 */
#include "ui/layout/window_order.h"

#include <algorithm>
#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "ui/layout/panel_copies.h"
#include "ui/layout/panel_table.h"

namespace {

constexpr char kViewerWindowName[] = "Viewport";

KeptAboveRecord& Record() {
    static KeptAboveRecord record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// The overlays kept over the viewer, with the frame each was last kept in.
std::vector<std::pair<const ImGuiWindow*, int>>& KeptOverlays() {
    // The pointers are only compared, never followed. Old entries leave the list when
    // KeepJustAbove next records a window.
    static std::vector<std::pair<const ImGuiWindow*, int>> kept;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

// The docked panels brought over the viewer, with the frame each was last brought in.
std::vector<std::pair<const ImGuiWindow*, int>>& BroughtPanels() {
    static std::vector<std::pair<const ImGuiWindow*, int>> brought;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(brought);
    return brought;
}

bool BroughtPanelRecently(const ImGuiWindow* window, int frame) {
    // The previous frame counts too, because another panel may not have made its call yet in this
    // one: an entry of frame 41 still holds in frame 42.
    return std::any_of(BroughtPanels().begin(), BroughtPanels().end(),
                       [&](const auto& entry) { return entry.first == window && entry.second >= frame - 1; });
}

// ImGui still finds a window by name after it stops being submitted. Active is set by Begin in the
// current frame, so a panel not yet begun does not count.
bool Shown(const ImGuiWindow* window) { return window != nullptr && window->Active && !window->Hidden; }

std::vector<std::string> SessionPanelCandidates() {
    std::vector<std::string> names = {PanelKindInfoFor(PanelKind::Chat).window_name,
                                      PanelKindInfoFor(PanelKind::SessionReview).window_name};
    for (const PanelCopy& copy : OpenPanelCopies()) {
        if (copy.kind == PanelKind::ReviewSession || copy.kind == PanelKind::SessionReview ||
            copy.kind == PanelKind::Chat)
            names.push_back(PanelCopyTitle(copy.kind, copy.number));
    }
    return names;
}

int32_t DisplayIndex(const ImGuiWindow* window) {
    // Child windows are in this list as well, so an index serves to compare order, not to count
    // roots.
    const ImVector<ImGuiWindow*>& windows = GImGui->Windows;
    for (int32_t i = 0; i < windows.Size; ++i)
        if (windows[i] == window) return i;
    return -1;
}

}  // namespace

// For kinds {0, 1, 2, 0} the last group window is 1, index 2 is the given window itself and is
// skipped, and the result is 3. With no group window the search starts at index 0.
int32_t WindowToKeepBehind(const std::vector<int32_t>& kinds) {
    int32_t last_group = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(kinds.size()); ++i)
        if (kinds[static_cast<size_t>(i)] == kOrderViewerGroup) last_group = i;
    for (int32_t i = last_group + 1; i < static_cast<int32_t>(kinds.size()); ++i)
        if (kinds[static_cast<size_t>(i)] != kOrderGiven) return i;
    return -1;
}

ImGuiWindow* LowestSessionPanelHost() {
    if (GImGui == nullptr) return nullptr;
    const ImGuiWindow* viewer = ImGui::FindWindowByName(kViewerWindowName);
    const ImGuiWindow* viewer_root = viewer != nullptr ? viewer->RootWindow : nullptr;
    ImGuiWindow* lowest = nullptr;
    int32_t lowest_index = 0;
    for (const std::string& name : SessionPanelCandidates()) {
        ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
        if (!Shown(window)) continue;
        ImGuiWindow* root = window->RootWindow;
        if (root == nullptr || root == viewer_root) continue;
        const int32_t index = DisplayIndex(root);
        if (index < 0) continue;
        // The root's index decides, so of hosts at 7 and 4 the one at 4 is returned. Panels that
        // share a root yield the same window.
        if (lowest == nullptr || index < lowest_index) {
            lowest = root;
            lowest_index = index;
        }
    }
    return lowest;
}

void KeepJustAboveViewer(ImGuiWindow* window) {
    if (GImGui == nullptr || window == nullptr) return;
    const ImGuiWindow* viewer = ImGui::FindWindowByName(kViewerWindowName);
    KeepJustAbove(window, viewer != nullptr ? viewer->RootWindow : nullptr);
}

void KeepJustAbove(ImGuiWindow* window, const ImGuiWindow* under) {
    if (GImGui == nullptr || window == nullptr) return;
    // Without the viewer (an overlay drawn on its own) it stands on top, as
    // any window: made without coming forward, it would start at the back.
    if (under == nullptr) {
        // This path returns before the window is recorded, so KeptAboveViewer does not count this
        // call.
        ImGui::BringWindowToDisplayFront(window);
        return;
    }
    std::vector<ImGuiWindow*> roots;
    std::vector<int32_t> kinds;
    for (ImGuiWindow* candidate : GImGui->Windows) {
        // `roots` and `kinds` grow in step, so the index from WindowToKeepBehind picks its window
        // from `roots`. Only `under` is marked as the group: an overlay kept earlier counts as
        // other, and `window` goes beneath it.
        if (candidate->RootWindow != candidate) continue;
        roots.push_back(candidate);
        kinds.push_back(candidate == window ? kOrderGiven : candidate == under ? kOrderViewerGroup : kOrderOther);
    }
    const int32_t behind = WindowToKeepBehind(kinds);
    if (behind >= 0) ImGui::BringWindowToDisplayBehind(window, roots[static_cast<size_t>(behind)]);
    // Nothing lies in front of `under`: the top is just in front of it.
    else
        ImGui::BringWindowToDisplayFront(window);
    auto& kept = KeptOverlays();
    const int frame = ImGui::GetFrameCount();
    // Dropping the window's own entry first keeps one entry per window; dropping stale ones keeps
    // the list short.
    std::erase_if(kept, [&](const auto& entry) { return entry.first == window || entry.second < frame - 1; });
    kept.emplace_back(window, frame);
}

void BringPanelOverViewer(ImGuiWindow* window) {
    if (GImGui == nullptr || window == nullptr) return;
    const int frame = ImGui::GetFrameCount();
    auto& brought = BroughtPanels();
    std::erase_if(brought, [&](const auto& entry) { return entry.first == window || entry.second < frame - 1; });
    brought.emplace_back(window, frame);
    const ImGuiWindow* viewer = ImGui::FindWindowByName(kViewerWindowName);
    const ImGuiWindow* viewer_root = viewer != nullptr ? viewer->RootWindow : nullptr;
    std::vector<ImGuiWindow*> group, floating;
    // Without a viewer, each other root outside the group counts as floating. With one, roots
    // behind the viewer that are not in the group are left where they are.
    bool past_viewer = viewer_root == nullptr;
    for (ImGuiWindow* candidate : GImGui->Windows) {
        if (candidate->RootWindow != candidate || candidate == window) continue;
        if (candidate == viewer_root) past_viewer = true;
        else if (KeptAboveViewer(candidate) || BroughtPanelRecently(candidate, frame))
            group.push_back(candidate);
        else if (past_viewer)
            floating.push_back(candidate);
    }
    // Each to the front in turn: the group, this panel last of it, then the floating windows.
    group.push_back(window);
    // The moves wait until the walk is over because they rearrange the very list it iterates. From
    // back to front, viewer, overlay, panel A, dialog becomes viewer, overlay, panel A, this
    // panel, dialog.
    for (ImGuiWindow* member : group) ImGui::BringWindowToDisplayFront(member);
    for (ImGuiWindow* above : floating) ImGui::BringWindowToDisplayFront(above);
}

bool KeptAboveViewer(const ImGuiWindow* window) {
    if (GImGui == nullptr) return false;
    const int frame = ImGui::GetFrameCount();
    return std::any_of(KeptOverlays().begin(), KeptOverlays().end(),
                       [&](const auto& entry) { return entry.first == window && entry.second >= frame - 1; });
}

void SettlePaintWindowOrder(ImGuiWindow* window) {
    if (GImGui == nullptr || window == nullptr) return;
    KeepJustAboveViewer(window);
    KeptAboveRecord& record = Record();
    record.frame = ImGui::GetFrameCount();
    record.left = window->Pos.x;
    record.top = window->Pos.y;
    record.right = window->Pos.x + window->Size.x;
    record.bottom = window->Pos.y + window->Size.y;
}

void KeepBehindSessionHost(ImGuiWindow* window, ImGuiWindow* host) {
    if (GImGui == nullptr || window == nullptr || host == nullptr) return;
    const ImGuiWindow* viewer = ImGui::FindWindowByName(kViewerWindowName);
    const int32_t viewer_index = viewer != nullptr ? DisplayIndex(viewer->RootWindow) : -1;
    const int32_t host_index = DisplayIndex(host);
    // With the viewer at 2, the host at 5 and the window at 8, the window moves just behind the
    // host. A host at 1 changes nothing, since following it would put the window under the viewer.
    // A host not in the list has index -1 and fails the first test.
    if (host_index > viewer_index && host_index < DisplayIndex(window)) ImGui::BringWindowToDisplayBehind(window, host);
}
