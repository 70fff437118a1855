/*
 * Turns the panels' state into sizes and positions for the frame. PlaceLeftPanel measures the left
 * panel, and its result goes into LayOutPanelTree, which hands the dock space the wanted sizes and
 * a test of which windows get room. The remaining functions answer single questions about the
 * inspector and the session bar, and nothing is stored here between calls.
 */
#include "app/layout/main_window_dock.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <imgui.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/inspector/inspector_window.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/session/window/session_windows_shown.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/factory_layout.h"
#include "ui/layout/panel_menu.h"

LeftPanelPlace PlaceLeftPanel(const FullScreenPanels& panels, float ui_scale, float full_width, bool full_screen) {
    LeftPanelPlace place;
    place.panel_width = SidePanelWidth(full_width, ui_scale);
    // With a panel 300 wide and a reveal of 0.5 the column is 150 in a window and 0 in full
    // screen, while panel_width stays 300 in both.
    place.reveal = PanelReveal(panels, kPanelMedia, full_screen);
    // In full screen the panel slides over the picture; otherwise it has its column.
    place.column = full_screen ? 0.0f : place.panel_width * place.reveal;
    return place;
}

void LayOutPanelTree(float ui_scale, const LeftPanelPlace& left, float session_strip, float timeline_height,
                     float timeline_reveal, bool sliding) {
    const float width = ImGui::GetMainViewport()->WorkSize.x, s = ui_scale;
    DockSizes sizes;
    sizes.side_column = left.panel_width;
    sizes.right_column = std::max(InspectorColumnWidth(width, s, false), SidePanelWidth(width, s));
    sizes.session_bar = session_strip;
    sizes.timeline = timeline_height;
    // A scale of zero or less counts as 1, so the minimum cannot collapse; at scale 1.5 it is 180.
    sizes.least = std::round(120.0f * (s > 0.0f ? s : 1.0f));
    // Narrower, the playlist's rows and the notes cards cannot name a shot
    // beside its version, and the panel's buttons and tabs lose their words.
    sizes.side_least = std::round(180.0f * (s > 0.0f ? s : 1.0f));
    // Sliding panels come over the picture: the tree gives their room away.
    const bool media = !sliding && left.reveal > 0.0f, inspector = !sliding && ColourPanel().inspector_shown;
    // Unlike the side panels this ignores `sliding`: any reveal above 0 keeps the timeline's place
    // in the tree.
    const bool timeline = timeline_reveal > 0.0f;
    // Windows are matched by their exact names, so renaming a panel without changing this list
    // makes it count as not shown.
    LayOutDockSpace(
        sizes,
        [=](const std::string& window) {
            if (window == "Media & Session") return media;
            if (window == "Inspector & Tools") return inspector;
            if (window == "Timeline & Version Board") return timeline;
            if (window == "Contact Sheet 2D") return ContactSheetWindowWanted(false);
            if (window == "Review Session") return ReviewSessionBarShown();
            return window == "Viewport";
        },
        s);
}

float InspectorWidthNow(float ui_scale, float column, bool sliding) {
    if (!sliding) return column;
    return InspectorColumnWidth(ImGui::GetMainViewport()->WorkSize.x, ui_scale, false);
}

float SessionStripHeight(bool full_screen, float ui_scale) {
    return full_screen || !ReviewSessionBarShown() ? 0.0f : std::round(42.0f * (ui_scale > 0.0f ? ui_scale : 1.0f));
}

float SessionBarLeftEdge(float left_column) {
    if (!EnlargedPanel().empty()) return 0.0f;
    const std::optional<PanelRect> bar = DockedPanelRect("Review Session");
    // The work area's left is taken off to give an offset inside the window: a bar at 500 in a
    // work area starting at 200 gives 300.
    return bar ? bar->x - ImGui::GetMainViewport()->WorkPos.x : left_column;
}
