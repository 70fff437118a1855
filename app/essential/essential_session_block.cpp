/*
 * Turns the running session into the model the inspector's card draws, then carries out what was
 * pressed on that card. The model holds a callback that draws the raised-hand notice and leaves
 * its answers in a list kept between calls. Applying the output empties that list, adds the card's
 * own seat changes and hands both to the session together, then shows the people popup at its
 * remembered anchor.
 */
#include "app/essential/essential_session_block.h"
#include "app/session/window/session_end_confirm.h"

#include <imgui.h>

#include "app/online/online_review_window.h"
#include "app/session/chat/session_chat_view.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/window/session_invite.h"
#include "app/session/session_people.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "platform/main_thread.h"

namespace {

InspectorPersonRow PersonRowOf(const Participant& seat, bool local, bool hosting) {
    InspectorPersonRow row;
    row.initials = seat.initials;
    row.name = seat.name;
    row.label = ParticipantLabel(seat.name, local);
    row.colour = seat.colour;
    row.pilot = seat.is_driver;
    row.you = local;
    row.hand_raised = seat.hand_raised;
    row.can_give_control = hosting && !seat.is_driver;
    row.sender_id = seat.sender_id;
    row.muted = seat.is_muted ? 1 : 0;
    // Reads the pilot flag set above, and the pill below builds on this role, so the order of
    // these lines matters.
    row.role = InspectorRoleText(row.pilot, local, hosting, row.decision_right);
    row.pill = NameWithHandUp(row.role, row.hand_raised);
    return row;
}

// The card has news when the session starts and when a hand waits for the host.
bool SessionCardHasNews(bool in_session, const std::string& waiting_hand) {
    static bool was_in_session = false;
    DOVRANE_MAIN_THREAD_STATIC(was_in_session);
    static std::string was_waiting;
    DOVRANE_MAIN_THREAD_STATIC(was_waiting);
    // News lasts for one call: a hand from one seat is news once, silent while it stays up, and
    // news again when another seat's hand replaces it or it returns after a call with none
    // waiting.
    const bool news = (in_session && !was_in_session) || (!waiting_hand.empty() && waiting_hand != was_waiting);
    was_in_session = in_session;
    was_waiting = waiting_hand;
    return news;
}

// The raised-hand notice adds its answers here; they are applied with the card's.
std::vector<ParticipantChange>& NoticeChanges() {
    static std::vector<ParticipantChange> changes;
    DOVRANE_MAIN_THREAD_STATIC(changes);
    return changes;
}

}  // namespace

EssentialSessionModel EssentialSessionModelOf(const SessionState& session, float ui_scale) {
    EssentialSessionModel model;
    model.scale = ui_scale;
    model.online_signed_in = OnlineReviewSignedIn();
    model.in_session = session.session_active;
    if (!model.in_session) {
        // Records the session as over, so the next one counts as a start and brings the card into
        // view again.
        SessionCardHasNews(false, {});
        return model;
    }
    const SessionSummary summary = session_ui::SessionSummaryNow(session, ui_scale);
    model.hosting = summary.hosts;
    model.title_line = summary.title + " \xC2\xB7 " + session_ui::SessionElapsedText();
    model.status_line = summary.banner;
    model.muted = summary.muted;
    model.has_microphone = session.local.has_microphone;
    model.hand_raised = summary.hand_raised;
    model.unread_chat = summary.unread;
    model.chat_shown = summary.chat_open;
    // Rows and seats are paired by position and the shorter list ends the loop: 3 rows against 2
    // seats give 2 people.
    for (std::size_t k = 0; k < summary.rows.size() && k < session.participants.size(); ++k) {
        const Participant& seat = session.participants[k];
        model.people.push_back(PersonRowOf(seat, seat.sender_id == session.local.sender_id, model.hosting));
        model.people.back().colour = summary.rows[k].colour;  // told apart as the bar tells them
    }
    model.bring_into_view = SessionCardHasNews(true, summary.hosts ? summary.pending_hand.sender_id : std::string());
    if (!summary.pending_hand.sender_id.empty()) {
        const WaitingHand hand = summary.pending_hand;
        // Captures the hand and scale by value, because this runs after the function has returned
        // and `summary` is gone.
        model.raised_hand_notice = [hand, scale = ui_scale](float width, float height) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            DrawRaisedHandNotice(hand, at, width, height, scale, NoticeChanges());
            ImGui::Dummy(ImVec2(width, session_ui::Px(2, scale) + height));
        };
    }
    return model;
}

void ApplyEssentialSessionOutput(SessionState& session, float ui_scale, const EssentialSessionOutput& out) {
    if (out.online_review) OpenOnlineReviewWindow("Online review");
    if (out.start_session) session_ui::RequestNewSession();
    if (out.join) session_ui::RequestJoin();
    if (out.invite) {
        if (OnlineReviewIsLive()) ShowOnlineReviewWindow();
        else
            session_ui::RequestInvite();
    }
    if (!session.session_active) return;
    if (out.leave) return session_ui::EndOrLeaveSession(session);
    if (out.chat) session_ui::ToggleChatWindow();
    if (out.mic) SetLocalMuted(session, !session.local.muted);
    if (out.hand) SetLocalHandRaised(session, !session.local.hand_raised);
    std::vector<ParticipantChange> changes;
    // Swapping empties the kept list, so a notice's answer is applied once, ahead of the card's
    // changes.
    changes.swap(NoticeChanges());
    // The cast carries the number over unchanged, so the two enums must keep the same numbering.
    for (const EssentialSeatChange& change : out.seat_changes)
        changes.push_back({static_cast<ParticipantChangeKind>(change.kind), change.sender_id});
    ApplyParticipantChanges(session, changes);
    // Everyone in the room, each with their menu: from the "+n" bubble or an avatar.
    const bool from_avatar = !out.avatar_pressed.empty();
    // Kept between calls: the popup stays open after the press, and later frames need the same
    // anchor.
    static session_ui::Rect anchor;
    DOVRANE_MAIN_THREAD_STATIC(anchor);
    if (out.people_popup || from_avatar) {
        const ItemRect& at = from_avatar ? out.avatars.front() : out.people_more;
        anchor = {at.min_x, at.min_y, at.max_x, at.max_y, true};
        // Ids and rectangles share positions; an id that isn't found leaves the anchor on the
        // first avatar.
        for (size_t i = 0; i < out.avatar_ids.size(); ++i)
            if (from_avatar && out.avatar_ids[i] == out.avatar_pressed)
                anchor = {out.avatars[i].min_x, out.avatars[i].min_y, out.avatars[i].max_x, out.avatars[i].max_y, true};
        ImGui::OpenPopup(kPeoplePopup);
    }
    // Runs on each call during a session, not just on a press, because an ImGui popup must be
    // submitted every frame to stay open.
    ShowSessionPeople(session, ui_scale, anchor, true);
}
