/*
 * Draws the Help and relink menu items from model entries and carries out a chosen one at once,
 * noting each drawn item by its label.
 */
#include "app/windows/help_menu_items.h"

#include <imgui.h>

#include "app/menu_bar/menu_body_items.h"
#include "app/menu_bar/model/main_menu_model.h"
#include "app/windows/about_windows.h"
#include "app/windows/send_log_window.h"
#include "playlist/playlist_manager.h"
#include "ui/media_panel/relink_window.h"

namespace {

// The label is noted whether or not the item was chosen. No other ImGui item is drawn here, so
// callers can still read this item's rectangle.
bool DrawPieceItem(const MenuEntry& entry) {
    const bool chosen = ImGui::MenuItem(entry.label.c_str(), nullptr, false, entry.enabled);
    NoteMenuBodyItem(entry.label.c_str());
    return chosen;
}

}  // namespace

void DrawHelpMenuItems() {
    for (const MenuEntry& entry : HelpMenuPieceEntries()) {
        const bool chosen = DrawPieceItem(entry);
        if (entry.action == MenuAction::kWhatsNew) {
            // Read before the switch below, while the menu item is still the last one drawn; the
            // frame number dates the rectangle.
            const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
            WhatsNewMenuItem() = {min.x, min.y, max.x, max.y, true, ImGui::GetFrameCount()};
        }
        if (!chosen) continue;
        switch (entry.action) {
            case MenuAction::kWhatsNew: OpenWhatsNewWindow(); break;
            case MenuAction::kSendLog: OpenSendLogWindow(SendLogReason::Manual); break;
            case MenuAction::kOpenLogFolder: OpenLogFolder(); break;
            default: break;
        }
    }
}

void DrawRelinkMenuItem() {
    // Greyed out while no playlist path is missing.
    if (DrawPieceItem(RelinkMenuPieceEntry(!Playlist().MissingMediaPaths.empty()))) OpenRelinkWindow();
}
