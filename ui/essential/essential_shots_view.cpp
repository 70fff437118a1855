#include "ui/essential/essential_shots_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "playback/toolbar/toolbar_controls.h"
#include "playlist/row_panel_texts.h"
#include "ui/essential/flat_button.h"
#include "ui/essential/picture_fitted.h"
#include "ui/media_panel/status_badges.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/essential_headings.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/toolkit/style_scale.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

struct ShotsMetrics {
    float s = 1.0f;
    float pad = 8.0f;
    float card_h = 64.0f;
    float thumb_w = 86.0f;
    float thumb_h = 48.0f;
    float gap = 6.0f;
    bool stacked = false;  // the thumbnail in a band above the texts
};

// Room for a day's shot name beside its version chip ("sh010" and "v002 ▾"),
// at scale 1: a narrower column beside the thumbnail keeps the chip alone.
constexpr float kLeastTextColumn = 110.0f;

// The cards' metrics in a list `width` wide: a list too narrow for the
// texts beside the thumbnail stacks them under it, so the shot, its
// sequence and department keep the card's whole width.
ShotsMetrics MetricsOf(float scale, float width) {
    const float s = ScaleOrOne(scale);
    ShotsMetrics m{s,
                   ScaledPixels(8.0f, s),
                   ScaledPixels(76.0f, s),
                   ScaledPixels(64.0f, s),
                   ScaledPixels(36.0f, s),
                   ScaledPixels(6.0f, s)};
    m.stacked = width - 3.0f * m.pad - m.thumb_w < ScaledPixels(kLeastTextColumn, s);
    if (m.stacked)
        m.card_h = m.pad + m.thumb_h + m.gap + 2.0f * ImGui::GetTextLineHeight() + ScaledPixels(4.0f, s) + m.pad;
    return m;
}

// Where a card's pieces stand: beside the thumbnail, or in a stacked card
// the thumbnail and its pill in a band above the title and the subtitle.
struct CardPlaces {
    ImVec2 thumb_min;
    float text_x = 0.0f;   // the title's and the subtitle's left
    float title_y = 0.0f;  // the title's line, the version chip at its right
    float pill_x = 0.0f;
    float pill_bottom = 0.0f;
};

CardPlaces PlacesOf(ImVec2 min, ImVec2 max, const ShotsMetrics& m) {
    CardPlaces p;
    if (m.stacked) {
        p.thumb_min = ImVec2(min.x + m.pad, min.y + m.pad);
        p.text_x = min.x + m.pad;
        p.title_y = p.thumb_min.y + m.thumb_h + m.gap;
        p.pill_x = p.thumb_min.x + m.thumb_w + m.pad;
        p.pill_bottom = p.thumb_min.y + m.thumb_h;
        return p;
    }
    p.thumb_min = ImVec2(min.x + m.pad, min.y + (m.card_h - m.thumb_h) / 2.0f);
    p.text_x = p.thumb_min.x + m.thumb_w + m.pad;
    p.title_y = min.y + m.pad;
    p.pill_x = p.text_x;
    p.pill_bottom = max.y - m.pad;
    return p;
}

void DrawFilters(const EssentialShotsModel& model, EssentialShotsOutput& out, const ShotsMetrics& m) {
    char all[48];
    char review[48];
    std::snprintf(all, sizeof all, "All (%d)", model.row_count);
    std::snprintf(review, sizeof review, "To review (%d)", model.to_review_count);
    // Side by side while both labels fit their halves, else one above the
    // other at the full width, so neither label runs out of its button.
    const float room = ImGui::GetContentRegionAvail().x;
    const char* const labels[] = {all, review};
    const bool side_by_side = SegmentLabelsFitSideBySide(labels, 2, room - m.gap, m.s);
    const float width = std::max(1.0f, side_by_side ? (room - m.gap) / 2.0f : room);
    const ImVec2 size(std::floor(width), ImGui::GetFrameHeight());
    const auto segment = [&](const char* id, const char* label, bool lit, int32_t choice, ItemRect& rect) {
        const uint32_t fill = ThemeColorU32(lit ? kThemeAccentFill : kThemeFieldBackground);
        const uint32_t ink = ThemeColorU32(lit ? kThemeTextOnAccent : kThemeText);
        if (DrawFlatButton(id, label, size, fill, ink, ThemeColorU32(kThemeBorder), ScaledPixels(6.0f, m.s), true,
                           &rect) &&
            !lit)
            out.filter_choice = choice;
    };
    segment("##filter_all", all, !model.to_review_filter, 0, out.filter_all);
    if (side_by_side) ImGui::SameLine(0.0f, m.gap);
    segment("##filter_review", review, model.to_review_filter, 1, out.filter_review);
}

