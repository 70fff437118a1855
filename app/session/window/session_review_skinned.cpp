/*
 * Draws the skinned session panel from a model and reports what happened in an output of clicks,
 * requested changes, texts and rectangles; the caller applies them to the session.
 * DrawParticipantsPanel is the entry: offline it hands over to DrawLocalSessionControls, otherwise
 * it stacks title, buttons, connection, missing clips, sending, people and footer from top to
 * bottom. Much of it is painted on the window's draw list, which takes no layout space, so the
 * code reserves room with Dummy items and moves the cursor itself. The state object carries the
 * open menu's person and the missing-clips toggle between frames.
 */
#include "app/session/window/session_review_skinned.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "app/shared_state/session/session_state.h"
#include "ui/toolkit/seat_disc.h"
#include "ui/fonts.h"
#include "ui/microphone_glyph.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;

constexpr const char* kCopyLinkTip = "Invite guests with the browser link of Online review (Copy link in its window)";
constexpr const char* kJoinHint = "wss://192.168.1.20:9000/SESS-\xE2\x80\xA6?fp=\xE2\x80\xA6";

// Falls back to ImGui's current font when the theme's own is not loaded, so callers can use the
// result without a null check. Secondary does the same.
ImFont* Brand() { return LockupFont600() != nullptr ? LockupFont600() : ImGui::GetFont(); }
ImFont* Secondary() { return UiFontPlain() != nullptr ? UiFontPlain() : ImGui::GetFont(); }

// Measures with a given font and size instead of the pushed ones; FLT_MAX and 0 mean no width
// limit and no wrapping.
float TextWidth(ImFont* font, float size, const char* text) { return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x; }

// A line thickness in whole pixels that does not vanish at small scales: 0.4 gives 1, 1.25 gives 1
// and 1.5 gives 2.
float Thin(float s) { return std::max(std::round(s), 1.0f); }

// The top margin of a skinned block: `length` less the toolkit's own spacing.
void TopMargin(float length) {
    // With 4 px of spacing a 14 px margin needs a 6 px Dummy; with 8 px the clamp gives 0 instead
    // of a negative height.
    ImGui::Dummy(ImVec2(0.0f, std::max(length - ImGui::GetStyle().ItemSpacing.y * 2, 0.0f)));
}

// Sizes the button to its label and stores its rectangle at once, before another item can replace
// it as the last one.
bool OutlinedLabelButton(const char* label, float height, float font_size, float pad, float s, bool enabled,
                         Rect& rect) {
    const float width = IconLabelButtonWidth(label, s, Brand(), font_size, pad);
    const bool clicked =
        IconLabelButton(label, ImVec2(width, height), kButtonSecondary, s, enabled, Brand(), font_size);
    rect = LastItemRect();
    return clicked;
}

// A rounded pill holding a short text, its top left at `at`; returns its width.
float DrawPill(ImDrawList* draw, ImVec2 at, const char* text, int fill, int ink, float s) {
    const float size = Px(11, s);
    const ImVec2 text_size = Secondary()->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    const float width = text_size.x + Px(16, s), height = text_size.y + Px(2, s);
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(fill), height / 2);
    draw->AddText(Secondary(), size, ImVec2(at.x + Px(8, s), at.y + Px(1, s)), ThemeColorU32(ink), text);
    return width;
}

// Must follow the same formula as DrawPill. The word measured does not matter, since the height of
// a single line depends on the font size.
float PillHeight(float s) { return Secondary()->CalcTextSizeA(Px(11, s), FLT_MAX, 0.0f, "Free").y + Px(2, s); }

void DrawTitleRow(const ParticipantsPanelModel& model, float v, float s) {
    const float height = std::max(Px(12, s), Px(15, s)) + Px(4, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(v, height));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float middle = at.y + height / 2;
    draw->AddCircleFilled(ImVec2(at.x + Px(4, s), middle), Px(4, s), ThemeColorU32(25));
    const float time_size = Px(12, s), title_size = Px(15, s);
    // The time is measured first because it is right-aligned and decides where the title must
    // stop, 10 px to its left.
    const float time_w = TextWidth(Secondary(), time_size, model.elapsed.c_str());
    const float time_x = at.x + v - time_w;
    draw->AddText(Secondary(), time_size, ImVec2(time_x, middle - time_size / 2), ThemeColorU32(9),
                  model.elapsed.c_str());
    DrawTextEllipsized(draw, Brand(), title_size, ImVec2(at.x + Px(16, s), middle - title_size / 2), ThemeColorU32(7),
                       model.title, time_x - Px(10, s));
}

