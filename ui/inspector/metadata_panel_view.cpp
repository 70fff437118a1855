/*
 * Draws the themed metadata panel: a search row, column heads and foldable groups of rows, and
 * reports clicks and the rectangles of what it drew. DrawMetadataPanelView refreshes the listing
 * cached in MetadataSearchState when its inputs change, asks LayoutMetadataPanel for the slots,
 * and turns them into one RowGeometry shared by all groups. DrawGroup places every row but draws
 * only those in view, and DrawRow must fill exactly the height that RowHeight gave it. The
 * placements it leaves in the output let AllMetadataRowRects work out the rectangles of unseen
 * rows later. MetadataViewFor keeps one record per window between frames.
 */
#include "ui/inspector/metadata_panel_view.h"

#include <tuple>

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/essential/flat_button.h"
#include "ui/inspector/metadata_tab_layout.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

constexpr int kPinnedStarSlot = 45;
constexpr int kAHeadSlot = 247;
constexpr int kBHeadSlot = 248;

float MPx(float pixels, float s) { return ScaledPixels(pixels, s); }

// A track's ink for its column head and letter: the track's colour, taken
// toward the theme's text just as far as the panel's text contrast needs.
uint32_t TrackHeadInk(int slot) {
    // The window background may be translucent; contrast is worked out against it as an opaque
    // colour.
    const uint32_t panel = WithPackedAlpha(ImGui::GetColorU32(ImGuiCol_WindowBg), 255);
    return InkWithContrastOn(panel, ThemeColorU32(slot), 4.5f);
}

ItemRect Box(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y1, true}; }

void DrawStar(ImDrawList* list, ImVec2 centre, float outer, uint32_t colour) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : outer * 0.45f;
        // The first point lies straight up, as y grows downwards. Ten steps of 36 degrees
        // alternate between the outer radius and 0.45 of it: five tips and five notches.
        const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        points[i] = ImVec2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    // Not convex: a fan of triangles from the centre fills it.
    for (int i = 0; i < 10; ++i) list->AddTriangleFilled(centre, points[i], points[(i + 1) % 10], colour);
}

// What the layout needs to know of the panel's pieces at this frame's font.
MetadataTabMetrics LayoutInputOf(const MetadataPanelModel& model, float s) {
    MetadataTabMetrics m;
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    m.availWidth = avail.x;
    m.availHeight = avail.y;
    m.scale = s;
    m.hasB = model.ab_on;
    m.view = model.track;
    const auto text_w = [](const char* text) { return ImGui::CalcTextSize(text).x; };
    // Sums the paddings, an icon's width and the hint text, so the layout reserves enough for the
    // hint to be read whole.
    m.searchWidth = MPx(8, s) + MPx(10, s) + MPx(14, s) + text_w("Key or value") + MPx(10, s);
    m.selectorWidth = 2 * MPx(3, s) + 2 * MPx(2, s);
    for (const char* label : {"A", "B", "A|B"}) m.selectorWidth += 2 * MPx(10, s) + text_w(label);
    m.diffOnlyWidth = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + text_w("Differences only");
    // The heads are measured at the scale DrawHeads draws them with; the two factors must change
    // together or the layout reserves the wrong widths.
    PushFontScaled(nullptr, 0.85f);
    m.keyHeaderWidth = text_w("KEY");
    m.aNameWidth = text_w(MetadataValueColumnTitle(0, model.a_name, model.ab_on).c_str());
    m.bNameWidth = text_w(MetadataValueColumnTitle(1, model.b_name, true).c_str());
    PopFontScaled();
    return m;
}

// The slot of `kind` in the layout, at `origin`; not drawn when absent.
ItemRect SlotAt(const MetadataTabLayout& layout, int32_t kind, ImVec2 origin) {
    for (const PlacedLayoutItem& r : layout.rects)
        if (r.kind == kind)
            return Box(origin.x + r.x, origin.y + r.y, origin.x + r.x + r.width, origin.y + r.y + r.height);
    return {};
}

