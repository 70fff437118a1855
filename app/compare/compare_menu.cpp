/*
 * Draws the viewer toolbar's compare menu and passes on what is chosen. The view items fire named
 * key commands, so a click takes the same route as the shortcut, while the items that fill track B
 * call the loading code directly. Ticks and enabled states are worked out from the player's state
 * at each draw; nothing is kept here between frames. Rows and selections need the film threads'
 * RAMCache, and choosing them does nothing while its pointer is null.
 */
#include "app/compare/compare_menu.h"

#include <string>
#include <vector>

#include <imgui.h>

#include "automation/automation_event_sender.h"
#include "app/compare/ab_labels.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/compare_selection.h"
#include "app/compare/track_b_version_step.h"
#include "app/shared_state/main_loop_state.h"
#include "app/compare/wipe_divider_menu.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "playlist/playlist_manager.h"
#include "ui/command_table.h"
#include "ui/command_triggers.h"
#include "ui/shortcut_label.h"
#include "viewer/viewer_draw_state.h"

namespace {

// Commands are found by their text, so the names passed in this file must match KeyCommandNames()
// to the letter. A mismatch gives -1, and CommandItem then shows no keys and fires nothing.
int32_t CommandNamed(const char* name) {
    for (const auto& [id, text] : KeyCommandNames())
        if (text == name) return id;
    return -1;
}

// A menu item standing for a command: it shows the command's keys and, when
// chosen, fires the command in the next frame as its keys would.
// A refusal's words as a tooltip: its first letter upper case, a full stop.
std::string SentenceOf(std::string reason) {
    // Only a to z is raised, so a reason that starts with a digit or a capital keeps its first
    // character: "row 3 is empty" becomes "Row 3 is empty."
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason + ".";
}

// True means the item was chosen, even when the command is unknown and nothing was fired.
bool CommandItem(const char* label, const char* command, bool ticked, bool enabled = true) {
    const int32_t id = CommandNamed(command);
    const std::string keys = id >= 0 ? ShortcutLabelForCommand(id) : std::string();
    if (!ImGui::MenuItem(label, keys.c_str(), ticked, enabled)) return false;
    if (id >= 0) PressCommand(id);
    return true;
}

// The pointer is read once into a local, so the null test and the call see the same cache.
void CompareOnB(MainLoopState& state, int32_t row) {
    RAMCache* cache = FilmThreads().ram_cache.load();
    if (cache != nullptr) CompareRowAsB(state, *cache, row, "menu");
}

// ab_view is 0 for A, 1 for the wipe and 2 for B, and Difference is the wipe view with
// wipe_difference on. With ab_view 1 and both difference switches set, neither Wipe nor Difference
// is ticked, and choosing Difference then fires its own command.
void ViewItems(MainLoopState& state) {
    const ViewerViewSwitches& view = MainViewerViewSwitches();
    const bool on = state.ab_compare_on;
    CommandItem("A Alone", "A/B View: A Alone", on && state.ab_view == 0);
    CommandItem("Wipe", "A/B View: Wipe (A and B)", on && state.ab_view == 1 && !view.wipe_difference);
    CommandItem("B Alone", "A/B View: B Alone", on && state.ab_view == 2);
    // Drawn disabled, so it cannot be chosen. ImGui reports no hover over a disabled item without
    // AllowWhenDisabled, so the tooltip depends on that flag.
    ImGui::MenuItem("Side by Side", nullptr, false, false);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("Not in the player yet");
    const bool difference = on && state.ab_view == 1 && view.wipe_difference && !view.true_difference;
    const char* difference_command = "A/B View: Difference (A in Gray, Changes in Color)";
    const int32_t difference_id = CommandNamed(difference_command);
    const std::string keys = difference_id >= 0 ? ShortcutLabelForCommand(difference_id) : std::string();
    // Works as a toggle: choosing the item while it is ticked goes back to the plain wipe.
    if (ImGui::MenuItem("Difference", keys.c_str(), difference))
        PressCommand(CommandNamed(difference ? "A/B View: Wipe (A and B)" : difference_command));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("A in gray, the pixels where A and B differ in color");
    DrawDifferenceControl(state);
}

void OtherVersionItems(MainLoopState& state, IpcServer* ipc) {
    const std::vector<AbVersionMenuEntry> versions = AbVersionMenuEntries(1);
    // BeginMenu is false while the submenu is closed or disabled, and EndMenu may be called only
    // after it returned true, hence the early return.
    if (!ImGui::BeginMenu("Other Version", !versions.empty())) return;
    for (const AbVersionMenuEntry& entry : versions) {
        // An entry that is neither here nor to be asked for is drawn disabled, and its tooltip
        // gives the reason.
        const bool here =
            entry.action == AbVersionAction::kCompareRowOnB || entry.action == AbVersionAction::kLoadPathOnB;
        const bool ask = entry.action == AbVersionAction::kAskPipelineForB;
        if (ImGui::MenuItem(entry.label.c_str(), nullptr, false, here || ask)) {
            // Asked through this menu's own ipc. ApplyAbVersionEntry has no ipc to take and would
            // depend on the sender set with SetAbLabelEventSender.
            if (ask) AskPipelineForB(entry, AutomationEventSender(ipc));
            else
                ApplyAbVersionEntry(state, entry);
        }
        if (!here && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", ask ? "Not in the playlist: asks the pipeline for it for B"
                                        : "Not on this computer: ask the pipeline for it on the Version Board");
    }
    ImGui::EndMenu();
}

void PlaylistShotItems(MainLoopState& state) {
    PlaylistManager& playlist = Playlist();
    const uint64_t count = playlist.size();
    // With a single row there is no shot besides the current one to offer, so the submenu is
    // disabled at a count of 1 as well as 0.
    if (!ImGui::BeginMenu("A Shot of the Playlist", count > 1)) return;
    const int32_t current = CurrentRowIndex();
    for (uint64_t row = 0; row < count; ++row) {
        if (static_cast<int32_t>(row) == current) continue;
        // ImGui tells items apart by their label; the row number keeps two rows with the same
        // display name separate.
        ImGui::PushID(static_cast<int>(row));
        if (ImGui::MenuItem(playlist.CopyItemAt(row).display_name.c_str()))
            CompareOnB(state, static_cast<int32_t>(row));
        ImGui::PopID();
    }
    ImGui::EndMenu();
}

}  // namespace