void DrawButtonsRow(const ParticipantsPanelModel& model, float v, float s, ParticipantsPanelOutput& out) {
    // Takes off the spacing that ImGui adds after the Dummy, so that both together make 10 px: 6 +
    // 4 with a spacing of 4.
    ImGui::Dummy(ImVec2(0.0f, Px(10, s) - ImGui::GetStyle().ItemSpacing.y));
    const float height = Px(32, s);
    const float copy_w = IconLabelButtonWidth("Copy Link", s, Brand(), 13.0f, 12.0f);
    if (model.hosting) {
        // Invite takes what Copy Link and the 8 px gap leave: 300 px with a 90 px Copy Link gives
        // 202. It does not shrink below 60, so in a very narrow panel the row runs past the given
        // width.
        const float invite_w = std::max(v - copy_w - Px(8, s), Px(60, s));
        out.invite = IconLabelButton("Invite", ImVec2(invite_w, height), kButtonPrimary, s, true, Brand(), 13.0f);
        out.invite_rect = LastItemRect();
        ImGui::SameLine(0.0f, Px(8, s));
    }
    out.copy_link = IconLabelButton("Copy Link", ImVec2(copy_w, height), kButtonSecondary, s, model.copy_link_enabled,
                                    Brand(), 13.0f);
    out.copy_link_rect = LastItemRect();
    if (!model.copy_link_enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kCopyLinkTip);
}

void DrawConnectionRow(const ParticipantsPanelModel& model, float v, float s, ParticipantsPanelOutput& out) {
    ImGui::Dummy(ImVec2(0.0f, Px(10, s) - ImGui::GetStyle().ItemSpacing.y));
    const float height = Px(26, s), size = Px(12, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float disconnect_w = IconLabelButtonWidth("Disconnect", s, Brand(), 12.0f, 10.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float middle = at.y + height / 2;
    // The last argument is an absolute x, not a width. It leaves 110 px before the button for the
    // dot and "Connected": 300 px with a 90 px button leaves 100 for the ID. The text actually
    // drawn is returned, so the dot follows the shortened ID.
    const std::string id =
        DrawTextEllipsized(draw, Secondary(), size, ImVec2(at.x, middle - size / 2), ThemeColorU32(9), model.session_id,
                           at.x + std::max(v - disconnect_w - Px(110, s), 0.0f));
    const float id_end = at.x + TextWidth(Secondary(), size, id.c_str());
    draw->AddCircleFilled(ImVec2(id_end + Px(13, s), middle), Px(3, s), ThemeColorU32(19));
    draw->AddText(Secondary(), size, ImVec2(id_end + Px(20, s), middle - size / 2), ThemeColorU32(19), "Connected");
    // The texts above did not move the cursor, so the button is placed at the right edge of the
    // same row by hand.
    ImGui::SetCursorScreenPos(ImVec2(at.x + v - disconnect_w, at.y));
    out.disconnect = OutlinedLabelButton("Disconnect", height, 12.0f, 10.0f, s, true, out.disconnect_rect);
}

// Without missing clips this leaves the output's text and toggle rectangle empty and keeps the
// toggle's state for later.
void DrawMissingClips(const ParticipantsPanelModel& model, float v, float s, ParticipantsPanelState& state,
                      ParticipantsPanelOutput& out) {
    if (model.missing_clips.empty()) return;
    out.missing_text = MissingClipsText(static_cast<int>(model.missing_clips.size()));
    ImGui::Dummy(ImVec2(0.0f, Px(10, s) - ImGui::GetStyle().ItemSpacing.y));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = Px(28, s), size = Px(12, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + v, at.y + height), ThemeColorU32(22), Px(8, s));
    // Chosen before the click is handled, so in the frame of a click the old word is still drawn
    // while the list below already follows the new state.
    const char* word = state.show_missing_clips ? "Hide" : "Show";
    const float word_w = TextWidth(Secondary(), size, word);
    const float link_w = word_w + Px(16, s);
    const float link_x = at.x + v - Px(4, s) - link_w;
    const float middle = at.y + height / 2;
    DrawTextEllipsized(draw, Secondary(), size, ImVec2(at.x + Px(8, s), middle - size / 2), ThemeColorU32(21),
                       out.missing_text, at.x + std::max(v - link_w - Px(16, s), 0.0f));
    ImGui::SetCursorScreenPos(ImVec2(link_x, at.y));
    // ImGui takes the ID from the part starting at ###, so the button remains the same item when
    // its label changes between Hide and Show.
    if (ImGui::InvisibleButton(state.show_missing_clips ? "Hide###missing_clips" : "Show###missing_clips",
                               ImVec2(link_w, height)))
        state.show_missing_clips = !state.show_missing_clips;
    out.missing_toggle = LastItemRect();
    const float word_x = link_x + Px(8, s);
    draw->AddText(Secondary(), size, ImVec2(word_x, middle - size / 2), ThemeColorU32(21), word);
    const float underline = middle + size / 2 + Px(1, s);
    draw->AddLine(ImVec2(word_x, underline), ImVec2(word_x + word_w, underline), ThemeColorU32(21), Thin(s));
    // Returns to the left edge below the strip; the empty Dummy makes ImGui count the moved cursor
    // as content.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
    ImGui::Dummy(ImVec2(v, 0.0f));
    if (!state.show_missing_clips) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(8)));
    for (const std::string& clip : model.missing_clips) ImGui::BulletText("%s", clip.c_str());
    ImGui::PopStyleColor();
}

