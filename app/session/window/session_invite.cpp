/*
 * Draws the invite dialog and sends session invitations by e-mail without blocking the window.
 * Each frame DrawInvite first collects finished sends, then handles a pending request to open,
 * rebuilds the routes and draws the modal, whose results it stores for the JSON reader. Sends run
 * on a worker pool with copied data and come back as futures, so the shared state is touched only
 * on the main thread. Sends from the dialog report inside it, while those made at a session's
 * start report as toasts; both need DrawInvite to keep running.
 */
#include "app/session/window/session_invite.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/session/session_hosting.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "app/session/window/online_review_door.h"
#include "app/session/window/session_sign_in.h"
#include "foundation/debug_log.h"
#include "foundation/redaction.h"
#include "foundation/shell_openers.h"
#include "foundation/toasts.h"
#include "net/one_shot_request.h"
#include "platform/local_addresses.h"
#include "platform/main_thread.h"
#include "platform/worker_pool.h"
#include "session/session_invitations.h"
#include "session/session_codes.h"
#include "session/session_panel_texts.h"
#include "session/session_reach.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"
#include "foundation/url_helpers.h"

// "Invite people" and the invitations it sends. Mail goes out on a worker:
// the Gmail requests wait up to ten seconds each, and the window must not.
namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;

constexpr const char* kInviteModal = "Invite people";
constexpr const char* kGmailSendPath = "/gmail/v1/users/me/messages/send";
constexpr double kCopiedSeconds = 1.5;

struct InviteForm {
    // Index into the routes, which are rebuilt each frame; DrawRouteChoice puts it back to 0 when
    // it no longer fits.
    int route = 0;
    bool password_shown = false;
    char send_to[256] = {};
    // ImGui times in seconds. Negative means not copied yet, since 0.0 is a valid time.
    double link_copied_at = -1.0, password_copied_at = -1.0;
    std::string send_result;
};

// What one frame of the dialog showed. It is built afresh each frame, so a closed dialog leaves
// the defaults: not open, route -1, no links and no rectangles.
struct InviteModalOutput {
    bool open = false;
    int route = -1;
    // The redacted form of the chosen link, for display only. The clipboard and the mail get the
    // full link, which is kept out of this struct.
    std::string shown_link;
    bool copy_enabled = false, send_enabled = false;
    // When not empty, blocked is the reason that inviting from here is refused: it turns off Copy
    // Link and Send and becomes their tooltip.
    std::string blocked, tooltip;
    Rect copy_link, show_password, copy_password, send, done, close, send_field;
    // One rectangle per route button, in the order of the routes; empty when there are no routes
    // or the dialog is closed.
    std::vector<Rect> segments;
    std::vector<std::string> offered;  // e-mails of the contacts offered below the address field
};

// What a worker sent and what is left for the main thread: the mail links
// that must open in the mail program, and the text or toast to show.
struct SendOutcome {
    // The worker opens these itself before it hands the outcome over; the main thread only looks
    // at whether there are any.
    std::vector<std::string> mail_links;
    std::string result_text;
    std::string toast;
    // Set when nobody was signed in and the mail program was the plan from the start, so that
    // LogMailLinkFallback does not log it as a fallback.
    bool through_mail_link = false;
};

struct InviteState {
    bool request = false;
    InviteForm form;
    InviteModalOutput out;
    int frame = -100;
    // Last frame's open state, compared in DrawInvite to find the frame on which the dialog opens.
    bool was_open = false;
    std::vector<ReachEntry> reach;
    std::vector<JoinRoute> routes;
    // Valid from the press of Send until PumpSends takes the result. That validity is also the
    // "sending" state, which keeps a second send from replacing this one.
    std::future<SendOutcome> modal_send;
    // One per session started with invitations, each kept until its outcome is shown.
    std::vector<std::future<SendOutcome>> start_sends;
    bool outlook_logged = false;
};