void DrawStatusPopup(const EssentialShotCard& card, EssentialShotsOutput& out) {
    if (!ImGui::BeginPopup("##shot_status")) return;
    out.popup_open = true;
    for (int32_t decision : {2, 0, 1}) {
        if (ImGui::MenuItem(DecisionName(decision), nullptr, card.decision == decision) && card.decision != decision) {
            out.decision_row = card.row;
            out.decision = decision;
        }
    }
    ImGui::EndPopup();
}

void DrawVersionPopup(const EssentialShotCard& card, EssentialShotsOutput& out) {
    if (!ImGui::BeginPopup("##shot_version")) return;
    out.popup_open = true;
    for (size_t i = 0; i < card.versions.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool current = static_cast<int32_t>(i) == card.version_position;
        if (ImGui::Selectable(card.versions[i].c_str(), current) && !current) {
            out.version_row = card.row;
            out.version_position = static_cast<int32_t>(i);
        }
        ImGui::PopID();
    }
    ImGui::EndPopup();
}

// The decision pill: the decision's icon and name when both fit in `room`,
// else the name alone, set smaller when it must, so that a decision reads as
// a word; only where no name fits, a dot with the icon. Its ink is the
// decision's where it reads on the fill, else the theme's contrast to it.
// Answers its width.
float DrawDecisionPill(ImDrawList* list, ImVec2 at, float height, int32_t decision, float room, float s) {
    const DecisionCaption caption = DecisionCaptionOf(decision);
    const uint32_t fill = ThemeColorU32(caption.fill_slot);
    const uint32_t ink = ReadableInkOn(fill, ThemeColorU32(caption.ink_slot));
    const float icon = std::round(height * 0.6f);
    const float pad = ScaledPixels(6.0f, s);
    const char* name = DecisionName(decision);
    ImFont* font = ImGui::GetFont();
    const float full_size = ImGui::GetFontSize();
    const float text_w = ImGui::CalcTextSize(name).x;
    const bool with_icon = pad + icon + pad + text_w + pad <= room;
    float name_size = 0.0f;  // 0: no name fits
    for (const float step : {1.0f, 0.85f, 0.75f}) {
        const float size = std::round(full_size * step);
        if (with_icon || pad + font->CalcTextSizeA(size, FLT_MAX, 0.0f, name).x + pad <= room) {
            name_size = with_icon ? full_size : size;
            break;
        }
    }
    const float name_w = name_size > 0.0f ? font->CalcTextSizeA(name_size, FLT_MAX, 0.0f, name).x : 0.0f;
    const float width = with_icon ? pad + icon + pad + name_w + pad : name_size > 0.0f ? pad + name_w + pad : height;
    list->AddRectFilled(at, ImVec2(at.x + width, at.y + height), fill, height / 2.0f);
    if (with_icon || name_size <= 0.0f) {
        const float icon_x = with_icon ? at.x + pad : at.x + (width - icon) / 2.0f;
        DrawStatusIcon(list, ImVec2(std::round(icon_x), std::round(at.y + (height - icon) / 2.0f)), icon, ink,
                       decision);
    }
    if (name_size > 0.0f)
        list->AddText(font, name_size,
                      ImVec2(std::round(at.x + width - pad - name_w), std::round(at.y + (height - name_size) / 2.0f)),
                      ink, name);
    return width;
}

