/*
 * Draws the session part of the inspector as a card that describes the session and a footer that
 * holds its buttons, each with one form inside a session and another outside. The model comes in
 * as const, and presses, item rectangles and the texts as shown go out through
 * EssentialSessionOutput for the caller to act on. The card's height is known only once it has
 * been drawn, so it is kept in ImGui's state storage and places the card on the next frame. The
 * height functions repeat the sums of the drawing code, so a size changed in one has to change in
 * the other.
 */
#include "ui/essential/essential_session_card.h"

#include <algorithm>
#include <cmath>

#include "ui/essential/flat_button.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/cards.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/seat_disc.h"
#include "ui/toolkit/style_scale.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

// The hand fill and hand text slots work as a pair, in a row's pill and on the Lower Hand button,
// so a change has to keep them readable together.
constexpr int kLiveSlot = 25, kHandFillSlot = 79, kHandTextSlot = 80, kEndTextSlot = 21;

// The seat's avatar with its letters in the card's smaller text, and its
// hand badge of `badge_radius` while the hand is up.
void DiscOfRow(ImDrawList* list, ImVec2 centre, float diameter, const InspectorPersonRow& row, float font_factor,
               float badge_radius) {
    PushFontScaled(nullptr, font_factor);
    DrawSeatAvatar(list, centre, diameter / 2.0f, SeatDiscFill(row.colour), row.initials,
                   row.hand_raised ? badge_radius : 0.0f);
    PopFontScaled();
}

// How far right of its disc's centre a seat row's avatar reaches with a
// hand badge, so every row's name starts clear of it, hand up or down.
float AvatarReach(float radius, float badge_radius) {
    // With the disc centred on the origin, the badge centre's x is already its offset, and one
    // more badge radius gives the right edge.
    return SeatBadgeCentre(ImVec2(0.0f, 0.0f), radius, badge_radius).x + badge_radius;
}

// The colour puts the pilot before a raised hand, while SeatPillStateText puts the hand first, so
// a pilot with a hand up can read "Hand up" on the accent fill. Without text only the filled shape
// is drawn, which is a round dot when width equals height, as FitSeatRow makes it.
void DrawPill(ImDrawList* list, ImVec2 at, float width, float height, const std::string& text,
              const InspectorPersonRow& row, float s) {
    const int fill = row.pilot ? kThemeAccentFill : row.hand_raised ? kHandFillSlot : kThemeFieldHovered;
    const int ink = row.pilot ? kThemeTextOnAccent : row.hand_raised ? kHandTextSlot : kThemeSecondaryText;
    list->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(fill), height / 2.0f);
    if (text.empty()) return;
    // The 0.8 font factor, the 8 pixels at the left and the 1 pixel at the top mirror FitSeatRow,
    // which measures at 0.8 of the font size and adds 16 to the width and 2 to the height.
    PushFontScaled(nullptr, 0.8f);
    list->AddText(ImVec2(at.x + ScaledPixels(8, s), at.y + ScaledPixels(1, s)), ThemeColorU32(ink), text.c_str());
    PopFontScaled();
}

std::string FirstWordOf(const std::string& text) {
    const size_t space = text.find(' ');
    return space == std::string::npos ? text : text.substr(0, space);
}

}  // namespace

// Gives the middle length of a pill: "Pilot · in control · Decider" becomes "Pilot", and a role
// without the separator stays whole. The separator is the spaced UTF-8 middle dot that
// InspectorRoleText writes, so both have to use the same bytes.
std::string SeatPillStateText(const InspectorPersonRow& row) {
    if (row.hand_raised) return "Hand up";
    const size_t dot = row.role.find(" \xC2\xB7 ");
    return dot == std::string::npos ? row.role : row.role.substr(0, dot);
}

