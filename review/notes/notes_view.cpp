/*
 * Draws the scrolling list of note cards and reports what the user did in a NotesViewState,
 * leaving the caller to act on it; the text fields alone write straight into the notes they are
 * given. DrawNotesView draws the notice, the heading and the tracker strip, then the cards, each
 * laid out from top to bottom by moving ImGui's screen cursor. Many of the state's rectangle lists
 * gain one entry per card, an empty one where a part is not drawn, so that an index means the same
 * card in them. Widget ids rest on the card's row number, so rows must differ between cards.
 */
#include "review/notes/notes_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "review/notes/notes_view_parts.h"
#include "review/notes/paint_over_thumb.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/gl_texture_id.h"
#include "ui/toolkit/wrapped_field_text.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/text_at_column.h"
#include "ui/toolkit/text_width_fit.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/visual_field_text.h"

using namespace notes_view;

namespace {

constexpr const char* kStatusPopup = "StatusPopupNotes";

ItemRect RectOf(ImVec2 min, ImVec2 max) { return ItemRect{min.x, min.y, max.x, max.y, true}; }

// The last item clipped by the window, so a card scrolled away reports nothing.
ItemRect VisibleItemRect() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->WriteAccessed = true;
    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    rect.ClipWith(window->ClipRect);
    // Answers an empty rectangle when the overlap has no area, which includes the inverted one
    // that clipping leaves for an item wholly outside.
    if (!(rect.Min.x < rect.Max.x && rect.Min.y < rect.Max.y)) return {};
    return RectOf(rect.Min, rect.Max);
}

// ImGui calls this when the typed text outgrows the capacity it was told of. Growing the string
// may move its storage, so Buf has to be pointed at the new bytes before ImGui writes on.
int ResizeToString(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// A row's buffer is made only once its note is typed into: a field at rest,
// which writes nothing, shows an empty note through a blank stand-in.
char* EditorBytes(NoteEditBuffer& buffer, bool editing) {
    if (editing || buffer.Held()) return buffer.Writable();
    static NoteEditBuffer::Bytes blank;
    DOVRANE_MAIN_THREAD_STATIC(blank);
    blank[0] = '\0';
    return blank.data();
}

// Edits one of two kinds of storage: a whole string, which grows through ResizeToString, or a
// buffer of fixed size. The string wins when both are given. The item queries after the field
// describe that field, so no other ImGui item may come between them.
void DrawEditor(const NotesShotCard& card, const NoteEditTarget& target, const NotesShotView& view, float width,
                NotesViewState& out) {
    const float s = view.scale;
    const ImVec2 padding(Px(10, s), Px(8, s));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Px(8, s));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(Px(1, s), 1.0f));
    const char* text = target.whole != nullptr ? target.whole->c_str() : (target.buffer ? target.buffer->data() : "");
    const bool empty = text[0] == '\0';
    // The field cannot wrap its lines, so while it is not edited it draws
    // nothing itself and the note is shown wrapped at the field's width; the
    // note's text keeps only the line breaks that were typed.
    LeaveFieldKeepingTextOnEscape("##editor");
    // Asked before the field is drawn, so it tells the state the frame began with: in the frame of
    // the click it is still false. The id must be formed under the same id stack as the field's.
    const bool editing = ImGui::GetActiveID() == ImGui::GetID("##editor");
    const float wrap_width = std::max(width - 2 * padding.x, 1.0f);
    const float line = ImGui::GetFontSize();
    // Broken between words, and inside a long name only between its parts, never inside a number.
    const std::string wrapped = WrapTextForField(text, wrap_width);
    // Takes the taller of the typed and the wrapped form, so the field has room for either.
    const float text_height = std::max(ImGui::CalcTextSize(text).y, ImGui::CalcTextSize(wrapped.c_str()).y);
    // The small subtraction keeps a rounding remainder from adding a line: 3.005 lines still count
    // as 3, while 3.2 count as 4.
    const int32_t lines = std::max(1, static_cast<int32_t>(std::ceil(text_height / std::max(line, 1.0f) - 0.01f)));
    // The huge maximum switches that limit off, leaving the 3 to 12 lines of NoteEditorHeight in
    // force.
    const float height = std::round(NoteEditorHeight(lines, line, padding.y, 1e9f));
    const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text, card.no_notes_yet ? 0.6f : 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, FieldTextInk(editing, ink));
    constexpr ImGuiInputTextFlags kFlags = ImGuiInputTextFlags_AllowTabInput;
    // Begun only while editing; otherwise a default value is passed to EndVisualField, which is
    // called either way.
    const VisualField look = editing ? BeginVisualField("##editor", text) : VisualField{};
    if (target.whole != nullptr) {
        // The size ImGui gets includes the terminating zero, which a string stores beyond its
        // capacity; hence the added one.
        ImGui::InputTextMultiline("##editor", target.whole->data(), target.whole->capacity() + 1, ImVec2(width, height),
                                  kFlags | ImGuiInputTextFlags_CallbackResize, ResizeToString, target.whole);
    } else if (target.buffer != nullptr) {
        ImGui::InputTextMultiline("##editor", EditorBytes(*target.buffer, editing), target.buffer->size(),
                                  ImVec2(width, height), kFlags);
    }
    // The string is asked for its text again because the field may have moved its storage through
    // ResizeToString, which would leave the earlier pointer dangling.
    EndVisualField(look, "##editor", target.whole != nullptr ? target.whole->c_str() : text);
    ImGui::PopStyleColor();
    if (ImGui::IsItemActivated()) out.edit_activated_row = card.row;
    if (ImGui::IsItemActive()) {
        out.active_editor_row = card.row;
        // Only reports the key press, once per press; the field still pastes text from the
        // clipboard by itself.
        if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false))
            out.paste_row = card.row;
    }
    // The second test reports the row once more when the field is left after an edit, so the
    // caller also hears of the finished text.
    if (ImGui::IsItemEdited() || ImGui::IsItemDeactivatedAfterEdit()) {
        out.edited_row = card.row;
        out.edited_whole = target.whole != nullptr;
    }
    const ImVec2 inside(ImGui::GetItemRectMin().x + padding.x, ImGui::GetItemRectMin().y + padding.y);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // In the frame of the click, editing is still false but the item is already active. Testing
    // both keeps the placeholder and the wrapped note from being drawn over a field that now shows
    // its own text.
    if (empty && !ImGui::IsItemActive()) {
        const float line = ImGui::GetFontSize();
        DrawFittedCaption(draw, nullptr, line, {inside, ImVec2(ImGui::GetItemRectMax().x - padding.x, inside.y + line)},
                          ThemeColorU32(kPlaceholderSlot), "Write notes here...");
    } else if (!editing && !ImGui::IsItemActive()) {
        DrawWrappedOverLastField(text, wrapped, wrap_width, padding.x, padding.y, ink);
    }
    out.editor_rects.push_back(LastItemRect());
    out.visible_editor_rects.push_back(VisibleItemRect());
    // Matches the three style pushes at the top; a return added in between would leave them on
    // ImGui's stack.
    ImGui::PopStyleVar(3);
}

}  // namespace

