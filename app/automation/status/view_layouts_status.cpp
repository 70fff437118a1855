/*
 * Builds the JSON that describes the viewer's layouts: the switch as last drawn, the layout in use
 * and the list of layouts. ViewLayoutsJson joins the results of the two other functions, and the
 * list can also be asked for alone. Nothing is kept here between calls.
 */
#include "app/automation/status/view_layouts_status.h"

#include <cstdint>
#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"
#include "viewer/view_switch.h"

using nlohmann::json;

json ViewLayoutsLayoutList() {
    const ViewAvailability availability = CurrentViewAvailability();
    json layouts = json::array();
    for (int32_t mode = 0; mode < kViewModeCount; ++mode) {
        // The refusal comes from the same availability value as "offered", read once before the
        // loop, so one list describes one moment.
        const std::string refusal = ViewModeRefusal(mode, availability);
        layouts.push_back({{"layout", ViewLayoutName(mode)},
                           {"offered", availability.offered[static_cast<size_t>(mode)]},
                           {"refusal", refusal.empty() ? json(nullptr) : json(refusal)}});
    }
    return layouts;
}

// The view switch at the viewer's top right as last drawn (within two frames).
json ViewSwitchControlJson() {
    const ViewSwitchPublished& published = PublishedViewSwitch();
    const bool drawn = ImGui::GetCurrentContext() != nullptr && !published.drawn.IsEmpty() &&
                       ImGui::GetFrameCount() - published.drawn_frame <= 2;
    const auto rect = [](const ScreenRect& r) { return json::array({r.x0, r.y0, r.x1, r.y1}); };
    json rows = json::array();
    // Rows are taken only while the switch counts as drawn with its menu open; otherwise menu_rows
    // stays an empty array, not null.
    if (drawn && published.output.menu_open)
        for (int32_t i = 0; i < published.output.row_count; ++i)
            rows.push_back({{"layout", ViewLayoutName(published.output.row_modes[static_cast<size_t>(i)])},
                            {"rect", rect(published.output.row_rects[static_cast<size_t>(i)])}});
    return {{"drawn", drawn},
            {"menu_open", drawn && published.output.menu_open},
            {"menu_rows", rows},
            {"rect", drawn ? rect(published.drawn) : json(nullptr)}};
}

json ViewLayoutsJson() {
    return {{"control", ViewSwitchControlJson()},
            {"layout", ViewLayoutName(ViewMode())},
            {"layouts", ViewLayoutsLayoutList()}};
}