// Rounded to a whole pixel to keep text and frames sharp: a height of 17 in a slot from 10 to 40
// starts at 17, not 16.5.
float CentredTop(const ItemRect& slot, float height) { return std::round((slot.min_y + slot.max_y - height) / 2.0f); }

void DrawTopRow(const MetadataPanelModel& model, MetadataSearchState& state, const MetadataTabLayout& layout,
                ImVec2 origin, float s, MetadataPanelOutput& out) {
    const float frame_h = ImGui::GetFrameHeight();
    const ItemRect search = SlotAt(layout, kMetadataSearch, origin);
    ImGui::SetCursorScreenPos(ImVec2(search.min_x, CentredTop(search, frame_h)));
    // ImGui reads a width of zero or less as a request for its own sizing, so a slot with no room
    // still asks for one pixel.
    ImGui::SetNextItemWidth(std::max(search.max_x - search.min_x, 1.0f));
    ImGui::InputTextWithHint("##Search", "Key or value", state.search.data(), state.search.size());
    out.search = LastItemRect();
    if (ImGui::IsItemActive() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) state.search[0] = '\0';
    const ItemRect segment = SlotAt(layout, kMetadataSelector, origin);
    if (model.ab_on && segment.drawn) {
        static const char* const kLabels[3] = {"A##MetadataTrack", "B##MetadataTrack", "A|B##MetadataTrack"};
        // Two gaps come off before the split, and the floor keeps three buttons and their gaps
        // inside the slot: with gaps of 2, a slot of 101 gives 32 each, 100 in all.
        const float each = std::floor((segment.max_x - segment.min_x - 2.0f * MPx(2, s)) / 3.0f);
        ImGui::SetCursorScreenPos(ImVec2(segment.min_x, CentredTop(segment, frame_h)));
        for (int32_t i = 0; i < 3; ++i) {
            if (i > 0) ImGui::SameLine(0.0f, MPx(2, s));
            const bool lit = model.track == i;
            // A click on the lit button reports nothing, so out.track is set only for a real
            // change.
            if (DrawFlatButton(kLabels[i], kLabels[i], ImVec2(each, frame_h),
                               ThemeColorU32(lit ? kThemeAccentFill : kThemeFieldBackground),
                               ThemeColorU32(lit ? kThemeTextOnAccent : kThemeText), ThemeColorU32(kThemeBorder),
                               MPx(6, s), true, &out.segments[static_cast<size_t>(i)]) &&
                !lit)
                out.track = i;
        }
        // Recorded at the height the buttons really take, which may be less than the slot's.
        out.segment =
            Box(segment.min_x, CentredTop(segment, frame_h), segment.max_x, CentredTop(segment, frame_h) + frame_h);
    }
    const ItemRect diff_only = SlotAt(layout, kMetadataDiffOnly, origin);
    if (model.ab_on && model.track == 2 && diff_only.drawn) {
        ImGui::SetCursorScreenPos(ImVec2(diff_only.min_x, CentredTop(diff_only, frame_h)));
        ImGui::Checkbox("Differences only", &state.differences_only);
        out.diff_only = LastItemRect();
    }
}

// A value column's title: its track word ("VALUE", "A", "B") whole, then the
// clip's name cut by the names' rule, keeping what tells it from the other
// column's clip. Where the name would lose its shot or department beside it,
// the lone column's "VALUE · " gives way first (the A and B letters stay:
// they say which track a column is).
// The characters a fitted name keeps of itself: its bytes less its "…" marks.
std::size_t KeptOfName(const std::string& shown) {
    // Counted in bytes so that FittedHead can compare it with clip_name.size(): "ab…yz" is 7 bytes
    // with a three-byte mark, so 4 are kept.
    std::size_t marks = 0;
    for (std::size_t at = shown.find(kEllipsisCharacter); at != std::string::npos;
         at = shown.find(kEllipsisCharacter, at + 1))
        ++marks;
    return shown.size() - marks * kEllipsisCharacter.size();
}

