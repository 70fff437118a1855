#include "ui/timeline/timeline_layout_snapshot.h"

#include <nlohmann/json.hpp>

#include <imgui.h>

#include "playback/loop_modes.h"
#include "playback/timeline_snapshot.h"
#include "playback/toolbar_controls.h"
#include "settings/preference_store.h"
#include "ui/theme.h"
#include "ui/toolkit/transport_button_log.h"

namespace {

using nlohmann::json;

// A record drawn fewer than this many interface frames ago is current.
constexpr int64_t kFreshToolbarFrames = 4;

json ToolbarRectToJson(const ToolbarRect& rect) {
    if (!rect.drawn) return nullptr;
    return json::array({rect.x0, rect.y0, rect.x1, rect.y1});
}

int64_t ToolbarSnapshotFrameNow() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

json TransportIconsJson(int64_t now) {
    json icons = json::object();
    for (const TransportButtonSlot& slot : TransportButtonLog())
        if (slot.used && now - slot.frame < kFreshToolbarFrames) icons[slot.id] = slot.icon_kind;
    return icons;
}

json ToolbarControlIconNames(const std::vector<int32_t>& controls) {
    json names = json::array();
    for (int32_t control : controls) names.push_back(TlControlIconName(control));
    return names;
}

}  // namespace

json ToolbarOutputJson(const TimelineToolbarOut& out) {
    json items = json::object();
    for (const ToolbarControlRect& slot : out.slots) {
        const std::string name = TlControlIconName(slot.control);
        if (!name.empty()) items[name] = ToolbarRectToJson(slot.rect);
    }
    json status_boxes = json::array();
    for (const ToolbarRect& box : out.decision_buttons) status_boxes.push_back(ToolbarRectToJson(box));
    return {
        {"fold", out.layout.fold_level},
        {"captions", out.layout.captions_shown},
        {"counter_lines", out.layout.two_line_counter ? 2 : 1},
        {"overflows", out.layout.overflow},
        {"one_line", out.layout.one_line},
        {"row", ToolbarRectToJson(out.toolbar)},
        {"groups",
         {{"annotate", ToolbarRectToJson(out.groups[kTlGroupAnnotate])},
          {"view", ToolbarRectToJson(out.groups[kTlGroupView])},
          {"playback", ToolbarRectToJson(out.groups[kTlGroupPlayback])}}},
        {"compare_display", ToolbarRectToJson(out.groups[kTlGroupCompare])},
        {"counter", ToolbarRectToJson(out.counter)},
        {"annotate_enabled", out.paint_tools_enabled},
        {"more", ToolbarRectToJson(out.more)},
        {"more_open", out.more_menu_open},
        {"more_items", ToolbarControlIconNames(out.layout.folded)},
        {"items", std::move(items)},
        {"status_boxes", std::move(status_boxes)},
        {"status_lit", out.current_decision_index},
        {"status_icons", out.decision_icons},
    };
}

json TimelineLayoutSnapshot(const TimelineLayoutFacts& facts, const json& tracks) {
    const int64_t now = ToolbarSnapshotFrameNow();
    const PlaybackToolbarRecord& toolbar = PlaybackToolbarLastDraw();
    const bool fresh = toolbar.frame >= 0 && now - toolbar.frame < kFreshToolbarFrames;
    return {
        {"skinned", ActiveThemeId() != 0},
        {"loop", LoopModeShortName(facts.loop_mode)},
        {"timecode", Preferences().display_in_timecode},
        {"active_tool", facts.active_tool},
        {"transport_icons", TransportIconsJson(now)},
        {"toolbar", fresh ? ToolbarOutputJson(toolbar.out) : json(nullptr)},
        {"tracks", tracks},
    };
}