// Chooses the pill first and then cuts the name to what is left. For example, take a room of 180,
// a gap of 6, a name 90 wide and pills of 136, 76 and 18: the full pill leaves 38, the middle one
// leaves 98, so the middle one is taken and the name stays whole. In a room of 110 even the
// smallest leaves 86, so the second pass runs with the first word's width as the need.
SeatRowFit FitSeatRow(const InspectorPersonRow& row, float room, float scale, ImFont* font, float font_size) {
    const float s = ScaleOrOne(scale);
    const float pill_size = 0.8f * font_size;
    const float pill_h = pill_size + ScaledPixels(2, s);
    const float gap = ScaledPixels(6, s);
    const auto text_w = [&](const std::string& text, float size) {
        return font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str()).x;
    };
    const auto pill_w = [&](const std::string& text) {
        // An empty pill is as wide as it is high, so it still takes room and is drawn as a dot.
        return text.empty() ? pill_h : ScaledPixels(16, s) + text_w(text, pill_size);
    };
    // The name comes first: whole if a shorter pill makes room for it, else
    // its first word; the pill gives up its role, then its words.
    const std::string forms[] = {row.pill, SeatPillStateText(row), std::string()};
    const float whole = text_w(row.label, font_size);
    // The dots are measured with the word because the cut name will carry them. For a name of one
    // word this is wider than the whole name, so the second pass finds nothing new and the empty
    // pill stays chosen.
    const float first = text_w(FirstWordOf(row.label) + "...", font_size);
    const std::string* chosen = &forms[2];
    // The name is the outer loop and the pill the inner one, so the pill runs through all its
    // forms before the name gives up anything. Swapping the loops would shorten names to save pill
    // text.
    for (float need : {whole, first}) {
        const auto fits = std::find_if(std::begin(forms), std::end(forms),
                                       [&](const std::string& form) { return room - pill_w(form) - gap >= need; });
        if (fits != std::end(forms)) {
            chosen = &*fits;
            break;
        }
    }
    SeatRowFit fit;
    fit.pill = *chosen;
    fit.pill_width = pill_w(fit.pill);
    fit.pill_height = pill_h;
    // In a room narrower than the pill and the gap the difference is negative, so it is held at
    // zero before the cut.
    fit.label = TextCutToWidth(font, font_size, row.label, std::max(room - fit.pill_width - gap, 0.0f), "...");
    return fit;
}

