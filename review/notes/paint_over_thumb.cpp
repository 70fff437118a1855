/*
 * Draws one paint-over thumbnail and turns clicks on it into requests in the shared view state.
 * DrawPaintOverThumb submits the clickable picture first, then layers the drawings, outline,
 * versions badge, label band and delete cross over it, and finally reserves the space. The order
 * matters twice: later layers cover earlier ones, and the cross must come after the thumbnail so
 * it can withdraw the go-to request. The caller must already have opened the current lists of
 * thumbnail and cross rectangles, because the code appends to their last element.
 */
#include "review/notes/paint_over_thumb.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr int kThumbOutlineColour = 6;
constexpr int kThumbLabelColour = 7;
constexpr int kThumbShadeColour = 0;
constexpr int kShadeAlpha = 0xCC;
// The versions badge takes its track's colour as the timeline's track tags
// do, with their near-black ink. Drawings on both tracks get a light accent
// tint with green text, laid on the label band's shade so it reads over any
// picture.
constexpr int kBadgeTrackA = kThemeOrange;
constexpr int kBadgeTrackB = kThemeAccent;
constexpr int kBadgeInk = kThemeDeepestBackground;
constexpr int kBadgeBoth = 138;
constexpr int kBadgeTextBoth = 139;
constexpr int kCrossHovered = 142;

// Each length is rounded on its own, so a sum of scaled parts can differ from the scaled sum.
float ThumbPx(float value, float scale) { return std::round(value * scale); }

// The track's letter and version at the thumbnail's top left, its name cut
// by the names' rule to the thumbnail's width.
void DrawVersionsBadge(ImDrawList* draw, const PaintOverThumb& thumb, ImVec2 at, float width, float s) {
    if (thumb.versions.empty()) return;
    ImFont* font = ImGui::GetFont();
    const float size = ThumbPx(10, s);
    // At scale 1 a 150 pixel thumbnail leaves 130 for the text. With 10 of padding the badge is at
    // most 140 wide and, starting at 5, ends 5 short of the right edge.
    const std::string versions = FitName(font, size, thumb.versions, width - ThumbPx(20, s)).shown;
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, versions.c_str());
    const ImVec2 corner(at.x + ThumbPx(5, s), at.y + ThumbPx(4, s));
    const ImVec2 end(corner.x + text.x + ThumbPx(10, s), corner.y + text.y + ThumbPx(2, s));
    // A negative track stands for drawings on both tracks; 1 is track B and other values take
    // track A's colour.
    const bool both = thumb.track < 0;
    if (both) draw->AddRectFilled(corner, end, ThemeColorU32WithAlpha(kThumbShadeColour, kShadeAlpha), ThumbPx(3, s));
    const int fill = both ? kBadgeBoth : (thumb.track == 1 ? kBadgeTrackB : kBadgeTrackA);
    draw->AddRectFilled(corner, end, ThemeColorU32(fill), ThumbPx(3, s));
    draw->AddText(font, size, ImVec2(corner.x + ThumbPx(5, s), corner.y + ThumbPx(1, s)),
                  ThemeColorU32(both ? kBadgeTextBoth : kBadgeInk), versions.c_str());
}

// Shared by DrawLabelBand and PaintOverLabelStripHeight, so a change here moves the band and the
// strip reserved for it together.
constexpr float kLabelTextPx = 10.0f;
constexpr float kLabelPadPx = 2.0f;
constexpr float kLabelMarginPx = 5.0f;

void DrawLabelBand(ImDrawList* draw, const PaintOverThumb& thumb, ImVec2 at, ImVec2 size, float s) {
    ImFont* font = ImGui::GetFont();
    const float text_size = ThumbPx(kLabelTextPx, s);
    // A string_view need not end in a null character, so the end pointer is passed along; without
    // it the measurement could run past the part.
    const auto width = [&](std::string_view part) {
        return font->CalcTextSizeA(text_size, FLT_MAX, 0.0f, part.data(), part.data() + part.size()).x;
    };
    // The frame and its timecode drop whole, never a number halved.
    const std::string label = FitPartsWith(thumb.label, " \u00b7 ", size.x - ThumbPx(20, s), width).shown;
    const float left = at.x + ThumbPx(kLabelMarginPx, s);
    // The band hugs its label with 5 pixels on either side, but stops at the thumbnail's width
    // less both margins: at most 140 of 150 at scale 1.
    const float right = left + std::min(size.x - ThumbPx(10, s), width(label) + ThumbPx(10, s));
    const float bottom = at.y + size.y - ThumbPx(kLabelMarginPx, s);
    const float top = bottom - (text_size + ThumbPx(kLabelPadPx, s));
    draw->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom),
                        ThemeColorU32WithAlpha(kThumbShadeColour, kShadeAlpha), ThumbPx(3, s));
    // On a very narrow thumbnail the band can be smaller than the text, and the clip rectangle
    // keeps the glyphs inside it.
    const ImVec4 clip(left, top, right, bottom);
    draw->AddText(font, text_size, ImVec2(left + ThumbPx(5, s), top + ThumbPx(1, s)), ThemeColorU32(kThumbLabelColour),
                  label.c_str(), nullptr, 0.0f, &clip);
}