// The version chip at the right of the title's line at `title_y`; answers
// its left edge (the title's end) and sets `took` when it took the click.
float DrawVersionChip(const EssentialShotCard& card, float title_y, ImVec2 max, const ShotsMetrics& m,
                      EssentialShotsOutput& out, bool& took) {
    if (card.version.empty()) return max.x - m.pad;
    const bool several = card.versions.size() >= 2;
    const float h = ImGui::GetTextLineHeight() + ScaledPixels(4.0f, m.s);
    const float y = title_y - ScaledPixels(2.0f, m.s);
    const float w =
        ImGui::CalcTextSize(card.version.c_str()).x + 2.0f * m.gap + (several ? ScaledPixels(12.0f, m.s) : 0.0f);
    const float chip_left = max.x - m.pad - w;
    ImGui::SetCursorScreenPos(ImVec2(chip_left, y));
    if (DrawFlatButton("##version", several ? "" : card.version.c_str(), ImVec2(w, h),
                       ThemeColorU32(kThemeFieldBackground), ThemeColorU32(kThemeSecondaryText),
                       ThemeColorU32(kThemeBorder), ScaledPixels(4.0f, m.s), several,
                       &out.versions[static_cast<size_t>(card.row)])) {
        ImGui::OpenPopup("##shot_version");
        took = true;
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport(several ? "Another version of this shot" : "The only version of this shot");
    if (several) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddText(ImVec2(chip_left + m.gap, std::round(y + (h - ImGui::GetFontSize()) / 2.0f)),
                      ThemeColorU32(kThemeSecondaryText), card.version.c_str());
        DrawChevronDown(list, ImVec2(chip_left + w - m.gap - ScaledPixels(3.0f, m.s), y + h / 2.0f), m.s,
                        ThemeColorU32(kThemeSecondaryText));
    }
    DrawVersionPopup(card, out);
    return chip_left;
}

// The decision pill on a line of its own beside the thumbnail, ending at
// `places.pill_bottom`, so that its word fits in a narrow column; true when
// it took the click.
bool DrawCardPill(const EssentialShotCard& card, const CardPlaces& places, ImVec2 max, const ShotsMetrics& m,
                  EssentialShotsOutput& out) {
    bool took = false;
    const float text_x = places.pill_x;
    const float h = ImGui::GetTextLineHeight() + ScaledPixels(4.0f, m.s);
    const float y = places.pill_bottom - h;
    const float room = std::max(max.x - m.pad - text_x, h);
    ImGui::SetCursorScreenPos(ImVec2(text_x, y));
    const float width = DrawDecisionPill(ImGui::GetWindowDrawList(), ImVec2(text_x, y), h, card.decision, room, m.s);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The card's own button, under the pill, takes the press first and becomes
    // the active item: the window still counts as hovered for the pill.
    const bool over = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && mouse.x >= text_x &&
                      mouse.x < text_x + width && mouse.y >= y && mouse.y < y + h;
    out.pills[static_cast<size_t>(card.row)] = {text_x, y, text_x + width, y + h, true};
    if (over) {
        SetTooltipInMainViewport("This shot is %s: click to change", DecisionName(card.decision));
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            ImGui::OpenPopup("##shot_status");
            took = true;
        }
    }
    DrawStatusPopup(card, out);
    return took;
}

void AcceptCardDrop(const EssentialShotCard& card, ImVec2 min, ImVec2 max, const EssentialShotsModel& model,
                    EssentialShotsOutput& out) {
    if (!ImGui::BeginDragDropTarget()) return;
    const bool below = ImGui::GetIO().MousePos.y > (min.y + max.y) / 2.0f;
    const int32_t position = card.row + (below ? 1 : 0);
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kShotCardPayload)) {
        int32_t source = -1;
        if (payload->DataSize == static_cast<int>(sizeof(int32_t))) std::memcpy(&source, payload->Data, sizeof source);
        if (ShotDropFits(source, position, model.row_count)) {
            out.drop_source = source;
            out.drop_position = position;
        }
    }
    const float y = below ? max.y : min.y;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, y), ImVec2(max.x, y), ThemeColorU32(kThemeAccent), 2.0f);
    ImGui::EndDragDropTarget();
}

