/*
 * Draws the review dialog's playlist card: an icon and a fixed caption on the left, and a smaller
 * summary at the right edge. The summary is built from the playlist's rows on each call, and the
 * same string is drawn and returned, so the caller gets what the card shows.
 */
#include "app/session/window/reviewed_playlist_card.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <mutex>

#include <imgui.h>

#include "app/session/ui_parts/session_ui_parts.h"
#include "playback/transport/fps_preset.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/summary_texts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/cards.h"

namespace session_ui {

namespace {

constexpr int kIconSlot = 11;

// The clips of the playlist and their running time; rows whose length or rate
// is not known yet add no time.
std::string PlaylistReviewSummary() {
    PlaylistManager& playlist = Playlist();
    // Held until the text is built, so the time and the clip count come from the same rows.
    std::lock_guard lock(playlist.RowMutex);
    double seconds = 0.0;
    for (const PlaylistItem& row : playlist.rows()) {
        const double rate = FpsPresetValue(row.target_fps_idx, row.custom_fps);
        // A row of 240 at a rate of 24 adds 10 seconds.
        if (row.duration > 0 && rate > 0.0) seconds += row.duration / rate;
    }
    // Capped before the cast, so a huge count stays at INT32_MAX instead of turning negative.
    const uint64_t rows = std::min<uint64_t>(playlist.size(), INT32_MAX);
    return PlaylistDurationText(static_cast<int32_t>(rows), seconds);
}

// Three strokes, the last one shorter: a list, centred on the text line.
void DrawListIcon(float s) {
    const float length = Px(16, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the icon's space as an item, which lets the caller's SameLine put the caption
    // beside it; the strokes alone would take no room.
    ImGui::Dummy(ImVec2(length, ImGui::GetTextLineHeight()));
    const float centre = at.y + ImGui::GetTextLineHeight() / 2;
    const float step = 0.3f * length, thickness = std::max(1.0f, 1.5f * s);
    const uint32_t colour = ThemeColorU32(kIconSlot);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddLine(ImVec2(at.x, centre - step), ImVec2(at.x + length, centre - step), colour, thickness);
    draw->AddLine(ImVec2(at.x, centre), ImVec2(at.x + length, centre), colour, thickness);
    draw->AddLine(ImVec2(at.x, centre + step), ImVec2(at.x + 0.62f * length, centre + step), colour, thickness);
}

}  // namespace

std::string DrawReviewedPlaylistCard(bool empty, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    BeginCard("review", s);
    DrawListIcon(s);
    ImGui::SameLine(0, Px(10, s));
    ImGui::TextUnformatted("Current playlist");
    const std::string summary = PlaylistReviewSummary();
    const float size = ImGui::GetFontSize() * 0.85f;
    const float width = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, summary.c_str()).x;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    // Right-aligned, and lowered by half the size difference: a font size of 20 gives 17 and an
    // offset of 1.5. The item rectangle is the caption's, so no item may be added between the two.
    const ImVec2 at(right - width, ImGui::GetItemRectMin().y + (ImGui::GetFontSize() - size) * 0.5f);
    const uint32_t colour = ThemeStyleColorU32(empty ? kThemeDisabledText : kThemeDimText, 1.0f);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, at, colour, summary.c_str());
    EndCard(s);
    return summary;
}

}  // namespace session_ui
