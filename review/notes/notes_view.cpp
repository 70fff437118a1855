#include "review/notes/notes_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

constexpr int kCardFillSlot = 3;
constexpr int kCardBorderSlot = 4;
constexpr int kTitleSlot = 7;
constexpr int kMutedSlot = 9;
constexpr int kAccentSlot = 11;
constexpr int kPlaceholderSlot = 55;
constexpr int kGuestTextStyleSlot = 8;
constexpr int kGalleryStyleSlot = 41;
constexpr const char* kStatusPopup = "StatusPopupNotes";
constexpr float kThumbAspect = 16.0f / 9.0f;

float Px(float value, float scale) { return std::round(value * scale); }

ItemRect RectOf(ImVec2 min, ImVec2 max) { return ItemRect{min.x, min.y, max.x, max.y, true}; }

// The last item clipped by the window, so a card scrolled away reports nothing.
ItemRect VisibleItemRect() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->WriteAccessed = true;
    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    rect.ClipWith(window->ClipRect);
    if (!(rect.Min.x < rect.Max.x && rect.Min.y < rect.Max.y)) return {};
    return RectOf(rect.Min, rect.Max);
}

ImTextureID TextureId(uint32_t texture) { return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture)); }

int ResizeToString(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

void DrawEditor(const NotesShotCard& card, const NoteEditTarget& target, const NotesShotView& view, float width,
                NotesViewState& out) {
    const float s = view.scale;
    const ImVec2 padding(Px(10, s), Px(8, s));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Px(8, s));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(Px(1, s), 1.0f));
    const char* text = target.whole != nullptr ? target.whole->c_str() : (target.buffer ? target.buffer : "");
    const bool empty = text[0] == '\0';
    const float line = ImGui::GetFontSize();
    const float text_height = ImGui::CalcTextSize(text).y;
    const int32_t lines = std::max(1, static_cast<int32_t>(std::ceil(text_height / std::max(line, 1.0f) - 0.01f)));
    const float height = std::round(NoteEditorHeight(lines, line, padding.y, 1e9f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_Text, card.no_notes_yet ? 0.6f : 1.0f));
    constexpr ImGuiInputTextFlags kFlags = ImGuiInputTextFlags_AllowTabInput;
    if (target.whole != nullptr) {
        ImGui::InputTextMultiline("##editor", target.whole->data(), target.whole->capacity() + 1, ImVec2(width, height),
                                  kFlags | ImGuiInputTextFlags_CallbackResize, ResizeToString, target.whole);
    } else if (target.buffer != nullptr) {
        ImGui::InputTextMultiline("##editor", target.buffer, target.buffer_size, ImVec2(width, height), kFlags);
    }
    ImGui::PopStyleColor();
    if (ImGui::IsItemActivated()) out.edit_activated_row = card.row;
    if (ImGui::IsItemActive()) {
        out.active_editor_row = card.row;
        if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false)) out.paste_row = card.row;
    }
    if (ImGui::IsItemEdited() || ImGui::IsItemDeactivatedAfterEdit()) {
        out.edited_row = card.row;
        out.edited_whole = target.whole != nullptr;
    }
    if (empty && !ImGui::IsItemActive()) {
        ImGui::GetWindowDrawList()->AddText(ImVec2(ImGui::GetItemRectMin().x + padding.x, ImGui::GetItemRectMin().y + padding.y),
                                            ThemeColorU32(kPlaceholderSlot), "Write notes here...");
    }
    out.editor_rects.push_back(LastItemRect());
    out.visible_editor_rects.push_back(VisibleItemRect());
    ImGui::PopStyleVar(3);
}