InviteState& Invite() {
    static InviteState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Sending waits on the mail service and on the mail program's start, so it
// runs off the window's thread. Never destroyed: a send still waiting on the
// network at the close is not waited for.
WorkerPool& InvitationSenders() {
    static WorkerPool* const senders = new WorkerPool({.thread_name = "qj-invite", .workers = 2});
    DOVRANE_MAIN_THREAD_STATIC(senders);
    return *senders;
}

std::string GmailSendUrl() {
    const char* base = std::getenv("DOVRANE_GOOGLE_GMAIL_URL");
    // An unset and an empty variable both give the default host. The path begins with a slash, so
    // the base needs none at its end.
    return std::string(base != nullptr && *base != '\0' ? base : "https://gmail.googleapis.com") + kGmailSendPath;
}

bool UsesGmail(const SsoSession& account) {
    return account.signed_in && account.provider == kGoogleProvider && !account.access_token.empty();
}

// One recipient by the first way that works: the account's Gmail, else a
// mail link of its own (there is no Outlook on this system).
void SendInvitationEmail(const SsoSession& account, const std::string& recipient, const std::string& subject,
                         const std::string& html_body, SendOutcome& outcome) {
    const std::string headers =
        "Authorization: Bearer " + account.access_token + "\r\nContent-Type: application/json\r\n";
    // The sign-in test comes first, so no request goes out without a Google token. A request whose
    // answer does not count as sent falls through to the mail link below.
    if (UsesGmail(account) &&
        GmailAnswerSent(WinHttpRequest("POST", GmailSendUrl(), headers,
                                       GmailSendBody(account.email, recipient, subject, html_body))))
        return;
    outcome.mail_links.push_back(SingleMailtoText(recipient, subject, html_body));
}

// On the worker: every recipient in order.
SendOutcome SendSignedIn(const SsoSession& account, const std::vector<std::string>& recipients,
                         const std::string& session_name, const std::string& link) {
    // Recipients are handled one by one, so one failure does not stop the rest: if Gmail takes two
    // of three, the outcome holds a single mail link, for the third.
    SendOutcome outcome;
    const std::string body = InvitationHtmlBody(account.display_name, session_name, link);
    for (const std::string& recipient : recipients)
        if (!recipient.empty()) SendInvitationEmail(account, recipient, kInvitationSubject, body, outcome);
    return outcome;
}

// On the worker too: starting the mail program waits until it runs, which on
// a busy machine takes long enough to freeze the window if done there.
void OpenMailLinks(const SendOutcome& outcome) {
    for (const std::string& link : outcome.mail_links) OpenURLInBrowser(link);
}

void LogMailLinkFallback(const SendOutcome& outcome) {
    // Uses the main-thread state, so PumpSends calls it once the future is ready, not the worker.
    // The flag limits the line to one per run of the program.
    InviteState& ui = Invite();
    if (!outcome.mail_links.empty() && !outcome.through_mail_link && !ui.outlook_logged) {
        WriteInfoLog("[Session] invitation: Outlook is not available on this system; sent as a mail link");
        ui.outlook_logged = true;
    }
}

// Called on the main thread, where the sign-in is read; the lambdas capture everything by value,
// so the worker does not depend on the caller's strings or the dialog's form. With host_start the
// outcome carries a toast, because the dialog may not be open to show result_text.
std::future<SendOutcome> StartSending(const std::vector<std::string>& recipients, const std::string& session_name,
                                      const std::string& link, bool host_start) {
    // A copy: the sign-in may change while the invitation is on its way.
    const SsoSession account = sso_ui::CurrentSignIn();  // NOLINT(performance-unnecessary-copy-initialization)
    if (!account.signed_in) {
        return RunForResult(InvitationSenders(), [recipients, session_name, link, host_start] {
            SendOutcome outcome;
            outcome.through_mail_link = true;
            // Without a sign-in all recipients share one mail link, unlike the signed-in fallback,
            // which makes one for each.
            outcome.mail_links.push_back(InvitationMailtoText(recipients, session_name, link));
            OpenMailLinks(outcome);
            outcome.result_text = "Opened in your mail program.";
            outcome.toast = host_start ? "Invitation opened in your mail program" : "";
            return outcome;
        });
    }
    return RunForResult(InvitationSenders(), [account, recipients, session_name, link, host_start] {
        SendOutcome outcome = SendSignedIn(account, recipients, session_name, link);
        OpenMailLinks(outcome);
        outcome.result_text = SentToText(recipients.size());
        if (host_start) outcome.toast = InvitationsSentToast(recipients.size());
        return outcome;
    });
}

bool Finished(std::future<SendOutcome>& job) {
    // wait_for on a future without a state is undefined, so valid() has to be tested first. The
    // zero wait only polls and does not hold up the frame.
    return job.valid() && job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Takes the results of finished sends on the main thread. get() leaves a future invalid, which
// enables Send again for the dialog's own send and marks a start send for removal.
void PumpSends() {
    InviteState& ui = Invite();
    if (Finished(ui.modal_send)) {
        const SendOutcome outcome = ui.modal_send.get();
        LogMailLinkFallback(outcome);
        ui.form.send_result = outcome.result_text;
    }
    for (std::future<SendOutcome>& job : ui.start_sends) {
        if (!Finished(job)) continue;
        const SendOutcome outcome = job.get();
        LogMailLinkFallback(outcome);
        // An empty toast means there is nothing to announce.
        if (!outcome.toast.empty()) {
            const ImVec4 c =
                ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(outcome.through_mail_link ? 56 : 57, 1.0f));
            PushToast(outcome.toast, ToastColour{c.x, c.y, c.z, c.w});
        }
    }
    // Removal waits until the loop is over, since erasing inside it would invalidate its
    // iterators. Jobs still running are valid and stay.
    std::erase_if(ui.start_sends, [](const std::future<SendOutcome>& job) { return !job.valid(); });
}

void DrawBox(const Rect& rect, float s) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(rect.x1, rect.y1), ImVec2(rect.x2, rect.y2), ThemeColorU32(3), Px(8, s));
    draw->AddRect(ImVec2(rect.x1, rect.y1), ImVec2(rect.x2, rect.y2), ThemeColorU32(6), Px(8, s), 0, std::max(1.0f, s));
}