namespace {

// Adds one entry to seat_discs, seat_labels and seat_pills per row, so these line up with
// model.people. The give_control list gets an entry only for rows that offer the button, so its
// indices do not match the people.
void DrawSeatRow(const EssentialSessionModel& model, size_t i, float inner, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    const InspectorPersonRow& row = model.people[i];
    const float rh = ScaledPixels(24, s), fh = ImGui::GetFrameHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The button id "##give" is the same in each row, and the row index on the ID stack keeps them
    // apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::Dummy(ImVec2(rh, rh));
    out.seat_discs.push_back(LastItemRect());
    const float badge = ScaledPixels(8, s);
    DiscOfRow(list, ImVec2(at.x + rh / 2, at.y + rh / 2), rh, row, 0.72f, badge);
    const float give_w = row.can_give_control ? ScaledPixels(12, s) + ImGui::CalcTextSize("Give Control").x : 0.0f;
    const float gap = give_w > 0.0f ? ScaledPixels(6, s) : 0.0f;
    const float label_x = at.x + rh / 2 + std::max(rh / 2, AvatarReach(rh / 2, badge)) + ScaledPixels(6, s);
    // The room runs from the name's start to the button, or to the row's end without one. The gap
    // between name and pill is not taken off here because FitSeatRow subtracts it itself.
    const SeatRowFit fit =
        FitSeatRow(row, at.x + inner - give_w - gap - label_x, s, ImGui::GetFont(), ImGui::GetFontSize());
    const float pill_x = std::round(at.x + inner - give_w - gap - fit.pill_width);
    list->AddText(ImVec2(std::round(label_x), at.y + std::round((rh - ImGui::GetFontSize()) / 2)),
                  ThemeColorU32(kThemeText), fit.label.c_str());
    DrawPill(list, ImVec2(pill_x, at.y + std::round((rh - fit.pill_height) / 2)), fit.pill_width, fit.pill_height,
             fit.pill, row, s);
    out.seat_labels.push_back(fit.label);
    out.seat_pills.push_back(fit.pill);
    // Whatever the row had to shorten, its tooltip says whole.
    const bool shortened = fit.label != row.label || fit.pill != row.pill;
    // Name and pill are painted straight into the draw list and are no ImGui items, so the hover
    // test uses their rectangle. The window test keeps the tooltip away while another window
    // covers the row.
    if (shortened && ImGui::IsWindowHovered() &&
        ImGui::IsMouseHoveringRect(ImVec2(label_x, at.y), ImVec2(pill_x + fit.pill_width, at.y + rh)))
        SetTooltipInMainViewport("%s\n%s", row.label.c_str(), row.pill.c_str());
    if (row.can_give_control) {
        ItemRect rect;
        ImGui::SetCursorScreenPos(ImVec2(at.x + inner - give_w, at.y + std::round((rh - fh) / 2)));
        if (DrawFlatButton("##give", "Give Control", ImVec2(give_w, fh), ThemeColorU32(kThemeTransparent),
                           ThemeColorU32(kThemeSecondaryText), ThemeColorU32(kThemeBorder), ScaledPixels(5, s), true,
                           &rect)) {
            out.seat_changes.push_back({0, row.sender_id});
        }
        out.give_control.push_back(rect);
        if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Give control of the session to %s", row.label.c_str());
    }
    // The cursor was moved by hand for the button, so the next row's start is set from the row's
    // own top. The small Dummy then submits an item there, which makes the card's measured content
    // grow to include the row.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + std::max(fh, rh) + ScaledPixels(6, s)));
    ImGui::Dummy(ImVec2(1.0f, 1.0f));
    ImGui::PopID();
}

void CardInSession(const EssentialSessionModel& model, float inner, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddCircleFilled(ImVec2(at.x + ScaledPixels(4, s), at.y + ImGui::GetFontSize() / 2), ScaledPixels(4, s),
                          ThemeColorU32(kLiveSlot), 16);
    DrawTextFitWidth(list, ImVec2(at.x + ScaledPixels(14, s), at.y), ThemeColorU32(kThemeText),
                     model.title_line.c_str(), inner - ScaledPixels(14, s));
    // The dot and title went into the draw list and took no layout space, so this reserves their
    // line.
    ImGui::Dummy(ImVec2(inner, ImGui::GetTextLineHeightWithSpacing()));
    if (!model.status_line.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kLiveSlot));
        // The wrap position is local to the window, hence GetCursorPosX and not the screen
        // position used for drawing.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + inner);
        ImGui::TextUnformatted(model.status_line.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    // The notice is a callable that may be unset, so it is tested before the call, and only the
    // host gets it.
    if (model.hosting && model.raised_hand_notice) {
        PushFontScaled(nullptr, 0.85f);
        model.raised_hand_notice(inner, ScaledPixels(26, s));
        PopFontScaled();
    }
    for (size_t i = 0; i < model.people.size(); ++i) DrawSeatRow(model, i, inner, out);
}

// Signed in, the button comes first and the explanation below it; signed out, a heading and the
// explanation come before the sign-in button. Both buttons set the same online_review flag and
// fill the same rectangle, so the caller has to tell the cases apart by online_signed_in.
void CardOutside(const EssentialSessionModel& model, float inner, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    if (model.online_signed_in) {
        if (PrimaryButton("Start Online Review##essential", ImVec2(inner, ScaledPixels(32, s))))
            out.online_review = true;
        out.online_button = LastItemRect();
    } else {
        PushFontScaled(nullptr, 1.1f);
        ImGui::TextUnformatted("Review together");
        PopFontScaled();
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeDimText));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + inner);
    ImGui::TextUnformatted("Guests follow your picture live, in a browser or in Dovrane Review.");
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (!model.online_signed_in) {
        if (OutlineButton("Online Review: Sign In...##essential", ImVec2(0.0f, 0.0f))) out.online_review = true;
        out.online_button = LastItemRect();
    }
}

// Stands in until a card of this form has been measured. With a line of 20, a frame height of 23,
// scale 1 and three people it gives 8 + 3 * 34 + 8 + 20 = 138. The status line and the hand notice
// are not counted.
float EstimatedCardHeight(const EssentialSessionModel& model, float s) {
    const float line = ImGui::GetTextLineHeightWithSpacing();
    if (!model.in_session) return ScaledPixels(8, s) + 3.0f * line + ScaledPixels(8, s);
    const float row = ScaledPixels(10, s) + std::max(ImGui::GetFrameHeight(), ScaledPixels(24, s));
    return ScaledPixels(8, s) + row * static_cast<float>(model.people.size()) + ScaledPixels(8, s) + line;
}

// Labels such as the unread count, the microphone state and Raise Hand change between frames,
// while the id passed beside them stays the same.
bool FooterButton(const char* id, const char* label, float width, float height, int fill, int ink, int border, float s,
                  ItemRect& rect) {
    return DrawFlatButton(id, label, ImVec2(width, height), ThemeColorU32(fill), ThemeColorU32(ink),
                          ThemeColorU32(border), ScaledPixels(8, s), true, &rect);
}