// Paints straight onto the draw list and adds no ImGui item, so the caller's cursor and last item
// stay as they were. The hover is therefore worked out by hand from the pointer and the window.
NotesRowPicture DrawNotesRowThumbnail(const NotesViewHooks& hooks, const NotesShotCard& item, float x, float y,
                                      float width, float height, float scale) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 position(x, y);
    const ImVec2 end(position.x + width, position.y + height);
    const ImVec2 mouse = ImGui::GetMousePos();
    NotesRowPicture drawn;
    drawn.rect = RectOf(position, end);
    drawn.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && mouse.x >= position.x &&
                    mouse.x <= end.x && mouse.y >= position.y && mouse.y <= end.y;
    const int32_t frames = item.frame_count;
    // A picture at rest shows the clip's middle frame, and frame 0 when the length is unknown.
    drawn.frame = frames >= 1 ? frames / 2 : 0;
    if (drawn.hovered && frames > 0 && width > 0.0f) {
        const float f = std::clamp((mouse.x - position.x) / width, 0.0f, 1.0f);
        // The pointer's place across the picture picks the frame: with 100 frames, a quarter of
        // the way gives 25. The right edge would give 100, which the clamp brings back to 99.
        drawn.frame = std::clamp(static_cast<int32_t>(static_cast<float>(frames) * f), 0, frames - 1);
    }
    drawn.texture = hooks.picture_of_frame ? hooks.picture_of_frame(item.row, drawn.frame) : 0;
    if (drawn.texture != 0) {
        draw->AddImage(GlTextureId(drawn.texture), position, end);
    } else {
        draw->AddRectFilled(position, end, ThemeColorU32(kCardBorderSlot), Px(4, scale));
    }
    if (!drawn.hovered || frames <= 0) return drawn;
    const float bar = Px(2, scale);
    // The bar shows the frame's share of the width: frame 25 of 100 fills 20 of 80 units.
    const float filled = static_cast<float>(drawn.frame) * width / static_cast<float>(frames);
    draw->AddRectFilled(ImVec2(position.x, end.y - bar), end, ThemeColorU32(kCardBorderSlot));
    draw->AddRectFilled(ImVec2(position.x, end.y - bar), ImVec2(position.x + filled, end.y),
                        ThemeColorU32(kAccentSlot));
    return drawn;
}

namespace {

// The pill of a narrow card is its decision's icon alone, so the shot's name keeps some room.
void DrawStatusPill(const NotesShotCard& card, const NotesShotView& view, const NotesViewHooks& hooks, ImVec2 at,
                    ImVec2 size, bool compact, NotesViewState& out) {
    // A status outside 0 to 2 is painted as 0, in line with DecisionLabel, which calls it
    // "Pending".
    const int32_t decision = card.status >= 0 && card.status <= 2 ? card.status : 0;
    ImGui::SetCursorScreenPos(at);
    // ImGui asserts on an invisible button of zero size, hence the least size of 1.
    ImGui::InvisibleButton("##status_pill", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    out.pill_rects.push_back(LastItemRect());
    if (ImGui::IsItemClicked()) ImGui::OpenPopup(kStatusPopup);
    if (ImGui::IsItemHovered() && !ImGui::IsPopupOpen(kStatusPopup))
        ImGui::SetTooltip("%s", DecisionLabel(card.status));
    if (compact) {
        const StatusBadgeDrawn look = DrawStatusCaptionBadge(nullptr, at, decision, view.scale);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), look.fill, look.rounding);
        const float icon = look.icon_size;
        DrawStatusIcon(draw,
                       ImVec2(std::round(at.x + (size.x - icon) * 0.5f), std::round(at.y + (size.y - icon) * 0.5f)),
                       icon, look.ink, decision);
    } else {
        // The card's pill says its decision as the rows' pills and the
        // decision buttons do, not in the capitals of a badge.
        DrawDecisionPill(ImGui::GetWindowDrawList(), at, ImVec2(at.x + size.x, at.y + size.y), decision,
                         ImGui::IsItemHovered(), nullptr, Px(12, view.scale), view.scale);
    }
    if (ImGui::BeginPopup(kStatusPopup)) {
        // A shot of the connected tracker site takes that site's statuses instead.
        const bool tracker_statuses = hooks.status_choices && hooks.status_choices(card.row);
        // When the hook answers true the loop ends before its first round, and the three choices
        // here are left out.
        for (int32_t choice = 0; choice <= 2 && !tracker_statuses; ++choice) {
            // Picking the decision the card already has closes the menu but reports no change.
            if (ImGui::Selectable(DecisionLabel(choice), choice == card.status) && choice != card.status) {
                out.status_row = card.row;
                out.status_value = choice;
            }
        }
        ImGui::EndPopup();
    }
}

