/*
 * Draws the list of seats with its per-seat menu, the raised-hand notice and its Yes/No question,
 * and carries out what was clicked. The drawing code only collects ParticipantChange entries;
 * ApplyParticipantChanges acts on them later, so the seats stay as they are while rows are drawn.
 * Mute and hand changes go into session.local first, and BroadcastLocalPresence copies them to the
 * seat list and sends them. Main-thread statics remember what was drawn, for the two JSON reports:
 * the raised-hand record starts afresh each ImGui frame, the people record keeps the last frame in
 * which the list was open.
 */
#include "app/session/session_people.h"

#include "app/session/session_decision_rights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/session/session_hosting.h"
#include "app/session/session_messages.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "session/session_message_writers.h"
#include "session/sync_client.h"
#include "ui/toolkit/seat_disc.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;

// ImGui hashes this name with the current ID stack, so OpenPopup and BeginPopup must run in the
// same window at the same PushID depth to mean the same popup.
constexpr const char* kConfirmPopup = "##raised_hand_confirm";

struct HandBadgeRect {
    std::string sender_id;
    Rect rect;
};

// What the raised-hand widgets drew in one frame. An empty notice_sender or confirm_sender means
// that part was not drawn, and the report then gives null for it.
struct RaisedHandUi {
    int frame = -1;
    std::string notice_sender, notice_text;
    Rect notice, give, not_now;
    std::vector<HandBadgeRect> badges;
    std::string confirm_sender, confirm_text;
    Rect yes, no;
};

// The seat the open question is about. It must outlive the frame of the click, because Yes or No
// is pressed in a later one.
struct PendingHandConfirm {
    std::string sender_id, name;
};

// A copy of what one row shows, so drawing does not reach into the session. RowOf fills it by
// position, so the order of the members matters.
struct ParticipantRow {
    std::string sender_id, name, initials;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool is_pilot = false, is_local = false, hand_up = false, muted = false;
    // Only a value above 0 counts as the right to decide.
    int decision_right = -1;
    bool has_microphone = false;
};

// A seat whose microphone never opened is not said to talk.
const char* MicrophoneWord(bool muted, bool has_microphone) {
    return muted ? "Muted" : has_microphone ? "Mic on" : "No microphone";
}

// What one drawing pass produced. row_ids and row_rects share an index, and so do menu_items and
// menu_rects; the report relies on that.
struct SessionPeopleOutput {
    bool open = false;
    std::vector<ParticipantChange> changes;
    std::vector<std::string> row_ids;
    std::string menu_target;
    std::vector<PersonMenuItem> menu_items;
    std::vector<Rect> menu_rects;
    std::vector<Rect> row_rects;
    bool toggle_paint_rule = false;
    Rect paint_rule;
};

// menu_target is kept across frames because a menu stays open for many of them; last, frame and
// paint_rule are replaced only by a frame that really drew the list.
struct PeopleState {
    std::string menu_target;
    SessionPeopleOutput last;
    int frame = -100;
    int paint_rule = -1;
};

PeopleState& People() {
    static PeopleState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

PendingHandConfirm& Pending() {
    static PendingHandConfirm pending;
    DOVRANE_MAIN_THREAD_STATIC(pending);
    return pending;
}

// The first call in a frame empties the record, later calls add to it. So the notice, badges and
// question can be drawn in any order, and nothing of the previous frame remains.
RaisedHandUi& RaisedHandUiThisFrame() {
    static RaisedHandUi record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    const int now = ImGui::GetFrameCount();
    if (record.frame != now) {
        record = RaisedHandUi{};
        record.frame = now;
    }
    return record;
}

// An empty local id matches no seat, not even one whose own id is empty.
bool IsLocalSeat(const SessionState& session, const Participant& seat) {
    return !session.local.sender_id.empty() && seat.sender_id == session.local.sender_id;
}

// Badges are only painted, not ImGui items, so their clicks are tested by hand within a circle a
// little wider than the badge. Squares are compared: with a reach of 10, an offset of (6, 8) gives
// 100 and counts, (8, 8) gives 128 and does not.
bool MouseClickedNear(const ImVec2& point, float scale) {
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) ||
        !ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        return false;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float dx = mouse.x - point.x, dy = mouse.y - point.y;
    return dx * dx + dy * dy <= Px(10, scale) * Px(10, scale);
}

