// The Tracker window's drawn controls as the automation channel reports them.
#include "tracker/ui/tracker_window_drawn.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "review/notes/item_rect_json.h"

TrackerWindowDrawn& TheTrackerWindowDrawn() {
    static TrackerWindowDrawn drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

ItemRect LastTrackerItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y, true};
}

TrackerWindowDrawn& NoteTrackerQuestion(const char* title) {
    TrackerWindowDrawn& drawn = TheTrackerWindowDrawn();
    drawn.question = title;
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    drawn.question_window = {at.x, at.y, at.x + size.x, at.y + size.y, true};
    return drawn;
}

namespace {

nlohmann::json NamedRectsJson(const std::vector<TrackerNamedRect>& named) {
    nlohmann::json out = nlohmann::json::object();
    for (const TrackerNamedRect& entry : named) out[entry.name] = ItemRectJson(entry.rect);
    return out;
}

}  // namespace

nlohmann::json TrackerWindowDrawnJson(const TrackerWindowDrawn& drawn, int frame_now) {
    // A frame older than the last one belongs to a window since closed or hidden.
    if (drawn.frame < 0 || drawn.frame < frame_now - 1) return nullptr;
    return {{"rect", ItemRectJson(drawn.window)},
            {"sites", NamedRectsJson(drawn.sites)},
            {"project_combo", ItemRectJson(drawn.project_combo)},
            {"projects", NamedRectsJson(drawn.projects)},
            {"playlists", NamedRectsJson(drawn.playlists)},
            {"replace", ItemRectJson(drawn.replace)},
            {"append", ItemRectJson(drawn.append)},
            {"ticks", NamedRectsJson(drawn.ticks)},
            {"publish", ItemRectJson(drawn.publish)},
            {"dry_run", ItemRectJson(drawn.dry_run)},
            {"requests", NamedRectsJson(drawn.requests)},
            {"question", drawn.question},
            {"question_rect", ItemRectJson(drawn.question_window)},
            {"question_buttons", NamedRectsJson(drawn.question_buttons)}};
}

// "status" can be asked before the interface has a context (and is, by
// headless callers); no context means no window was drawn.
nlohmann::json TrackerWindowReport() {
    if (ImGui::GetCurrentContext() == nullptr) return nullptr;
    return TrackerWindowDrawnJson(TheTrackerWindowDrawn(), ImGui::GetFrameCount());
}