// The title, on a second line when one is too short to tell the shots
// apart, and the summary below it, centred on the header's height between
// the picture and `clip_x`, the summary ending at `summary_clip_x`. Answers
// the summary's top.
float DrawTitleAndSummary(const NotesShotCard& card, const NotesShotView& view, ImVec2 at, float clip_x,
                          float summary_clip_x, NotesViewState& out) {
    const float s = view.scale;
    const float size = ImGui::GetFontSize();
    ImFont* title_font = ImGui::GetFont();
    // The name is fitted to the width by its measured text, with title_distinct_start handed on to
    // the fitting; an empty second line in the result means that one line is enough.
    const FittedNameLines title = FitNameOnTwoLinesWith(
        card.title, clip_x - at.x, [&](std::string_view text) { return TextWidthWith(title_font, size, text); },
        card.title_distinct_start);
    const int lines = title.second.empty() ? 1 : 2;
    const float pitch = NameLinePitch(size);
    // Centres the block of title lines, a gap of 3 and the summary in the header's 45. One title
    // line at font size 14 and scale 1 makes 14 + 14 + 3 = 31, so the title starts 7 below the
    // top.
    const float title_y = at.y + std::round((Px(45, s) - (pitch * (lines - 1) + 2 * size + Px(3, s))) * 0.5f);
    const float title_end = title_y + pitch * (lines - 1) + size;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t ink = ThemeColorU32(card.current ? kAccentSlot : kTitleSlot);
    // Cut across only: the vowel signs of Devanagari and its kin rise above the line.
    draw->PushClipRect(ImVec2(at.x, title_y - size * 0.5f), ImVec2(clip_x, title_end + size * 0.25f), true);
    draw->AddText(title_font, size, ImVec2(at.x, title_y), ink, title.first.c_str());
    if (lines == 2) draw->AddText(title_font, size, ImVec2(at.x, title_y + pitch), ink, title.second.c_str());
    draw->PopClipRect();
    // Records the title as fitted, with a line break between its two lines, and not the full name.
    out.shown_titles.push_back(lines == 2 ? title.first + "\n" + title.second : title.first);
    const float widest =
        std::max(TextWidthWith(title_font, size, title.first), TextWidthWith(title_font, size, title.second));
    const ImRect title_box(at.x, title_y, std::min(at.x + widest, clip_x), title_end);
    // A card scrolled out of the list, whole or in part, reports no title box.
    out.title_rects.push_back(
        ImGui::GetCurrentWindow()->ClipRect.Contains(title_box) ? RectOf(title_box.Min, title_box.Max) : ItemRect{});
    const float summary_y = title_end + Px(3, s);
    // The conditional yields a temporary string, which the const reference keeps alive until the
    // function ends.
    const std::string& summary = card.no_notes_yet ? std::string("(no notes yet)") : card.summary;
    // Its figures ("48 frames · 1 drawing") go whole or not at all.
    const std::string shown_summary =
        FitPartsWith(summary, " \xC2\xB7 ", std::max(summary_clip_x - at.x, 0.0f), [&](std::string_view text) {
            return TextWidthWith(title_font, size, text);
        }).shown;
    draw->AddText(title_font, size, ImVec2(at.x, summary_y), ThemeColorU32(kMutedSlot), shown_summary.c_str());
    // The summary is painted text and no item, so its hover is tested by rectangle, and the tip
    // appears only when some figures were dropped.
    if (shown_summary != summary && ImGui::IsWindowHovered() &&
        ImGui::IsMouseHoveringRect(ImVec2(at.x, summary_y), ImVec2(summary_clip_x, summary_y + size)))
        ImGui::SetTooltip("%s", summary.c_str());
    // Over the title, the shot's file name answers, after the whole title when it is cut.
    if (!ImGui::IsWindowHovered() || !ImGui::IsMouseHoveringRect(ImVec2(at.x, title_y), ImVec2(clip_x, title_end)))
        return summary_y;
    if (!card.display_name.empty())
        ImGui::SetTooltip(
            "%s", title.shortened ? (card.title + "\n" + card.display_name).c_str() : card.display_name.c_str());
    else if (title.shortened)
        ImGui::SetTooltip("%s", card.title.c_str());
    return summary_y;
}

// Whether the card's title, on its two lines of `room`, loses part of its name.
bool CardTitleCutIn(const NotesShotCard& card, const NotesShotView& view, float room) {
    ImFont* title_font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    return FitNameOnTwoLinesWith(
               card.title, room, [&](std::string_view text) { return TextWidthWith(title_font, size, text); },
               card.title_distinct_start)
        .shortened;
}

// The title's room a card keeps beside its picture before the picture narrows.
constexpr float kCardTitleRoom = 110.0f;