std::string FittedHead(const std::string& title, const std::string& clip_name, std::size_t distinct_start, float room,
                       bool lead_may_go) {
    const auto width = [](std::string_view text) {
        return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    };
    // The plain cut serves when there is no name or all fits. The size test also guards the
    // subtraction below, which would wrap around for a title shorter than the name.
    if (clip_name.empty() || width(title) <= room || title.size() < clip_name.size())
        return FitCaption(nullptr, ImGui::GetFontSize(), title, room).shown;
    // What stands before the name in the title, such as "A · ", separator included.
    const std::string lead = title.substr(0, title.size() - clip_name.size());
    const FittedCaption name = FitNameWith(clip_name, room - width(lead), width, distinct_start);
    // Asks whether the cut ate into the part from distinct_start on. For a 20-byte name distinct
    // from byte 12, keeping 6 is fewer than 8, so the name is tried again with the whole room.
    if (lead_may_go && KeptOfName(name.shown) < clip_name.size() - distinct_start) {
        const FittedCaption alone = FitNameWith(clip_name, room, width, distinct_start);
        // The lead is given up only if the name really gains by it.
        if (KeptOfName(alone.shown) > KeptOfName(name.shown)) return alone.shown;
    }
    // No part of the name fits beside the lead, so the lead alone is cut to the room.
    if (name.shown.empty()) return FitCaption(nullptr, ImGui::GetFontSize(), lead, room).shown;
    return lead + name.shown;
}

void DrawHead(ImDrawList* list, const ItemRect& slot, uint32_t colour, const std::string& text, ItemRect& rect) {
    // rect stays untouched for an absent slot, so the output tells which heads were drawn.
    if (!slot.drawn) return;
    list->AddText(ImVec2(slot.min_x, CentredTop(slot, ImGui::GetFontSize())), colour, text.c_str());
    rect = slot;
}

void DrawHeads(const MetadataPanelModel& model, const MetadataTabLayout& layout, ImVec2 origin,
               MetadataPanelOutput& out) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    PushFontScaled(nullptr, 0.85f);
    DrawHead(list, SlotAt(layout, kMetadataKeyHeader, origin), ThemeColorU32(kThemeDimText), "KEY", out.head_key);
    const bool both = model.ab_on && model.track == 2;
    // Side by side, each name's start depends on the other name; otherwise each is judged alone.
    // The order is A, then B, as starts[0] and starts[1] are read below.
    const std::vector<std::size_t> starts =
        both ? DistinctNameStarts({model.a_name, model.b_name})
             : std::vector<std::size_t>{LoneNameStart(model.a_name), LoneNameStart(model.b_name)};
    const auto room = [](const ItemRect& slot) { return std::max(slot.max_x - slot.min_x, 1.0f); };
    if (model.track != 1) {
        out.head_a_title = MetadataValueColumnTitle(0, model.a_name, model.ab_on);
        const ItemRect slot = SlotAt(layout, kMetadataAHeader, origin);
        out.head_a_shown = FittedHead(out.head_a_title, model.a_name, starts[0], room(slot), !model.ab_on);
        DrawHead(list, slot, model.ab_on ? TrackHeadInk(kAHeadSlot) : ThemeColorU32(kThemeDimText), out.head_a_shown,
                 out.head_a);
    }
    if (model.ab_on && model.track != 0) {
        out.head_b_title = MetadataValueColumnTitle(1, model.b_name, true);
        const ItemRect slot = SlotAt(layout, kMetadataBHeader, origin);
        out.head_b_shown = FittedHead(out.head_b_title, model.b_name, starts[1], room(slot), false);
        DrawHead(list, slot, TrackHeadInk(kBHeadSlot), out.head_b_shown, out.head_b);
    }
    PopFontScaled();
}

// The geometry shared by every row of one frame.
struct RowGeometry {
    // Widths and heights are in final pixels, while s is kept for the small paddings still to be
    // scaled.
    float width = 0.0f, key_w = 0.0f, value_w = 0.0f, row_h = 0.0f, line_h = 0.0f, s = 1.0f;
    bool show_a = true, show_b = false, stacked = false;
    // Measured from the row's left edge, where the key column begins.
    float a_offset = 0.0f, b_offset = 0.0f;
};

