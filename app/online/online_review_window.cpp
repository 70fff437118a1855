/*
 * Draws the online review window and drives the host's side of it: sign-in by e-mailed code,
 * starting and ending a review, inviting guests, and joining the player to its own review.
 * TickOnlineReviewWindow runs each frame: it first moves a pending join forward, even with the
 * window closed, then draws from one snapshot of the client and hands the recorded clicks to Act.
 * The draw functions change only the output and the fields of OnlineWindowState, so requests reach
 * the client once drawing is done. The last output is kept for the rectangles in
 * OnlineReviewStateJson.
 */
#include "foundation/url_helpers.h"
#include "app/online/online_review_window.h"
#include "app/session/relay/online_review_address.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/shared_state/loop_step_rules.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/relay/review_note_sender.h"
#include "app/session/session_decision_rights.h"
#include "app/session/session_hosting.h"
#include "app/session/session_note_takers.h"
#include "app/session/window/online_review_door.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "foundation/redaction.h"
#include "foundation/text.h"
#include "online/review/online_review.h"
#include "online/stream/viewport_shm_writer.h"
#include "platform/main_thread.h"
#include "session/session_codes.h"
#include "session/session_people_rules.h"
#include "session/sync_client.h"
#include "settings/role_memory.h"
#include "settings/session_config.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using nlohmann::json;
using Phase = OnlineReviewPhase;

constexpr int kBodyColour = 9;
constexpr int kLabelColour = 8;
constexpr int kErrorColour = 42;
constexpr int kNoticeColour = 45;

// Both strings are finished display text, made anew for each frame that lists people; nothing here
// leads back to the participant.
struct OnlineReviewPerson {
    std::string label, role_label;
};

// What outlives a frame: the typed text, the window's placement flags and the host join under way.
// ImGui edits the character arrays in place, so their sizes are the input limits, one byte of each
// going to the terminator.
struct OnlineWindowState {
    bool open = false;
    // Set whenever the window opens or is found closed; the next drawn frame then expands it, even
    // where it covers the viewer.
    bool place_next = true;
    // The overlap of the last drawn frame. Only a change against it folds or unfolds the window,
    // so a reviewer's own folding holds while the layout stays the same.
    bool last_overlap = false;
    char email[256] = {};
    char code[16] = {};
    int32_t invite_role = 0;
    char decider_email[256] = {};
    std::string review_name;
    // Not empty exactly while a host join is waiting for its result; FollowHostJoin does nothing
    // without it.
    std::string joining_session_id;
    double join_started = 0.0;
    // Time of the last opening in glfwGetTime seconds, from which the short wait for the sign-in
    // read is counted.
    double opened_at = 0.0;
    OnlineReviewWindowOutput last;
};

OnlineWindowState& Window() {
    static OnlineWindowState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Whole pixels keep edges sharp, and a scale of zero or less counts as 1. At scale 1.25 a length
// of 34 gives 42.5 and is rounded to 43.
float Scaled(float length, float s) { return std::round(length * (s > 0.0f ? s : 1.0f)); }

ItemRect LastRect() { return LastItemRect(); }

// (label width + 32 s) x 34 s.
ImVec2 SizedButton(const char* label, float s) {
    // ImGui does not show what follows "##", so only the part before it is measured. Without the
    // mark `end` is null and the whole label counts. A text 100 wide at scale 1 gives a button of
    // 132 x 34.
    const char* end = std::strstr(label, "##");
    const float width = ImGui::CalcTextSize(label, end).x;
    return {width + Scaled(32, s), Scaled(34, s)};
}

// The rectangle must be read straight after the button, while that is still ImGui's last item; the
// same holds for Outline. Callers that do not report the button pass null.
bool Primary(const char* label, float s, bool enabled, ItemRect* rect) {
    const bool pressed = PrimaryButton(label, SizedButton(label, s), enabled);
    if (rect != nullptr) *rect = LastRect();
    return pressed;
}

bool Outline(const char* label, ImVec2 size, bool enabled, ItemRect* rect) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = OutlineButton(label, size);
    ImGui::EndDisabled();
    if (rect != nullptr) *rect = LastRect();
    return pressed && enabled;
}

void Body(const std::string& text) { DrawSmallColoredText(text.c_str(), kBodyColour); }
void DrawSmallLabel(const char* text) { DrawSmallColoredText(text, kLabelColour); }

// The role line's first words: who steers, the host itself, or a guest.
std::string SeatRoleBase(const Participant& seat, bool local, bool hosting) {
    // Steering comes first, so a host in control reads as the pilot. "Host" is given to the local
    // seat alone: any other seat that does not steer reads as a guest here.
    return seat.is_driver ? "Pilot \u00b7 in control" : (local && hosting ? "Host" : "Guest");
}