// A box with a text inside, 12 px from its left and cut before its right edge.
Rect TextBox(const char* id, const std::string& text, float width, float height, float s, ImU32 colour) {
    // A narrow window can make the computed width zero or negative. ImGui rejects a zero size and
    // reads a negative one as a distance from the right edge, hence the minimum of 1.
    ImGui::InvisibleButton(id, ImVec2(std::max(width, 1.0f), height));
    const Rect rect = LastItemRect();
    DrawBox(rect, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(rect.x1, rect.y1), ImVec2(rect.x2 - Px(8, s), rect.y2), true);
    // Centres the line vertically: a box from y 100 to 142 with a line height of 16 puts the text
    // at (100 + 142 - 16) / 2 = 113.
    draw->AddText(ImVec2(rect.x1 + Px(12, s), (rect.y1 + rect.y2 - ImGui::GetTextLineHeight()) / 2), colour,
                  text.c_str());
    draw->PopClipRect();
    return rect;
}

// True for 1.5 seconds after a copy: one made at 10.0 still counts at 11.4 but not at 11.5.
bool RecentlyCopied(double at, double now) { return at >= 0.0 && now - at >= 0.0 && now - at < kCopiedSeconds; }

void DrawRouteChoice(InviteForm& form, InviteModalOutput& out, const std::vector<JoinRoute>& routes, float s) {
    ImGui::TextDisabled("Where they join from");
    if (routes.empty()) {
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(9, 1.0f)),
                           "No way in to offer: this seat is not the session's host.");
        return;
    }
    // The list can shrink between frames while the form keeps its old index, so the index is
    // checked before it is used below.
    if (form.route < 0 || form.route >= static_cast<int>(routes.size())) form.route = 0;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Shares the row equally after taking off the gaps: 496 px with a spacing of 8 and three
    // routes gives (496 - 16) / 3 = 160 px each.
    const float width = (ImGui::GetContentRegionAvail().x - spacing * static_cast<float>(routes.size() - 1)) /
                        static_cast<float>(routes.size());
    for (size_t k = 0; k < routes.size(); ++k) {
        if (k > 0) ImGui::SameLine();
        // The index in the id keeps two routes with the same label apart.
        const std::string id = routes[k].label + "##where_from" + std::to_string(k);
        if (OutlineToggleButton(id.c_str(), ImVec2(width, Px(32, s)), static_cast<int>(k) == form.route))
            form.route = static_cast<int>(k);
        out.segments.push_back(LastItemRect());
    }
    // Read after the loop, so a click changes the explanation and the link within the same frame.
    const JoinRoute& chosen = routes[static_cast<size_t>(form.route)];
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(9, 1.0f)), "%s", chosen.explanation.c_str());
    out.route = form.route;
    out.shown_link = RedactSecrets(chosen.link);
}