// A rounded button drawn in the pill look; true when clicked.
bool PillChoice(const char* id, const char* label, ImVec2 size, bool primary, Rect& rect) {
    const bool clicked = PillButton(id, label, ImGui::GetCursorScreenPos(), size, primary, 1.0f);
    // Read straight after the button, before another item becomes the last one.
    rect = LastItemRect();
    return clicked;
}

// Draws the entries into the current popup. Clicks are appended to changes, not acted on, and the
// items are returned so that the caller can report them.
std::vector<PersonMenuItem> DrawPersonMenu(const ParticipantRow& row, bool hosting, bool local_hand_raised,
                                           std::vector<ParticipantChange>& changes, std::vector<Rect>& rects) {
    ImGui::TextDisabled("%s", row.name.c_str());
    ImGui::Separator();
    const std::vector<PersonMenuItem> items =
        PersonMenuItems(hosting, row.is_pilot, row.is_local, row.muted, local_hand_raised, row.decision_right);
    for (const PersonMenuItem& item : items) {
        if (ImGui::MenuItem(ParticipantChangeLabel(item.kind), nullptr, false, item.enabled))
            changes.push_back({item.kind, row.sender_id});
        // Added for disabled entries too, so that rects stays in step with items.
        rects.push_back(LastItemRect());
        // ImGui does not report a disabled item as hovered without this flag, and the tip is
        // needed just when control cannot be given.
        if (item.kind == ParticipantChangeKind::GiveControl && !item.enabled &&
            ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", GiveControlRefusalTip(row.is_pilot));
    }
    return items;
}

// One invisible button gives the row its size, hover and right click; the rest is painted over it.
// The right side is laid out first, from the edge inwards, and the name and role get the room that
// is left.
void DrawPeopleRow(const ParticipantRow& row, bool hosting, bool local_hand_raised, float s, SessionPeopleOutput& out,
                   std::string& menu_target, PendingHandConfirm& clicked_badge) {
    // Makes "##row" and the menu popup distinct for each seat; without it all rows would share one
    // ID.
    ImGui::PushID(row.sender_id.c_str());
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Takes the right button only, so a left click on the hand badge does not activate the row.
    ImGui::InvisibleButton("##row", ImVec2(width, Px(46, s)), ImGuiButtonFlags_MouseButtonRight);
    const Rect rect = LastItemRect();
    out.row_rects.push_back(rect);
    out.row_ids.push_back(row.sender_id);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        // The target is stored as an id, not an index, so the menu stays with its seat when the
        // rows change order.
        menu_target = row.sender_id;
        ImGui::OpenPopup(kPersonMenuPopup);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max(rect.x2, rect.y2);
    if (row.is_local) draw->AddRectFilled(at, max, ThemeColorU32(5), Px(8, s));
    else if (ImGui::IsItemHovered())
        draw->AddRectFilled(at, max, ThemeColorU32(3), Px(8, s));
    const float middle = (rect.y1 + rect.y2) / 2;
    const float radius = Px(15, s);
    const ImVec2 centre(rect.x1 + Px(10, s) + radius, middle);
    DrawSeatDisc(draw, centre, radius, SeatDiscFill(row.colour), row.initials);
    // 0 segments lets ImGui choose the smoothness; the ring is at least one pixel thick at small
    // scales.
    if (row.is_pilot) draw->AddCircle(centre, radius, ThemeColorU32(11), 0, std::max(Px(2, s), 1.0f));
    const char* mic = MicrophoneWord(row.muted, row.has_microphone);
    const ImVec2 mic_size = ImGui::CalcTextSize(mic);
    // Left edge of what is drawn so far on the right. If Px returns its number unchanged, a row
    // ending at 400 with a word 40 wide gives 350; a "Hand up" 50 wide spans 278 to 342, the badge
    // centre is 266, right_most ends at 258 and the name is clipped at 250.
    float right_most = rect.x2 - Px(10, s) - mic_size.x;
    const bool talking = !row.muted && row.has_microphone;
    draw->AddText(ImVec2(right_most, middle - mic_size.y / 2), talking ? ThemeColorU32(19) : ThemeColorU32(9), mic);
    if (row.hand_up) {
        const ImVec2 text = ImGui::CalcTextSize("Hand up");
        const float pill_w = text.x + Px(14, s);
        const float x2 = right_most - Px(8, s), x1 = x2 - pill_w;
        draw->AddRectFilled(ImVec2(x1, middle - Px(10, s)), ImVec2(x2, middle + Px(10, s)),
                            ThemeColorWithAlpha(kHandColourSlot, 0.14f), Px(10, s));
        draw->AddText(ImVec2(x1 + Px(7, s), middle - text.y / 2), ThemeColorU32(kHandColourSlot), "Hand up");
        right_most = x1;
        // The badge leads to giving control, so only the host gets it, and not on its own row or
        // the pilot's.
        if (hosting && !row.is_local && !row.is_pilot) {
            const ImVec2 badge(x1 - Px(4, s) - Px(8, s), middle);
            DrawHandBadge(draw, badge, Px(8, s));
            RaisedHandUiThisFrame().badges.push_back(
                {row.sender_id,
                 {badge.x - Px(8, s), badge.y - Px(8, s), badge.x + Px(8, s), badge.y + Px(8, s), true}});
            // Only noted here: a popup opened inside this row's PushID would not be the one
            // DrawRaisedHandConfirm looks for.
            if (MouseClickedNear(badge, s)) clicked_badge = {row.sender_id, row.name};
            right_most = badge.x - Px(8, s);
        }
    }
    const float text_x = rect.x1 + Px(50, s);
    const float line = ImGui::GetTextLineHeight();
    const std::string name = row.is_local ? row.name + " (you)" : row.name;
    const std::string role = PersonRoleText(row.is_pilot, row.is_local, hosting, row.decision_right > 0);
    // The max keeps the clip area from turning inside out when the right side reaches past the
    // start of the text.
    draw->PushClipRect(ImVec2(text_x, rect.y1), ImVec2(std::max(text_x, right_most - Px(8, s)), rect.y2), true);
    draw->AddText(ImVec2(text_x, middle - line - Px(1, s)), ThemeColorU32(7), name.c_str());
    draw->AddText(ImVec2(text_x, middle + Px(1, s)), ThemeColorU32(9), role.c_str());
    draw->PopClipRect();
    // Must stay before PopID, since the menu was opened under this row's ID.
    if (row.sender_id == menu_target && ImGui::BeginPopup(kPersonMenuPopup)) {
        out.menu_target = row.sender_id;
        out.menu_items = DrawPersonMenu(row, hosting, local_hand_raised, out.changes, out.menu_rects);
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

// Draws the whole popup and returns what was clicked. When it is closed the result has open false
// and the menu target is forgotten.
SessionPeopleOutput DrawSessionPeople(const std::vector<ParticipantRow>& rows, bool hosting, bool local_hand_raised,
                                      int paint_rule, float s, std::string& menu_target) {
    SessionPeopleOutput out;
    ImGui::SetNextWindowSize(ImVec2(Px(400, s), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(12, s), Px(12, s)));
    const bool open =
        ImGui::BeginPopup(kPeoplePopup, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // The window takes its padding in BeginPopup, so the style is popped right after it, whether
    // or not the popup is open; the popups inside do not inherit it.
    ImGui::PopStyleVar();
    if (!open) {
        menu_target.clear();
        return out;
    }
    out.open = true;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(PeopleHeaderText(static_cast<int>(rows.size())).c_str());
    ImGui::Separator();
    // One entry per row in both masks, in row order, because the indices that come back are used
    // on rows.
    std::vector<bool> local, pilot;
    for (const ParticipantRow& row : rows) {
        local.push_back(row.is_local);
        pilot.push_back(row.is_pilot);
    }
    PendingHandConfirm clicked_badge;
    for (int index : OrderIndicesByMasks(local, pilot))
        DrawPeopleRow(rows[static_cast<size_t>(index)], hosting, local_hand_raised, s, out, menu_target, clicked_badge);
    // Opened after the rows, outside their PushID, at the level where the next call looks for it.
    // One click opens it for one seat.
    if (!clicked_badge.sender_id.empty()) OpenRaisedHandConfirm(clicked_badge.sender_id, clicked_badge.name);
    DrawRaisedHandConfirm(s, out.changes);
    // Any other value, such as the initial -1 of PeopleState, leaves the checkbox out.
    if (paint_rule == 0 || paint_rule == 1) {
        ImGui::Separator();
        bool checked = paint_rule == 1;
        // checked is a local copy, so the click alone changes nothing; ShowSessionPeople switches
        // the rule after drawing.
        if (ImGui::Checkbox("Only the pilot draws", &checked)) out.toggle_paint_rule = true;
        out.paint_rule = LastItemRect();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Guests draw only while they have control");
    }
    ImGui::Separator();
    const bool any_decider =
        std::any_of(rows.begin(), rows.end(), [](const ParticipantRow& row) { return row.decision_right > 0; });
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorU32(9)), "%s",
                       PeopleFooterHint(hosting, any_decider).c_str());
    ImGui::EndPopup();
    return out;
}

// The values are matched to the members of ParticipantRow by position, so a member added there
// needs its value at the same place here.
ParticipantRow RowOf(const SessionState& session, const Participant& seat) {
    return {seat.sender_id,     seat.name,      seat.initials,
            seat.colour,        seat.is_driver, IsLocalSeat(session, seat),
            seat.hand_raised,   seat.is_muted,  ParticipantDecisionRight(session, seat),
            seat.has_microphone};
}

}  // namespace

// The same menu for use outside the list. It draws into the popup that is current, and the caller
// must hand the changes to ApplyParticipantChanges.
PersonMenuDrawn DrawSeatPersonMenu(const SessionState& session, const Participant& seat,
                                   std::vector<ParticipantChange>& changes) {
    PersonMenuDrawn drawn;
    drawn.items =
        DrawPersonMenu(RowOf(session, seat), LocalSeatHosts(session), session.local.hand_raised, changes, drawn.rects);
    return drawn;
}

// Copies the local state into this seat's entry first, so the list shows it even without a
// connection, then sends it.
void BroadcastLocalPresence(SessionState& session) {
    if (Participant* seat = FindParticipant(session.participants, session.local.sender_id)) {
        seat->hand_raised = session.local.hand_raised;
        seat->is_muted = session.local.muted;
        seat->has_microphone = session.local.has_microphone;
    }
    SyncClient* client = CurrentSessionClient();
    // Nothing goes out before the opening presence was sent.
    if (client == nullptr || !client->IsConnected() || !session.opening_presence_sent) return;
    try {
        // Building the text or sending it may throw; the error is logged and the local change
        // stays.
        client->Send(BuildPresenceText(session, false, ImGui::GetTime()));
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] presence not sent: ") + error.what());
    }
}

