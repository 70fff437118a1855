#include "ui/inspector/metadata_panel_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "ui/essential/flat_button.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr int kPinnedStarSlot = 45;
constexpr int kAHeadSlot = 247;
constexpr int kBHeadSlot = 248;

float MPx(float pixels, float s) { return ScaledPixels(pixels, s); }

ItemRect Box(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y1, true}; }

void DrawStar(ImDrawList* list, ImVec2 centre, float outer, uint32_t colour) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : outer * 0.45f;
        const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        points[i] = ImVec2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    // Not convex: a fan of triangles from the centre fills it.
    for (int i = 0; i < 10; ++i) list->AddTriangleFilled(centre, points[i], points[(i + 1) % 10], colour);
}

void DrawTopRow(const MetadataPanelModel& model, MetadataSearchState& state, float s, MetadataPanelOutput& out) {
    const float width = ImGui::GetContentRegionAvail().x;
    const bool segments = model.ab_on;
    const float segment_w = segments ? MPx(150, s) : 0.0f;
    ImGui::SetNextItemWidth(std::max(width - segment_w - (segments ? MPx(8, s) : 0.0f), MPx(60, s)));
    ImGui::InputTextWithHint("##Search", "Key or value", state.search.data(), state.search.size());
    out.search = LastItemRect();
    if (ImGui::IsItemActive() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) state.search[0] = '\0';
    if (segments) {
        static const char* kLabels[3] = {"A##MetadataTrack", "B##MetadataTrack", "A|B##MetadataTrack"};
        ImGui::SameLine();
        const float each = std::floor((segment_w - 2.0f * MPx(2, s)) / 3.0f);
        const float top = ImGui::GetCursorScreenPos().y;
        const float left = ImGui::GetCursorScreenPos().x;
        for (int32_t i = 0; i < 3; ++i) {
            if (i > 0) ImGui::SameLine(0.0f, MPx(2, s));
            const bool lit = model.track == i;
            if (DrawFlatButton(kLabels[i], kLabels[i], ImVec2(each, ImGui::GetFrameHeight()),
                               ThemeColorU32(lit ? kThemeAccentFill : kThemeFieldBackground),
                               ThemeColorU32(lit ? kThemeTextOnAccent : kThemeText), ThemeColorU32(kThemeBorder),
                               MPx(6, s), true, &out.segments[static_cast<size_t>(i)]) &&
                !lit)
                out.track = i;
        }
        out.segment = Box(left, top, left + segment_w, top + ImGui::GetFrameHeight());
    }
    if (model.ab_on && model.track == 2) {
        ImGui::Checkbox("Differences only", &state.differences_only);
        out.diff_only = LastItemRect();
    }
}

void DrawHeads(const MetadataPanelModel& model, float key_w, float value_w, float s, MetadataPanelOutput& out) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetTextLineHeight();
    ImDrawList* list = ImGui::GetWindowDrawList();
    PushFontScaled(nullptr, 0.85f);
    list->AddText(at, ThemeColorU32(kThemeDimText), "KEY");
    out.head_key = Box(at.x, at.y, at.x + key_w, at.y + h);
    const std::string a_title = MetadataValueColumnTitle(0, model.a_name, model.ab_on);
    const std::string b_title = MetadataValueColumnTitle(1, model.b_name, true);
    float x = at.x + key_w;
    if (model.track != 1) {
        DrawTextFitWidth(list, ImVec2(x, at.y), ThemeColorU32(model.ab_on ? kAHeadSlot : kThemeDimText), a_title.c_str(), value_w);
        out.head_a = Box(x, at.y, x + value_w, at.y + h);
        x += value_w;
    }
    if (model.ab_on && model.track != 0) {
        DrawTextFitWidth(list, ImVec2(x, at.y), ThemeColorU32(kBHeadSlot), b_title.c_str(), value_w);
        out.head_b = Box(x, at.y, x + value_w, at.y + h);
    }
    PopFontScaled();
    ImGui::Dummy(ImVec2(1.0f, h + MPx(2, s)));
}

MetadataRowRects RowRectsAt(const MetadataCompareRow& row, bool show_a, bool show_b, ImVec2 at, float width, float key_w,
                            float value_w, float row_h, float s, float full_h) {
    MetadataRowRects rects;
    rects.key = row.key;
    rects.group = row.order;
    rects.row = Box(at.x, at.y, at.x + width, at.y + full_h);
    const float star = MPx(18, s);
    rects.star = Box(at.x, at.y + (row_h - star) / 2.0f, at.x + star, at.y + (row_h + star) / 2.0f);
    float x = at.x + key_w;
    if (show_a) rects.value_a = Box(x, at.y, x + value_w, at.y + row_h), x += value_w;
    if (show_b) rects.value_b = Box(x, at.y, x + value_w, at.y + row_h);
    return rects;
}

