#include "ui/timeline/strip_scrub.h"

#include <algorithm>

#include <imgui.h>

#include "playback/scrub_position.h"

void DrawStripScrub(PlayerContext& context, const TimelineStripCall& call) {
    const TimelineRect& strip = call.strip;
    ImGui::SetCursorScreenPos(ImVec2(strip.x0, strip.y0));
    ImGui::InvisibleButton("##scrub", ImVec2(std::max(strip.Width(), 1.0f), std::max(strip.Height(), 1.0f)));
    // The clock would pull the playhead away from the pointer.
    if (ImGui::IsItemActivated() && context.playing != nullptr) *context.playing = false;
    if (!ImGui::IsItemActive() || context.current_frame == nullptr) return;
    *context.current_frame = ScrubIndexAt(ImGui::GetIO().MousePos.x - strip.x0, strip.Width(), call.frame_count);
}