// Measures from the window and not from the cursor, so the line spans the full width whatever the
// indent.
void DrawDividerLine(float s) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetWindowWidth();
    const float x0 = ImGui::GetWindowPos().x;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x0, at.y), ImVec2(x0 + width, at.y + Thin(s)), ThemeColorU32(6));
    ImGui::Dummy(ImVec2(0.0f, Thin(s)));
}

// DrawRow dereferences seat without a check, so it must be set. It points into the session's
// participants and is used just for the current draw.
struct RowFacts {
    const Participant* seat = nullptr;
    bool local = false;
};

// The "Give Control" button of a row, its right end at `right`; its left edge.
float GiveControlButton(PanelRowDrawn& drawn, float right, float middle, float s, ParticipantsPanelOutput& out) {
    const float size = Px(12, s);
    const float width = TextWidth(Brand(), size, "Give Control") + Px(20, s), height = Px(28, s);
    const ImVec2 at(right - width, middle - height / 2);
    ImGui::SetCursorScreenPos(at);
    const bool clicked = ImGui::InvisibleButton("##give_control", ImVec2(width, height));
    drawn.give_control = LastItemRect();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    // Draw list calls are not items, so the hover test still refers to the invisible button above.
    draw->AddRectFilled(at, end, ThemeColorU32(ImGui::IsItemHovered() ? 29 : 2), Px(6, s));
    draw->AddRect(at, end, ThemeColorU32(6), Px(6, s), 0, Thin(s));
    draw->AddText(Brand(), size, ImVec2(at.x + Px(10, s), middle - size / 2), ThemeColorU32(7), "Give Control");
    if (clicked) out.changes.push_back({ParticipantChangeKind::GiveControl, drawn.sender_id});
    return at.x;
}