void DrawRow(const MetadataCompareRow& row, const MetadataPanelModel& model, MetadataSearchState& state, float key_w,
             float value_w, float row_h, float full_h, float s, MetadataPanelOutput& out) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    MetadataRowRects rects =
        RowRectsAt(row, model.track != 1, model.ab_on && model.track != 0, at, width, key_w, value_w, row_h, s, full_h);
    const float star = MPx(18, s);
    ++out.rows_drawn;
    ImGui::PushID(row.key.c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (row.differs)
        list->AddRectFilled(at, ImVec2(at.x + width, at.y + full_h), ThemeColor(kThemeAccent, 18), MPx(6, s));
    const bool row_hovered = ImGui::IsMouseHoveringRect(at, ImVec2(at.x + width, at.y + full_h)) &&
                             ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    ImGui::SetCursorScreenPos(ImVec2(rects.star.min_x, rects.star.min_y));
    if (ImGui::InvisibleButton("##pin", ImVec2(star, star))) {
        out.pin_toggle = true;
        out.pin_key = row.key;
    }
    const bool star_hovered = ImGui::IsItemHovered();
    const bool full = model.pinned != nullptr && model.pinned->size() >= 64;
    if (star_hovered)
        SetTooltipInMainViewport("%s", row.pinned ? "Unpin This Key"
                                       : full     ? "64 keys can be pinned at most: unpin one first"
                                                  : "Pin this key: it comes first, for every clip");
    const int star_slot = row.pinned ? kPinnedStarSlot : star_hovered ? kThemeDimText : kThemeBorder;
    DrawStar(list, ImVec2(rects.star.min_x + star / 2.0f, rects.star.min_y + star / 2.0f), star * 0.34f,
             ThemeColorU32(star_slot));
    PushFontScaled(nullptr, 0.92f);
    const float text_y = std::round(at.y + (row_h - ImGui::GetFontSize()) / 2.0f);
    const float key_x = at.x + star + MPx(4, s);
    const std::string shown_key =
        DrawTextFitWidth(list, ImVec2(key_x, text_y), ThemeColorU32(kThemeSecondaryText), row.key.c_str(),
                         std::max(at.x + key_w - key_x - MPx(4, s), 1.0f));
    if (shown_key != row.key && ImGui::IsMouseHoveringRect(ImVec2(key_x, at.y), ImVec2(at.x + key_w, at.y + row_h)))
        SetTooltipInMainViewport("%s", row.key.c_str());
    PopFontScaled();
    MetadataCellContext context;
    context.row_height = row_h;
    context.line_height = ImGui::GetTextLineHeight();
    context.scale = s;
    context.copy_width = MPx(20, s);
    context.expanded = &state.expanded_matrices;
    context.both_shown = model.ab_on && model.track == 2;
    context.copy_buttons = row_hovered;
    context.copy = &out.copy;
    const float content_right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    std::array<ItemRect, 2> toggles{};
    for (int32_t side = 0; side < 2; ++side) {
        const ItemRect& rect = side == 0 ? rects.value_a : rects.value_b;
        if (!rect.drawn) continue;
        // A scrollbar takes the end of the last column.
        context.right = std::min(rect.max_x, content_right) - MPx(4, s);
        toggles[static_cast<size_t>(side)] =
            DrawMetadataValueCell(context, row, side, ImVec2(rect.min_x, rect.min_y)).toggle;
    }
    if (toggles[0].drawn || toggles[1].drawn) out.matrix_toggles[row.key] = toggles;
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), full_h));
    ImGui::PopID();
}

