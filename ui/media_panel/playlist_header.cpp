/*
 * Lays out and draws the playlist header: a title block and the Add, Save, More and Open & Play
 * buttons, folding onto more rows as the panel narrows. DrawPlaylistHeader measures the texts,
 * PlanPlaylistHeader turns those widths into a layout by arithmetic alone, and the drawing helpers
 * then paint left to right and record what landed where. Save, More and Open & Play clicks are
 * only reported as flags in the output, for the caller to act on in the same frame; the Add menu's
 * content is a callback run inside its popup. Widths measured in one function and paddings painted
 * in another have to agree, or labels and chevrons leave their buttons.
 */
#include "ui/media_panel/playlist_header.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "ui/media_panel/text_fit.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/icon_button_width.h"
#include "ui/toolkit/style_scale.h"
#include "ui/vector_icons.h"

namespace {

// Slot numbers for the theme colour lookup, resolved each time something is drawn.
constexpr int kSlotRaised = 2;
constexpr int kHeaderSlotBorder = 6;
constexpr int kSlotText = 7;
constexpr int kHeaderSlotTextMuted = 9;
constexpr int kSlotAccent = 11;
constexpr int kSlotPrimaryBg = 12;
constexpr int kSlotPrimaryFg = 13;
constexpr int kSlotIconIdle = 17;
constexpr int kSlotToolHover = 91;

float TextWidth(ImFont* font, float size, const std::string& text) {
    // A null font stands for ImGui's current one, so callers can measure without picking a font.
    ImFont* measured = font ? font : ImGui::GetFont();
    return measured->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
}

SessionUiRect HeaderRectOf(ImVec2 min, ImVec2 max) { return DrawnUiRect(min.x, min.y, max.x, max.y); }

// For text painted through the draw list, which has no ImGui item to ask. The window test stops
// tooltips from showing through a popup or window on top.
bool HeaderMouseOver(ImVec2 min, ImVec2 max) {
    return ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(min, max);
}

// An invisible button that answers both mouse buttons; `right` tells which.
bool TwoButtonItem(const char* id, ImVec2 position, ImVec2 size, bool* right) {
    ImGui::SetCursorScreenPos(position);
    // InvisibleButton reports a press when the mouse button is released over it, so checking for a
    // right release in the same frame tells which button it was. The size is kept at 1 or more
    // because ImGui does not accept a zero-sized button. Callers read IsItemHovered straight
    // afterwards, before another item takes its place as the last one.
    const bool pressed = ImGui::InvisibleButton(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)),
                                                ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    *right = pressed && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    return pressed;
}

// Draws the title above the summary, each shortened on its own to the same width, and returns the
// area they cover.
SessionUiRect DrawTitleBlock(const PlaylistHeaderModel& model, ImVec2 origin, float title_width, float s) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const float title_size = ScaledPixels(15.0f, s);
    const float summary_size = ScaledPixels(12.0f, s);
    bool title_cut = false;
    bool summary_cut = false;
    const std::string title = FitTextToWidth(model.title, model.title_font, title_size, title_width, &title_cut);
    const std::string summary =
        FitTextToWidth(model.summary, model.summary_font, summary_size, title_width, &summary_cut);
    ImFont* title_font = model.title_font ? model.title_font : ImGui::GetFont();
    ImFont* summary_font = model.summary_font ? model.summary_font : ImGui::GetFont();
    draw_list->AddText(title_font, title_size, origin, ThemeColorU32(kSlotText), title.c_str());
    // The block is 15 of title, 2 of gap and 12 of summary, 29 in all at scale 1.
    // DrawPlaylistHeader uses the same sum to place the row, so the two must change together.
    const ImVec2 summary_at(origin.x, origin.y + title_size + ScaledPixels(2.0f, s));
    draw_list->AddText(summary_font, summary_size, summary_at, ThemeColorU32(kHeaderSlotTextMuted), summary.c_str());

    // The hover area is as wide as the longer of the two texts as drawn, so empty space to the
    // right of a short title gives no tooltip.
    const float drawn_width =
        std::max(TextWidth(model.title_font, title_size, title), TextWidth(model.summary_font, summary_size, summary));
    const ImVec2 max(origin.x + std::min(drawn_width, title_width), origin.y + ScaledPixels(2.0f + 15.0f + 12.0f, s));
    // One shortened line is enough to show both texts in full.
    if ((title_cut || summary_cut) && HeaderMouseOver(origin, max)) {
        ImGui::SetTooltip("%s\n%s", model.title.c_str(), model.summary.c_str());
    }
    return HeaderRectOf(origin, max);
}