void DrawStatusPill(const NotesShotCard& card, const NotesShotView& view, ImVec2 at, NotesViewState& out) {
    const ImVec2 size = CaptionBadgeSize(card.status >= 0 && card.status <= 2 ? card.status : 0, view.scale);
    ImGui::SetCursorScreenPos(at);
    ImGui::InvisibleButton("##status_pill", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    out.pill_rects.push_back(LastItemRect());
    if (ImGui::IsItemClicked()) ImGui::OpenPopup(kStatusPopup);
    if (ImGui::IsItemHovered() && !ImGui::IsPopupOpen(kStatusPopup)) ImGui::SetTooltip("%s", DecisionLabel(card.status));
    DrawStatusCaptionBadge(ImGui::GetWindowDrawList(), at, card.status >= 0 && card.status <= 2 ? card.status : 0,
                           view.scale);
    if (ImGui::BeginPopup(kStatusPopup)) {
        for (int32_t choice = 0; choice <= 2; ++choice) {
            if (ImGui::Selectable(DecisionLabel(choice), choice == card.status) && choice != card.status) {
                out.status_row = card.row;
                out.status_value = choice;
            }
        }
        ImGui::EndPopup();
    }
}

void DrawHeader(const NotesShotCard& card, const NotesShotView& view, ImVec2 inner, float inner_width,
                NotesViewState& out) {
    const float s = view.scale;
    const float header = Px(45, s);
    const float gap = Px(10, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::SetCursorScreenPos(inner);
    ImGui::InvisibleButton("##shot", ImVec2(std::max(inner_width, 1.0f), header));
    ImGui::SetItemAllowOverlap();
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) out.activated_row = card.row;
    out.header_rects.push_back(LastItemRect());

    const float number_width = std::max(ImGui::CalcTextSize(card.number.c_str()).x, ImGui::CalcTextSize("00").x);
    draw->AddText(ImVec2(inner.x, inner.y + (header - ImGui::GetFontSize()) * 0.5f),
                  ThemeColorU32(card.current ? kAccentSlot : kMutedSlot), card.number.c_str());
    const ImVec2 picture(inner.x + number_width + gap, inner.y);
    const ImVec2 picture_end(picture.x + Px(80, s), picture.y + header);
    if (card.picture != 0) {
        draw->AddImage(TextureId(card.picture), picture, picture_end);
    } else {
        draw->AddRectFilled(picture, picture_end, ThemeColorU32(kCardBorderSlot), Px(4, s));
    }

    const ImVec2 pill_size = CaptionBadgeSize(0, s);
    const ImVec2 pill(inner.x + inner_width - pill_size.x, inner.y + std::round((header - pill_size.y) * 0.5f));
    DrawStatusPill(card, view, pill, out);

    const float text_x = picture_end.x + gap;
    const float clip_x = std::max(text_x, pill.x - gap);
    const float title_size = ImGui::GetFontSize();
    const float block = title_size * 2 + Px(3, s);
    const float title_y = inner.y + std::round((header - block) * 0.5f);
    const ImVec4 clip(text_x, inner.y, clip_x, inner.y + header);
    ImFont* title_font = view.title_font != nullptr ? view.title_font : ImGui::GetFont();
    draw->AddText(title_font, title_size, ImVec2(text_x, title_y), ThemeColorU32(card.current ? kAccentSlot : kTitleSlot),
                  card.title.c_str(), nullptr, 0.0f, &clip);
    const std::string& summary = card.no_notes_yet ? std::string("(no notes yet)") : card.summary;
    draw->AddText(ImGui::GetFont(), title_size, ImVec2(text_x, title_y + title_size + Px(3, s)),
                  ThemeColorU32(kMutedSlot), summary.c_str(), nullptr, 0.0f, &clip);
    const ImVec2 mouse = ImGui::GetMousePos();
    if (!card.display_name.empty() && ImGui::IsWindowHovered() && mouse.x >= text_x && mouse.x < clip_x &&
        mouse.y >= title_y && mouse.y < title_y + title_size)
        ImGui::SetTooltip("%s", card.display_name.c_str());
}

void DrawPassage(const NotesShotCard& card, NotesViewState& out) {
    if (card.passage_text.empty()) {
        out.passage_rects.push_back({});
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kAccentSlot));
    ImGui::TextUnformatted(card.passage_text.c_str());
    ImGui::PopStyleColor();
    out.passage_rects.push_back(LastItemRect());
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("Play this passage in a loop");
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) out.passage_loop_row = card.row;
}

void DrawGuestNotes(const NotesShotCard& card, float inner_x, float inner_width, float s) {
    for (const GuestNoteLine& note : card.guest_notes) {
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
        ImGui::PushTextWrapPos(inner_x + inner_width);
        const ThemeColour colour = ThemeStyleColor(kGuestTextStyleSlot);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour.r, colour.g, colour.b, colour.a));
        ImGui::TextWrapped("%s: %s", note.author.c_str(), note.text.c_str());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        for (const NotePictureEntry& picture : note.pictures) {
            ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
            ImGui::TextDisabled("%s (%dx%d)", picture.name.c_str(), picture.width, picture.height);
        }
    }
}