void AvatarStrip(const EssentialSessionModel& model, float x, float top, float width, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    const float n = ScaledPixels(28, s), gap = ScaledPixels(8, s);
    std::vector<int32_t> order;
    // The local seat and the pilot stay in view when the strip is too short for everyone.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < model.people.size(); ++i) {
            const bool first = model.people[i].you || model.people[i].pilot;
            // Pass 0 takes the local seat and the pilot, pass 1 the others, so each index is added
            // exactly once and the model's order holds within both groups. With the pilot at 1 and
            // the local seat at 3 of four people, the order is 1, 3, 0, 2.
            if (first == (pass == 0)) order.push_back(static_cast<int32_t>(i));
        }
    // The shown list holds indices into model.people, while slot counts positions in the strip;
    // mixing them up would put the wrong person under an avatar.
    const FitRow fit = FitItemsInRow(order, width, n, gap);
    out.avatars_hidden = fit.left_out;
    ImDrawList* list = ImGui::GetWindowDrawList();
    size_t slot = 0;
    for (; slot < fit.shown.size(); ++slot) {
        const InspectorPersonRow& row = model.people[static_cast<size_t>(fit.shown[slot])];
        const ImVec2 corner(x + static_cast<float>(slot) * (n + gap), top + ScaledPixels(8, s));
        // The sender id keeps a button tied to its person when the order changes. A row without
        // one falls back to its index, so that two such rows do not share an ID.
        ImGui::PushID(row.sender_id.empty() ? std::to_string(fit.shown[slot]).c_str() : row.sender_id.c_str());
        ImGui::SetCursorScreenPos(corner);
        if (ImGui::InvisibleButton("##avatar", ImVec2(n, n))) out.avatar_pressed = row.sender_id;
        out.avatars.push_back(LastItemRect());
        out.avatar_ids.push_back(row.sender_id);
        if (ImGui::IsItemHovered()) SetTooltipInMainViewport("%s\n%s", row.label.c_str(), row.pill.c_str());
        const ImVec2 centre(corner.x + n / 2, corner.y + n / 2);
        // Painted from back to front: the background disc, the pilot's ring, then the avatar, so
        // the ring cannot cover the hand badge.
        list->AddCircleFilled(centre, n / 2 + ScaledPixels(2, s), ThemeColorU32(kThemeWindowBackground), 24);
        if (row.pilot)
            list->AddCircle(centre, n / 2 + ScaledPixels(2, s), ThemeColorU32(kThemeAccent), 24, ScaledPixels(2, s));
        // The strip's gap holds a smaller badge than a row's.
        DiscOfRow(list, centre, n, row, 0.62f, ScaledPixels(6, s));
        ImGui::PopID();
    }
    // After the loop slot equals the number of avatars shown, so the "+N" button takes the next
    // place. With three shown at scale 1 it starts 3 * 36 = 108 pixels right of x.
    if (fit.left_out <= 0) return;
    const ImVec2 corner(x + static_cast<float>(slot) * (n + gap), top + ScaledPixels(8, s));
    ImGui::SetCursorScreenPos(corner);
    if (ImGui::InvisibleButton("##people_more", ImVec2(n, n))) out.people_popup = true;
    out.people_more = LastItemRect();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Everyone in the room");
    const ImVec2 centre(corner.x + n / 2, corner.y + n / 2);
    list->AddCircleFilled(centre, n / 2, ThemeColorU32(kThemeFieldHovered), 24);
    const std::string more = "+" + std::to_string(fit.left_out);
    const ImVec2 size = ImGui::CalcTextSize(more.c_str());
    list->AddText(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), ThemeColorU32(kThemeText), more.c_str());
}