// Keeps the session's order of participants. The local seat is recognised by its sender id, not
// its name, since two people may share a name.
std::vector<OnlineReviewPerson> OnlineReviewPeopleList(const SessionState& session) {
    std::vector<OnlineReviewPerson> rows;
    const bool host = LocalSeatHosts(session);
    for (const Participant& p : session.participants) {
        const bool local = p.sender_id == session.local.sender_id;
        const std::string word =
            ParticipantRoleLabel(SeatRoleBase(p, local, host), ParticipantRoles(session, p), local && host);
        rows.push_back({ParticipantLabel(p.name, local), word});
    }
    return rows;
}

// Everything one frame's drawing needs, gathered before it starts, so the window shows one
// consistent moment even if the client moves on meanwhile.
struct OnlineReviewWindowModel {
    float s = 1.0f;
    OnlineReviewView view;
    std::vector<OnlineReviewPerson> people;
    bool hosts_review = false;
    std::vector<std::string> allowed_emails;
    OnlineReviewPlacement place;
    // Two values in one: a low byte other than 0 means there is a request, and the bits above it
    // say whether to fold. 0 leaves the window alone, 1 unfolds it and 0x101 folds it.
    int16_t collapse_request = 0;
};

void DrawSignedOut(OnlineReviewWindowOutput& out, float s, bool enabled) {
    Body(
        "Sign in to Dovrane Review with your e-mail address: we send you a 6-digit code. Guests never need an "
        "account.");
    DrawSmallLabel("E-mail");
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##online_email", Window().email, sizeof Window().email);
    out.send_code = Primary("Send Code##online", s, enabled, nullptr);
}

void DrawCodeSent(OnlineReviewWindowOutput& out, const OnlineReviewView& view, float s, bool enabled) {
    Body(CodeOnItsWayText(view.email));
    DrawSmallLabel("Code");
    ImGui::SetNextItemWidth(Scaled(140, s));
    const bool entered =
        ImGui::InputText("##online_code", Window().code, sizeof Window().code, ImGuiInputTextFlags_EnterReturnsTrue);
    // Enter in the code field works like the button, but the field itself stays active while the
    // client is busy, so the key needs its own check of `enabled`.
    ImGui::SameLine();
    out.sign_in = Primary("Sign in##online", s, enabled, nullptr) || (entered && enabled);
    out.send_code = Outline("Send a New Code##online", {0, 0}, enabled, nullptr);
    // Beside it when it fits, else on the next line: never cut at the window's edge.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The width the next button will take, text plus padding on both sides. It is set against the
    // right edge of the last item, so no other item may come between "Send a New Code" and this
    // test.
    const float next = ImGui::CalcTextSize("Use Another Address").x + 2 * style.FramePadding.x;
    if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + next <=
        ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x)
        ImGui::SameLine();
    out.use_another_address = Outline("Use Another Address##online", {0, 0}, enabled, nullptr);
    ImGui::Dummy({0, Scaled(4, s)});
    std::string console = OnlineReviewConsoleUrl();
    // Drops the scheme, so only the host and path are read out in the sentence; it relies on the
    // address containing "://".
    console = console.substr(console.find("://") + 3);
    Body("No studio yet? Create one at " + console + ", or ask your studio's admin to invite you.");
    // Stays usable while the client is busy, unlike the other buttons of this step.
    out.create_studio = OutlineButton("Create a Studio##online", {0, 0});
    out.console_rect = LastRect();
}

void DrawSignedIn(OnlineReviewWindowOutput& out, const OnlineReviewView& view, float s, bool enabled) {
    Body("Signed in as " + view.email + (view.studio_name.empty() ? "" : " (" + view.studio_name + ")") + ".");
    Body("Guests follow your picture live in their browser, from anywhere, with the link you send them.");
    if (!view.keep_notice.empty()) DrawSmallColoredText(view.keep_notice.c_str(), kNoticeColour);
    out.start = Primary("Start Online Review##online", s, enabled, &out.start_rect);
    ImGui::SameLine();
    out.sign_out = Outline("Sign Out##online", {0, Scaled(34, s)}, enabled, &out.sign_out_rect);
}