void DrawPictures(const NotesShotCard& card, float inner_x, float s, NotesViewState& out) {
    out.picture_rects.emplace_back();
    if (card.pictures.empty() && card.image_refusal.empty()) return;
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(6, s)));
    ImGui::PushID("note_images");
    for (size_t i = 0; i < card.pictures.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i > 0) ImGui::SameLine();
        const NotePictureEntry& picture = card.pictures[i];
        const float side = Px(64, s);
        if (picture.texture != 0) {
            const float aspect = picture.height > 0 ? static_cast<float>(picture.width) / picture.height : 1.0f;
            ImGui::ImageButton(TextureId(picture.texture), ImVec2(std::round(side * std::min(aspect, 3.0f)), side),
                               ImVec2(0, 0), ImVec2(1, 1), 0);
        } else {
            ImGui::Button((picture.name + "##note_image").c_str(), ImVec2(0, side));
        }
        const ItemRect shown = LastItemRect();
        out.picture_rects.back().push_back(shown);
        const bool open = ImGui::IsItemClicked(ImGuiMouseButton_Left);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s, %d x %d", picture.name.c_str(), picture.width, picture.height);
        // The remove button sits on the picture's top-right corner.
        const float cross = Px(16, s);
        ImGui::SetCursorScreenPos(ImVec2(shown.max_x - cross, shown.min_y));
        const bool remove = ImGui::InvisibleButton("##note_image_remove", ImVec2(cross, cross));
        ImGui::GetWindowDrawList()->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ThemeColorU32(kCardBorderSlot));
        ImGui::GetWindowDrawList()->AddText(ImVec2(ImGui::GetItemRectMin().x + Px(4, s), ImGui::GetItemRectMin().y),
                                            ThemeColorU32(ImGui::IsItemHovered() ? kAccentSlot : kTitleSlot), "x");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Remove this picture from the note");
        ImGui::SetCursorScreenPos(ImVec2(shown.max_x, shown.min_y));
        ImGui::Dummy(ImVec2(0.0f, shown.max_y - shown.min_y));
        if (remove) {
            out.picture_row = card.row;
            out.picture_remove = static_cast<int32_t>(i);
        } else if (open) {
            out.picture_row = card.row;
            out.picture_open = static_cast<int32_t>(i);
        }
        ImGui::PopID();
    }
    if (!card.image_refusal.empty()) ImGui::TextDisabled("%s", card.image_refusal.c_str());
    ImGui::PopID();
}

void DrawPaintOver(const NotesShotCard& card, const PaintOverThumb& thumb, float s, const NotesViewHooks& hooks,
                   NotesViewState& out) {
    ImGui::PushID(thumb.frame);
    const float height = Px(80, s);
    const ImVec2 size(std::round(height * kThumbAspect), height);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool go = thumb.picture != 0 ? ImGui::ImageButton(TextureId(thumb.picture), size, ImVec2(0, 0), ImVec2(1, 1), 0)
                                       : ImGui::Button("Go", size);
    ImGui::SetItemAllowOverlap();
    out.thumbnail_rects.back().push_back(LastItemRect());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s\n%s", thumb.label.c_str(), thumb.versions.c_str());
    if (hooks.draw_drawings) hooks.draw_drawings(card.row, thumb.frame, at.x, at.y, size.x, size.y);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::string number = thumb.label.substr(0, thumb.label.find(" \u00b7"));
    draw->AddText(ImVec2(at.x + Px(4, s), at.y + Px(3, s)), ThemeColorU32(kTitleSlot), number.c_str());
    const float cross = Px(20, s);
    ImGui::SetCursorScreenPos(ImVec2(at.x + size.x - cross, at.y));
    const bool remove = ImGui::InvisibleButton("##del_ann", ImVec2(cross, cross));
    out.cross_rects.back().push_back(LastItemRect());
    draw->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ThemeColorU32(kCardBorderSlot));
    draw->AddText(ImVec2(ImGui::GetItemRectMin().x + Px(6, s), ImGui::GetItemRectMin().y + Px(3, s)),
                  ThemeColorU32(ImGui::IsItemHovered() ? kAccentSlot : kTitleSlot), "X");
    if (remove) {
        out.delete_paint_over_row = card.row;
        out.delete_paint_over_frame = thumb.frame;
    } else if (go) {
        out.goto_row = card.row;
        out.goto_frame = thumb.frame;
    }
    ImGui::PopID();
}