void DrawPlusSign(ImDrawList* draw_list, ImVec2 centre, float size, float thickness, uint32_t colour) {
    const float half = size * 0.5f;
    draw_list->AddLine(ImVec2(centre.x - half, centre.y), ImVec2(centre.x + half, centre.y), colour, thickness);
    draw_list->AddLine(ImVec2(centre.x, centre.y - half), ImVec2(centre.x, centre.y + half), colour, thickness);
}

// The shared face of the Save and More buttons; the icon is painted after it so that it lies on
// top.
void DrawSquareButtonFace(ImDrawList* draw_list, ImVec2 min, ImVec2 max, bool hovered, float s) {
    const float rounding = ScaledPixels(8.0f, s);
    draw_list->AddRectFilled(min, max, ThemeColorU32(hovered ? kSlotToolHover : kSlotRaised), rounding);
    draw_list->AddRect(min, max, ThemeColorU32(kHeaderSlotBorder), rounding, 0, std::max(1.0f, ScaledPixels(1.0f, s)));
}

void DrawFloppyDisk(ImDrawList* draw_list, ImVec2 min, ImVec2 max, uint32_t colour, float s) {
    // At scale 1 a button of 34 leaves an icon of 34 - 2 x 9 = 16 pixels a side.
    const float inset = ScaledPixels(9.0f, s);
    const ImVec2 a(min.x + inset, min.y + inset);
    const ImVec2 b(max.x - inset, max.y - inset);
    const float w = b.x - a.x;
    const float h = b.y - a.y;
    const float thickness = std::max(1.0f, ScaledPixels(1.5f, s));
    // Five points running clockwise from the top left, with the top right corner cut off. On a
    // 16-pixel icon the cut goes from 11.52 along the top to 4 down the right side.
    const ImVec2 outline[] = {a, ImVec2(a.x + 0.72f * w, a.y), ImVec2(b.x, a.y + 0.25f * h), b, ImVec2(a.x, b.y)};
    draw_list->AddPolyline(outline, 5, colour, ImDrawFlags_Closed, thickness);
    draw_list->AddRect(ImVec2(a.x + 0.28f * w, a.y), ImVec2(a.x + 0.66f * w, a.y + 0.38f * h), colour, 0.0f, 0,
                       thickness);
}

void DrawAddButton(const PlaylistHeaderPlan& plan, ImVec2 at, float height, float s,
                   const std::function<void()>& add_menu_body, PlaylistHeaderOutput& out) {
    const ImVec2 size(plan.add_width, height);
    bool right = false;
    // Either mouse button opens the menu, so which one it was is not looked at. OpenPopup and the
    // BeginPopup below must run under the same ID stack, or the popup would never appear.
    if (TwoButtonItem("Add##PlaylistAdd", at, size, &right)) ImGui::OpenPopup("##PlaylistAddMenu");
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(at.x + size.x, at.y + size.y);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddRectFilled(at, max, ThemeColorWithAlpha(kSlotAccent, hovered ? 0.24f : 0.14f), ScaledPixels(8.0f, s));
    draw_list->AddRect(at, max, ThemeColorU32(kSlotAccent), ScaledPixels(8.0f, s), 0,
                       std::max(1.0f, ScaledPixels(1.0f, s)));

    const uint32_t ink = ThemeColorU32(kSlotText);
    const float icon = ScaledPixels(14.0f, s);
    const float middle_y = at.y + height * 0.5f;
    // The icon is drawn from its centre: 10 of padding plus 7, half of its 14 pixels.
    DrawPlusSign(draw_list, ImVec2(at.x + ScaledPixels(10.0f, s) + ScaledPixels(7.0f, s), middle_y), icon,
                 std::max(1.0f, ScaledPixels(1.6f, s)), ink);
    // Tracks the right edge of what has been drawn so far, so the chevron follows the label when
    // there is one and the plus sign when there is not.
    float after = at.x + ScaledPixels(10.0f, s) + icon;
    if (!plan.add_compact) {
        const float label_x = after + ScaledPixels(6.0f, s);
        const float font_size = ImGui::GetFontSize();
        draw_list->AddText(ImGui::GetFont(), font_size, ImVec2(label_x, std::round(middle_y - font_size * 0.5f)), ink,
                           "Add");
        after = label_x + TextWidth(nullptr, font_size, "Add");
    }
    // The chevron's centre lies 6 of gap plus 3.5, half of the 7 reserved for it, past that edge.
    // DrawPlaylistHeader counts the same 6 and 7 into the button's width.
    DrawDropdownChevron(draw_list, ImVec2(after + ScaledPixels(6.0f, s) + 3.5f * s, middle_y), ink, s);
    // The compact button has lost its label, so the tooltip names it.
    if (plan.add_compact && hovered) ImGui::SetTooltip("Add");
    out.add = HeaderRectOf(at, max);

    // BeginPopup returns true only while the popup is open, and EndPopup may be called only then.
    // The callback's items land in the popup because it runs between the two.
    if (ImGui::BeginPopup("##PlaylistAddMenu")) {
        out.add_menu_open = true;
        if (add_menu_body) add_menu_body();
        ImGui::EndPopup();
    }
}