// Shows the link of the chosen role, or the button that makes it. The roles are 0 viewer, 1 notes
// and 2 decider. The viewer's link has no make button, while the other two are made on request.
// Links are drawn redacted; Act copies the full text from the same snapshot.
void DrawLinkPart(OnlineReviewWindowOutput& out, const OnlineReviewWindowModel& in, int role, bool enabled) {
    const OnlineReviewView& view = in.view;
    const float s = in.s;
    if (role == 1 && view.notes_link.empty()) {
        out.make_notes_link = Outline("Make a Note-Taker Link##online", SizedButton("Make a Note-Taker Link", s),
                                      enabled, &out.notes_link_rect);
    } else if (role == 0 || role == 1) {
        ImGui::TextWrapped("%s", RedactSecrets(role == 0 ? view.guest_link : view.notes_link).c_str());
        // Copying needs nothing from the client, so the copy buttons stay enabled while it is
        // busy.
        if (role == 0) out.copy_link = Primary("Copy Link##online", s, true, &out.copy_rect);
        else
            out.copy_notes_link = Primary("Copy Note-Taker Link##online", s, true, &out.notes_link_rect);
    } else {
        const std::string typed = NormalizeEmailAddress(Window().decider_email);
        const bool listed =
            std::find(in.allowed_emails.begin(), in.allowed_emails.end(), typed) != in.allowed_emails.end();
        // A decider link belongs to one address. It is shown only while the typed address, once
        // normalised, is the one it was made for and is still allowed to decide; typing another
        // address, or removing this one, brings the make button back.
        if (!typed.empty() && listed && !view.decider_link.empty() && view.decider_email == typed) {
            ImGui::TextWrapped("%s", RedactSecrets(view.decider_link).c_str());
            out.copy_decider_link = Primary("Copy Decider Link##online", s, true, &out.decider_link_rect);
        } else {
            // Making the link also changes the session's policy, so it waits until this player
            // hosts the review; until then the line below tells why the button is off.
            out.make_decider_link = Outline("Make a Decider Link##online", SizedButton("Make a Decider Link", s),
                                            enabled && !typed.empty() && in.hosts_review, &out.decider_link_rect);
            if (!in.hosts_review) Body("Connecting to the review...");
        }
    }
}

void DrawLive(OnlineReviewWindowOutput& out, const OnlineReviewWindowModel& in, bool enabled) {
    const float s = in.s;
    ImGui::TextUnformatted(in.view.session_name.empty() ? "Online review" : in.view.session_name.c_str());
    DrawSmallLabel("Invite as");
    static const char* const kRoles[] = {"Viewer", "Notes", "Decider"};
    int32_t& role = Window().invite_role;
    // A value outside 0 to 2 is shown as Viewer. The copy also keeps the rest of this frame on one
    // role: a choice made in the list below changes the text and link part from the next frame.
    const int shown = role >= 0 && role <= 2 ? role : 0;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetNextItemWidth(Scaled(160, s));
    if (ImGui::BeginCombo("##invite_role", kRoles[shown])) {
        for (int k = 0; k < 3; ++k) {
            if (ImGui::Selectable(kRoles[k], k == shown)) role = k;
            out.invite_role_item_rects.push_back(LastRect());
        }
        ImGui::EndCombo();
    }
    // Built from the position and width given to the box, one frame height tall, and so the same
    // whether its list is open or not.
    out.invite_role_rect = {at.x, at.y, at.x + Scaled(160, s), at.y + ImGui::GetFrameHeight(), true};
    static const char* const kDescriptions[] = {
        "Watches the review in their browser.",
        "Writes the notes of each shot from their browser, signed with their name.",
        "Decides Approved / Not approved / Pending from their browser, signed in with the e-mail below."};
    Body(kDescriptions[shown]);
    if (shown == 2) {
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputTextWithHint("##decider_email", "Their e-mail", Window().decider_email,
                                 sizeof Window().decider_email);
        out.decider_email_rect = LastRect();
        for (size_t k = 0; k < in.allowed_emails.size(); ++k) {
            // The Remove buttons share one label, so the row number has to make their ids
            // distinct; otherwise ImGui could not tell the rows apart.
            ImGui::PushID(static_cast<int>(k));
            ImGui::BulletText("%s", in.allowed_emails[k].c_str());
            ImGui::SameLine();
            // Only the index is noted. The address is withdrawn in Act, after the loop, so the
            // list does not change while it is being drawn.
            if (ImGui::SmallButton("Remove##granted")) out.remove_index = static_cast<int32_t>(k);
            if (k == 0) out.first_remove_rect = LastRect();
            ImGui::PopID();
        }
    }
    DrawLinkPart(out, in, shown, enabled);
    ImGui::Dummy({0, Scaled(4, s)});
    DrawSmallLabel(("In the review (" + std::to_string(in.people.size()) + ")").c_str());
    for (const OnlineReviewPerson& row : in.people)
        ImGui::Text("%s \u2014 %s", row.label.c_str(), row.role_label.c_str());
    ImGui::Dummy({0, Scaled(4, s)});
    out.end = Outline("End Online Review##online", SizedButton("End Online Review", s), enabled, &out.end_rect);
}