void DrawCard(const EssentialShotCard& card, const EssentialShotsModel& model, const ShotsMetrics& m,
              EssentialShotsOutput& out) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 max(min.x + width, min.y + m.card_h);
    // A card out of view keeps its place and its rectangle and draws nothing.
    if (!ImGui::IsRectVisible(min, max)) {
        out.cards[static_cast<size_t>(card.row)] = {min.x, min.y, max.x, max.y, true};
        ImGui::Dummy(ImVec2(width, m.card_h));
        ImGui::Dummy(ImVec2(1.0f, m.gap - ImGui::GetStyle().ItemSpacing.y));
        return;
    }
    ImGui::PushID(card.row);
    ImGui::InvisibleButton("##card", ImVec2(width, m.card_h));
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    const bool right = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    out.cards[static_cast<size_t>(card.row)] = LastItemRect();
    if (!model.to_review_filter && ImGui::BeginDragDropSource()) {
        ImGui::SetDragDropPayload(kShotCardPayload, &card.row, sizeof card.row);
        ImGui::TextUnformatted(card.title.c_str());
        out.dragged_row = card.row;
        ImGui::EndDragDropSource();
    } else if (model.to_review_filter && hovered && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        SetTooltipInMainViewport("Shots are reordered under the \"All\" filter");
    }
    AcceptCardDrop(card, min, max, model, out);

    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = ScaledPixels(8.0f, m.s);
    const int fill = card.current ? kThemeRaisedSurface : hovered ? kThemeFieldHovered : kThemeFieldBackground;
    list->AddRectFilled(min, max, ThemeColorU32(fill), rounding);
    if (card.current || card.picked)
        list->AddRect(min, max, ThemeColorU32(kThemeAccent), rounding, 0, std::max(m.s, 1.0f));
    const CardPlaces places = PlacesOf(min, max, m);
    const ImVec2 thumb_min = places.thumb_min;
    DrawPictureFitted(list, thumb_min, ImVec2(thumb_min.x + m.thumb_w, thumb_min.y + m.thumb_h),
                      GlTextureId(card.picture), card.aspect, nullptr, ScaledPixels(4.0f, m.s));
    const float text_x = places.text_x;
    const float room = std::max(max.x - m.pad - text_x, 1.0f);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    bool took = false;
    const float title_end = DrawVersionChip(card, places.title_y, max, m, out, took);
    // The shot's name gives way to its version chip as every cut name does:
    // by its words, keeping the shot and never halving a number.
    const std::string title =
        FitName(nullptr, ImGui::GetFontSize(), card.title, std::max(title_end - m.gap - text_x, 1.0f)).shown;
    list->AddText(ImVec2(std::round(text_x), std::round(places.title_y)), ThemeColorU32(kThemeText), title.c_str());
    if (!card.subtitle.empty())
        DrawTextFitWidth(list, ImVec2(text_x, places.title_y + ImGui::GetTextLineHeight()),
                         ThemeColorU32(kThemeDimText), card.subtitle.c_str(), room);
    took = DrawCardPill(card, places, max, m, out) || took;
    ImGui::SetCursorScreenPos(after);
    if (clicked && !took) {
        out.clicked_row = card.row;
        out.ctrl = ImGui::GetIO().KeyCtrl;
        out.shift = ImGui::GetIO().KeyShift;
    }
    if (right) out.menu_row = card.row;
    ImGui::PopID();
    ImGui::Dummy(ImVec2(1.0f, m.gap - ImGui::GetStyle().ItemSpacing.y));
}

void DrawEmptyList(const EssentialShotsModel& model, EssentialShotsOutput& out) {
    if (model.row_count > 0) {
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeDimText));
        ImGui::TextWrapped("Nothing left to review");
        ImGui::PopStyleColor();
        return;
    }
    const char* hint = "Drag & drop media, folders or playlists here";
    const ImVec2 size = ImGui::CalcTextSize(hint, nullptr, false, ImGui::GetContentRegionAvail().x);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetTextLineHeight());
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeSecondaryText));
    ImGui::TextWrapped("%s", hint);
    ImGui::PopStyleColor();
    out.empty = LastItemRect();
    (void)size;
}

}  // namespace

bool ShotDropFits(int32_t source, int32_t position, int32_t row_count) {
    if (source < 0 || source >= row_count) return false;
    if (position < 0 || position > row_count) return false;
    return position != source && position != source + 1;
}

