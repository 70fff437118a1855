/*
 * Draws framing guides over the picture and offers the menu that changes them. The setting lives
 * in the playlist as one packed word, which is unpacked for drawing and for the menu and packed
 * again by ApplyFramingGuides. Reads and writes of that word hold the playlist's row lock. The
 * menu also records where its items were drawn, and GuidesMenuJson reports those places while they
 * are fresh.
 */
#include "app/framing_guides/framing_guides_view.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <cmath>
#include <mutex>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/menu_bar/menu_body_items.h"
#include "foundation/main_loop_wake.h"
#include "model/framing_guide_geometry.h"
#include "model/json_members.h"
#include "playlist/playlist_manager.h"
#include "ui/interface_helpers.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"
#include "ui/toolkit/item_rect_trace.h"
#include "ui/toolkit/readable_slider.h"

namespace {

constexpr uint32_t kWakeView = 0x40;
constexpr const char* kGuideMaskNames[] = {"1.85", "2.39", "16:9", "4:3", "1:1"};

// Swaps the top byte and keeps the three colour bytes: 0xFF112233 with alpha 160 becomes
// 0xA0112233. Alpha outside 0 to 255 is clamped first, so it cannot spill over.
uint32_t WithAlpha(uint32_t packed, int32_t alpha) {
    return (packed & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

// Whole-pixel corners keep neighbouring shapes aligned when the picture sits at a fractional
// position.
ImVec2 Floored(float x, float y) { return ImVec2(std::floor(x), std::floor(y)); }

void OutlineBox(ImDrawList* draw, const GuideBox& box, uint32_t colour, float width) {
    draw->AddRect(Floored(box[0], box[1]), Floored(box[2], box[3]), colour, 0.0f, 0, width);
}

void DrawGuideLines(ImDrawList* draw, const FramingGuideGeometry& g, uint32_t colour, float width) {
    if (g.band_count > 0) OutlineBox(draw, g.frame, colour, width);
    if (g.safe_areas) {
        OutlineBox(draw, g.action_safe, colour, width);
        OutlineBox(draw, g.title_safe, colour, width);
    }
    if (!g.centre_cross) return;
    draw->AddLine(Floored(g.cross_x - g.cross_arm, g.cross_y), Floored(g.cross_x + g.cross_arm, g.cross_y), colour,
                  width);
    draw->AddLine(Floored(g.cross_x, g.cross_y - g.cross_arm), Floored(g.cross_x, g.cross_y + g.cross_arm), colour,
                  width);
}

bool AnyGuideOn(const FramingGuides& guides) { return guides.mask != 0 || guides.safe_areas || guides.center_cross; }

}  // namespace

FramingGuides CurrentFramingGuides() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    return FramingGuidesOfWord(playlist.framing_guides_word);
}

bool ApplyFramingGuides(const FramingGuides& guides) {
    PlaylistManager& playlist = Playlist();
    const uint32_t word = FramingGuidesWord(guides);
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        // Comparing and storing under one lock leaves no gap for another writer. An unchanged word
        // returns early, which lets the menu call this on every frame without a save or a wake.
        if (word == playlist.framing_guides_word) return false;
        playlist.framing_guides_word = word;
    }
    // Saving starts after the inner scope has released this function's hold on the lock.
    playlist.AutoSave();
    RequestMainLoopWakeBits(kWakeView);
    return true;
}