// Lines of unfolded matrix under `side`'s value (0 while folded).
int32_t MatrixLinesOf(const MetadataCompareRow& row, int32_t side, const std::set<std::string>& expanded) {
    return UnfoldedMatrixLines(row, side == 0, side == 1, expanded);
}

float RowHeight(const MetadataCompareRow& row, const RowGeometry& g, const std::set<std::string>& expanded) {
    // Side by side, one call asks for the matrix lines of both sides, as they share the space
    // below the row's first line. Stacked, a row is a key line plus a line and its own matrix
    // lines per side: with row_h 24, line_h 18 and three lines unfolded under A only, 3 * 24 + 3 *
    // 18 = 126.
    if (!g.stacked)
        return g.row_h + g.line_h * static_cast<float>(UnfoldedMatrixLines(row, g.show_a, g.show_b, expanded));
    const int32_t sides = (g.show_a ? 1 : 0) + (g.show_b ? 1 : 0);
    const int32_t lines =
        (g.show_a ? MatrixLinesOf(row, 0, expanded) : 0) + (g.show_b ? MatrixLinesOf(row, 1, expanded) : 0);
    return g.row_h * static_cast<float>(1 + sides) + g.line_h * static_cast<float>(lines);
}

MetadataRowRects RowRectsAt(const MetadataCompareRow& row, const RowGeometry& g, ImVec2 at, float full_h,
                            const std::set<std::string>& expanded) {
    MetadataRowRects rects;
    rects.key = row.key;
    rects.group = row.order;
    rects.row = Box(at.x, at.y, at.x + g.width, at.y + full_h);
    const float star = MPx(18, g.s);
    // Centred on the first line alone, so the star stays beside the key when the row grows.
    rects.star = Box(at.x, at.y + (g.row_h - star) / 2.0f, at.x + star, at.y + (g.row_h + star) / 2.0f);
    if (g.stacked) {
        // Walks down in the same steps RowHeight adds up. In its example A starts 24 below the
        // row's top and B at 24 + 24 + 54 = 102, which leaves B its 24 of the 126. The value boxes
        // cover one line each, without the matrix lines.
        float y = at.y + g.row_h;
        if (g.show_a) {
            rects.value_a = Box(at.x + g.a_offset, y, at.x + g.a_offset + g.value_w, y + g.row_h);
            y += g.row_h + g.line_h * static_cast<float>(MatrixLinesOf(row, 0, expanded));
        }
        if (g.show_b) rects.value_b = Box(at.x + g.b_offset, y, at.x + g.b_offset + g.value_w, y + g.row_h);
        return rects;
    }
    if (g.show_a) rects.value_a = Box(at.x + g.a_offset, at.y, at.x + g.a_offset + g.value_w, at.y + g.row_h);
    if (g.show_b) rects.value_b = Box(at.x + g.b_offset, at.y, at.x + g.b_offset + g.value_w, at.y + g.row_h);
    return rects;
}

// The key column's room for a key's text: the row's key width less the star and the margins.
float KeyRoom(const RowGeometry& g) {
    // A stacked key has its line to itself, so it may use the full width. The result never falls
    // below 1, which keeps the fitting code from a negative room.
    const float key_w = g.stacked ? g.width : g.key_w;
    return std::max(key_w - MPx(18, g.s) - 2.0f * MPx(4, g.s), 1.0f);
}