namespace {

// Brings the card of the row on screen into the list's view once each time
// another row comes on screen (stepping, playing through the list), and then
// leaves the scroll to the reviewer. The list's own storage remembers the
// row followed; until the scroll reaches it (the list's height is known a
// frame late), it is asked again.
void FollowCurrentCard(int32_t current_row, int32_t place, float pitch, float card_h) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID followed = ImGui::GetID("##followed_row");
    if (storage->GetInt(followed, -1) == current_row) return;
    if (place < 0) {  // not listed (filtered out): nothing to follow
        storage->SetInt(followed, current_row);
        return;
    }
    const float top = static_cast<float>(place) * pitch, bottom = top + card_h;
    const float scroll = ImGui::GetScrollY(), height = ImGui::GetWindowHeight();
    if (top >= scroll && bottom <= scroll + height) {
        storage->SetInt(followed, current_row);
        return;
    }
    ImGui::SetScrollY(top < scroll ? top : bottom - height);
}

}  // namespace

EssentialShotsOutput DrawEssentialShotsView(const EssentialShotsModel& model) {
    EssentialShotsOutput out;
    ShotsMetrics m = MetricsOf(model.scale, ImGui::GetContentRegionAvail().x);
    const size_t rows = static_cast<size_t>(std::max(model.row_count, 0));
    out.cards.assign(rows, ItemRect{});
    out.pills.assign(rows, ItemRect{});
    out.versions.assign(rows, ItemRect{});
    ImGui::PushID("##essential_shots");

    const float head_room = ImGui::GetContentRegionAvail().x;
    EssentialHeading("Shots to review");
    out.head = LastItemRect();
    // Where the shot on screen stands in the list, as a reviewer steps through
    // it: beside the heading when it fits there whole, else under it.
    const std::string position = PositionOfCountText(model.current_row, model.row_count);
    const float position_w = ImGui::CalcTextSize(position.c_str()).x;
    const float beside = head_room - (out.head.max_x - out.head.min_x) - ImGui::GetStyle().ItemSpacing.x;
    if (position_w <= beside) {
        SameLineAlignRight(position_w, 0.0f);
    } else {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(head_room - position_w, 0.0f));
    }
    ImGui::TextDisabled("%s", position.c_str());
    DrawFilters(model, out, m);

    const float add_h = ScaledPixels(40.0f, m.s);
    const float list_h = std::max(ImGui::GetContentRegionAvail().y - add_h - ImGui::GetStyle().ItemSpacing.y, 1.0f);
    if (ImGui::BeginChild("##essential_shot_list", ImVec2(0.0f, list_h), false)) {
        // The cards' width is the list's, its scroll bar taken off.
        m = MetricsOf(model.scale, ImGui::GetContentRegionAvail().x);
        // Cards are all one height: those out of view are only placed, never drawn.
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        const float spacing = ImGui::GetStyle().ItemSpacing.y;
        const float pitch = m.card_h + m.gap + spacing;
        const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
        const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
        const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
        int32_t current_place = -1;
        for (const EssentialShotCard& card : model.cards) {
            if (card.row < 0 || static_cast<size_t>(card.row) >= rows) continue;
            if (model.to_review_filter && !ShotStillToReview(card.decision)) continue;
            if (card.row == model.current_row) current_place = out.shown;
            const float y = origin.y + static_cast<float>(out.shown) * pitch;
            if (y + m.card_h < clip_min.y || y > clip_max.y) {
                out.cards[static_cast<size_t>(card.row)] = {origin.x, y, origin.x + width, y + m.card_h, true};
            } else {
                ImGui::SetCursorScreenPos(ImVec2(origin.x, y));
                DrawCard(card, model, m, out);
            }
            ++out.shown;
        }
        if (out.shown > 0) {
            ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + static_cast<float>(out.shown) * pitch - spacing));
            ImGui::Dummy(ImVec2(1.0f, 0.0f));
        }
        if (out.shown == 0) DrawEmptyList(model, out);
        FollowCurrentCard(model.current_row, current_place, pitch, m.card_h);
        if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && !ImGui::IsAnyItemHovered() &&
            ImGui::IsMouseClicked(ImGuiMouseButton_Right))
            out.empty_space_menu = true;
    }
    ImGui::EndChild();
    out.list = LastItemRect();

    out.add = DrawFlatButton("##essential_add", "+ Add Shots",
                             ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.0f), add_h),
                             ThemeColorU32(kThemeTransparent), ThemeColorU32(kThemeSecondaryText),
                             ThemeColorU32(kThemeBorder), ScaledPixels(10.0f, m.s), true, &out.add_button);
    ImGui::PopID();
    return out;
}