void DrawOnlineReviewWindow(OnlineReviewWindowOutput& out, const OnlineReviewWindowModel& in, bool& open) {
    out = OnlineReviewWindowOutput{};
    const float s = in.s;
    const float x = std::round(in.place.x), y = std::round(in.place.y), width = std::round(in.place.width);
    ImGui::SetNextWindowPos({x, y}, ImGuiCond_Always);
    // The same width as minimum and maximum fixes it, and the automatic resize is left to work on
    // the height alone, up to the limit from the placement.
    ImGui::SetNextWindowSizeConstraints({width, 0.0f}, {width, in.place.max_height});
    // Must come before Begin, as the position and size do: ImGui applies these settings to the
    // next window begun.
    if ((in.collapse_request & 0xFF) != 0) ImGui::SetNextWindowCollapsed((in.collapse_request >> 8) != 0);
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    const bool visible = ImGui::Begin("Online review###online_review", &open, flags);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // Recorded for a folded window too, while `drawn` and the rectangles of the contents are
    // filled only when the contents are visible.
    out.window_rect = {pos.x, pos.y, pos.x + size.x, pos.y + size.y, true};
    if (visible) {
        out.drawn = true;
        const ImGuiStyle& style = ImGui::GetStyle();
        const float f = ImGui::GetFontSize();
        const float right = pos.x + size.x;
        out.close_rect = {right - style.FramePadding.x - f, pos.y + style.FramePadding.y, right - style.FramePadding.x,
                          pos.y + style.FramePadding.y + f, true};
        // Wraps at the width asked for rather than at the window's current one, which the
        // automatic resize derives from its contents. A very narrow placement still leaves 120
        // scaled pixels for text.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(width - 2 * style.WindowPadding.x, Scaled(120, s)));
        const bool enabled = !in.view.busy;
        switch (in.view.phase) {
            case Phase::unknown: Body("Reading your Dovrane Review sign-in..."); break;
            case Phase::signed_out: DrawSignedOut(out, s, enabled); break;
            case Phase::code_sent: DrawCodeSent(out, in.view, s, enabled); break;
            case Phase::signed_in: DrawSignedIn(out, in.view, s, enabled); break;
            case Phase::starting: Body("Starting the online review..."); break;
            case Phase::live: DrawLive(out, in, enabled); break;
            case Phase::ending: Body("Ending the online review..."); break;
        }
        if (!in.view.error.empty()) DrawSmallColoredText(in.view.error.c_str(), kErrorColour);
        ImGui::PopTextWrapPos();
    }
    // ImGui needs End after each Begin, also when Begin returned false for a folded window.
    ImGui::End();
}

// The player's own join of its new review, as its host.
void StartHostJoin(SessionState& session, OnlineReview& client) {
    OnlineReviewJoinRequest request;
    // TakeJoinRequest says whether there is a request to act on; on most frames there is none and
    // nothing below runs.
    if (!client.TakeJoinRequest(request)) return;
    OnlineWindowState& w = Window();
    // The player holds one session at a time, so an open one is left before the new join.
    if (session.session_active) LeaveSyncSession(session);
    std::string error = HostJoinRefusal(request.ws_url, client.RelayBase());
    const OnlineReviewView view = client.Snapshot();
    const std::string name = session.local.name.empty() ? "Host" : session.local.name;
    // A refused address leaves `error` filled and JoinSyncSession is not called, so the host token
    // is not sent. Otherwise the join itself may fill `error`, and the client is told either way.
    const bool started =
        error.empty() && JoinSyncSession(session, request.ws_url, name, view.email, "", request.host_token, error);
    WriteInfoLog("[Online review] " + std::string(started ? "joining " : "not joined ") + request.session_id +
                 " as its host" + (started ? "" : ": " + error));
    SetOnlineReviewSessionAddress(started ? request.ws_url : "");
    if (!started) {
        client.JoinDone(false, error);
        return;
    }
    w.joining_session_id = request.session_id;
    w.join_started = glfwGetTime();
}

// The session's refusal of this seat's sign-in, when that is what went wrong.
std::string SessionAuthErrorText(const SessionState& session) {
    return IsSessionAuthFailureText(session.error_text) ? session.error_text : std::string();
}