void DrawPasswordRow(InviteForm& form, InviteModalOutput& out, const std::string& password, double now, float s) {
    ImGui::TextDisabled("Password");
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Both widths are measured from a fixed word, not from the label shown at the moment, so the
    // row does not shift when Show becomes Hide or Copy becomes Copied.
    const float show_w = ImGui::CalcTextSize("Hide").x + Px(28, s);
    const float copy_w = ImGui::CalcTextSize("Copied").x + Px(28, s);
    const std::string shown = form.password_shown ? password : MaskedPasswordText();
    TextBox("##invite_password_box", shown, ImGui::GetContentRegionAvail().x - show_w - copy_w - 2 * spacing, Px(38, s),
            s, ThemeColorU32(8));
    ImGui::SameLine();
    if (OutlineButton(form.password_shown ? "Hide##invite_password" : "Show##invite_password",
                      ImVec2(show_w, Px(38, s))))
        form.password_shown = !form.password_shown;
    out.show_password = LastItemRect();
    ImGui::SameLine();
    // ImGui builds the id only from the part from ### on, so the button stays the same item while
    // its label changes.
    const std::string copy =
        std::string(RecentlyCopied(form.password_copied_at, now) ? "Copied" : "Copy") + "###copy_invite_password";
    if (OutlineButton(copy.c_str(), ImVec2(copy_w, Px(38, s)))) {
        // Copies the real password even while the box shows the mask.
        ImGui::SetClipboardText(password.c_str());
        form.password_copied_at = now;
    }
    out.copy_password = LastItemRect();
    // A warning mark: a triangle with a short stroke inside.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = Px(13, s), line = std::max(1.0f, 1.5f * s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 warn = ThemeColorU32(21);
    // Centres the mark on the text line: with a line height of 17 and a mark of 13 it starts 2 px
    // down.
    const float top = at.y + (ImGui::GetTextLineHeight() - h) / 2;
    draw->AddTriangle(ImVec2(at.x + h / 2, top), ImVec2(at.x + h, top + h), ImVec2(at.x, top + h), warn, line);
    draw->AddLine(ImVec2(at.x + h / 2, top + h * 0.35f), ImVec2(at.x + h / 2, top + h * 0.7f), warn, line);
    // Drawing to the draw list does not move the cursor, so the Dummy reserves the mark's space
    // before the text follows on the same line.
    ImGui::Dummy(ImVec2(h, ImGui::GetTextLineHeight()));
    ImGui::SameLine(0, Px(8, s));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(21, 1.0f)),
                       "Send it through another channel than the link: a phone message, a call.");
    ImGui::PopTextWrapPos();
}