// Draws one person's row and appends a record of it to the output. The row is a large invisible
// button, with the picture, texts and smaller buttons placed over it by coordinates.
void DrawRow(const ParticipantsPanelModel& model, const RowFacts& facts, float s, ParticipantsPanelState& state,
             ParticipantsPanelOutput& out, WaitingHand& clicked_badge) {
    const Participant& seat = *facts.seat;
    PanelRowDrawn drawn;
    drawn.sender_id = seat.sender_id;
    drawn.hand_up = seat.hand_raised;
    drawn.label = PanelPersonLabel(seat.name, facts.local, facts.local && model.hosting);
    drawn.pill = seat.is_driver ? "Pilot" : seat.is_synced ? "Following" : "Free";
    // Rows use the same widget labels, so the sender ID keeps their ImGui IDs apart. The popup is
    // opened and begun inside this scope, which it needs in order to be found again.
    ImGui::PushID(seat.sender_id.c_str());
    const float width = std::max(ImGui::GetContentRegionAvail().x - Px(8, s), 1.0f), height = Px(56, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reacts to the right button alone, which opens the person's menu.
    ImGui::InvisibleButton("##row", ImVec2(width, height), ImGuiButtonFlags_MouseButtonRight);
    ImGui::SetItemAllowOverlap();  // the row's buttons sit over it
    drawn.rect = LastItemRect();
    // Kept now, because the widgets drawn later become the last item.
    const bool hovered = ImGui::IsItemHovered();
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        state.menu_target = seat.sender_id;
        ImGui::OpenPopup(kPersonMenuPopup);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    // The pilot's tint takes precedence, so that row does not change when hovered.
    if (seat.is_driver) draw->AddRectFilled(at, end, ThemeColorWithAlpha(11, 0.08f), Px(8, s));
    else if (hovered)
        draw->AddRectFilled(at, end, ThemeColorU32(3), Px(8, s));
    const float middle = at.y + height / 2, diameter = Px(36, s);
    const ImVec2 centre(at.x + Px(10, s) + Px(18, s), middle);
    // A full disc of radius 18 lies under an avatar of radius 16, which leaves a 2 px ring in the
    // pilot's or the ordinary colour.
    draw->AddCircleFilled(centre, diameter / 2, seat.is_driver ? ThemeColorU32(11) : ThemeColorU32(1));
    DrawSeatAvatar(draw, centre, diameter / 2 - Px(2, s), SeatDiscFill(seat.colour), seat.initials,
                   seat.hand_raised ? Px(8, s) : 0.0f, Brand(), Px(12, s));
    if (seat.hand_raised) {
        const ImVec2 badge = SeatBadgeCentre(centre, diameter / 2 - Px(2, s), Px(8, s));
        // The clickable badge is for the host, and not on the host's own row or the pilot's.
        // Others still see the "Hand up" pill.
        if (model.hosting && !facts.local && !seat.is_driver) {
            drawn.hand_badge = {badge.x - Px(8, s), badge.y - Px(8, s), badge.x + Px(8, s), badge.y + Px(8, s), true};
            if (RaisedHandBadge(seat.sender_id, seat.name, badge, s, false))
                clicked_badge = {seat.sender_id, seat.name};
        }
    }
    DrawMicrophoneIcon(draw, end.x - Px(10, s) - Px(7, s), middle, Px(14, s), ThemeColorU32(seat.is_muted ? 9 : 19),
                       seat.is_muted, std::max(1.5f * s, 1.0f));
    // This x moves leftwards as the right side fills up, and finally limits the name. From a row
    // end at 400 it starts at 366; a 96 px button brings it to 262, and a 54 px pill with its gap
    // to 200.
    float right = end.x - Px(34, s);
    if (model.hosting && !facts.local && !seat.is_driver)
        right = GiveControlButton(drawn, right, middle, s, out) - Px(8, s);
    const float pill_h = PillHeight(s);
    if (seat.hand_raised) {
        // Repeats DrawPill's width formula, because the pill's left edge is needed before it is
        // drawn.
        const float pill_w = TextWidth(Secondary(), Px(11, s), "Hand up") + Px(16, s);
        const float text_h = pill_h - Px(2, s);
        DrawPill(draw, ImVec2(right - pill_w, at.y + (height - text_h - Px(4, s)) / 2), "Hand up", 22, 21, s);
        right -= pill_w + Px(8, s);
    }
    const float text_x = at.x + Px(56, s);
    // Centres name and pill as one block: 14 + 3 + 11 + 2 = 30 px, so in a 56 px row it starts 13
    // px from the top.
    const float block_top = middle - (Px(14, s) + Px(3, s) + Px(11, s) + Px(2, s)) / 2;
    DrawTextEllipsized(draw, Brand(), Px(14, s), ImVec2(text_x, block_top), ThemeColorU32(7), drawn.label,
                       std::max(right, text_x));
    // Uses the same precedence as the pill's text above: a pilot who is also synced shows "Pilot"
    // in slots 11 and 13.
    const int fill = seat.is_driver ? 11 : seat.is_synced ? 24 : 22;
    const int ink = seat.is_driver ? 13 : seat.is_synced ? 8 : 21;
    DrawPill(draw, ImVec2(text_x, block_top + Px(14, s) + Px(3, s)), drawn.pill.c_str(), fill, ink, s);
    ImGui::SetCursorScreenPos(ImVec2(at.x, end.y + Px(4, s)));
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    // The popup name is shared by the rows, so just the targeted row tries to begin it. Writing
    // out.menu_target tells DrawParticipantsPanel that the menu is still open.
    if (state.menu_target == seat.sender_id && ImGui::BeginPopup(kPersonMenuPopup)) {
        out.menu_target = seat.sender_id;
        out.menu = DrawSeatPersonMenu(*model.session, seat, out.changes);
        ImGui::EndPopup();
    }
    ImGui::PopID();
    out.rows.push_back(std::move(drawn));
}

// Draws the heading and a scrolling child with the rows. The rows reach the output in the order
// drawn, which may differ from the order of the participants.
void DrawParticipantsList(const ParticipantsPanelModel& model, float s, ParticipantsPanelState& state,
                          ParticipantsPanelOutput& out) {
    const std::vector<Participant>& seats = model.session->participants;
    ImGui::Dummy(ImVec2(0.0f, Px(10, s) - ImGui::GetStyle().ItemSpacing.y));
    ImGui::SetCursorPosX(Px(14, s));
    const std::string header = "Participants \xC2\xB7 " + std::to_string(seats.size());
    ImGui::PushFont(Secondary());
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(9)));
    ImGui::TextUnformatted(header.c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // The footer's own height and the toolkit's spacing around it stay clear,
    // so that the panel itself never needs a scroll bar.
    const float footer_h = Px(58, s) + Thin(s) + ImGui::GetStyle().ItemSpacing.y * 2;
    // Keeps at least the height of one row, even if the footer is then pushed down.
    const float list_h = std::max(ImGui::GetContentRegionAvail().y - footer_h, Px(56, s));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(41)));
    ImGui::BeginChild("##session_participants", ImVec2(0.0f, list_h), false);
    ImGui::Dummy(ImVec2(0.0f, Px(4, s) - ImGui::GetStyle().ItemSpacing.y));
    ImGui::Indent(Px(8, s));
    const std::string& local_id = model.session->local.sender_id;
    std::vector<bool> local, pilot;
    for (const Participant& seat : seats) {
        // An empty local ID matches nobody, so a seat with an empty ID is not taken for the local
        // one.
        local.push_back(!local_id.empty() && seat.sender_id == local_id);
        pilot.push_back(seat.is_driver);
    }
    WaitingHand clicked_badge;
    for (int index : OrderIndicesByMasks(local, pilot))
        DrawRow(model, {&seats[static_cast<size_t>(index)], local[static_cast<size_t>(index)]}, s, state, out,
                clicked_badge);
    ImGui::Unindent(Px(8, s));
    // Opened and drawn at the same ID level, after the loop, so the confirmation does not depend
    // on which row was clicked.
    if (!clicked_badge.sender_id.empty()) OpenRaisedHandConfirm(clicked_badge.sender_id, clicked_badge.name);
    DrawRaisedHandConfirm(s, out.changes);
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