// A left click saves, while a right click or a click on the small corner opens the menu with both
// save commands.
void DrawSaveButton(const PlaylistHeaderModel& model, ImVec2 at, float side, float s, PlaylistHeaderOutput& out) {
    bool right = false;
    const bool pressed = TwoButtonItem("##PlaylistSave", at, ImVec2(side, side), &right);
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(at.x + side, at.y + side);
    if (pressed) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const float corner = ScaledPixels(12.0f, s);
        // With the button's top left at 100, 100 and a side of 34 the far corner is at 134, so at
        // scale 1 a click with both coordinates at 122 or more counts as the corner.
        const bool on_corner = mouse.x >= max.x - corner && mouse.y >= max.y - corner;
        if (right || on_corner) {
            ImGui::OpenPopup("##PlaylistSaveMenu");
        } else {
            out.save_clicked = true;
        }
    }
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    DrawSquareButtonFace(draw_list, at, max, hovered, s);
    DrawFloppyDisk(draw_list, at, max, ThemeColorU32(hovered ? kSlotText : kSlotIconIdle), s);
    DrawCornerTriangle(draw_list, at, max, ThemeColorU32(kHeaderSlotTextMuted), s);
    if (hovered) ImGui::SetTooltip("%s", PlaylistSaveTooltip(model.save_shortcut_label).c_str());
    out.save = HeaderRectOf(at, max);

    if (ImGui::BeginPopup("##PlaylistSaveMenu")) {
        out.save_menu_open = true;
        // Sets the same flag as a plain click on the button, so the caller handles both alike.
        if (ImGui::MenuItem("Save Playlist", model.save_shortcut_label.c_str())) out.save_clicked = true;
        if (ImGui::MenuItem("Save Playlist As...")) out.save_as_clicked = true;
        ImGui::EndPopup();
    }
}

// Like Add, this opens its menu on either mouse button.
void DrawMoreButton(const PlaylistHeaderModel& model, ImVec2 at, float side, float s, PlaylistHeaderOutput& out) {
    bool right = false;
    if (TwoButtonItem("##PlaylistMore", at, ImVec2(side, side), &right)) ImGui::OpenPopup("##PlaylistMoreMenu");
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(at.x + side, at.y + side);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    DrawSquareButtonFace(draw_list, at, max, hovered, s);
    DrawEllipsisDots(draw_list, at, max, ThemeColorU32(hovered ? kSlotText : kSlotIconIdle), s);
    if (hovered) ImGui::SetTooltip("More: Continuous Playback (Play All), Clear Playlist");
    out.more = HeaderRectOf(at, max);

    if (ImGui::BeginPopup("##PlaylistMoreMenu")) {
        out.more_menu_open = true;
        // The tick shows the model's state and the click only raises a flag; the tick moves once
        // the caller passes in a changed model.
        if (ImGui::MenuItem("Continuous Playback (Play All)", nullptr, model.continuous)) out.continuous_clicked = true;
        if (ImGui::MenuItem("Clear Playlist")) out.clear_clicked = true;
        ImGui::EndPopup();
    }
}