// Where the address being typed begins: after the last separator.
std::size_t TypedEntryStart(std::string_view text) {
    // For "ann, bo" the last separator is the space at index 4, so the entry starts at 5 and is
    // "bo". A text that ends in a separator gives its own length, which makes an empty entry.
    const std::size_t last = text.find_last_of(", ;\t");
    return last == std::string_view::npos ? 0 : last + 1;
}

// The signed-in account's contacts that match the address being typed; a
// pick puts its e-mail in place of what was typed.
void DrawContactOffers(InviteForm& form, InviteModalOutput& out) {
    if (!sso_ui::CurrentSignIn().signed_in) return;
    std::string text = form.send_to;
    const std::size_t start = TypedEntryStart(text);
    for (const SsoContact& contact : OfferedContacts(sso_ui::SsoContacts(), std::string_view(text).substr(start))) {
        const std::string label = contact.name + "  <" + contact.email + ">##contact_" + contact.email;
        const bool picked = ImGui::Selectable(label.c_str());
        out.offered.push_back(contact.email);
        if (!picked) continue;
        // Keeps the earlier addresses and ends with a separator, so the next address typed begins
        // a new entry.
        text = text.substr(0, start) + contact.email + ", ";
        // Cuts the text to the buffer, at most 255 characters and the terminator.
        std::snprintf(form.send_to, sizeof form.send_to, "%s", text.c_str());
        // The start index and the offers belong to the text before the pick, so the loop must not
        // go on with them.
        break;
    }
}

// Needs blocked and shown_link already settled by DrawInviteModal. Enter in the field and the Send
// button share one path, and the result line below them stays until the next send or message
// replaces it.
void DrawSendRow(InviteForm& form, InviteModalOutput& out, const std::string& full_link, const std::string& title,
                 float s) {
    InviteState& ui = Invite();
    ImGui::TextDisabled("Send the link by e-mail");
    const bool sending = ui.modal_send.valid();
    out.send_enabled = out.blocked.empty() && !sending;
    const float send_w = ImGui::CalcTextSize("Send").x + Px(32, s);
    // Only a block disables the field; during a send the next addresses can already be typed.
    ImGui::BeginDisabled(!out.blocked.empty());
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - send_w - ImGui::GetStyle().ItemSpacing.x);
    bool go = ImGui::InputTextWithHint("##send_to", "name@studio.com, ...", form.send_to, sizeof form.send_to,
                                       ImGuiInputTextFlags_EnterReturnsTrue);
    out.send_field = LastItemRect();
    ImGui::EndDisabled();
    ImGui::SameLine();
    // The button stands on the left of the ||, so it is drawn even on the frame when Enter was
    // pressed. The other way round it would be skipped and the rectangle taken below would be
    // wrong.
    go = PrimaryButton("Send##send_link", ImVec2(send_w, 0), out.send_enabled) || go;
    out.send = LastItemRect();
    if (out.blocked.empty()) DrawContactOffers(form, out);
    // While blocked no contacts are drawn, so the last item is still the Send button.
    if (!out.blocked.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", out.blocked.c_str());
        out.tooltip = out.blocked;
    }
    // send_enabled is tested again because Enter reaches this point during a running send too.
    // Without a route shown_link is empty and nothing is sent.
    if (go && out.send_enabled && !out.shown_link.empty()) {
        const std::vector<std::string> recipients = ValidInvitationRecipients(form.send_to);
        if (recipients.empty()) {
            form.send_result = "Type one address or more, separated by commas.";
        } else {
            form.send_result = "Sending...";
            ui.modal_send = StartSending(recipients, title, full_link, false);
            form.send_to[0] = '\0';
        }
    }
    if (!form.send_result.empty())
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(9, 1.0f)), "%s",
                           form.send_result.c_str());
}