// Ending and leaving share one button and one output flag; the label and colour depend on hosting,
// and the caller carries out the right action.
void DrawFooter(const ParticipantsPanelModel& model, float s, ParticipantsPanelOutput& out) {
    DrawDividerLine(s);
    ImGui::Dummy(ImVec2(0.0f, Px(14, s) - ImGui::GetStyle().ItemSpacing.y * 2));
    out.leave_label = model.hosting ? "End Session" : "Leave";
    const float button_w = IconLabelButtonWidth(out.leave_label.c_str(), s, Brand(), 12.0f, 12.0f);
    const float height = Px(30, s), size = Px(12, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = ImGui::GetWindowPos().x + Px(14, s);
    const float avail = ImGui::GetContentRegionAvail().x;
    out.footer = SessionCountsText(model.notes, model.drawings);
    DrawTextEllipsized(ImGui::GetWindowDrawList(), Secondary(), size, ImVec2(left, at.y + (height - size) / 2),
                       ThemeColorU32(9), out.footer, left + std::max(avail - button_w - Px(42, s), 0.0f));
    // Right-aligned, 14 px inside the content edge, and moved back up to the row where the counts
    // were drawn.
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - Px(14, s) - button_w, at.y));
    out.leave = IconLabelButton(out.leave_label.c_str(), ImVec2(button_w, height),
                                model.hosting ? kButtonDanger : kButtonSecondary, s, true, Brand(), 12.0f);
    out.leave_rect = LastItemRect();
}

}  // namespace