void DrawPaintOvers(const NotesShotCard& card, float inner_x, float inner_width, float s, const NotesViewHooks& hooks,
                    NotesViewState& out) {
    out.thumbnail_rects.emplace_back();
    out.cross_rects.emplace_back();
    if (card.paint_overs.empty()) return;
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(10, s)));
    const ThemeColour background = ThemeStyleColor(kGalleryStyleSlot);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(background.r, background.g, background.b, background.a));
    const float height = Px(84, s) + ImGui::GetStyle().ScrollbarSize + Px(2, s);
    if (ImGui::BeginChild("ThumbGallery", ImVec2(std::max(inner_width, 1.0f), height), false,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        for (size_t i = 0; i < card.paint_overs.size(); ++i) {
            if (i > 0) ImGui::SameLine(0.0f, Px(10, s));
            DrawPaintOver(card, card.paint_overs[i], s, hooks, out);
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void DrawEarlierCards(const NotesShotCard& card, float inner_x, float inner_width, float s, NotesViewState& out) {
    const EarlierNotesView& earlier = card.earlier;
    ImGui::PushTextWrapPos(inner_x + inner_width);
    if (!earlier.status.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
        ImGui::TextDisabled("%s", earlier.status.c_str());
    }
    for (size_t i = 0; i < earlier.cards.size(); ++i) {
        const EarlierNotesView::Card& note = earlier.cards[i];
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(note.done ? kMutedSlot : kAccentSlot));
        ImGui::TextWrapped("%s%s%s", note.kind.c_str(), note.header.empty() ? "" : " \u00b7 ", note.header.c_str());
        ImGui::PopStyleColor();
        if (!note.text.empty()) {
            ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
            ImGui::TextWrapped("%s", note.text.c_str());
        }
        for (size_t p = 0; p < note.pictures.size(); ++p) {
            if (p > 0) ImGui::SameLine();
            else ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
            const ImVec2 size(Px(96, s), Px(54, s));
            if (note.pictures[p] != 0) ImGui::Image(TextureId(note.pictures[p]), size);
            else ImGui::Dummy(size);
            const std::string& label = p < note.picture_labels.size() ? note.picture_labels[p] : std::string();
            if (!label.empty())
                ImGui::GetWindowDrawList()->AddText(ImVec2(ImGui::GetItemRectMin().x + Px(3, s), ImGui::GetItemRectMin().y),
                                                    ThemeColorU32(kTitleSlot), label.c_str());
        }
        if (!note.replies.empty()) {
            ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
            ImGui::TextDisabled("%s", note.replies.c_str());
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
    if (earlier.offer_retry && ImGui::SmallButton("Try Again")) out.earlier_retry_row = card.row;
    if (earlier.offer_older) {
        if (ImGui::SmallButton("Show Older")) out.earlier_more_row = card.row;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Ask Dovrane for the %d notes before these", 20);
    }
    if (earlier.oldest_stay) ImGui::TextDisabled("The oldest notes stay in Dovrane.");
    ImGui::PopTextWrapPos();
}

void DrawEarlierSection(const NotesShotCard& card, float inner_x, float inner_width, float s, NotesViewState& out) {
    if (!card.earlier_offered) {
        out.earlier_heading_rects.push_back({});
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(10, s)));
    const float height = ImGui::GetFontSize() + Px(6, s);
    if (ImGui::InvisibleButton("##earlier_head", ImVec2(std::max(inner_width, 1.0f), height))) out.earlier_heading_row = card.row;
    out.earlier_heading_rects.push_back(LastItemRect());
    const ImVec2 at = ImGui::GetItemRectMin();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? kTitleSlot : 8);
    ImGui::RenderArrow(draw, ImVec2(at.x + Px(5, s) - Px(4, s), at.y + (height - Px(8, s)) * 0.5f), colour,
                       card.earlier_shown ? ImGuiDir_Down : ImGuiDir_Right, 0.6f);
    const std::string heading = card.earlier_heading.empty() ? "Earlier notes" : card.earlier_heading;
    draw->AddText(ImVec2(at.x + Px(14, s), at.y + (height - ImGui::GetFontSize()) * 0.5f), colour, heading.c_str());
    if (card.earlier_shown) DrawEarlierCards(card, inner_x, inner_width, s, out);
}

void DrawNotesShotCard(const NotesShotCard& card, const NoteEditTarget& editor, const NotesShotView& view,
                       const NotesViewHooks& hooks, NotesViewState& out) {
    const float s = view.scale;
    const float padding = Px(12, s);
    const float width = std::max(ImGui::GetContentRegionAvail().x, Px(120, s));
    const float inner_width = width - 2 * padding;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 inner(top.x + padding, top.y + padding);
    ImGui::PushID(card.row);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    out.rows.push_back(card.row);

    DrawHeader(card, view, inner, inner_width, out);
    ImGui::SetCursorScreenPos(ImVec2(inner.x, inner.y + Px(45, s) + Px(4, s)));
    DrawPassage(card, out);
    ImGui::SetCursorScreenPos(ImVec2(inner.x, std::max(ImGui::GetCursorScreenPos().y, inner.y + Px(45, s) + Px(10, s))));
    DrawEditor(card, editor, view, inner_width, out);
    if (card.long_note) ImGui::TextDisabled("A long note: it is edited whole here, never cut.");
    DrawGuestNotes(card, inner.x, inner_width, s);
    DrawPictures(card, inner.x, s, out);
    DrawPaintOvers(card, inner.x, inner_width, s, hooks, out);
    DrawEarlierSection(card, inner.x, inner_width, s, out);

    const float bottom = ImGui::GetItemRectMax().y + padding;
    const ImVec2 end(top.x + width, std::max(bottom, ImGui::GetCursorScreenPos().y));
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(top, end, ThemeColorU32(kCardFillSlot), Px(10, s));
    const uint32_t border = card.current ? ThemeStyleColorU32(kAccentSlot, 0.4f) : ThemeColorU32(kCardBorderSlot);
    draw->AddRect(top, end, border, Px(10, s), 0, std::max(s, 1.0f));
    draw->ChannelsMerge();
    out.card_rects.push_back(RectOf(top, end));
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, end.y - top.y));
    ImGui::PopID();
}