void DrawCompareMenu(MainLoopState& state, IpcServer* ipc) {
    ViewItems(state);
    ImGui::Separator();
    ImGui::TextDisabled("B");
    // An empty refusal means the step is possible. Otherwise the same words both disable the item
    // and explain it in the tooltip.
    const std::string no_previous = TrackBStepRefusal(state, -1);
    CommandItem("Previous Version", "A/B: Previous Version on B", false, no_previous.empty());
    if (!no_previous.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", SentenceOf(no_previous).c_str());
    OtherVersionItems(state, ipc);
    PlaylistShotItems(state);
    if (ImGui::MenuItem("Compare the Selection")) {
        RAMCache* cache = FilmThreads().ram_cache.load();
        if (cache != nullptr) CompareSelection(state, *cache);
    }
    if (ImGui::IsItemHovered()) {
        // The order of the two keys matters: the tooltip's first key is the one that moves down
        // the list, and that is Previous.
        const std::string previous = ShortcutLabelForCommand(CommandNamed("A/B: Previous Version on B"));
        const std::string next = ShortcutLabelForCommand(CommandNamed("A/B: Next Version on B"));
        ImGui::SetTooltip("%s", CompareSelectionTooltip(previous, next).c_str());
    }
    if (ImGui::MenuItem("Open a File...")) AskVersionBFile();
}
