/*
 * Submits the popup menu anew on each frame it is open, and a picked entry acts at once on the
 * preferences, the shared canvas state or the player's state. The entries that change preferences
 * here write first and call SaveSessionConfig with the current frame afterwards. Grid order, view
 * and auto-match commands pass through RunContactSheetCanvasAction, so an entry and a bar button
 * with the same code have one effect. The right-click point is kept between frames, because the
 * entries that need it are drawn later than the click.
 */
#include "app/contact_sheet/contact_sheet_canvas_menu.h"

#include <imgui.h>

#include "app/contact_sheet/contact_sheet_auto_match.h"
#include "app/contact_sheet/contact_sheet_bar.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_card_places.h"
#include "app/contact_sheet/contact_sheet_paint.h"
#include "app/contact_sheet/contact_sheet_storyboard.h"
#include "app/shared_state/main_loop_state.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/command_triggers.h"
#include "ui/shortcut_label.h"
#include "viewer/view_mode_switch.h"

namespace {

// The card size and what the label band shows; each change is written.
void CardDisplayEntries(const ContactSheetPlayer& player) {
    ContactSheetSettings& settings = Preferences().contact_sheet;
    // Copied before any entry runs, since the toggles below write straight into the settings
    // through their pointers; the comparison at the end then finds any change with a single save.
    const ContactSheetSettings before = settings;
    ImGui::TextDisabled("CARD DISPLAY & SIZING");
    if (ImGui::BeginMenu("Thumbnail Size")) {
        // The tick needs an exact width match, so a stored width that is not in the list ticks no
        // size. Picking the size already in use leaves the settings equal and saves nothing.
        for (const ContactSheetCardSize& size : ContactSheetCardSizes())
            if (ImGui::MenuItem(size.label, nullptr, settings.card_w == size.width)) settings.card_w = size.width;
        ImGui::EndMenu();
    }
    ImGui::MenuItem("Show Name & Version Labels", nullptr, &settings.labels);
    ImGui::MenuItem("Show Approval Status Badges", nullptr, &settings.badges);
    if (!(settings == before)) SaveSessionConfig(player.state.current_frame);
}

// Frame lock, then the sheet's own drawings.
void FrameLockEntry(const ContactSheetPlayer& player) {
    // The flag is passed by value, only to show the tick, so the flip is done by hand before
    // saving.
    if (ImGui::MenuItem("Align Start Frames", nullptr, Preferences().align_start_frames)) {
        Preferences().align_start_frames = !Preferences().align_start_frames;
        SaveSessionConfig(player.state.current_frame);
    }
    // Refers to the item submitted last, so it has to stay directly after the menu entry.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "On: every card starts with the playhead's first frame.\nOff: every card shows its frame of the "
            "playhead's frame number.");
}

}  // namespace

void RunContactSheetCanvasAction(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid, int32_t action,
                                 int32_t status) {
    ContactSheetCanvasState& state = TheContactSheetCanvas();
    const int32_t frame = player.state.current_frame;
    switch (action) {
        // The three order commands read the card rows when they run, so callers pass only the
        // grid.
        case kBarPlaybackOrder: PlaceCardsInPlaybackOrder(grid, ReadContactSheetCardRows(), frame); break;
        case kBarTidyUp: TidyUpContactSheetGrid(grid, ReadContactSheetCardRows(), frame); break;
        case kBarApplyOrder: ApplyContactSheetOrderToPlaylist(ReadContactSheetCardRows(), frame); break;
        case kBarResetZoom:
            state.zoom = 1.0f;
            state.scroll_x = state.scroll_y = 0.0f;
            break;
        case kBarFitAll:
            state.zoom = 0.8f;
            state.scroll_x = state.scroll_y = 20.0f;
            break;
        case kBarOpenAutoMatch: RequestAutoMatchDialog(); break;
        // The one command that uses `status`; callers of the others can leave it at its default.
        case kBarMarkSelected: MarkSelectedDecision(status, frame); break;
        default: break;
    }
}