void DrawGroup(size_t index, const MetadataGroupRows& group, const MetadataPanelModel& model, MetadataSearchState& state,
               float key_w, float value_w, float s, MetadataPanelOutput& out) {
    const float head_h = MPx(26, s);
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string id = std::string(kMetadataGroupCaptions[group.group]) + "##MetadataGroup";
    bool& folded = state.folded[static_cast<size_t>(group.group)];
    if (ImGui::InvisibleButton(id.c_str(), ImVec2(width, head_h))) folded = !folded;
    out.groups.push_back({group.group, static_cast<int32_t>(group.rows.size()), !folded, LastItemRect()});
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float cy = at.y + head_h * 0.62f, cx = at.x + MPx(6, s);
    const uint32_t dim = ThemeColorU32(kThemeDimText);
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
    const std::string count = std::to_string(group.rows.size());
    list->AddText(ImVec2(at.x + MPx(14, s) + ImGui::CalcTextSize(caption).x + MPx(8, s), text_y),
                  ThemeColorU32(kThemeDisabledText), count.c_str());
    PopFontScaled();
    if (folded) return;
    const float row_h = std::round(ImGui::GetFrameHeight());
    const float line_h = ImGui::GetTextLineHeight();
    // Rows out of view are only placed, never drawn; an unfolded matrix makes
    // its row taller by its lines.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float clip_top = ImGui::GetWindowDrawList()->GetClipRectMin().y;
    const float clip_bottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    const bool show_a = model.track != 1, show_b = model.ab_on && model.track != 0;
    MetadataRowsPlacement place{index, origin.x, origin.y, width, row_h, key_w, value_w, line_h, {}, s, show_a, show_b};
    place.tops.reserve(group.rows.size() + 1);
    float top = 0.0f;
    for (const MetadataCompareRow& row : group.rows) {
        place.tops.push_back(top);
        top += row_h + line_h * static_cast<float>(UnfoldedMatrixLines(row, show_a, show_b, state.expanded_matrices));
    }
    place.tops.push_back(top);
    const auto first_it = std::upper_bound(place.tops.begin(), place.tops.end(), clip_top - origin.y);
    const size_t first = first_it == place.tops.begin() ? 0 : static_cast<size_t>(first_it - place.tops.begin()) - 1;
    for (size_t i = first; i < group.rows.size() && origin.y + place.tops[i] < clip_bottom; ++i) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + place.tops[i]));
        DrawRow(group.rows[i], model, state, key_w, value_w, row_h, place.tops[i + 1] - place.tops[i], s, out);
    }
    out.placements.push_back(std::move(place));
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
    std::string inputs = std::to_string(model.content_stamp) + "|" + std::to_string(a.size()) + "|" +
                         std::to_string(b.size()) + "|" + std::to_string(track) + "|" +
                         (state.differences_only ? "1|" : "0|") + state.search.data();
    for (const std::string& pin : pins) inputs += "\x1f" + pin;
    if (inputs != state.listing_inputs) {
        state.listing = BuildMetadataListing(a, b, track, pins, state.search.data(), state.differences_only);
        state.listing_inputs = std::move(inputs);
    }
    out.shown = state.listing.shown;
    out.empty_kind = state.listing.empty_kind;
    const MetadataListing& listing = state.listing;
    DrawTopRow(model, state, s, out);
    const float width = ImGui::GetContentRegionAvail().x;
    const int32_t columns = model.ab_on && track == 2 ? 2 : 1;
    const float key_w = std::round(std::clamp(width * 0.38f, MPx(90, s), MPx(220, s)));
    const float value_w = std::max(std::floor((width - key_w) / static_cast<float>(columns)), 1.0f);
    DrawHeads(model, key_w, value_w, s, out);
    const ImVec2 size(0.0f, std::max(ImGui::GetContentRegionAvail().y, 2.0f * ImGui::GetFrameHeight()));
    const bool open = ImGui::BeginChild("##MetadataRows", size, false);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    if (open) {
        if (listing.empty_kind != 0) {
            ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeDimText));
            ImGui::TextWrapped("%s", MetadataEmptyText(listing.empty_kind));
            ImGui::PopStyleColor();
        } else {
            for (size_t i = 0; i < listing.groups.size(); ++i) {
                ImGui::PushID(listing.groups[i].group);
                DrawGroup(i, listing.groups[i], model, state, key_w, value_w, s, out);
                ImGui::PopID();
            }
        }
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
    out.rows = LastItemRect();
    return out;
}

std::vector<MetadataRowRects> AllMetadataRowRects(const MetadataPanelOutput& out, const MetadataListing& listing) {
    std::vector<MetadataRowRects> all;
    for (const MetadataRowsPlacement& place : out.placements) {
        if (place.group_index >= listing.groups.size()) continue;
        const std::vector<MetadataCompareRow>& rows = listing.groups[place.group_index].rows;
        if (place.tops.size() != rows.size() + 1) continue;
        for (size_t i = 0; i < rows.size(); ++i) {
            MetadataRowRects rects = RowRectsAt(rows[i], place.value_a, place.value_b,
                                                ImVec2(place.x, place.y + place.tops[i]), place.width, place.key_width,
                                                place.value_width, place.row_height, place.scale,
                                                place.tops[i + 1] - place.tops[i]);
            if (const auto found = out.matrix_toggles.find(rows[i].key); found != out.matrix_toggles.end()) {
                rects.matrix_a = found->second[0];
                rects.matrix_b = found->second[1];
            }
            all.push_back(std::move(rects));
        }
    }
    return all;
}