void DrawRow(const MetadataCompareRow& row, const std::string& shown_key, const MetadataPanelModel& model,
             MetadataSearchState& state, const RowGeometry& g, float full_h, MetadataPanelOutput& out) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = g.width, key_w = g.stacked ? g.width : g.key_w, row_h = g.row_h, s = g.s;
    // The same function serves AllMetadataRowRects, so drawn rows and rebuilt ones agree.
    MetadataRowRects rects = RowRectsAt(row, g, at, full_h, state.expanded_matrices);
    const float star = MPx(18, s);
    ++out.rows_drawn;
    // Keeps the "##pin" buttons of the rows apart; a key occurs once per listing.
    ImGui::PushID(row.key.c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (row.differs)
        list->AddRectFilled(at, ImVec2(at.x + width, at.y + full_h), ThemeColor(kThemeAccent, 18), MPx(6, s));
    // Tested against the rectangle, because the row is not one item: the star and the value cells
    // inside it take the hover themselves. The flag keeps the row hovered while some item is held
    // down.
    const bool row_hovered = ImGui::IsMouseHoveringRect(at, ImVec2(at.x + width, at.y + full_h)) &&
                             ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    ImGui::SetCursorScreenPos(ImVec2(rects.star.min_x, rects.star.min_y));
    if (ImGui::InvisibleButton("##pin", ImVec2(star, star))) {
        out.pin_toggle = true;
        out.pin_key = row.key;
    }
    const bool star_hovered = ImGui::IsItemHovered();
    // A full list changes only the tooltip. The click is still reported, and the limit itself is
    // kept by PinnedKeys::Add.
    const bool full = model.pinned != nullptr && model.pinned->size() >= 64;
    if (star_hovered)
        SetTooltipInMainViewport("%s", row.pinned ? "Unpin This Key"
                                       : full     ? "64 keys can be pinned at most: unpin one first"
                                                  : "Pin this key: it comes first, for every clip");
    const int star_slot = row.pinned ? kPinnedStarSlot : star_hovered ? kThemeDimText : kThemeBorder;
    DrawStar(list, ImVec2(rects.star.min_x + star / 2.0f, rects.star.min_y + star / 2.0f), star * 0.34f,
             ThemeColorU32(star_slot));
    PushFontScaled(nullptr, 0.92f);
    // Worked out after the font change, since the font size it centres is the scaled one.
    const float text_y = std::round(at.y + (row_h - ImGui::GetFontSize()) / 2.0f);
    const float key_x = at.x + star + MPx(4, s);
    list->AddText(ImVec2(key_x, text_y), ThemeColorU32(kThemeSecondaryText), shown_key.c_str());
    out.shown_keys[row.key] = shown_key;
    // The full key is offered only where the shown one was cut.
    if (shown_key != row.key && ImGui::IsMouseHoveringRect(ImVec2(key_x, at.y), ImVec2(at.x + key_w, at.y + row_h)))
        SetTooltipInMainViewport("%s", row.key.c_str());
    PopFontScaled();
    MetadataCellContext context;
    context.row_height = row_h;
    context.line_height = g.line_h;
    context.scale = s;
    context.copy_width = MPx(20, s);
    context.expanded = &state.expanded_matrices;
    // Tells the cell whether the other track's value stands beside or below it.
    context.both_shown = model.ab_on && model.track == 2;
    context.copy_buttons = row_hovered;
    // The cell writes a requested copy straight into this panel's output.
    context.copy = &out.copy;
    const float content_right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    std::array<ItemRect, 2> toggles{};
    for (int32_t side = 0; side < 2; ++side) {
        const ItemRect& rect = side == 0 ? rects.value_a : rects.value_b;
        // RowRectsAt leaves the box of a hidden side undrawn, so this skips it.
        if (!rect.drawn) continue;
        // A scrollbar takes the end of the last column.
        context.right = std::min(rect.max_x, content_right) - MPx(4, s);
        toggles[static_cast<size_t>(side)] =
            DrawMetadataValueCell(context, row, side, ImVec2(rect.min_x, rect.min_y)).toggle;
    }
    // Stacked values share one column, so the heads above cannot tell them apart; a letter at the
    // left of each value line does.
    if (g.stacked && g.show_a && g.show_b) {
        PushFontScaled(nullptr, 0.85f);
        for (const auto& [rect, letter, slot] :
             {std::tuple{rects.value_a, "A", kAHeadSlot}, std::tuple{rects.value_b, "B", kBHeadSlot}})
            list->AddText(ImVec2(at.x + MPx(2, s), CentredTop(rect, ImGui::GetFontSize())), TrackHeadInk(slot), letter);
        PopFontScaled();
    }
    // Kept by key, and only for rows with a toggle, for AllMetadataRowRects to pick up.
    if (toggles[0].drawn || toggles[1].drawn) out.matrix_toggles[row.key] = toggles;
    // The pieces above were placed by absolute position. The cursor goes back to the row's corner
    // and a Dummy of the full height makes ImGui count the row as one block.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), full_h));
    ImGui::PopID();
}