// Gives up space in a fixed order as the card narrows: the pill shrinks to its icon, the picture
// narrows, the picture goes, the number goes, and last the pill moves down to the summary. Each
// choice is measured with the result of those before it, so their order matters.
void DrawHeader(const NotesShotCard& card, const NotesShotView& view, const NotesViewHooks& hooks, ImVec2 inner,
                float inner_width, NotesViewState& out) {
    const float s = view.scale;
    const float header = Px(45, s);
    const float gap = Px(10, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::SetCursorScreenPos(inner);
    ImGui::InvisibleButton("##shot", ImVec2(std::max(inner_width, 1.0f), header));
    // Lets the status pill, submitted later on top of this wide button, take the pointer for
    // itself.
    ImGui::SetItemAllowOverlap();
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) out.activated_row = card.row;
    out.header_rects.push_back(LastItemRect());

    // At least two digits wide, so the pictures of cards 1 to 99 line up below one another when
    // the digits are equally wide.
    const float number_width = std::max(ImGui::CalcTextSize(card.number.c_str()).x, ImGui::CalcTextSize("00").x);
    const ImVec2 picture(inner.x + number_width + gap, inner.y);
    // Measured for one fixed label, so a card's pill keeps its width when the decision changes.
    ImVec2 pill_size(PillWidthForText("Not Approved", nullptr, Px(12, s), s), Px(26, s));
    // Asks whether 48 units are left for a title beside the number, a full picture and the full
    // pill. At scale 1, with a number 14 wide and a pill of 100, an inner width of 300 leaves 76
    // and keeps the words; 260 leaves 36 and shows the icon alone.
    const bool compact_pill = inner.x + inner_width - pill_size.x - gap - (picture.x + Px(80, s) + gap) < Px(48, s);
    if (compact_pill) {
        pill_size = CaptionBadgeSize(0, s);
        pill_size.x = pill_size.y + Px(8, s);
    }
    const ImVec2 pill(inner.x + inner_width - pill_size.x, inner.y + std::round((header - pill_size.y) * 0.5f));
    // In a narrow card the picture gives way to the title, which alone tells
    // the shots apart, down to a width that still scrubs.
    // Narrower still, where even two lines beside the least picture would cut
    // the name (its shot or department), the picture gives way whole: the
    // playlist's row shows it.
    const float beside = pill.x - gap - picture.x - gap;
    // The picture takes what is left after the title's 110, within 48 and 80. At scale 1, 250
    // units beside the number give 80, 170 give 60 and 120 give 48.
    const float picture_width = std::clamp(beside - Px(kCardTitleRoom, s), Px(48, s), Px(80, s));
    // What remains after the picture is the room DrawTitleAndSummary will really have, since
    // beside already leaves out both gaps.
    const bool picture_shown = !CardTitleCutIn(card, view, beside - picture_width);
    // Narrower yet, the number goes too: the card of the shot on screen
    // keeps its accent, and the title its shot and department.
    const bool number_shown = picture_shown || !CardTitleCutIn(card, view, pill.x - gap - picture.x);
    if (number_shown)
        draw->AddText(ImVec2(inner.x, inner.y + (header - ImGui::GetFontSize()) * 0.5f),
                      ThemeColorU32(card.current ? kAccentSlot : kMutedSlot), card.number.c_str());
    float text_x = number_shown ? picture.x : inner.x;
    if (picture_shown) {
        out.row_pictures.push_back(DrawNotesRowThumbnail(hooks, card, picture.x, picture.y, picture_width, header, s));
        text_x = picture.x + picture_width + gap;
    } else {
        // An empty entry keeps the pictures' list in step with the cards.
        out.row_pictures.push_back({});
    }
    // Narrowest of all, where the title still loses its department beside
    // the pill, the pill steps down beside the summary and the title takes
    // the card's width.
    const bool pill_by_summary = !number_shown && CardTitleCutIn(card, view, pill.x - gap - inner.x);
    // Never lies left of the text, so the summary's room cannot turn negative when the pill nearly
    // reaches it.
    const float beside_pill = std::max(text_x, pill.x - gap);
    const float summary_y = DrawTitleAndSummary(
        card, view, ImVec2(text_x, inner.y), pill_by_summary ? inner.x + inner_width : beside_pill, beside_pill, out);
    // The pill keeps its column in either case; stepping down changes only its height, centred on
    // the summary but held within the header's bottom edge.
    ImVec2 pill_at = pill;
    if (pill_by_summary)
        pill_at.y = std::round(
            std::min(summary_y + (ImGui::GetFontSize() - pill_size.y) * 0.5f, inner.y + header - pill_size.y));
    // Comes after the header button, the title and the picture, so the pill is painted over them
    // and can win the pointer.
    DrawStatusPill(card, view, hooks, pill_at, pill_size, compact_pill, out);
}