// Why the host's join failed, first match first; empty while it may still succeed.
std::string JoinFailureReason(const SessionState& session, const SyncClient* link, double started) {
    // The order puts the most telling reason first. A refused sign-in may also close the
    // connection and end the session, and would otherwise be reported as one of those. The bare
    // "the session ended" comes last, for when nothing better is known.
    if (std::string refused = SessionAuthErrorText(session); !refused.empty()) return refused;
    const std::string closed = link != nullptr && !link->IsConnected() ? link->CloseReason() : "";
    if (!closed.empty()) return "the relay closed the connection (" + SanitizeUtf8(closed) + ")";
    // Counts from the start of the join, so a connection that opened but brought no confirmation
    // within 20 s fails here as well.
    if (session.session_active && glfwGetTime() - started > 20.0) return "the connection did not open within 20 s";
    if (!session.session_active) return "the session ended";
    return "";
}

void FollowHostJoin(SessionState& session, const SessionTickState& session_tick, OnlineReview& client) {
    OnlineWindowState& w = Window();
    if (w.joining_session_id.empty()) return;
    const SyncClient* link = CurrentSessionClient();
    const bool connected = session.session_active && link != nullptr && link->IsConnected();
    // An open connection is not enough: the first text must have come over this very connection,
    // which its generation number tells from an earlier one.
    const bool heard = link != nullptr && session_tick.first_text_generation == link->Generation();
    if (connected && heard && session.local.session_id == w.joining_session_id) {
        // The stream for guests is switched on at 1920 x 1080 only after the join is confirmed,
        // and before the client hears of it.
        SetRemoteGuestStream(true, 1920, 1080);
        WriteInfoLog("[Online review] joined " + w.joining_session_id + " as its host");
        w.joining_session_id.clear();
        client.JoinDone(true, "");
        return;
    }
    const std::string reason = JoinFailureReason(session, link, w.join_started);
    if (reason.empty()) return;
    WriteInfoLog("[Online review] not joined " + w.joining_session_id + ": " + reason);
    // Cleared before the session is left and the client told, so the same failure is not handled
    // again on the next frame. `reason` is a copy and stays valid after the leave.
    w.joining_session_id.clear();
    if (session.session_active) LeaveSyncSession(session);
    client.JoinDone(false, reason);
}

// Allows decisions for the address in the session policy, then asks the link.
void InviteDecider(SessionState& session, const MainLoopState& state, OnlineReview& client, const std::string& typed) {
    AllowDecisionsForDeciderLink(
        session, typed, [&client](const std::string& email) { client.MakeDeciderLink(email); },
        [&state] { SaveSessionConfig(state.current_frame); });
}

// Carries out the clicks of one drawn frame. `view` and `allowed` must be the ones that frame was
// drawn from: the copied link is then the one shown, and remove_index points at the address the
// reviewer clicked.
void Act(SessionState& session, const MainLoopState& state, OnlineReview& client, const OnlineReviewWindowOutput& out,
         const OnlineReviewView& view, const std::vector<std::string>& allowed) {
    OnlineWindowState& w = Window();
    if (out.send_code) client.SendCode(w.email);
    if (out.use_another_address) client.SignOut();
    if (out.sign_in) {
        client.Verify(w.code);
        // The code is wiped once it is handed over, so the field is empty if another one has to be
        // typed.
        std::memset(w.code, 0, sizeof w.code);
    }
    if (out.start) {
        // Starting would make the player join a new session, so a session already open is refused
        // here instead of being left without a word.
        const std::string refusal = LocalSessionRefusal(session);
        if (!refusal.empty()) client.SetError(6, refusal);
        else
            client.Start(w.review_name);
    }
    if (out.sign_out) client.SignOut();
    if (out.create_studio) client.OpenConsole();
    if (out.copy_link) ImGui::SetClipboardText(view.guest_link.c_str());
    if (out.make_notes_link) client.MakeNotesLink();
    if (out.copy_notes_link) ImGui::SetClipboardText(view.notes_link.c_str());
    if (out.make_decider_link) InviteDecider(session, state, client, w.decider_email);
    if (out.remove_index >= 0 && static_cast<size_t>(out.remove_index) < allowed.size()) {
        WithdrawDeciderEmail(session, allowed[static_cast<size_t>(out.remove_index)],
                             [&state] { SaveSessionConfig(state.current_frame); });
    }
    if (out.copy_decider_link) ImGui::SetClipboardText(view.decider_link.c_str());
    // The session is left only if the client agrees to end the review.
    if (out.end && client.End()) LeaveSyncSession(session);
}