// Draws the dialog and returns what it showed. The order matters: the route choice fills in the
// route and the shown link, the block may then clear the link, and the copy and send rows rely on
// both results.
InviteModalOutput DrawInviteModal(const SessionState& session, InviteForm& form, const std::vector<JoinRoute>& routes,
                                  float scale) {
    InviteModalOutput out;
    const float s = scale > 0.0f ? scale : 1.0f;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + main->WorkSize.x / 2, main->WorkPos.y + main->WorkSize.y / 2),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // A height of 0 lets ImGui fit the window to its content; only the width is fixed.
    ImGui::SetNextWindowSize(ImVec2(Px(540, s), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(24, s), Px(20, s)));
    const bool open =
        ImGui::BeginPopupModal(kInviteModal, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
    // The padding is taken up by BeginPopupModal, so it is popped at once, before the early
    // return, and the style stack stays balanced on both paths.
    ImGui::PopStyleVar();
    if (!open) return out;
    out.open = true;
    const double now = ImGui::GetTime();
    const std::string& id = session.local.session_id;
    const std::string title = id.empty() ? std::string("Review session") : id;
    const bool close_asked = session_ui::DialogHeader(kInviteModal, title, s, true, out.close);
    DrawRouteChoice(form, out, routes, s);
    const std::string& joined = CurrentSessionLinks().joined_url;
    if (IsRelaySessionUrl(joined) && IsSecureUrl(session.runs_session_server, joined))
        out.blocked = "Invite guests with the browser link of Online review (Copy link in its window)";
    // Empty without a route or while blocked. The first test also guards the index, since route is
    // -1 when the list is empty.
    const std::string full_link =
        out.route >= 0 && out.blocked.empty() ? routes[static_cast<size_t>(out.route)].link : "";
    if (!out.blocked.empty()) out.shown_link.clear();
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    ImGui::TextDisabled("Link");
    const float copy_w = ImGui::CalcTextSize("Copy Link").x + Px(48, s);
    TextBox("##invite_link_box", out.shown_link,
            ImGui::GetContentRegionAvail().x - copy_w - ImGui::GetStyle().ItemSpacing.x, Px(42, s), s,
            ThemeColorU32(7));
    // Refers to the link box, the last item submitted, and shows the redacted link, as the box
    // does.
    if (ImGui::IsItemHovered() && !out.shown_link.empty()) ImGui::SetTooltip("%s", out.shown_link.c_str());
    ImGui::SameLine();
    out.copy_enabled = !out.shown_link.empty() && out.blocked.empty();
    const std::string copy =
        std::string(RecentlyCopied(form.link_copied_at, now) ? "Copied" : "Copy Link") + "###copy_link";
    if (PrimaryButton(copy.c_str(), ImVec2(copy_w, Px(42, s)), out.copy_enabled)) {
        ImGui::SetClipboardText(full_link.c_str());
        form.link_copied_at = now;
    }
    out.copy_link = LastItemRect();
    if (!out.blocked.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", out.blocked.c_str());
        out.tooltip = out.blocked;
    }
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    if (!session.local.password.empty()) {
        DrawPasswordRow(form, out, session.local.password, now, s);
        ImGui::Dummy(ImVec2(0, Px(4, s)));
    }
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawSendRow(form, out, full_link,
                session.runs_session_server && !CurrentSessionLinks().session_title.empty()
                    ? CurrentSessionLinks().session_title
                    : title,
                s);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(9, 1.0f)), "Session %s", id.c_str());
    const float done_w = ImGui::CalcTextSize("Done").x + Px(32, s);
    // Aligns the button to the right edge: with the content ending at 516 and a width of 68 it
    // starts at 448.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - done_w);
    bool close = OutlineButton("Done##invite", ImVec2(done_w, Px(36, s)));
    out.done = LastItemRect();
    // Escape counts only while this window or a child of it has the focus.
    close = close || close_asked ||
            (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
             ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false));
    if (close) {
        // The form outlives the dialog, so the password is hidden here; otherwise the next opening
        // would show it in plain text.
        form.password_shown = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return out;
}