void DrawPassage(const NotesShotCard& card, NotesViewState& out) {
    if (card.passage_text.empty()) {
        // The empty entry keeps the passage list aligned with the cards.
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

// The width DrawPictureButton gives a picture.
float PictureButtonWidth(const NotePictureEntry& picture, float s) {
    // Must follow DrawPictureButton's sizing exactly: the strip places the remove cross by this
    // width before the picture itself is drawn.
    const float side = Px(64, s);
    if (picture.texture == 0)
        return ImGui::CalcTextSize(picture.name.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    const float aspect = picture.height > 0 ? static_cast<float>(picture.width) / picture.height : 1.0f;
    // The width follows the picture's shape up to three times the height. At scale 1 a 1920 x 1080
    // picture gives 114, and a 6400 x 100 one stops at 192.
    return std::round(side * std::min(aspect, 3.0f));
}

// One picture of a strip: its thumbnail once there, else its name; true when clicked.
bool DrawPictureButton(const NotePictureEntry& picture, float s) {
    const float side = Px(64, s);
    bool clicked = false;
    if (picture.texture != 0) {
        // A height of zero counts as square, which avoids a division by zero. The zero frame
        // padding passed below makes the button exactly as wide as the image.
        const float aspect = picture.height > 0 ? static_cast<float>(picture.width) / picture.height : 1.0f;
        clicked =
            ImGui::ImageButton(GlTextureId(picture.texture), ImVec2(std::round(side * std::min(aspect, 3.0f)), side),
                               ImVec2(0, 0), ImVec2(1, 1), 0);
    } else {
        clicked = ImGui::Button((picture.name + "##note_image").c_str(), ImVec2(0, side));
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s, %d x %d", picture.name.c_str(), picture.width, picture.height);
    return clicked;
}

// Draws each guest note as wrapped text with its pictures on a row below. Text rectangles are
// added per note and picture rectangles per picture, so neither list runs in step with the cards.
void DrawGuestNotes(const NotesShotCard& card, float inner_x, float inner_width, float s, NotesViewState& out) {
    for (size_t g = 0; g < card.guest_notes.size(); ++g) {
        const GuestNoteLine& note = card.guest_notes[g];
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
        const ThemeColour colour = ThemeStyleColor(kGuestTextStyleSlot);
        TextAtColumn(note.author + ": " + note.text, inner_x, inner_width,
                     ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, colour.a)));
        out.guest_note_rects.push_back(LastItemRect());
        if (note.pictures.empty()) continue;
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
        // Gives each guest note its own id scope; otherwise the first picture of one note would
        // share its id with the first picture of the next.
        ImGui::PushID(static_cast<int>(g) + 1000);
        for (size_t i = 0; i < note.pictures.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (i > 0) ImGui::SameLine();
            if (DrawPictureButton(note.pictures[i], s)) {
                out.picture_row = card.row;
                // Reports the index stored in the note and not its place in this loop, since the
                // two need not be equal.
                out.picture_guest = note.index;
                out.picture_open = static_cast<int32_t>(i);
            }
            out.guest_image_rects.push_back(LastItemRect());
            ImGui::PopID();
        }
        ImGui::PopID();
    }
}

void DrawNotePictureStrip(const NotesShotCard& card, float inner_x, float s, NotesViewState& out) {
    // The three entries are added before the early return, so a card without pictures still holds
    // its place and back() below is this card's entry.
    out.picture_rects.emplace_back();
    out.picture_cross_rects.emplace_back();
    out.image_refusal_rects.emplace_back();
    if (card.pictures.empty() && card.image_refusal.empty()) return;
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(6, s)));
    ImGui::PushID("note_images");
    for (size_t i = 0; i < card.pictures.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i > 0) ImGui::SameLine();
        // The remove button on the picture's top-right corner comes first, so
        // that over it the pointer is its own and not the picture's.
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        const float cross = Px(16, s);
        // Puts the cross flush with the right edge the picture is going to have.
        ImGui::SetCursorScreenPos(ImVec2(corner.x + PictureButtonWidth(card.pictures[i], s) - cross, corner.y));
        const bool remove = ImGui::InvisibleButton("##note_image_remove", ImVec2(cross, cross));
        const bool cross_hovered = ImGui::IsItemHovered();
        const ItemRect cross_rect = LastItemRect();
        ImGui::SetCursorScreenPos(corner);
        DrawPictureButton(card.pictures[i], s);
        const ItemRect shown = LastItemRect();
        out.picture_rects.back().push_back(shown);
        out.picture_cross_rects.back().push_back(cross_rect);
        // Asked straight after the picture button, whose own result is not used: the picture opens
        // on the press and not on the release.
        const bool open = ImGui::IsItemClicked(ImGuiMouseButton_Left);
        const ImVec2 cross_min(cross_rect.min_x, cross_rect.min_y), cross_max(cross_rect.max_x, cross_rect.max_y);
        // Painted after the picture so that it lies on top, although its button came first.
        ImGui::GetWindowDrawList()->AddRectFilled(cross_min, cross_max, ThemeColorU32(kCardBorderSlot));
        ImGui::GetWindowDrawList()->AddText(ImVec2(cross_min.x + Px(4, s), cross_min.y),
                                            ThemeColorU32(cross_hovered ? kAccentSlot : kTitleSlot), "x");
        if (cross_hovered) ImGui::SetTooltip("Remove this picture from the note");
        // A zero-width item as tall as the picture ends the entry at the picture's right edge.
        // After the cursor's jumps, the next SameLine and the content below then go on from the
        // picture's box.
        ImGui::SetCursorScreenPos(ImVec2(shown.max_x, shown.min_y));
        ImGui::Dummy(ImVec2(0.0f, shown.max_y - shown.min_y));
        // Removing goes before opening, so one frame reports a single action for this picture.
        if (remove) {
            out.picture_row = card.row;
            out.picture_remove = static_cast<int32_t>(i);
        } else if (open) {
            out.picture_row = card.row;
            out.picture_open = static_cast<int32_t>(i);
        }
        ImGui::PopID();
    }
    if (!card.image_refusal.empty()) {
        ImGui::TextDisabled("%s", card.image_refusal.c_str());
        out.image_refusal_rects.back() = LastItemRect();
    }
    ImGui::PopID();
}