// The cross in the top-right corner: always clickable, drawn while the mouse
// is over it or over the thumbnail.
void RunDeleteCross(const NotesShotCard& card, const PaintOverThumb& thumb, ImVec2 at, ImVec2 size, float s,
                    NotesViewState& out) {
    const float side = ThumbPx(20, s);
    ImGui::SetCursorScreenPos(ImVec2(at.x + size.x - side, at.y));
    if (ImGui::InvisibleButton("##del_ann", ImVec2(side, side))) {
        out.delete_paint_over_row = card.row;
        out.delete_paint_over_frame = thumb.frame;
        // Clears a go-to request the thumbnail may have set just before, so a click on the cross
        // deletes without also jumping to the frame.
        out.goto_row = out.goto_frame = -1;
    }
    // Recorded before the early return below, so the rectangle is there even while the cross is
    // not drawn.
    out.cross_rects.back().push_back(LastItemRect());
    const bool on_cross = ImGui::IsItemHovered();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The last item is now the cross, so the thumbnail's hover is worked out from the mouse
    // position. The window test rules out a mouse that is over another window on top; the right
    // and lower edges are exclusive.
    const bool on_thumb = ImGui::IsWindowHovered() && mouse.x >= at.x && mouse.x < at.x + size.x && mouse.y >= at.y &&
                          mouse.y < at.y + size.y;
    if (!on_cross && !on_thumb) return;
    ++out.visible_crosses;
    if (on_cross) ImGui::SetTooltip("Delete This Paint-Over");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 centre((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                        (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
    draw->AddCircleFilled(centre, 0.42f * side, ThemeColorU32WithAlpha(kThumbShadeColour, kShadeAlpha));
    const float half = 3.5f * s;
    const uint32_t ink = ThemeColorU32(on_cross ? kCrossHovered : kThumbLabelColour);
    const float thickness = std::max(1.4f * s, 1.0f);
    draw->AddLine(ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), ink, thickness);
    draw->AddLine(ImVec2(centre.x - half, centre.y + half), ImVec2(centre.x + half, centre.y - half), ink, thickness);
}

}  // namespace

// The parts are rounded separately, as the band rounds them. At scale 1.25 they are 13, 3, 6 and
// 4, giving 26, where rounding 20 x 1.25 at once would give 25.
float PaintOverLabelStripHeight(float scale) {
    return ThumbPx(kLabelTextPx, scale) + ThumbPx(kLabelPadPx, scale) + ThumbPx(kLabelMarginPx, scale) +
           ThumbPx(3, scale);
}

// A room of 100.7 gives a width of 100 and a height of 56. Both sides are kept at 1 or more, since
// ImGui does not accept an invisible button of zero size.
ImVec2 PaintOverThumbSize(float s, float room) {
    const float width = std::max(std::min(ThumbPx(150, s), std::floor(room)), 1.0f);
    return {width, std::max(std::round(width * 84.0f / 150.0f), 1.0f)};
}

void DrawPaintOverThumb(const NotesShotCard& card, const PaintOverThumb& thumb, const NotesViewHooks& hooks, float s,
                        ImVec2 size, NotesViewState& out) {
    // The frame number tells the thumbnails of one card apart. Cards can hold equal frame numbers,
    // so the caller's own ID scope has to separate the cards.
    ImGui::PushID(thumb.frame);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    bool go = false;
    // A zero picture means there is none to draw; a "Go" button of the same size takes its place,
    // so the layout and the click stay the same.
    if (thumb.picture != 0) {
        go = ImGui::InvisibleButton("##thumb", size);
        ImGui::GetWindowDrawList()->AddImage(GlTextureId(thumb.picture), at, ImVec2(at.x + size.x, at.y + size.y));
    } else {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ThumbPx(6, s));
        go = ImGui::Button("Go", size);
        ImGui::PopStyleVar();
    }
    // Applies to the item just submitted, so it must stay right after the thumbnail. Without it
    // the thumbnail would keep the hover and the cross lying on it could not be clicked.
    ImGui::SetItemAllowOverlap();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Go to %s", thumb.label.c_str());
    if (go) {
        out.goto_row = card.row;
        out.goto_frame = thumb.frame;
    }
    out.thumbnail_rects.back().push_back(LastItemRect());
    if (hooks.draw_drawings) hooks.draw_drawings(card.row, thumb.frame, at.x, at.y, size.x, size.y);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), ThemeColorU32(kThumbOutlineColour), ThumbPx(6, s), 0,
                  std::max(std::round(s), 1.0f));
    DrawVersionsBadge(draw, thumb, at, size.x, s);
    DrawLabelBand(draw, thumb, at, size, s);
    RunDeleteCross(card, thumb, at, size, s, out);
    // The cross moved the cursor, so it returns to the corner and the dummy makes the thumbnail's
    // full size the last item for the caller's layout.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(size);
    ImGui::PopID();
}