void FooterInSession(const EssentialSessionModel& model, float x, float top, float width, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    AvatarStrip(model, x, top, width, out);
    const int buttons = model.hosting ? 4 : 3;
    const float gap = ScaledPixels(6, s);
    // Rounded down so the buttons and gaps never exceed the width: 300 pixels give a host (300 -
    // 18) / 4 = 70.5, so 70 each, and others (300 - 12) / 3 = 96.
    const float b = std::floor((width - gap * static_cast<float>(buttons - 1)) / static_cast<float>(buttons));
    const float h = ScaledPixels(34, s);
    PushFontScaled(nullptr, 0.9f);
    ImGui::SetCursorScreenPos(ImVec2(x, top + EssentialFooterStripHeight(s)));
    const std::string chat = ChatButtonLabel(model.unread_chat);
    if (FooterButton("##chat", chat.c_str(), b, h, model.chat_shown ? kThemeRaisedSurface : kThemeFieldHovered,
                     kThemeText, kThemeBorder, s, out.chat_button))
        out.chat = true;
    // The hover test reads the last submitted item, so each tooltip has to stay right after its
    // own button.
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport(model.chat_shown ? "Hide the chat" : "Show the chat");
    ImGui::SameLine(0.0f, gap);
    // Muted is tested first, so a muted seat without a microphone reads "Muted". The tooltip below
    // tests in the same order and has to keep matching.
    const char* mic = model.muted ? "Muted" : model.has_microphone ? "Mic on" : "No mic";
    if (FooterButton("##mic", mic, b, h, kThemeFieldHovered, kThemeText, kThemeBorder, s, out.mic_button))
        out.mic = true;
    if (ImGui::IsItemHovered())
        SetTooltipInMainViewport(model.muted            ? "Turn your microphone on"
                                 : model.has_microphone ? "Mute your microphone"
                                                        : "No microphone could be opened: the others cannot hear you");
    ImGui::SameLine(0.0f, gap);
    const bool up = model.hand_raised;
    if (FooterButton("##hand", up ? "Lower Hand" : "Raise Hand", b, h, up ? kHandFillSlot : kThemeFieldHovered,
                     up ? kHandTextSlot : kThemeText, kThemeBorder, s, out.hand_button))
        out.hand = true;
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport(up ? "Lower your hand" : "Raise your hand");
    if (model.hosting) {
        ImGui::SameLine(0.0f, gap);
        if (FooterButton("##invite", "Invite", b, h, kThemeAccentFill, kThemeTextOnAccent, kThemeTransparent, s,
                         out.invite_button))
            out.invite = true;
        if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Invite people to this session");
    }
    ImGui::SetCursorScreenPos(ImVec2(x, top + EssentialFooterStripHeight(s) + h + gap));
    // Ending and leaving set the same leave flag; here only the label and the tooltip depend on
    // hosting.
    if (FooterButton("##end", model.hosting ? "End Session" : "Leave", width, ScaledPixels(30, s), kThemeTransparent,
                     kEndTextSlot, kThemeBorder, s, out.end_button))
        out.leave = true;
    if (ImGui::IsItemHovered())
        SetTooltipInMainViewport(model.hosting ? "End the session for everyone" : "Leave the session");
    PopFontScaled();
}

// Draws at the cursor, which DrawEssentialSessionFooter has set, while FooterInSession places its
// items from x and top.
void FooterOutside(const EssentialSessionModel& model, float width, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    const float b = std::floor((width - ScaledPixels(6, s)) / 2.0f);
    if (PrimaryButton("Start Session", ImVec2(b, ScaledPixels(36, s)))) out.start_session = true;
    out.start_session_button = LastItemRect();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Host a review session others can join");
    ImGui::SameLine(0.0f, ScaledPixels(6, s));
    if (OutlineButton("Join...", ImVec2(b, ScaledPixels(36, s)))) out.join = true;
    out.join_button = LastItemRect();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Join a review session");
}

}  // namespace

// One avatar of 28 with 8 above and below, 44 at scale 1. AvatarStrip uses the same numbers for
// its size and top offset.
float EssentialFooterStripHeight(float scale) {
    const float s = ScaleOrOne(scale);
    return ScaledPixels(28, s) + 2.0f * ScaledPixels(8, s);
}

// At scale 1 this is 45 outside a session and 44 + 9 + 34 + 6 + 30 = 123 inside. The 9 is the
// space between the footer's top, where its line is drawn, and its first item.
float EssentialFooterHeight(bool in_session, float scale) {
    const float s = ScaleOrOne(scale);
    if (!in_session) return ScaledPixels(36, s) + ScaledPixels(9, s);
    return EssentialFooterStripHeight(s) + ScaledPixels(9, s) + ScaledPixels(34, s) + ScaledPixels(6, s) +
           ScaledPixels(30, s);
}

// Zero or less gives the plain label, 3 gives "Chat · 3", and 10 or more gives "Chat · 9+", so the
// label's length stays bounded.
std::string ChatButtonLabel(int32_t unread) {
    if (unread <= 0) return "Chat";
    return "Chat \xC2\xB7 " + (unread >= 10 ? std::string("9+") : std::to_string(unread));
}

// The pilot is tested first, so a host who also pilots reads "Pilot · in control". "Host" appears
// only for the local seat; other seats go by the decision right, where 0 gives "Guest" and 1 gives
// "Decider".
std::string InspectorRoleText(bool pilot, bool you, bool hosting, int32_t decision_right) {
    if (pilot) return decision_right > 0 ? "Pilot \xC2\xB7 in control \xC2\xB7 Decider" : "Pilot \xC2\xB7 in control";
    if (you && hosting) return "Host";
    return decision_right < 1 ? "Guest" : "Decider";
}