ParticipantsPanelOutput DrawParticipantsPanel(const ParticipantsPanelModel& model, ParticipantsPanelState& state) {
    ParticipantsPanelOutput out;
    // Clearing the target keeps a menu from an earlier session from being taken up again after the
    // next join.
    if (!model.connected || model.session == nullptr) {
        state.menu_target.clear();
        DrawLocalSessionControls(model, out);
        return out;
    }
    // A scale of zero or less counts as 1, so that lengths do not collapse.
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    ImGui::Indent(Px(14, s));
    // At least 1 px, because ImGui does not accept an invisible button of zero width.
    const float v = std::max(ImGui::GetContentRegionAvail().x - Px(14, s), 1.0f);
    TopMargin(Px(14, s));
    if (model.hosting && !model.hand.sender_id.empty()) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        DrawRaisedHandNotice(model.hand, at, v, Px(26, s), s, out.changes);
        // The notice is placed by coordinates, so the cursor is moved past its 26 px explicitly.
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + Px(26, s)));
        ImGui::Dummy(ImVec2(v, 0.0f));
    }
    DrawTitleRow(model, v, s);
    DrawButtonsRow(model, v, s, out);
    DrawConnectionRow(model, v, s, out);
    if (!model.notice.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(42)));
        ImGui::TextWrapped("%s", model.notice.c_str());
        ImGui::PopStyleColor();
    }
    DrawMissingClips(model, v, s, state, out);
    DrawSendToGuests(model.distrib, out.distrib, v, s);
    // The divider, list and footer place themselves from the window's edge, so the indent ends
    // here.
    ImGui::Unindent(Px(14, s));
    ImGui::Dummy(ImVec2(0.0f, Px(14, s) - ImGui::GetStyle().ItemSpacing.y * 2));
    DrawDividerLine(s);
    DrawParticipantsList(model, s, state, out);
    DrawFooter(model, s, out);
    // No row drew its menu, either because it was closed or because the person is gone, so the
    // target is dropped.
    if (out.menu_target.empty()) state.menu_target.clear();
    return out;
}

// The offline view: host, or join with an address. The scale fallback is repeated here because the
// caller passes the model on before working out its own.
void DrawLocalSessionControls(const ParticipantsPanelModel& model, ParticipantsPanelOutput& out) {
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    ImGui::Indent(Px(14, s));
    // Can be negative in a narrow window, which is why the uses below clamp it.
    const float w = ImGui::GetContentRegionAvail().x - Px(14, s);
    TopMargin(Px(14, s));
    const float title_size = Px(15, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(Brand(), title_size, at, ThemeColorU32(7), "Not in a session");
    ImGui::Dummy(ImVec2(std::max(w, 1.0f), title_size));
    ImGui::Dummy(ImVec2(0.0f, Px(10, s) - ImGui::GetStyle().ItemSpacing.y));
    out.host =
        IconLabelButton("Host Session", ImVec2(std::max(w, 1.0f), Px(32, s)), kButtonPrimary, s, true, Brand(), 13.0f);
    out.host_rect = LastItemRect();
    ImGui::Dummy(ImVec2(0.0f, Px(10, s) - ImGui::GetStyle().ItemSpacing.y));
    const float join_w = IconLabelButtonWidth("Join", s, Brand(), 13.0f, 12.0f);
    // Without a buffer the field is left out and Join stands alone at the left.
    if (model.join_buffer != nullptr) {
        ImGui::SetNextItemWidth(std::max(w - join_w - Px(8, s), Px(60, s)));
        // The padding brings the field to the buttons' 32 px: a 13 px font gets 9.5 px above and
        // below.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(Px(10, s), (Px(32, s) - ImGui::GetFontSize()) / 2));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Px(8, s));
        // ImGui writes the typed text straight into the caller's buffer; the flag tells the caller
        // to read it back.
        if (ImGui::InputTextWithHint("##JoinAddr", kJoinHint, model.join_buffer, model.join_buffer_size))
            out.join_address_edited = true;
        ImGui::PopStyleVar(2);
        out.join_field = LastItemRect();
        ImGui::SameLine(0.0f, Px(8, s));
    }
    // Stays enabled with an empty field, since the caller then opens the join dialog without an
    // address.
    out.join = IconLabelButton("Join", ImVec2(join_w, Px(32, s)), kButtonSecondary, s, true, Brand(), 13.0f);
    out.join_rect = LastItemRect();
    if (!model.join_error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(42)));
        ImGui::TextWrapped("%s", model.join_error.c_str());
        ImGui::PopStyleColor();
    }
    DrawSendToGuests(model.distrib, out.distrib, std::max(w, 1.0f), s);
    ImGui::Unindent(Px(14, s));
}