void DrawOpenPlayButton(ImVec2 at, float width, float height, float s, PlaylistHeaderOutput& out) {
    ImGui::SetCursorScreenPos(at);
    // Unlike the other three buttons, this one takes ImGui's default and answers the left mouse
    // button only.
    if (ImGui::InvisibleButton("Open & Play##PlaylistOpenPlay",
                               ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)))) {
        out.open_play_clicked = true;
    }
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(at.x + width, at.y + height);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddRectFilled(at, max, ThemeColorWithAlpha(kSlotPrimaryBg, hovered ? 0.85f : 1.0f),
                             ScaledPixels(8.0f, s));
    bool cut = false;
    const std::string label =
        FitTextToWidth("Open & Play", nullptr, ImGui::GetFontSize(), width - ScaledPixels(12.0f, s), &cut);
    const ImVec2 text = ImGui::CalcTextSize(label.c_str());
    draw_list->AddText(ImVec2(std::round(at.x + (width - text.x) * 0.5f), std::round(at.y + (height - text.y) * 0.5f)),
                       ThemeColorU32(kSlotPrimaryFg), label.c_str());
    if (cut && hovered) ImGui::SetTooltip("Open & Play");
    out.open_play = HeaderRectOf(at, max);
}

}  // namespace

std::string PlaylistSaveTooltip(const std::string& shortcut_label) {
    std::string text = "Save Playlist";
    // A label of "Ctrl+S" gives "Save Playlist [Ctrl+S]"; without a shortcut the brackets are left
    // out.
    if (!shortcut_label.empty()) text += " [" + shortcut_label + "]";
    return text + "\nRight-click: Save Playlist, Save Playlist As...";
}

// Tries layouts from the widest to the narrowest and returns the first that fits. The examples
// below use scale 1 with text 200, add 90, add_compact 47, open_play 110 and open_play_tight 94;
// the side is then 34 and the gap 6.
PlaylistHeaderPlan PlanPlaylistHeader(const PlaylistHeaderWidths& widths, float available_width, float scale) {
    const float s = ScaleOrOne(scale);
    const float side = ScaledPixels(34.0f, s);
    const float gap = ScaledPixels(6.0f, s);
    const float title_gap = ScaledPixels(12.0f, s);
    // The width of all four buttons on one row with three gaps: 90 + 34 + 34 + 110 + 18 = 286 in
    // the example.
    const auto group = [&](float add) { return add + side + side + widths.open_play + 3.0f * gap; };

    PlaylistHeaderPlan plan;
    plan.side = side;
    plan.open_play_width = widths.open_play;
    plan.add_width = widths.add;
    plan.group_width = group(widths.add);
    // The title stays beside the buttons while it can have 110 pixels, or its full width if that
    // is less. In the example this takes 110 + 12 + 286 = 408; at 450 the title gets 152.
    if (available_width >= std::min(ScaledPixels(110.0f, s), widths.text) + title_gap + plan.group_width) {
        plan.title_width = available_width - plan.group_width - title_gap;
        return plan;
    }
    // From here on the title has the full width above the buttons. In the example the full group
    // still fits from 286 to just under 408.
    plan.title_on_own_line = true;
    plan.title_width = available_width;
    if (plan.group_width <= available_width) return plan;
    // Dropping the Add label brings the example's group down to 47 + 68 + 110 + 18 = 243.
    plan.add_compact = true;
    plan.add_width = widths.add_compact;
    plan.group_width = group(widths.add_compact);
    if (plan.group_width <= available_width) return plan;
    // What is left for Open & Play beside a compact Add. The example's other buttons and gaps take
    // 133, so from 227 up to 243 it shrinks into the rest, which is at least its tight width of
    // 94.
    const float rest = available_width - (widths.add_compact + side + side + 3.0f * gap);
    if (rest >= widths.open_play_tight) {
        plan.open_play_width = rest;
        plan.group_width = available_width;
        return plan;
    }

    // Open & Play takes a row of its own, as wide as the panel.
    plan.open_play_own_line = true;
    plan.open_play_width = std::max(available_width, 1.0f);
    // Without Open & Play the first row has three buttons and two gaps.
    const auto first_row = [&](float add) { return add + side + side + 2.0f * gap; };
    // Moving Open & Play down frees room, so the Add label comes back when it fits: 90 + 68 + 12 =
    // 170 in the example, so it shows from 170 up to 227 and is dropped again below that.
    if (first_row(widths.add) <= available_width) {
        plan.add_compact = false;
        plan.add_width = widths.add;
    }
    plan.group_width = first_row(plan.add_width);
    if (plan.group_width > available_width) {
        // As a last step the square buttons share what is left, with a floor of 1 pixel. At a
        // width of 120 the side becomes (120 - 47 - 12) / 2 = 30.5, and the row fills the 120
        // exactly.
        plan.side = std::max((available_width - plan.add_width - 2.0f * gap) * 0.5f, 1.0f);
        plan.group_width = plan.add_width + 2.0f * plan.side + 2.0f * gap;
    }
    // With two rows the group is as wide as the wider one, so it no longer tells where the first
    // row starts; DrawPlaylistHeader works that out by itself.
    plan.group_width = std::max(plan.group_width, plan.open_play_width);
    return plan;
}