namespace {

// The two forms differ in height, so each keeps its own value and joining a session does not reuse
// the wrong one. GetID depends on the ID stack and the storage belongs to the current window, so
// EssentialSessionCardHeight has to be called in the same window and ID scope as the drawing.
ImGuiID CardHeightKey(const EssentialSessionModel& model) {
    return ImGui::GetID(model.in_session ? "##session_card_h_active" : "##session_card_h");
}

}  // namespace

float EssentialSessionCardHeight(const EssentialSessionModel& model) {
    const float height = ImGui::GetStateStorage()->GetFloat(CardHeightKey(model), 0.0f);
    return height > 0.0f ? height : EstimatedCardHeight(model, ScaleOrOne(model.scale));
}

void DrawEssentialSessionCard(const EssentialSessionModel& model, EssentialSessionOutput& out, bool pinned) {
    const float s = ScaleOrOne(model.scale);
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = CardHeightKey(model);
    // Read before the measured height is stored further down, otherwise the flag could not report
    // the first frame.
    out.card_estimated = storage->GetFloat(key, 0.0f) <= 0.0f;
    const float height = EssentialSessionCardHeight(model);
    // Room under the card as deep as the scroll area's bottom padding, which
    // clips half of it: scrolled to the end, the card's border stays whole.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float under = pinned ? 0.0f : std::round(style.WindowPadding.y);
    // The two item spacings are those after the spacer and after the card. With 600 available, a
    // card of 200, spacing 4 and padding 8 the spacer is 384, and 384 + 4 + 200 + 4 + 8 fills the
    // 600. It goes negative when the content is too tall.
    const float push = ImGui::GetContentRegionAvail().y - height - 2.0f * style.ItemSpacing.y - under;
    // Pinned, it stands on the footer: what the scroll area leaves lies above it.
    if (pinned) {
        // Adding one spacing back leaves a single one between card and footer. With 600 available,
        // a card of 200, spacing 4 and a footer of 45, push is 392 and this is 351; the card ends
        // at 551 and the footer begins at 555.
        const float over_footer = push + under - EssentialFooterHeight(model.in_session, s) + style.ItemSpacing.y;
        if (over_footer > 0.0f) ImGui::Dummy(ImVec2(1.0f, over_footer - style.ItemSpacing.y));
    } else {
        ImGui::Dummy(ImVec2(1.0f, std::max(push, ScaledPixels(10, s))));
    }
    BeginCard("##essential_session", s);
    const float inner = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    if (model.in_session) CardInSession(model, inner, out);
    else
        CardOutside(model, inner, out);
    out.card = EndCard(s);
    // The next frame places the card by this height, so a card that grows or shrinks is one frame
    // late in its position.
    storage->SetFloat(key, out.card.max_y - out.card.min_y);
    if (pinned) return;
    // The scroll request below aims at the last item laid out, so this room has to be submitted
    // before it to come into view too.
    ImGui::Dummy(ImVec2(1.0f, under));
    // It sits at the bottom of the scroll area, below the notes: on a short
    // window it would wait there unseen with a hand up.
    if (model.bring_into_view) ImGui::SetScrollHereY(1.0f);
}

void DrawEssentialSessionFooter(const EssentialSessionModel& model, EssentialSessionOutput& out) {
    const float s = ScaleOrOne(model.scale);
    const float footer = EssentialFooterHeight(model.in_session, s);
    const float x = ImGui::GetCursorScreenPos().x;
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    // The content region's maximum is relative to the window, so the window's position is added to
    // compare it with screen coordinates.
    const float content_bottom = ImGui::GetWindowPos().y + ImGui::GetWindowContentRegionMax().y;
    // A panel too short for both keeps the footer under the content, never over it.
    const float top = std::max(content_bottom - footer, ImGui::GetCursorScreenPos().y);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, top + ScaledPixels(3, s)),
                                        ImVec2(x + width, top + ScaledPixels(3, s)), ThemeColorU32(kThemeBorder), 1.0f);
    out.footer = {x, top, x + width, top + footer, true};
    ImGui::SetCursorScreenPos(ImVec2(x, top + ScaledPixels(9, s)));
    if (model.in_session) FooterInSession(model, x, top + ScaledPixels(9, s), width, out);
    else
        FooterOutside(model, width, out);
}
