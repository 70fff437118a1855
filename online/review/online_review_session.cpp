// The online review's session jobs on the worker: the review created on the
// relay with its guest link (or forgotten again when no guest could join),
// a sign-in asked for when it expired, the end told to the relay, and the
// Decider's and the note-taker's invite links.
#include "online/review/online_review.h"

#include <functional>
#include <optional>
#include <string>

#include "online/relay/relay_sessions.h"
#include "online/review/online_review_outcomes.h"

using namespace online_review_detail;

// Runs the whole start in one go: create the session, ask for the guest link, then publish both
// for the join. The mutex is held for the short reads and writes of shared fields and released
// around each Send, so the window can read the view while the relay is slow.
void OnlineReview::CreateAndJoin(const std::string& review_name) {
    std::string token;
    {
        std::lock_guard lock(mu_);
        if (SignInUsable(sign_in_, NowSeconds())) token = sign_in_.access_token;
    }
    if (token.empty()) {
        AskSignInToStart(review_name);
        return;
    }
    {
        std::lock_guard lock(mu_);
        view_.phase = OnlineReviewPhase::starting;
        view_.error.clear();
        view_.error_kind = 0;
    }
    const HttpResponse reply = Send(MakeCreateSessionRequest(token, review_name));
    const RelayOutcome outcome = ClassifyRelayReply(reply);
    // The relay can refuse a token that the local clock still held usable, so an expired sign-in
    // is handled here as well as before the request.
    if (outcome.kind == RelayErrorKind::SignInExpired) {
        AskSignInToStart(review_name);
        return;
    }
    // A reply that reports success but cannot be read leaves the session empty too; FailureOf then
    // supplies the unreadable-reply error instead of an error of kind None.
    const std::optional<RelaySession> session =
        outcome.kind == RelayErrorKind::None ? ReadCreateSessionReply(reply.body) : std::nullopt;
    if (!session) {
        Fail(FailureOf(outcome), OnlineReviewPhase::signed_in);
        return;
    }
    {
        std::lock_guard lock(mu_);
        view_.session_id = session->session_id;
        view_.session_name = session->name;
    }
    const HttpResponse invite_reply = Send(MakeGuestInviteRequest(token, session->session_id));
    const RelayOutcome invite = ClassifyRelayReply(invite_reply);
    const std::optional<std::string> link =
        invite.kind == RelayErrorKind::None ? ReadInviteReply(invite_reply.body) : std::nullopt;
    if (link) {
        // The link and the join request are set under one lock, so a reader of both does not find
        // the link without the request.
        std::lock_guard lock(mu_);
        view_.guest_link = *link;
        join_request_ = {session->ws_url, session->host_token, session->session_id, true};
        return;
    }
    // A review no guest can join is not offered: the relay forgets it again.
    Send(MakeEndSessionRequest(token, session->session_id));
    {
        std::lock_guard lock(mu_);
        view_.session_id.clear();
        view_.session_name.clear();
    }
    if (invite.kind == RelayErrorKind::SignInExpired) AskSignInToStart(review_name);
    else
        Fail(FailureOf(invite), OnlineReviewPhase::signed_in);
}

// Forgets the refused or expired token in memory and in both stores, and remembers the review name
// so that CheckCode can start that review once the new code is accepted. The stores are erased
// after the lock is released, since a keyring may take its time to answer.
void OnlineReview::AskSignInToStart(const std::string& review_name) {
    std::string email;
    {
        std::lock_guard lock(mu_);
        sign_in_.access_token.clear();
        email = view_.email;
        pending_review_name_ = review_name;
    }
    EraseSystemSignIn(nullptr);
    ErasePlainFileSignIn(nullptr);
    // AskCode locks mu_ itself, so it is called with no lock held. Without a usable address the
    // user has to type one first, and the view keeps the wish to start.
    if (IsPlausibleEmail(email)) {
        AskCode(email, true);
        return;
    }
    std::lock_guard lock(mu_);
    view_.phase = OnlineReviewPhase::signed_out;
    view_.start_after_sign_in = true;
    view_.error = "Sign in to Dovrane Review to start an online review: type your e-mail address, we send you a code.";
    view_.error_kind = 1;
}