// The value is stored before the broadcast, which reads it from session.local.
void SetLocalMuted(SessionState& session, bool muted) {
    session.local.muted = muted;
    BroadcastLocalPresence(session);
}

void SetLocalHandRaised(SessionState& session, bool raised) {
    session.local.hand_raised = raised;
    BroadcastLocalPresence(session);
}

namespace {

// Asks the seat `target_id` to lower its hand; false when the link refused it.
bool SendHandRequest(SyncClient& client, const SessionState& session, const std::string& target_id) {
    const SessionEnvelope envelope{session.local.session_id, session.local.sender_id, ImGui::GetTime()};
    try {
        client.Send(SessionMessageText(WriteHandRequest(envelope, "lower_hand", target_id)));
        return true;
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] hand answer not sent: ") + error.what());
        return false;
    }
}

}  // namespace

// Only asks the other seat to lower its hand. This side does not clear hand_raised itself, and a
// failed send is logged as a warning in SendHandRequest.
void AnswerRaisedHandNotNow(SessionState& session, const std::string& sender_id) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected() || !session.opening_presence_sent) return;
    if (SendHandRequest(*client, session, sender_id)) WriteInfoLog("[Session] raised hand answered: not now");
}

// Carries out the clicks. Rights are tested again here, because the session may differ from what
// the menu showed, and a change for a seat that has left is skipped.
void ApplyParticipantChanges(SessionState& session, const std::vector<ParticipantChange>& changes) {
    for (const ParticipantChange& change : changes) {
        // Looked up anew for every change, so no pointer is kept over an earlier change that may
        // have altered the seats.
        Participant* seat = FindParticipant(session.participants, change.sender_id);
        if (seat == nullptr) continue;
        const bool local = IsLocalSeat(session, *seat);
        switch (change.kind) {
            case ParticipantChangeKind::GiveControl:
                if (LocalSeatHosts(session) && !seat->is_driver)
                    GiveControlTo(session, change.sender_id, ImGui::GetTime());
                break;
            case ParticipantChangeKind::RaiseHand:
            case ParticipantChangeKind::LowerHand:
                // A hand is raised or lowered only for this player's own seat; the same holds for
                // muting below.
                if (local) SetLocalHandRaised(session, change.kind == ParticipantChangeKind::RaiseHand);
                break;
            case ParticipantChangeKind::Mute:
            case ParticipantChangeKind::Unmute:
                if (local) SetLocalMuted(session, change.kind == ParticipantChangeKind::Mute);
                break;
            case ParticipantChangeKind::AllowDecisions:
            case ParticipantChangeKind::StopDecisions:
                // The reverse of the hand and mute cases: the right to decide is set only for
                // other seats.
                if (!local)
                    SetParticipantDecisionAllowed(session, *seat, change.kind == ParticipantChangeKind::AllowDecisions);
                break;
            case ParticipantChangeKind::NotNow: AnswerRaisedHandNotNow(session, change.sender_id); break;
        }
    }
}