void DrawFramingGuides(float x, float y, float w, float h) {
    const FramingGuides guides = CurrentFramingGuides();
    if (!AnyGuideOn(guides) || w <= 1.0f || h <= 1.0f) return;
    const FramingGuideGeometry g = ComputeFramingGuides(guides, {x, y, x + w, y + h});
    const ThemePalette& palette = UsesThemedStyle() ? ThemePaletteFor(1) : CurrentThemePalette();
    const uint32_t dark = palette.packed[kThemeDeepestBackground];
    const uint32_t light = palette.packed[kThemeText];
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The last argument intersects with the clip already set, so guides cannot leave the enclosing
    // window. PopClipRect must match it.
    draw->PushClipRect(ImVec2(x, y), ImVec2(x + w, y + h), true);
    for (int32_t i = 0; i < g.band_count; ++i) {
        const GuideBox& band = g.bands[static_cast<size_t>(i)];
        draw->AddRectFilled(Floored(band[0], band[1]), Floored(band[2], band[3]), WithAlpha(dark, g.band_alpha));
    }
    // Rounded to whole pixels and never below 1: a scale of 1.5 gives 2, and 0.4 gives 1.
    const float line = std::max(std::round(UiScale()), 1.0f);
    // The dark pass goes first at triple width, so the light line on top keeps a dark edge on both
    // sides and shows on bright and dark pictures alike.
    DrawGuideLines(draw, g, WithAlpha(dark, 160), 3.0f * line);
    DrawGuideLines(draw, g, WithAlpha(light, 230), line);
    draw->PopClipRect();
}

namespace {

// The item just drawn, for the Essential View menu's report (under `traced`)
// and as an entry of the menu bar's body (under its label).
void NoteGuidesItem(const char* traced, const char* label, bool checked) {
    // Reads the last item drawn, so call this straight after the item.
    TraceItemRect(traced);
    NoteMenuBodyItem(label, checked);
}

}  // namespace

void DrawGuidesMenuItems() {
    FramingGuides guides = CurrentFramingGuides();
    // Taken before the click is handled, so the noted check mark matches what was drawn. Picking
    // Off leaves the opacity alone.
    const bool off = !AnyGuideOn(guides);
    if (ImGui::MenuItem("Off", nullptr, off)) {
        guides.mask = 0;
        guides.safe_areas = false;
        guides.center_cross = false;
    }
    NoteGuidesItem("Off", "Off", off);
    constexpr const char* kSafeAreas = "Safe Areas (Title 90 % / Action 93 %)";
    const bool safe = guides.safe_areas;
    if (ImGui::MenuItem(kSafeAreas, nullptr, safe)) guides.safe_areas = !guides.safe_areas;
    NoteGuidesItem("Safe Areas", kSafeAreas, safe);
    const bool cross = guides.center_cross;
    if (ImGui::MenuItem("Center Cross", nullptr, cross)) guides.center_cross = !guides.center_cross;
    NoteGuidesItem("Center Cross", "Center Cross", cross);
    // Mask 0 means none, so names are read at mask - 1: 1 is "1.85" and 5 is "1:1".
    // kLastFramingMask must not exceed the number of names.
    for (uint32_t mask = 1; mask <= kLastFramingMask; ++mask) {
        const bool shown = guides.mask == mask;
        if (ImGui::MenuItem(kGuideMaskNames[mask - 1], nullptr, shown))
            guides.mask = FramingMaskPicked(guides.mask, mask);
        NoteGuidesItem(kGuideMaskNames[mask - 1], kGuideMaskNames[mask - 1], shown);
    }
    // The track keeps its length beside the value's column.
    ImGui::SetNextItemWidth(11.0f * ImGui::GetFontSize());
    int opacity = guides.opacity;
    if (ReadableSliderInt("Mask Opacity", &opacity, 0, 100, "%d %%")) guides.opacity = opacity;
    NoteGuidesItem("Mask Opacity", "Mask Opacity", false);
    // The edits above touch only a local copy; this one call stores them.
    ApplyFramingGuides(guides);
}

void DrawGuidesMenu() {
    ImGui::Separator();
    const bool open = ImGui::BeginMenu("Guides");
    TraceItemRect("Guides");
    if (!open) return;
    DrawGuidesMenuItems();
    ImGui::EndMenu();
}

nlohmann::json GuidesMenuJson() {
    const TracedItemRects& record = ItemRectTrace();
    const int32_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    // A record from frame 100 still counts at 102 and gives null at 103.
    if (record.frame < 0 || now - record.frame > 2) return nullptr;
    nlohmann::json items = nlohmann::json::object();
    for (const auto& [name, rect] : record.items) items[name] = RectJsonObject(rect);
    return items;
}