void DrawContactSheetContextMenu(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid,
                                 bool viewer_host, int32_t rows, const ContactSheetCanvasView& view) {
    ContactSheetCanvasState& state = TheContactSheetCanvas();
    // Static because the popup outlives the click: by the time an entry is picked, the pointer has
    // moved away from the spot that was clicked.
    static ImVec2 menu_point;
    DOVRANE_MAIN_THREAD_STATIC(menu_point);
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) {
        ImGui::OpenPopup("ContactSheetContextMenu");
        menu_point = ContactSheetPointerPoint(view);
    }
    // Runs on every frame, not just at the click, and EndPopup may only be called when this
    // returned true.
    if (!ImGui::BeginPopup("ContactSheetContextMenu")) return;
    ImGui::TextDisabled("CONTACT SHEET");
    ImGui::Separator();
    if (viewer_host) {
        if (ImGui::MenuItem("Back to the Picture", ShortcutLabelForCommand(kCommandToggleContactSheet).c_str()))
            SetContactSheetLayout(false);
        ImGui::MenuItem("Pictures Only (no borders, no info)", nullptr, &state.pictures_only);
        // Greyed out until the layout zoom is marked as moved; picking it replaces the whole zoom
        // value with a fresh one.
        if (ImGui::MenuItem("Fit", nullptr, false, state.layout_zoom.moved))
            state.layout_zoom = ContactSheetLayoutZoom{};
    }
    if (ImGui::MenuItem(player.state.playing ? "Pause All" : "Play All")) player.state.playing = !player.state.playing;
    ImGui::Separator();
    if (!viewer_host) {
        DrawStoryboardModesMenu(player.state.current_frame);
        ImGui::Separator();
    }
    CardDisplayEntries(player);
    FrameLockEntry(player);
    ContactSheetPaintMenuEntries(menu_point.x, menu_point.y);
    ImGui::Separator();
    ImGui::TextDisabled("SELECTION & STATUS");
    if (ImGui::MenuItem("Mark Selected as Approved")) MarkSelectedDecision(kStatusApproved, player.state.current_frame);
    if (ImGui::MenuItem("Mark Selected as Pending")) MarkSelectedDecision(kStatusPending, player.state.current_frame);
    if (ImGui::MenuItem("Mark Selected as Not Approved"))
        MarkSelectedDecision(kStatusNotApproved, player.state.current_frame);
    if (ImGui::MenuItem("Auto-Match Color to Master...")) RunContactSheetCanvasAction(player, grid, kBarOpenAutoMatch);
    if (ImGui::MenuItem("Select All Clips")) {
        // The selection holds row indices, so three rows give 0, 1 and 2. Clearing first drops
        // indices at or beyond `rows`, and with no rows the selection ends up empty.
        state.selection.clear();
        for (int32_t i = 0; i < rows; ++i) state.selection.insert(i);
    }
    if (ImGui::MenuItem("Deselect All")) {
        state.selection.clear();
        // No row has index -1, so the anchor does not keep pointing at a card that is no longer
        // picked.
        state.selection_anchor = -1;
    }
    if (!viewer_host) {
        ImGui::Separator();
        ImGui::TextDisabled("GRID & LAYOUT");
        // Given a pointer, the entry flips the preference itself, which leaves only the save to
        // do.
        if (ImGui::MenuItem("Auto-Reflow Grid", nullptr, &Preferences().contact_sheet_reflow_grid))
            SaveSessionConfig(player.state.current_frame);
        if (ImGui::MenuItem("Tidy Up Grid (Align)")) {
            // Turns reflow on and drops the stored positions before the one save, so both changes
            // are in place when it runs. The plain "Tidy Up Grid" entry below takes another path,
            // through TidyUpContactSheetGrid.
            Preferences().contact_sheet_reflow_grid = true;
            Preferences().contact_sheet_positions.clear();
            SaveSessionConfig(player.state.current_frame);
        }
        if (ImGui::MenuItem("Playback Order")) RunContactSheetCanvasAction(player, grid, kBarPlaybackOrder);
        if (ImGui::MenuItem("Tidy Up Grid")) RunContactSheetCanvasAction(player, grid, kBarTidyUp);
        if (ImGui::MenuItem("Apply Order to Playlist")) RunContactSheetCanvasAction(player, grid, kBarApplyOrder);
        ImGui::Separator();
        ImGui::TextDisabled("CANVAS VIEW");
        if (ImGui::MenuItem("Reset Zoom & Pan (1:1)")) RunContactSheetCanvasAction(player, grid, kBarResetZoom);
        if (ImGui::MenuItem("Fit All in View")) RunContactSheetCanvasAction(player, grid, kBarFitAll);
    }
    ImGui::EndPopup();
}