std::vector<ReachEntry> CurrentReach(const SessionState& session) {
    // Only the seat that runs the session server has addresses of its own to offer; for the others
    // InviteRoutes gets an empty list.
    if (!session.runs_session_server) return {};
    return BuildLocalReachList(session.local.session_id);
}

}  // namespace

namespace session_ui {

// Only leaves a note for DrawInvite. ImGui ties a popup to the id stack where it is opened, so
// OpenPopup has to run beside the code that draws the modal.
void RequestInvite() { Invite().request = true; }

void DrawInvite(const SessionState& session, float ui_scale) {
    InviteState& ui = Invite();
    PumpSends();
    if (ui.request) {
        ui.request = false;
        // In a live online review guests join with its browser link, which the Online review window hands out.
        if (OnlineReviewLiveThroughDoor()) ShowOnlineReviewThroughDoor();
        else
            ImGui::OpenPopup(kInviteModal);
    }
    const bool open = ImGui::IsPopupOpen(kInviteModal);
    // The reach list is built once per opening, not each frame, and OpenPopup above already counts
    // as open here, so the first frame drawn has it. A change of addresses shows after the dialog
    // is opened again.
    if (open && !ui.was_open) ui.reach = CurrentReach(session);
    ui.was_open = open;
    ui.routes = InviteRoutes(session.runs_session_server, CurrentSessionLinks().joined_url, ui.reach);
    ui.out = DrawInviteModal(session, ui.form, ui.routes, ui_scale);
    ui.frame = ImGui::GetFrameCount();
}

void SendSessionInvitations(const SessionState& session, const std::vector<std::string>& recipients,
                            const std::string& session_name) {
    // Independent of the dialog: each call adds its own job, so several can be under way at once.
    // The link is the first reach link if this seat runs the server and has one, otherwise the
    // current session link.
    if (recipients.empty()) return;
    const std::string first = session.runs_session_server ? FirstReachLink(session.local.session_id) : "";
    const std::string link = first.empty() ? CurrentSessionLinks().session_link : first;
    Invite().start_sends.push_back(StartSending(recipients, session_name, link, true));
}

nlohmann::json InviteRouteStateJson() {
    const InviteState& ui = Invite();
    // Gives null once the dialog is closed or its last drawing is too old, so the rectangles below
    // are not reported for a window that is gone.
    if (!DrawnRecently(ui.out.open, ui.frame)) return nullptr;
    const InviteModalOutput& out = ui.out;
    json routes = json::array();
    // Links are redacted here as well, because the routes hold them in full. A route without a
    // drawn button gets a null rectangle.
    for (size_t k = 0; k < ui.routes.size(); ++k)
        routes.push_back({{"kind", JoinRouteWord(ui.routes[k].kind)},
                          {"label", ui.routes[k].label},
                          {"link", RedactSecrets(ui.routes[k].link)},
                          {"rect", k < out.segments.size() ? RectJson(out.segments[k]) : json(nullptr)}});
    return {{"frame", ui.frame},
            {"route", out.route},
            {"routes", routes},
            {"shown_link", out.shown_link},
            {"copy_link_enabled", out.copy_enabled},
            {"send_enabled", out.send_enabled},
            {"sending", ui.modal_send.valid()},
            {"send_result", ui.form.send_result},
            {"blocked", out.blocked},
            {"tooltip", out.tooltip},
            {"password_shown", ui.form.password_shown},
            {"rects",
             {{"copy_link", RectJson(out.copy_link)},
              {"show_password", RectJson(out.show_password)},
              {"copy_password", RectJson(out.copy_password)},
              {"send", RectJson(out.send)},
              {"send_field", RectJson(out.send_field)},
              {"done", RectJson(out.done)},
              {"close", RectJson(out.close)}}},
            {"offered", out.offered}};
}

}  // namespace session_ui