// The geometry comes by value because the width is replaced below with what this group really has,
// for instance beside a scrollbar.
void DrawGroup(size_t index, const MetadataGroupRows& group, const MetadataPanelModel& model,
               MetadataSearchState& state, RowGeometry g, MetadataPanelOutput& out) {
    const float s = g.s;
    const float head_h = MPx(26, s);
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string id = std::string(kMetadataGroupCaptions[group.group]) + "##MetadataGroup";
    // A reference into the caller's state, by group number, so folding outlasts the frame and a
    // search that empties the group for a while.
    bool& folded = state.folded[static_cast<size_t>(group.group)];
    // Flipped before anything is reported or drawn, so the output, the triangle and the rows show
    // the new state at once.
    if (ImGui::InvisibleButton(id.c_str(), ImVec2(width, head_h))) folded = !folded;
    out.groups.push_back({group.group, static_cast<int32_t>(group.rows.size()), !folded, LastItemRect()});
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float cy = at.y + head_h * 0.62f, cx = at.x + MPx(6, s);
    const uint32_t dim = ThemeColorU32(kThemeDimText);
    // Points right when folded, down when open.
    if (folded)
        list->AddTriangleFilled(ImVec2(cx - MPx(2, s), cy - MPx(3, s)), ImVec2(cx - MPx(2, s), cy + MPx(3, s)),
                                ImVec2(cx + MPx(2, s), cy), dim);
    else
        list->AddTriangleFilled(ImVec2(cx - MPx(3, s), cy - MPx(2, s)), ImVec2(cx + MPx(3, s), cy - MPx(2, s)),
                                ImVec2(cx, cy + MPx(2, s)), dim);
    PushFontScaled(nullptr, 0.85f);
    const float text_y = cy - ImGui::GetFontSize() / 2.0f;
    const char* caption = kMetadataGroupCaptions[group.group];
    list->AddText(ImVec2(at.x + MPx(14, s), text_y), dim, caption);
    // The rows left after the search and the filter, not all keys of the group.
    const std::string count = std::to_string(group.rows.size());
    list->AddText(ImVec2(at.x + MPx(14, s) + ImGui::CalcTextSize(caption).x + MPx(8, s), text_y),
                  ThemeColorU32(kThemeDisabledText), count.c_str());
    PopFontScaled();
    // A folded group leaves no placement. That is why each placement carries its group's index
    // instead of relying on its position in the list.
    if (folded) return;
    g.width = width;
    // Rows out of view are only placed, never drawn; an unfolded matrix makes
    // its row taller by its lines.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The clip rectangle is the visible part of the scrolling child; rows outside it are skipped.
    const float clip_top = ImGui::GetWindowDrawList()->GetClipRectMin().y;
    const float clip_bottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    MetadataRowsPlacement place{index, origin.x, origin.y, width,    g.row_h,   g.key_w,    g.value_w,  g.line_h,
                                {},    s,        g.show_a, g.show_b, g.stacked, g.a_offset, g.b_offset, {}};
    // Copied only for stacked rows, as RowRectsAt looks at the unfolded matrices in that case
    // alone.
    if (g.stacked) place.expanded = state.expanded_matrices;
    // One entry more than there are rows: the last holds the total height, so tops[i + 1] -
    // tops[i] is a height for every row.
    place.tops.reserve(group.rows.size() + 1);
    float top = 0.0f;
    for (const MetadataCompareRow& row : group.rows) {
        place.tops.push_back(top);
        top += RowHeight(row, g, state.expanded_matrices);
    }
    place.tops.push_back(top);
    // Finds the first row starting below the view's top; the one before it may straddle the edge.
    // With tops 0, 24, 48, 72 and a view starting 30 down, this finds 48, so drawing begins at the
    // row at 24.
    const auto first_it = std::upper_bound(place.tops.begin(), place.tops.end(), clip_top - origin.y);
    // A group starting below the view's top gives 0. One scrolled wholly past gives the row count,
    // so the loops below do nothing.
    const size_t first = first_it == place.tops.begin() ? 0 : static_cast<size_t>(first_it - place.tops.begin()) - 1;
    std::size_t last = first;
    while (last < group.rows.size() && origin.y + place.tops[last] < clip_bottom) ++last;
    // The keys in view are cut so that no two read alike.
    std::vector<std::string_view> keys;
    for (std::size_t i = first; i < last; ++i) keys.emplace_back(group.rows[i].key);
    // Must match the font scale DrawRow gives the key, or the fitted text would not fit.
    PushFontScaled(nullptr, 0.92f);
    const std::vector<std::string> shown_keys = FitKeysApart(keys, KeyRoom(g), [](std::string_view text) {
        return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    });
    PopFontScaled();
    for (size_t i = first; i < last; ++i) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + place.tops[i]));
        // shown_keys covers only the rows in view, hence the shifted index.
        DrawRow(group.rows[i], shown_keys[i - first], model, state, g, place.tops[i + 1] - place.tops[i], out);
    }
    // Moved last, because the loop above still reads place.tops.
    out.placements.push_back(std::move(place));
    // Unseen rows add no items, so the cursor is put at the group's end. The Dummy makes that
    // position count towards the child's scroll height.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + top));
    ImGui::Dummy(ImVec2(1.0f, 0.0f));
}

}  // namespace