// Records and tests a badge that the caller paints at this centre. It returns true on a click even
// when open_confirmation is false, so a caller can open the question itself at another ID level.
bool RaisedHandBadge(const std::string& sender_id, const std::string& name, const ImVec2& centre, float scale,
                     bool open_confirmation) {
    const float half = Px(8, scale);
    RaisedHandUiThisFrame().badges.push_back(
        {sender_id, {centre.x - half, centre.y - half, centre.x + half, centre.y + half, true}});
    if (!MouseClickedNear(centre, scale)) return false;
    if (open_confirmation) OpenRaisedHandConfirm(sender_id, name);
    return true;
}

// Call it at the same window and ID level as DrawRaisedHandConfirm, or the question will not
// appear.
void OpenRaisedHandConfirm(const std::string& sender_id, const std::string& name) {
    Pending() = {sender_id, name};
    ImGui::OpenPopup(kConfirmPopup);
}

// Yes adds GiveControl and No adds NotNow. A click outside closes the popup, as ImGui does for
// plain popups, and adds neither, so the hand stays unanswered.
void DrawRaisedHandConfirm(float scale, std::vector<ParticipantChange>& changes) {
    // A scale of zero or less would collapse the layout, so 1 is used.
    const float s = scale > 0.0f ? scale : 1.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(14, s), Px(12, s)));
    const bool open =
        ImGui::BeginPopup(kConfirmPopup, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    if (!open) return;
    RaisedHandUi& record = RaisedHandUiThisFrame();
    const PendingHandConfirm& pending = Pending();
    record.confirm_sender = pending.sender_id;
    record.confirm_text = GiveControlQuestion(pending.name);
    ImGui::TextUnformatted(record.confirm_text.c_str());
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    // Room for the word, but at least 64 units: at scale 1 a "Yes" 22 wide gives 46 and becomes
    // 64. "No" gets the same size.
    const ImVec2 size(std::max(Px(24, s) + ImGui::CalcTextSize("Yes").x, Px(64, s)), ImGui::GetFrameHeight());
    if (PillChoice("##yes", "Yes", size, true, record.yes)) {
        changes.push_back({ParticipantChangeKind::GiveControl, pending.sender_id});
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine(0, Px(8, s));
    if (PillChoice("##no", "No", size, false, record.no)) {
        changes.push_back({ParticipantChangeKind::NotNow, pending.sender_id});
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Paints the notice and its two buttons into the given area. The buttons are placed from the right
// edge and the sentence gets what is left.
void DrawRaisedHandNotice(const WaitingHand& hand, const ImVec2& at, float width, float height, float scale,
                          std::vector<ParticipantChange>& changes) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    draw->AddRectFilled(at, end, ThemeColorWithAlpha(kHandColourSlot, 0.16f), height / 2);
    draw->AddRect(at, end, ThemeColorWithAlpha(kHandColourSlot, 0.55f), height / 2, 0, std::max(s, 1.0f));
    DrawHandIcon(draw, ImVec2(at.x + Px(13, s), at.y + height / 2), Px(12, s), ThemeColorU32(kHandColourSlot),
                 std::max(1.3f * s, 1.0f));
    const float button_h = height - Px(4, s);
    const float later_w = ImGui::CalcTextSize("Not Now").x + Px(16, s);
    const float give_w = ImGui::CalcTextSize("Give Control").x + Px(16, s);
    const float later_x = end.x - Px(2, s) - later_w;
    // With Px unchanged, a width of 400 from x 0 and words 50 and 80 wide, later_w is 66 and
    // give_w 96; later_x is 332, give_x 230, and the text has 198 from x 24.
    const float give_x = later_x - Px(6, s) - give_w;
    RaisedHandUi& record = RaisedHandUiThisFrame();
    record.notice_sender = hand.sender_id;
    record.notice_text = RaisesAHandText(hand.name);
    record.notice = {at.x, at.y, end.x, end.y, true};
    const float text_x = at.x + Px(24, s);
    const float line = ImGui::GetTextLineHeight();
    // Short of room the hand icon and the name say it, cut with an ellipsis;
    // the whole sentence is the notice's tooltip.
    const float text_room = give_x - Px(8, s) - text_x;
    if (text_room >= ImGui::CalcTextSize("M\xE2\x80\xA6").x) {  // a lone ellipsis says nothing
        // In a room of 198 a sentence 150 wide is shown whole; one 260 wide gives way to the name
        // alone.
        const bool whole = ImGui::CalcTextSize(record.notice_text.c_str()).x <= text_room;
        DrawTextFitWidth(draw, ImVec2(text_x, at.y + (height - line) / 2), ThemeColorU32(7),
                         whole ? record.notice_text.c_str() : hand.name.c_str(), text_room);
    }
    ImGui::PushID("raised_hand_notice");
    const float button_y = at.y + (height - button_h) / 2;
    ImGui::SetCursorScreenPos(ImVec2(give_x, button_y));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(Px(8, s), 0));
    if (PillChoice("##give", "Give Control", ImVec2(give_w, button_h), true, record.give))
        changes.push_back({ParticipantChangeKind::GiveControl, hand.sender_id});
    ImGui::SetCursorScreenPos(ImVec2(later_x, button_y));
    if (PillChoice("##later", "Not Now", ImVec2(later_w, button_h), false, record.not_now))
        changes.push_back({ParticipantChangeKind::NotNow, hand.sender_id});
    ImGui::PopStyleVar();
    ImGui::PopID();
}

// Describes the current frame only: asked before anything was drawn in it, the record is fresh and
// the report has null for notice and confirm and no badges.
json RaisedHandUiJson() {
    const RaisedHandUi& record = RaisedHandUiThisFrame();
    json badges = json::array();
    for (const HandBadgeRect& badge : record.badges)
        badges.push_back({{"id", badge.sender_id}, {"rect", RectJson(badge.rect)}});
    return {{"frame", record.frame},
            {"notice", record.notice_sender.empty() ? json(nullptr)
                                                    : json{{"id", record.notice_sender},
                                                           {"text", record.notice_text},
                                                           {"rect", RectJson(record.notice)},
                                                           {"give_control", RectJson(record.give)},
                                                           {"not_now", RectJson(record.not_now)}}},
            {"badges", badges},
            {"confirm", record.confirm_sender.empty() ? json(nullptr)
                                                      : json{{"id", record.confirm_sender},
                                                             {"text", record.confirm_text},
                                                             {"yes", RectJson(record.yes)},
                                                             {"no", RectJson(record.no)}}}};
}

// Call it each frame at the level where the popup was opened. It draws from copied rows, then
// applies the clicks, then keeps the result for the report.
void ShowSessionPeople(SessionState& session, float scale, const session_ui::Rect& anchor, bool place_above) {
    if (!ImGui::IsPopupOpen(kPeoplePopup)) {
        People().menu_target.clear();
        return;
    }
    const float s = scale > 0.0f ? scale : 1.0f;
    // The last argument says which corner sits at the point: (1, 1) puts the lower right corner
    // above the anchor, (0, 0) the upper left one below it. The position is set only when the
    // popup appears.
    if (place_above)
        ImGui::SetNextWindowPos(ImVec2(anchor.x2, anchor.y1 - Px(6, s)), ImGuiCond_Appearing, ImVec2(1, 1));
    else
        ImGui::SetNextWindowPos(ImVec2(anchor.x1, anchor.y2 + Px(6, s)), ImGuiCond_Appearing, ImVec2(0, 0));
    const bool hosting = LocalSeatHosts(session);
    std::vector<ParticipantRow> rows;
    for (const Participant& seat : session.participants) rows.push_back(RowOf(session, seat));
    const int paint_rule = PaintRuleChoice(session);
    PeopleState& state = People();
    SessionPeopleOutput out =
        DrawSessionPeople(rows, hosting, session.local.hand_raised, paint_rule, s, state.menu_target);
    if (!out.open) return;
    // The rule in force now is reversed; the state of the checkbox itself is not passed on.
    if (out.toggle_paint_rule) SetSessionPaintRule(session, !PaintRuleDriverOnly(session));
    ApplyParticipantChanges(session, out.changes);
    // Moved last, since out.changes is still needed above.
    state.last = std::move(out);
    state.frame = ImGui::GetFrameCount();
    state.paint_rule = paint_rule;
}

// Joins two sources: order, rectangles and menu come from the last drawing, while names, roles and
// hands are read from the session now.
json SessionPeopleStateJson(const SessionState& session) {
    const PeopleState& state = People();
    // last.open stays true after the popup closes, because a closed frame does not replace the
    // record; the frame number is what shows its age.
    if (!session_ui::DrawnRecently(state.last.open, state.frame)) return nullptr;
    const bool hosting = LocalSeatHosts(session);
    json rows = json::array();
    bool any_decider = false;
    for (size_t k = 0; k < state.last.row_ids.size(); ++k) {
        const Participant* seat = FindParticipant(session.participants, state.last.row_ids[k]);
        // A seat that left since the drawing is skipped, but k still counts it, so the later rows
        // keep their own rectangles.
        if (seat == nullptr) continue;
        const bool local = IsLocalSeat(session, *seat);
        const bool decider = ParticipantDecisionRight(session, *seat) > 0;
        any_decider = any_decider || decider;
        rows.push_back({{"id", seat->sender_id},
                        {"name", local ? seat->name + " (you)" : seat->name},
                        {"role", PersonRoleText(seat->is_driver, local, hosting, decider)},
                        {"mic", MicrophoneWord(seat->is_muted, seat->has_microphone)},
                        {"hand_up", seat->hand_raised},
                        {"rect", k < state.last.row_rects.size() ? RectJson(state.last.row_rects[k]) : json(nullptr)}});
    }
    json menu = nullptr;
    if (!state.last.menu_target.empty()) {
        json items = json::array();
        for (size_t k = 0; k < state.last.menu_items.size(); ++k) {
            const PersonMenuItem& item = state.last.menu_items[k];
            items.push_back(
                {{"label", ParticipantChangeLabel(item.kind)},
                 {"enabled", item.enabled},
                 {"rect", k < state.last.menu_rects.size() ? RectJson(state.last.menu_rects[k]) : json(nullptr)}});
        }
        menu = {{"for", state.last.menu_target}, {"items", items}};
    }
    return {{"frame", state.frame},
            {"header", PeopleHeaderText(static_cast<int>(session.participants.size()))},
            {"mute_all", false},
            {"mute_all_rect", nullptr},
            {"paint_rule", {{"value", state.paint_rule}, {"rect", RectJson(state.last.paint_rule)}}},
            {"rows", rows},
            {"menu", menu},
            {"footer", PeopleFooterHint(hosting, any_decider)}};
}