PlainRect ViewerAreaRect() {
    ImGuiWindow* viewer = ImGui::FindWindowByName("Viewport");
    // A viewer that was not drawn gives an empty rectangle, which PlaceOnlineReviewWindow takes as
    // no viewer to keep clear of.
    if (viewer == nullptr || !viewer->WasActive) return {};
    const ImRect inner = viewer->InnerRect;
    return {inner.Min.x, inner.Min.y, inner.Max.x, inner.Max.y};
}

}  // namespace

void OpenOnlineReviewWindow(const std::string& review_name) {
    OnlineWindowState& w = Window();
    OnlineReview& client = OnlineReviewHost();
    client.Load();
    w.open = true;
    w.place_next = true;
    w.opened_at = glfwGetTime();
    w.review_name = review_name;
    // An address already typed is kept; the client's own fills only an empty field, cut to the
    // buffer's size if it is longer.
    if (IsEmptyText(w.email)) {
        const std::string email = client.Snapshot().email;
        std::snprintf(w.email, sizeof w.email, "%s", email.c_str());
    }
}

void OpenOnlineReviewAndStart(const SessionState& session, const std::string& review_name) {
    // The window opens first, so a refusal or a failed start has a place to be read.
    OpenOnlineReviewWindow(review_name);
    OnlineReview& client = OnlineReviewHost();
    const std::string refusal = LocalSessionRefusal(session);
    if (!refusal.empty()) client.SetError(6, refusal);
    else
        client.Start(review_name);
}

bool OnlineReviewWindowOpen() { return Window().open; }

void ToggleOnlineReviewWindow() {
    if (Window().open) Window().open = false;
    else
        OpenOnlineReviewWindow("Online review");
}

std::string LocalSessionRefusal(const SessionState& session) {
    if (!InReviewSession(session)) return "";
    return "A review session is open in this player. End it or leave it first (End session, at the top), then start "
           "the online review.";
}

bool OnlineReviewIsLive() {
    const OnlineReview* client = OnlineReviewIfBuilt();
    return client != nullptr && client->PhaseIsOneOf({Phase::live});
}

bool OnlineReviewSignedIn() {
    const OnlineReview* client = OnlineReviewIfBuilt();
    return client != nullptr && client->PhaseIsOneOf({Phase::signed_in});
}

// Only shows the window: it neither loads the client nor changes the review's name. While no
// client exists, TickOnlineReviewWindow returns early and nothing appears.
void ShowOnlineReviewWindow() {
    Window().open = true;
    Window().place_next = true;
    Window().opened_at = glfwGetTime();
}

bool OnlineReviewWaitsForSignInRead(OnlineReviewPhase phase, double since_open) {
    // The read is a keyring look-up that answers in a frame or two; a slower
    // one shows its note rather than an empty screen.
    constexpr double kSignInReadPatience = 0.3;
    // With the phase unknown, 0.1 s after opening still waits and 0.3 s no longer does. A negative
    // time does not wait either.
    return phase == Phase::unknown && since_open >= 0.0 && since_open < kSignInReadPatience;
}

std::string CodeOnItsWayText(const std::string& email) {
    return "If " + email + " belongs to a Dovrane Review studio, a code is on its way. It is valid for 10 minutes.";
}

std::string HostJoinRefusal(const std::string& ws_url, const std::string& relay_base) {
    // Without "://" the whole text counts as the scheme, so an empty or malformed address ends in
    // the refusal. Lower case makes "WSS" pass like "wss".
    std::string scheme = ws_url.substr(0, std::min<size_t>(ws_url.find("://"), ws_url.size()));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "wss") return "";
    // The host token would travel in clear: only a test relay on this computer may ask for it.
    if (scheme == "ws" && IsLoopbackHost(UrlHostName(ws_url)) && IsLoopbackHost(UrlHostName(relay_base))) return "";
    // A plain ws address gets this far unless both it and the configured relay are on this
    // computer; a remote relay therefore cannot point the player at a local plain address.
    return "the relay's session address is not secure (only wss:// is joined)";
}