PlaylistHeaderOutput DrawPlaylistHeader(const PlaylistHeaderModel& model, const std::function<void()>& add_menu_body,
                                        float available_width) {
    const float s = ScaleOrOne(model.scale);
    const float side = ScaledPixels(34.0f, s);
    const float gap = ScaledPixels(6.0f, s);

    PlaylistHeaderWidths widths;
    // Measured at the sizes DrawTitleBlock paints with, 15 for the title and 12 for the summary,
    // so the plan knows how much room the uncut texts need.
    widths.text = std::max(TextWidth(model.title_font, ScaledPixels(15.0f, s), model.title),
                           TextWidth(model.summary_font, ScaledPixels(12.0f, s), model.summary));
    widths.add = IconButtonWidth("Add", s, ScaledPixels(14.0f, s)) + ScaledPixels(6.0f, s) + ScaledPixels(7.0f, s);
    // Padding of 10 on both sides, 6 of gap with 7 of chevron, and the 14 of the icon: 47 at scale
    // 1, matching the offsets in DrawAddButton.
    widths.add_compact = ScaledPixels(20.0f, s) + ScaledPixels(13.0f, s) + ScaledPixels(14.0f, s);
    // The normal width gives the label 14 pixels on either side, and the tight one below gives it
    // 6.
    widths.open_play = ScaledPixels(28.0f, s) + ImGui::CalcTextSize("Open & Play").x;
    widths.open_play_tight = ScaledPixels(12.0f, s) + ImGui::CalcTextSize("Open & Play").x;
    const PlaylistHeaderPlan plan = PlanPlaylistHeader(widths, available_width, s);

    PlaylistHeaderOutput out;
    out.title_on_own_line = plan.title_on_own_line;
    out.add_compact = plan.add_compact;
    // Taken from the plan and not from the local side, because the plan may have shrunk the square
    // buttons, and all four buttons are drawn at this height.
    out.button_height = plan.side;
    out.gap = gap;
    out.group_width = plan.group_width;
    out.add_width = plan.add_width;
    out.more_width = plan.side;
    out.open_play_width = plan.open_play_width;
    out.title_width = plan.title_width;

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float title_height = ScaledPixels(2.0f + 15.0f + 12.0f, s);
    float row_y = origin.y;
    ImVec2 title_at = origin;
    if (plan.title_on_own_line) {
        row_y = origin.y + title_height + gap;
    } else {
        // Centres the title block on the button row. At scale 1 the offset is (34 - 29) / 2 = 2.5,
        // and with the origin at 100 the rounding puts the text on the whole pixel 103.
        title_at.y = std::round(origin.y + (side - title_height) * 0.5f);
    }
    out.title_block = DrawTitleBlock(model, title_at, plan.title_width, s);

    const float button = plan.side;
    // The buttons are aligned to the right edge, which leaves the planned gap between them and a
    // title on the same row.
    float x = origin.x + available_width - plan.group_width;
    // Here group_width may be that of the Open & Play row, so the start comes from the three
    // first-row buttons and their two gaps.
    if (plan.open_play_own_line) x = origin.x + available_width - (plan.add_width + 2.0f * button + 2.0f * gap);
    DrawAddButton(plan, ImVec2(x, row_y), button, s, add_menu_body, out);
    x += plan.add_width + gap;
    DrawSaveButton(model, ImVec2(x, row_y), button, s, out);
    x += button + gap;
    DrawMoreButton(model, ImVec2(x, row_y), button, s, out);
    x += button + gap;
    if (plan.open_play_own_line) {
        // row_y moves down with the button, so the box computed below reaches the bottom of the
        // last row.
        row_y += button + gap;
        x = origin.x + available_width - plan.open_play_width;
    }
    DrawOpenPlayButton(ImVec2(x, row_y), plan.open_play_width, button, s, out);

    const ImVec2 box_max(origin.x + available_width, row_y + button);
    out.box = HeaderRectOf(origin, box_max);
    // The buttons and popups left the cursor elsewhere, so it returns to the origin and one Dummy
    // reserves all rows for whatever is drawn next.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(available_width, box_max.y - origin.y));
    return out;
}