void DrawHeading(const NotesShotView& view, NotesViewState& out) {
    const float s = view.scale;
    ImFont* font = view.title_font != nullptr ? view.title_font : ImGui::GetFont();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddText(font, Px(15, s), at, ThemeColorU32(kTitleSlot), "Review Notes");
    draw->AddText(ImGui::GetFont(), Px(12, s), ImVec2(at.x, at.y + Px(15, s) + Px(2, s)), ThemeColorU32(kMutedSlot),
                  view.summary.c_str());
    ImGui::Dummy(ImVec2(1.0f, Px(15, s) + Px(2, s) + Px(12, s)));
    bool only = view.only_annotated;
    if (ImGui::Checkbox("Only annotated shots", &only)) {
        out.filter_changed = true;
        out.filter_value = only;
    }
    out.filter_rect = LastItemRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Hide the shots without a note or a drawing; the clip in play stays");
    ImGui::Dummy(ImVec2(1.0f, Px(4, s)));
}

}  // namespace

float NoteEditorHeight(int32_t lines, float line_height, float padding, float maximum) {
    const float least = 3 * line_height + 2 * padding;
    const float height = static_cast<float>(std::clamp(lines, 3, 12)) * line_height + 2 * padding;
    return std::max(std::min(height, maximum), least);
}

const char* DecisionLabel(int32_t status) {
    switch (status) {
        case 1: return "Approved";
        case 2: return "Not Approved";
        default: return "Pending";
    }
}

NotesViewState DrawNotesView(const NotesShotView& view, const NotesViewHooks& hooks) {
    NotesViewState out;
    DrawHeading(view, out);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    if (ImGui::BeginChild("NotesList", ImVec2(0, 0), false)) {
        if (view.playlist_empty) {
            const char* text = "Playlist is empty. Add media to start reviewing.";
            const ImVec2 size = ImGui::CalcTextSize(text);
            const ImVec2 room = ImGui::GetContentRegionAvail();
            ImGui::SetCursorPos(ImVec2(std::max((room.x - size.x) * 0.5f, 0.0f), std::max(room.y * 0.4f, 0.0f)));
            ImGui::TextDisabled("%s", text);
            out.empty_text_shown = true;
        }
        for (size_t i = 0; i < view.cards.size(); ++i) {
            const NoteEditTarget editor = i < view.editors.size() ? view.editors[i] : NoteEditTarget{};
            DrawNotesShotCard(view.cards[i], editor, view, hooks, out);
            ImGui::Dummy(ImVec2(1.0f, std::max(Px(12, view.scale) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    return out;
}