MetadataPanelOutput DrawMetadataPanelView(const MetadataPanelModel& model, MetadataSearchState& state) {
    MetadataPanelOutput out;
    const float s = ScaleOrOne(model.scale);
    static const MetadataMap kNone;
    static const std::vector<std::string> kNoPins;
    const MetadataMap& a = model.a ? *model.a : kNone;
    const MetadataMap& b = model.b ? *model.b : kNone;
    const int32_t track = model.ab_on ? model.track : 0;
    const std::vector<std::string>& pins = model.pinned ? *model.pinned : kNoPins;
    // Everything the listing depends on, joined into one text. The sizes alone would miss a
    // changed value, so the caller's content_stamp must change whenever the metadata does.
    std::string inputs = std::to_string(model.content_stamp) + "|" + std::to_string(a.size()) + "|" +
                         std::to_string(b.size()) + "|" + std::to_string(track) + "|" +
                         (state.differences_only ? "1|" : "0|") + state.search.data();
    for (const std::string& pin : pins) inputs += "\x1f" + pin;
    // Rebuilding means sorting and folding the text of every row, so it is done only when the
    // inputs differ. The search box is drawn after this step, so typed text reaches the rows on
    // the next frame.
    if (inputs != state.listing_inputs) {
        state.listing = BuildMetadataListing(a, b, track, pins, state.search.data(), state.differences_only);
        state.listing_inputs = std::move(inputs);
    }
    out.shown = state.listing.shown;
    out.empty_kind = state.listing.empty_kind;
    const MetadataListing& listing = state.listing;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const MetadataTabLayout layout = LayoutMetadataPanel(LayoutInputOf(model, s));
    out.fold = layout.level;
    out.stacked = layout.stackedColumns;
    out.overflows = layout.overflow;
    DrawTopRow(model, state, layout, origin, s, out);
    DrawHeads(model, layout, origin, out);
    RowGeometry g;
    g.s = s;
    g.key_w = layout.keyWidth;
    g.value_w = std::max(layout.valueWidth, 1.0f);
    g.row_h = layout.rowHeight;
    g.line_h = layout.lineHeight;
    g.show_a = track != 1;
    g.show_b = model.ab_on && track != 0;
    g.stacked = layout.stackedColumns;
    // The layout gives columns from the panel's origin, but rows start at the key column, so its
    // position is taken off.
    g.a_offset = layout.aX - layout.keyX;
    g.b_offset = layout.bX - layout.keyX;
    const ItemRect list_slot = SlotAt(layout, kMetadataList, origin);
    const ImVec2 list_at = list_slot.drawn ? ImVec2(list_slot.min_x, list_slot.min_y) : origin;
    ImGui::SetCursorScreenPos(list_at);
    // At least two rows high, so the list stays scrollable in a panel with almost no room.
    const ImVec2 size(std::max(list_slot.max_x - list_slot.min_x, 1.0f),
                      std::max(list_slot.max_y - list_slot.min_y, 2.0f * g.row_h));
    const bool open = ImGui::BeginChild("##MetadataRows", size, false);
    // Vertical spacing must be zero: the rows sit at exact tops, and ImGui's gaps would add height
    // that RowHeight does not know of. Pushed inside the child, it has to be popped before
    // EndChild.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    if (open) {
        if (listing.empty_kind != 0) {
            ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeDimText));
            ImGui::TextWrapped("%s", MetadataEmptyText(listing.empty_kind));
            ImGui::PopStyleColor();
        } else {
            for (size_t i = 0; i < listing.groups.size(); ++i) {
                ImGui::PushID(listing.groups[i].group);
                DrawGroup(i, listing.groups[i], model, state, g, out);
                ImGui::PopID();
            }
        }
    }
    ImGui::PopStyleVar();
    // Called even when BeginChild returned false, as ImGui requires; the rectangle read next is
    // the child's.
    ImGui::EndChild();
    out.rows = LastItemRect();
    return out;
}