// Ends the review here whatever the relay answers: the links and the session are cleared even when
// the request fails. The relay's answer decides just the phase and the message shown afterwards.
void OnlineReview::CloseOnRelay(bool after_join_failure) {
    std::string token, session_id;
    {
        std::lock_guard lock(mu_);
        token = sign_in_.access_token;
        session_id = view_.session_id;
    }
    RelayOutcome outcome;
    if (!token.empty() && IsRelaySessionId(session_id)) {
        const HttpResponse reply = Send(MakeEndSessionRequest(token, session_id));
        // A 404 is not judged as a failure: the relay does not know the session, so there is
        // nothing left to end.
        if (reply.status != 404) outcome = ClassifyRelayReply(reply);
    }
    const bool expired = outcome.kind == RelayErrorKind::SignInExpired;
    std::string email;
    {
        std::lock_guard lock(mu_);
        for (std::string* field : {&view_.session_id, &view_.session_name, &view_.guest_link, &view_.notes_link,
                                   &view_.decider_link, &view_.decider_email})
            field->clear();
        join_request_.pending = false;
        view_.phase = expired ? OnlineReviewPhase::signed_out : OnlineReviewPhase::signed_in;
        email = view_.email;
        if (expired) {
            sign_in_.access_token.clear();
            // The id outlives the cleared view here, and CheckCode sends the end request again
            // with the new token.
            pending_close_id_ = session_id;
        }
    }
    if (expired && IsPlausibleEmail(email)) {
        AskCode(email, false);
        std::lock_guard lock(mu_);
        // AskCode reaches code_sent only when the relay took the request. If it failed, its own
        // error stays; if it succeeded, it cleared the error, which is why this text is set
        // afterwards.
        if (view_.phase == OnlineReviewPhase::code_sent) {
            view_.error = "Your sign-in expired during the review. We sent a new code to " + view_.sent_to +
                          ": type it to close the review on the relay.";
            view_.error_kind = 1;
        }
        return;
    }
    if (after_join_failure) return;  // the join's own error stays
    if (outcome.kind == RelayErrorKind::None) SetError(0, "");
    else
        SetError(KindOf(outcome), "The review ended here, but the relay could not be told: " + outcome.message +
                                      " Its links stop working only when the relay closes the session itself.");
}

// The lambda runs inside InviteLinkJob with mu_ already held, so it writes the view directly and
// must not lock again. Holding the e-mail by reference works because InviteLinkJob calls it before
// returning.
void OnlineReview::DeciderLinkJob(const std::string& token, const std::string& session_id, const std::string& email) {
    InviteLinkJob(MakeDeciderInviteRequest(token, session_id, email), session_id, "The Decider's",
                  [this, &email](const std::string& link) {
                      view_.decider_link = link;
                      view_.decider_email = email;
                      view_.error.clear();
                      view_.error_kind = 0;
                  });
}

void OnlineReview::NotesLinkJob(const std::string& token, const std::string& session_id) {
    InviteLinkJob(MakeNoteTakerInviteRequest(token, session_id), session_id, "The note-taker's",
                  [this](const std::string& link) { view_.notes_link = link; });
}

void OnlineReview::InviteLinkJob(const HttpRequest& request, const std::string& session_id, const char* whose,
                                 const std::function<void(const std::string&)>& take) {
    const HttpResponse reply = Send(request);
    const RelayOutcome outcome = ClassifyRelayReply(reply);
    const std::optional<std::string> link =
        outcome.kind == RelayErrorKind::None ? ReadInviteReply(reply.body) : std::nullopt;
    std::lock_guard lock(mu_);
    // A review that ended or was replaced meanwhile keeps its own links.
    if (view_.phase != OnlineReviewPhase::live || view_.session_id != session_id) return;
    if (link) {
        take(*link);
        return;
    }
    const RelayOutcome failure = FailureOf(outcome);
    view_.error = std::string(whose) + " link could not be made: " + failure.message;
    // Kind 0 goes with an empty error elsewhere, so a failure that carries 0 is shown as 6.
    view_.error_kind = KindOf(failure) != 0 ? KindOf(failure) : 6;
}