// Puts the window beside the viewer, right side first, then left, and over it only when neither
// side has the minimum width. With a work area of 0 to 1920, margin 8 and widths 420 and 300, a
// viewer from 300 to 1400 leaves 504 on the right, giving width 420 at x 1492. A viewer from 100
// to 1800 leaves 104 and 84, giving width 300 at x 1612, marked as overlapping.
OnlineReviewPlacement PlaceOnlineReviewWindow(PlainRect work, PlainRect viewer, float preferred_width,
                                              float minimum_width, float margin, PlainRect avoid) {
    OnlineReviewPlacement p;
    const float m = margin;
    p.y = work.y0 + m;
    p.max_height = FLT_MAX;
    if (viewer.x1 > viewer.x0 && viewer.y1 > viewer.y0) {
        // Two margins are taken off, one towards the viewer and one at the edge of the work area.
        // The clamp keeps a viewer lying outside the work area from adding room that is not there.
        const float right = work.x1 - std::max(viewer.x1, work.x0) - 2 * m;
        const float left = std::min(viewer.x0, work.x1) - work.x0 - 2 * m;
        if (right >= minimum_width) {
            p.width = std::min(right, preferred_width);
            p.x = work.x1 - m - p.width;
        } else if (left >= minimum_width) {
            p.width = std::min(left, preferred_width);
            p.x = work.x0 + m;
        } else {
            p.width = std::min(std::max(work.x1 - work.x0 - 2 * m, 0.0f), minimum_width);
            p.x = work.x1 - m - p.width;
            p.overlaps_viewer = 1;
        }
    } else {
        p.width = std::min(std::max(work.x1 - work.x0 - 2 * m, 0.0f), preferred_width);
        p.x = work.x1 - m - p.width;
    }
    // Tests the full height of the work area, not the window's, whose height is not known yet.
    // Rectangles that only touch do not meet.
    const bool meets = avoid.x0 < avoid.x1 && avoid.y1 > avoid.y0 && p.width > 0 && work.y0 < work.y1 &&
                       p.x < avoid.x1 && p.x + p.width > avoid.x0 && work.y0 < avoid.y1 && work.y1 > avoid.y0;
    if (meets) {
        // Compares the middles of the two areas. A bar from 0 to 42 in a work area 1080 high lies
        // in the upper half, so the window starts at 50 and may be 1022 high; a bar in the lower
        // half limits the height instead.
        if (work.y0 + work.y1 > avoid.y0 + avoid.y1) {
            p.y = avoid.y1 + m;
            p.max_height = std::max(work.y1 - m - p.y, 0.0f);
        } else {
            p.max_height = std::max(avoid.y0 - m - p.y, 0.0f);
        }
    }
    return p;
}

void TickOnlineReviewWindow(SessionState& session, const SessionTickState& session_tick, const MainLoopState& state) {
    OnlineReview* client = OnlineReviewIfBuilt();
    if (client == nullptr) return;
    OnlineWindowState& w = Window();
    StartHostJoin(session, *client);
    FollowHostJoin(session, session_tick, *client);
    // Read after the join steps, so a join completed in this frame already counts.
    const bool live = client->PhaseIsOneOf({Phase::live});
    // The session can also be left from elsewhere in the player; a live review without it is ended
    // here.
    if (live && !session.session_active && client->End()) LeaveSyncSession(session);
    if (!live) {
        // The next review starts again as Viewer with an empty decider field.
        w.invite_role = 0;
        std::memset(w.decider_email, 0, sizeof w.decider_email);
    }
    if (!w.open) {
        // Clears the old rectangles, so the state report does not name buttons of a closed window.
        w.last = OnlineReviewWindowOutput{};
        w.place_next = true;
        return;
    }
    OnlineReviewWindowModel in;
    in.view = client->Snapshot();
    // Returns with place_next still set, so the frame that finally draws is treated as the first
    // one.
    if (OnlineReviewWaitsForSignInRead(in.view.phase, glfwGetTime() - w.opened_at)) return;
    in.s = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    in.hosts_review = HostsOnlineReview(session);
    // Stays empty for a player that does not host, and Act then finds no address to remove.
    if (in.hosts_review) in.allowed_emails = CurrentSessionPolicy(session).decider_emails;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const PlainRect work{main->WorkPos.x, main->WorkPos.y, main->WorkPos.x + main->WorkSize.x,
                         main->WorkPos.y + main->WorkSize.y};
    // The session strip runs across the top of the work area.
    const float strip = std::round(42.0f * in.s);
    const PlainRect bar{work.x0, work.y0, work.x1, work.y0 + strip};
    in.place =
        PlaceOnlineReviewWindow(work, ViewerAreaRect(), Scaled(420, in.s), Scaled(300, in.s), Scaled(8, in.s), bar);
    const bool overlap = in.place.overlaps_viewer != 0;
    // Opening wins over the overlap rule: a window just asked for is unfolded even over the
    // viewer. Because the overlap is stored below, the next frame sees no change and does not fold
    // it.
    if (w.place_next) in.collapse_request = 1;
    else if (overlap != w.last_overlap)
        in.collapse_request = static_cast<int16_t>(1 | (overlap ? 0x100 : 0));
    w.place_next = false;
    w.last_overlap = overlap;
    if (in.view.phase == Phase::live && session.session_active) in.people = OnlineReviewPeopleList(session);
    OnlineReviewWindowOutput out;
    // The title bar's close button clears w.open in here; clicks of this frame are still carried
    // out, and the closed state takes effect on the next tick.
    DrawOnlineReviewWindow(out, in, w.open);
    Act(session, state, *client, out, in.view, in.allowed_emails);
    w.last = out;
}