void DrawPaintOvers(const NotesShotCard& card, float inner_x, float inner_width, float s, const NotesViewHooks& hooks,
                    NotesViewState& out) {
    // Both entries come before the early return, so cards without paint-overs keep their place in
    // the lists.
    out.thumbnail_rects.emplace_back();
    out.cross_rects.emplace_back();
    if (card.paint_overs.empty()) return;
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(10, s)));
    const ThemeColour background = ThemeStyleColor(kGalleryStyleSlot);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(background.r, background.g, background.b, background.a));
    const ImVec2 thumb = PaintOverThumbSize(s, inner_width);
    // Leaves room for the horizontal scrollbar below the thumbnails, so that it neither covers
    // them nor makes the strip scroll vertically.
    const float height = thumb.y + ImGui::GetStyle().ScrollbarSize + Px(2, s);
    if (ImGui::BeginChild("ThumbGallery", ImVec2(std::max(inner_width, 1.0f), height), false,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        for (size_t i = 0; i < card.paint_overs.size(); ++i) {
            if (i > 0) ImGui::SameLine(0.0f, Px(10, s));
            DrawPaintOverThumb(card, card.paint_overs[i], hooks, s, thumb, out);
        }
    }
    // ImGui wants EndChild even when BeginChild answered false, so it stands outside the
    // condition.
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

// Draws the heading that folds the earlier notes. A click changes nothing here: it is reported in
// earlier_heading_row, and the section opens or shuts when a later frame's card carries another
// earlier_shown.
void DrawEarlierSection(const NotesShotCard& card, float inner_x, float inner_width, float s, NotesViewState& out) {
    if (!card.earlier_offered) {
        out.earlier_heading_rects.push_back({});
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(10, s)));
    const float height = ImGui::GetFontSize() + Px(6, s);
    if (ImGui::InvisibleButton("##earlier_head", ImVec2(std::max(inner_width, 1.0f), height)))
        out.earlier_heading_row = card.row;
    out.earlier_heading_rects.push_back(LastItemRect());
    // The hover, the arrow and the caption all go by this button's rectangle, so no other item may
    // be added before they have read it.
    const ImVec2 at = ImGui::GetItemRectMin();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? kTitleSlot : 8);
    ImGui::RenderArrow(draw, ImVec2(at.x + Px(5, s) - Px(4, s), at.y + (height - Px(8, s)) * 0.5f), colour,
                       card.earlier_shown ? ImGuiDir_Down : ImGuiDir_Right, 0.6f);
    const std::string heading = card.earlier_heading.empty() ? "Earlier notes" : card.earlier_heading;
    draw->AddText(ImVec2(at.x + Px(14, s), at.y + (height - ImGui::GetFontSize()) * 0.5f), colour, heading.c_str());
    if (card.earlier_shown) DrawEarlierNotesCards(card, inner_x, inner_width, s, out);
}

// Draws one card's parts from top to bottom, then its background, whose height is known only at
// the end. The parts read the cursor that the previous one left, so moving one also moves those
// that follow.
void DrawNotesShotCard(const NotesShotCard& card, const NoteEditTarget& editor, const NotesShotView& view,
                       const NotesViewHooks& hooks, NotesViewState& out) {
    const float s = view.scale;
    const float padding = Px(12, s);
    // Below 120 units the card stops shrinking and is cut off by the list instead.
    const float width = std::max(ImGui::GetContentRegionAvail().x, Px(120, s));
    const float inner_width = width - 2 * padding;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 inner(top.x + padding, top.y + padding);
    ImGui::PushID(card.row);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The contents go into the upper channel while the lower one waits for the fill and the
    // border. Merging puts the lower channel first, so the background painted last still ends up
    // behind the text.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    out.rows.push_back(card.row);

    DrawHeader(card, view, hooks, inner, inner_width, out);
    ImGui::SetCursorScreenPos(ImVec2(inner.x, inner.y + Px(45, s) + Px(4, s)));
    out.mark_rects.push_back(DrawTrackerLine(card, inner.x, inner_width, s));
    DrawPassage(card, out);
    // The editor starts at least 10 below the header, even when the tracker line and the passage
    // drew nothing, and lower when they need more.
    ImGui::SetCursorScreenPos(
        ImVec2(inner.x, std::max(ImGui::GetCursorScreenPos().y, inner.y + Px(45, s) + Px(10, s))));
    DrawEditor(card, editor, view, inner_width, out);
    if (card.long_note) ImGui::TextDisabled("A long note: it is edited whole here, never cut.");
    // The cursor already stands one item spacing below the last item. Taking that spacing off
    // again leaves a gap of exactly 6 above the strip.
    if (hooks.dictation_strip)
        hooks.dictation_strip(card.row, inner.x,
                              ImGui::GetCursorScreenPos().y + Px(6, s) - ImGui::GetStyle().ItemSpacing.y, inner_width);
    DrawGuestNotes(card, inner.x, inner_width, s, out);
    DrawNotePictureStrip(card, inner.x, s, out);
    DrawPaintOvers(card, inner.x, inner_width, s, hooks, out);
    DrawEarlierSection(card, inner.x, inner_width, s, out);

    // Read from the last item drawn, so a new part added above must leave its lowest item last.
    // The cursor's position is the other candidate, and the lower of the two ends the card.
    const float bottom = ImGui::GetItemRectMax().y + padding;
    const ImVec2 end(top.x + width, std::max(bottom, ImGui::GetCursorScreenPos().y));
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(top, end, ThemeColorU32(kCardFillSlot), Px(10, s));
    // The card of the current shot has its border in the accent colour at 0.4 opacity.
    const uint32_t border = card.current ? ThemeStyleColorU32(kAccentSlot, 0.4f) : ThemeColorU32(kCardBorderSlot);
    draw->AddRect(top, end, border, Px(10, s), 0, std::max(s, 1.0f));
    draw->ChannelsMerge();
    out.card_rects.push_back(RectOf(top, end));
    // Goes back to the top and covers the whole card with one item, so the list's layout and
    // scroll height count the card as a single block whatever the cursor did inside.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, end.y - top.y));
    ImGui::PopID();
}

constexpr const char* kOnlyLabel = "Only annotated shots";
constexpr const char* kExportLabel = "Export as HTML";

// The "only annotated" check box at the cursor; a label wider than the
// panel wraps beside the box from `top` and ends at `right`, and a click on
// it ticks the box as a click on the box does.
void DrawOnlyAnnotatedBox(const NotesShotView& view, float top, float right, bool wrapped_label, NotesViewState& out) {
    // Works on a copy: the view stays as it is, and the new value goes to the caller through
    // filter_value.
    bool only = view.only_annotated;
    // The text after "##" serves as an id and is not shown, which leaves the wrapped label to be
    // drawn separately below.
    if (ImGui::Checkbox(wrapped_label ? "##Only annotated shots" : kOnlyLabel, &only)) {
        out.filter_changed = true;
        out.filter_value = only;
    }
    out.filter_rect = LastItemRect();
    if (wrapped_label) {
        ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top));
        ImGui::PushTextWrapPos(right - ImGui::GetWindowPos().x);
        ImGui::TextWrapped("%s", kOnlyLabel);
        ImGui::PopTextWrapPos();
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
            out.filter_changed = true;
            // The label is plain text with no state of its own, so the new value is the opposite
            // of the one shown.
            out.filter_value = !view.only_annotated;
        }
        // Stretches the reported box over the label, as the check box's own rectangle does when it
        // carries the label itself.
        out.filter_rect.max_x = ImGui::GetItemRectMax().x;
    }
}