std::vector<MetadataRowRects> AllMetadataRowRects(const MetadataPanelOutput& out, const MetadataListing& listing) {
    std::vector<MetadataRowRects> all;
    for (const MetadataRowsPlacement& place : out.placements) {
        // The listing may have been rebuilt since out was filled. A placement whose group is gone,
        // or whose row count no longer fits its tops, is passed over rather than read out of
        // range.
        if (place.group_index >= listing.groups.size()) continue;
        const std::vector<MetadataCompareRow>& rows = listing.groups[place.group_index].rows;
        if (place.tops.size() != rows.size() + 1) continue;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Restores the geometry the group was drawn with, so no ImGui call is needed here.
            RowGeometry g;
            g.width = place.width;
            g.key_w = place.key_width;
            g.value_w = place.value_width;
            g.row_h = place.row_height;
            g.line_h = place.line_height;
            g.s = place.scale;
            g.show_a = place.value_a;
            g.show_b = place.value_b;
            g.stacked = place.stacked;
            g.a_offset = place.a_offset;
            g.b_offset = place.b_offset;
            MetadataRowRects rects = RowRectsAt(rows[i], g, ImVec2(place.x, place.y + place.tops[i]),
                                                place.tops[i + 1] - place.tops[i], place.expanded);
            // Toggles are known only for rows that were drawn, so a row out of view keeps these
            // two rectangles at their defaults.
            if (const auto found = out.matrix_toggles.find(rows[i].key); found != out.matrix_toggles.end()) {
                rects.matrix_a = found->second[0];
                rects.matrix_b = found->second[1];
            }
            all.push_back(std::move(rects));
        }
    }
    return all;
}

MetadataViewRecord& MetadataViewFor(std::vector<MetadataViewRecord>& records, const std::string& window,
                                    int64_t frame) {
    // A record last asked for in frame 10 survives frame 13 and is dropped in frame 14, so windows
    // that have closed do not pile up.
    std::erase_if(records, [frame](const MetadataViewRecord& record) { return frame - record.frame > 3; });
    for (MetadataViewRecord& record : records)
        if (record.window == window) {
            // Each request renews the record, so a window drawn every frame keeps its state.
            record.frame = frame;
            return record;
        }
    records.push_back(MetadataViewRecord{window, frame, {}});
    // The reference holds only until the next call, which may erase records or make the vector
    // grow and move them.
    return records.back();
}

MetadataViewRecord& MetadataViewForWindow(std::vector<MetadataViewRecord>& records) {
    const ImGuiWindow* window = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr;
    const ImGuiWindow* root = window ? window->RootWindow : nullptr;
    // Keyed by the root window's name, so calls from a child and from its parent window reach the
    // same record.
    return MetadataViewFor(records, root && root->Name ? root->Name : "", ImGui::GetFrameCount());
}