namespace {

json RectOf(const ItemRect& r) {
    // Something not drawn is reported as null, which tells it apart from a rectangle at zero.
    if (!r.drawn) return nullptr;
    return json::array({r.min_x, r.min_y, r.max_x, r.max_y});
}

}  // namespace

// Describes the window and the client for a report. Rectangles come from the last drawn frame,
// while the phase, links and people are read now, so the two can be a frame apart. Addresses go
// out masked and links with their token hidden.
json OnlineReviewStateJson(const SessionState& session) {
    const OnlineWindowState& w = Window();
    const OnlineReview* client = OnlineReviewIfBuilt();
    if (client == nullptr) return {{"made", false}, {"open", w.open}};
    const OnlineReviewView view = client->Snapshot();
    const OnlineReviewWindowOutput& out = w.last;
    json items = json::array();
    for (const ItemRect& r : out.invite_role_item_rects) items.push_back(RectOf(r));
    json people = json::array();
    if (view.phase == Phase::live && session.session_active) {
        const bool host = LocalSeatHosts(session);
        for (const Participant& p : session.participants) {
            const bool local = p.sender_id == session.local.sender_id;
            const int32_t bits = ParticipantRoles(session, p);
            people.push_back({{"name", ParticipantLabel(p.name, local)},
                              {"notes_taker", (bits & kRoleNotes) != 0},
                              {"role", ParticipantRoleLabel(SeatRoleBase(p, local, host), bits, local && host)},
                              {"roles", RoleWords(bits)}});
        }
    }
    const std::string masked = MaskEmailAddress(view.email);
    // The address is shown masked wherever the report quotes it.
    const auto mask_in = [&](std::string text) {
        for (const std::string& plain : {view.email, view.sent_to}) {
            // An empty text is found at position 0 each time, so without this check the loop below
            // would not end.
            if (plain.empty()) continue;
            const std::string hidden = MaskEmailAddress(plain);
            for (size_t at; (at = text.find(plain)) != std::string::npos;) text.replace(at, plain.size(), hidden);
        }
        return text;
    };
    const int32_t role = w.invite_role;
    return {{"made", true},
            {"open", w.open},
            {"phase", OnlineReviewPhaseWord(view.phase)},
            {"busy", view.busy},
            {"email", masked},
            {"sent_to", MaskEmailAddress(view.sent_to)},
            {"start_after_sign_in", view.start_after_sign_in},
            {"error", mask_in(view.error)},
            {"session_id", view.session_id},
            {"link_shown", HideLinkToken(view.guest_link)},
            {"notes_link_shown", HideLinkToken(view.notes_link)},
            {"invite_role", role == 1   ? "notes"
                            : role == 2 ? "decider"
                                        : "viewer"},
            {"decider_link_shown", HideLinkToken(view.decider_link)},
            {"rects",
             {{"start", RectOf(out.start_rect)},
              {"end", RectOf(out.end_rect)},
              {"copy", RectOf(out.copy_rect)},
              {"sign_out", RectOf(out.sign_out_rect)},
              {"notes_link", RectOf(out.notes_link_rect)},
              {"invite_role", RectOf(out.invite_role_rect)},
              {"decider_email", RectOf(out.decider_email_rect)},
              {"decider_link", RectOf(out.decider_link_rect)},
              {"remove_granted", RectOf(out.first_remove_rect)},
              {"close", RectOf(out.close_rect)},
              {"console", RectOf(out.console_rect)},
              {"window", RectOf(out.window_rect)},
              {"invite_role_items", items}}},
            {"people", people}};
}

namespace {

// Lets code that knows only the OnlineReviewDoor interface ask for the window; it holds no state
// and passes each call to the functions above.
class WindowDoor final : public OnlineReviewDoor {
public:
    bool Live() const override { return OnlineReviewIsLive(); }
    void Show() override { ShowOnlineReviewWindow(); }
    void OpenAndStart(const SessionState& session, const std::string& review_name) override {
        OpenOnlineReviewAndStart(session, review_name);
    }
};

}  // namespace

void ConnectOnlineReviewDoor() {
    // SetOnlineReviewDoor is given a bare pointer, so the door is static and outlives this call.
    static WindowDoor door;
    DOVRANE_MAIN_THREAD_STATIC(door);
    SetOnlineReviewDoor(&door);
}