// The filter and the export button: beside the heading when the panel is wide
// enough, else on their own line below it.
void DrawHeading(const NotesShotView& view, NotesViewState& out) {
    const float s = view.scale;
    ImFont* font = ImGui::GetFont();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddText(font, Px(15, s), at, ThemeColorU32(kTitleSlot), "Review Notes");
    draw->AddText(ImGui::GetFont(), Px(12, s), ImVec2(at.x, at.y + Px(15, s) + Px(2, s)), ThemeColorU32(kMutedSlot),
                  view.summary.c_str());
    const float text_height = Px(15, s) + Px(2, s) + Px(12, s);
    const float texts_width =
        std::max(font->CalcTextSizeA(Px(15, s), FLT_MAX, 0.0f, "Review Notes").x,
                 ImGui::GetFont()->CalcTextSizeA(Px(12, s), FLT_MAX, 0.0f, view.summary.c_str()).x);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float check_width = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(kOnlyLabel).x;
    const float button_height = Px(32, s);
    const float button_width = IconLabelButtonWidth(kExportLabel, s, nullptr, 13.0f, 12.0f);
    const float controls_width = check_width + Px(12, s) + button_width;
    const float room = ImGui::GetContentRegionAvail().x;
    ImVec2 controls;
    float bottom = 0.0f;
    // With texts 120 wide and controls 290, scale 1 needs 16 + 120 + 290 = 426 units for a single
    // row; anything less puts the controls below.
    if (room >= Px(16, s) + texts_width + controls_width) {
        // Aligned to the right edge and centred on the texts. At scale 1 the texts are 15 + 2 + 12
        // = 29 high and the button 32, so the offset would be negative and stays 0.
        controls = ImVec2(at.x + room - controls_width, at.y + std::max((text_height - button_height) * 0.5f, 0.0f));
        bottom = std::max(at.y + text_height, controls.y + button_height);
    } else {
        controls = ImVec2(at.x, at.y + text_height + Px(8, s));
        bottom = controls.y + button_height;
    }
    // Too narrow even for the two side by side: the button goes under the check box.
    const bool stacked = room < controls_width;
    // Narrower than its label, the box keeps its label beside it on lines of its own width.
    const bool wrapped_label = check_width > room;
    const float label_x = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
    // A wrapped label may need more height than the button has; its wrap width is the room to the
    // right of the box, and never less than 1.
    const float check_height =
        wrapped_label
            ? std::max(button_height, ImGui::CalcTextSize(kOnlyLabel, nullptr, false, std::max(room - label_x, 1.0f)).y)
            : button_height;
    bottom += check_height - button_height;
    // Stacked at scale 1, with the heading at 0 and a label on one line: the controls start at 37,
    // the check box row ends at 69, and the button below brings the bottom to 109.
    if (stacked) bottom += Px(8, s) + button_height;
    controls = ImVec2(std::round(controls.x), std::round(controls.y));
    // The check box is lower than the button, so it is centred on the button's height to share its
    // middle line.
    ImGui::SetCursorScreenPos(
        ImVec2(controls.x, controls.y + std::round((button_height - ImGui::GetFrameHeight()) * 0.5f)));
    DrawOnlyAnnotatedBox(view, controls.y, at.x + room, wrapped_label, out);
    // Refers to the last item drawn, which is the label when it is wrapped and the check box
    // otherwise.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Hide the shots without a note or a drawing; the clip in play stays");
    ImGui::SetCursorScreenPos(stacked ? ImVec2(controls.x, controls.y + check_height + Px(8, s))
                                      : ImVec2(controls.x + check_width + Px(12, s), controls.y));
    if (IconLabelButton(kExportLabel, ImVec2(button_width, button_height), kButtonSecondary, s))
        out.export_requested = true;
    out.export_rect = LastItemRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Export Notes and Paint-Overs (HTML)");
    // Sets the cursor below the lower of texts and controls, whichever arrangement was chosen; the
    // small item after it makes ImGui count that space.
    ImGui::SetCursorScreenPos(ImVec2(at.x, bottom + Px(10, s)));
    ImGui::Dummy(ImVec2(1.0f, Px(4, s)));
}

}  // namespace

