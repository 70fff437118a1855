/*
 * Paints the in/out range and its edge bars, then lays one invisible button over the whole strip.
 * While that button is held, the pointer's distance from the strip's left edge becomes the frame
 * index written through the context.
 */
#include "ui/timeline/strip_scrub.h"

#include <algorithm>

#include <imgui.h>

#include "playback/playback_range.h"
#include "playback/scrub_position.h"
#include "ui/theme_colour_alpha.h"

namespace {

constexpr int kRangeFill = 16;
constexpr int kRangeEdge = 226;

void DrawRange(const TimelineStripCall& call) {
    if (call.frame_count <= 0) return;
    const TimelineRect& strip = call.strip;
    const RangeEdgesX edges = RangeEdgesOnStrip(CurrentPlaybackRange(), call.frame_count, strip.x0, strip.Width());
    const float s = call.scale > 0.0f ? call.scale : 1.0f;
    const float edge = (call.themed ? 3.0f : 4.0f) * s;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(edges.in_x, strip.y0), ImVec2(edges.out_x, strip.y1), ThemePackedColour(kRangeFill));
    const uint32_t bar = ThemePackedColour(kRangeEdge);
    // The bars stand outside the range: with in_x at 100 and a 3 pixel edge, the left one covers
    // 97 to 100.
    list->AddRectFilled(ImVec2(edges.in_x - edge, strip.y0), ImVec2(edges.in_x, strip.y1), bar);
    list->AddRectFilled(ImVec2(edges.out_x, strip.y0), ImVec2(edges.out_x + edge, strip.y1), bar);
}

}  // namespace

void DrawStripScrub(PlayerContext& context, const TimelineStripCall& call) {
    DrawRange(call);
    const TimelineRect& strip = call.strip;
    ImGui::SetCursorScreenPos(ImVec2(strip.x0, strip.y0));
    // ImGui asserts on a button of zero size, so a collapsed strip still gets one pixel each way.
    ImGui::InvisibleButton("##scrub", ImVec2(std::max(strip.Width(), 1.0f), std::max(strip.Height(), 1.0f)));
    // The clock would pull the playhead away from the pointer.
    if (ImGui::IsItemActivated() && context.playing != nullptr) *context.playing = false;
    // The item stays active while held even after the pointer leaves it, so the offset can be
    // negative or beyond the width.
    if (!ImGui::IsItemActive() || context.current_frame == nullptr) return;
    *context.current_frame = ScrubIndexAt(ImGui::GetIO().MousePos.x - strip.x0, strip.Width(), call.frame_count);
}