// Draws the notes of earlier rounds as text and picture rows. Clicks are reported as row, card and
// picture index, and nothing is loaded or asked for here beyond the thumbnail lookup.
void DrawEarlierNotesCards(const NotesShotCard& card, float inner_x, float inner_width, float s, NotesViewState& out) {
    const EarlierNotesViewInput& earlier = card.earlier;
    const uint32_t muted = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    const uint32_t body = ImGui::GetColorU32(ImGuiCol_Text);
    if (!earlier.status.empty()) TextAtColumn(earlier.status, inner_x, inner_width, muted);
    for (size_t i = 0; i < earlier.cards.size(); ++i) {
        const EarlierNotesViewInput::Card& note = earlier.cards[i];
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
        // The separating dot appears only when there is a header to separate from the kind.
        TextAtColumn(note.kind + (note.header.empty() ? "" : " \u00b7 ") + note.header, inner_x, inner_width,
                     ThemeColorU32(note.done ? kMutedSlot : kAccentSlot));
        if (!note.text.empty()) TextAtColumn(note.text, inner_x, inner_width, body);
        for (size_t p = 0; p < note.pictures.size(); ++p) {
            if (p > 0) ImGui::SameLine();
            else
                ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
            const ImVec2 size(Px(96, s), Px(54, s));
            // Gives picture 3 of card 2 the id 131. Ids stay distinct between cards as long as a
            // card has at most 64 pictures.
            ImGui::PushID(static_cast<int>(i * 64 + p));
            const uint32_t texture = EarlierThumbLookup(earlier.thumbnail, note.pictures[p]).texture;
            // Without a texture, an invisible button of the same size holds the place, so the row
            // does not shift when the thumbnail arrives and a click is reported either way.
            const bool clicked = texture != 0
                                     ? ImGui::ImageButton(GlTextureId(texture), size, ImVec2(0, 0), ImVec2(1, 1), 0)
                                     : ImGui::InvisibleButton("##earlier_picture", size);
            ImGui::PopID();
            out.earlier_picture_rects.push_back(LastItemRect());
            // Pushed together with the rectangle above, so entry n of one list describes entry n
            // of the other.
            out.earlier_picture_keys.push_back({card.row, static_cast<int32_t>(i), static_cast<int32_t>(p)});
            if (clicked) {
                out.earlier_picture_row = card.row;
                out.earlier_picture_card = static_cast<int32_t>(i);
                out.earlier_picture_index = static_cast<int32_t>(p);
            }
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Show this picture full size");
            // There may be fewer labels than pictures; those beyond the end get an empty text,
            // which the reference keeps alive.
            const std::string& label = p < note.picture_labels.size() ? note.picture_labels[p] : std::string();
            if (!label.empty())
                ImGui::GetWindowDrawList()->AddText(
                    ImVec2(ImGui::GetItemRectMin().x + Px(3, s), ImGui::GetItemRectMin().y), ThemeColorU32(kTitleSlot),
                    label.c_str());
        }
        if (!note.replies.empty()) TextAtColumn(note.replies, inner_x, inner_width, muted);
    }
    ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y + Px(4, s)));
    // The button is drawn only when a retry is offered, because the left side is tested first.
    if (earlier.offer_retry && ImGui::SmallButton("Try Again")) out.earlier_retry_row = card.row;
    if (earlier.offer_older) {
        if (ImGui::SmallButton("Show Older")) out.earlier_more_row = card.row;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Ask Dovrane for the %d notes before these", 20);
    }
    if (earlier.oldest_stay) TextAtColumn("The oldest notes stay in Dovrane.", inner_x, inner_width, muted);
}

// Counts between 3 and 12 lines, plus padding above and below. With a line of 14 and a padding of
// 8, one line gives 58, five give 86 and thirty give 184. The least height is applied last and so
// wins over the maximum: a maximum of 40 still gives 58.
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

// Builds a fresh state on each call, so a click or an edit is reported in the frame it happens and
// is gone from the next result unless the caller keeps it.
NotesViewState DrawNotesView(const NotesShotView& view, const NotesViewHooks& hooks) {
    NotesViewState out;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // The heading and the tracker strip scroll with the cards: in a short
    // panel they would otherwise leave the cards a sliver.
    if (ImGui::BeginChild("NotesList", ImVec2(0, 0), false)) {
        // The visible part of the list, against which callers can compare the rectangles of cards
        // that are partly scrolled away.
        const ImRect shown = ImGui::GetCurrentWindow()->ClipRect;
        out.list_rect = RectOf(shown.Min, shown.Max);
        out.notice = DrawRowNotesNotice(view.notice);
        DrawHeading(view, out);
        if (hooks.draw_tracker_strip) {
            // The item is made shorter by the spacing ImGui adds after it: with a spacing of 4 at
            // scale 1 it is 6 high, and the two together come to 10.
            ImGui::Dummy(ImVec2(1.0f, std::max(Px(10, view.scale) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
            hooks.draw_tracker_strip();
            ImGui::Dummy(ImVec2(1.0f, std::max(Px(4, view.scale) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
        }
        if (view.playlist_empty) {
            const char* text = "Playlist is empty. Add media to start reviewing.";
            const ImVec2 size = ImGui::CalcTextSize(text);
            const ImVec2 room = ImGui::GetContentRegionAvail();
            // Centred across the room that is left and two fifths of the way down it; the text
            // starts at the left edge when it is wider than the panel.
            ImGui::SetCursorPos(ImVec2(std::max((room.x - size.x) * 0.5f, 0.0f),
                                       ImGui::GetCursorPosY() + std::max(room.y * 0.4f, 0.0f)));
            ImGui::TextDisabled("%s", text);
            out.empty_text_shown = true;
        }
        for (size_t i = 0; i < view.cards.size(); ++i) {
            // A card without a matching editor gets an empty target, for which DrawEditor submits
            // no text field.
            const NoteEditTarget editor = i < view.editors.size() ? view.editors[i] : NoteEditTarget{};
            DrawNotesShotCard(view.cards[i], editor, view, hooks, out);
            ImGui::Dummy(ImVec2(1.0f, std::max(Px(12, view.scale) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
        }
        DrawOffPlaylistNotes(view, out);
    }
    // Needed even when BeginChild answered false, like the colour's pop after it.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    return out;
}

// Draws the guest notes and pictures of a card outside the list. It pushes no id for the card
// itself, so a caller that draws several must give each its own id first, or their picture buttons
// would share ids.
void DrawNoteGuestsAndPictures(const NotesShotCard& card, float inner_x, float inner_width, float scale,
                               NotesViewState& out) {
    DrawGuestNotes(card, inner_x, inner_width, scale, out);
    DrawNotePictureStrip(card, inner_x, scale, out);
}
