/*
 * Moves an online review through its phases, with the interface on one thread and network work on
 * another. Methods such as Start, End and Verify check the phase under mu_, let the lock go and
 * post a job; RunJobs runs the jobs in order, and Snapshot copies out the state. view_.busy marks
 * a running job loop: a post that finds it false starts one, later posts join queue_. mu_ is not
 * recursive, so Post, SetError and Fail must be called without it, while PhaseIn needs it held. At
 * shutdown BeginClose drops the waiting jobs and WaitIdleAndJoin waits for the rest.
 */
#include "online/review/online_review.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "net/credential_store.h"
#include "online/relay/relay_sessions.h"
#include "online/review/online_review_outcomes.h"

using namespace online_review_detail;

namespace {

// Blanks and tabs trimmed; one "@" with text on both sides, no control or
// space characters; lower-cased. Empty when the text is no address.
std::string NormalizedEmail(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    std::string email = text.substr(first, last - first + 1);
    const size_t at = email.find('@');
    if (at == 0 || at == std::string::npos || at + 1 == email.size() || email.find('@', at + 1) != std::string::npos)
        return {};
    for (char& c : email) {
        // Through a signed char, bytes from 128 up would be negative: they would be refused as
        // control characters, and tolower is undefined for them.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127) return {};
        c = static_cast<char>(std::tolower(byte));
    }
    return email;
}

}  // namespace

const char* OnlineReviewPhaseWord(OnlineReviewPhase phase) {
    switch (phase) {
        case OnlineReviewPhase::signed_out: return "signed_out";
        case OnlineReviewPhase::code_sent: return "code_sent";
        case OnlineReviewPhase::signed_in: return "signed_in";
        case OnlineReviewPhase::starting: return "starting";
        case OnlineReviewPhase::live: return "live";
        case OnlineReviewPhase::ending: return "ending";
        default: return "unknown";
    }
}

std::string SixDigitCode(const std::string& text) {
    // "123 456" and "12-34-56" both give "123456". A letter or a tab ends the loop with empty, and
    // "12345" fails on the count.
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c != ' ' && c != '-')
            return {};
    }
    return digits.size() == 6 ? digits : std::string();
}

// credential_target_ is computed from the member relay_base_, as the parameter has been moved from
// by then. Members initialize in declaration order, so relay_base_ must stay declared before it.
OnlineReview::OnlineReview(std::string relay_base, StoreFactory store_factory, int32_t request_timeout_s,
                           const std::string& profile_for_target)
    : relay_base_(std::move(relay_base)),
      credential_target_(RelayCredentialTarget(relay_base_, profile_for_target)),
      store_factory_(std::move(store_factory)),
      request_timeout_s_(request_timeout_s) {}

// The worker's threads end once nothing is queued: the join runs every job still posted.
OnlineReview::~OnlineReview() { worker_.Join(); }

// ---- Public methods (UI thread) ----

// A job that first reads the kept sign-in, then runs only while the phase is
// still one of `phases`.
bool OnlineReview::PostAfterKeptSignIn(std::initializer_list<OnlineReviewPhase> phases, std::function<void()> job) {
    // The phases are copied into a vector because an initializer_list's array does not outlive the
    // call, while the job runs later. True means the job was accepted; whether it then passes the
    // phase test is not reported back.
    return Post(
        [this, wanted = std::vector<OnlineReviewPhase>(phases), job = std::move(job)] {
            ReadKeptSignInJob();
            {
                // Jobs ahead in the queue may have changed the phase since the caller's check, so
                // it is tested again. The block gives up the lock before job() runs, so the job
                // can take mu_ itself.
                std::lock_guard lock(mu_);
                if (std::find(wanted.begin(), wanted.end(), view_.phase) == wanted.end()) return;
            }
            job();
        },
        false);
}

bool OnlineReview::Start(const std::string& review_name) {
    {
        std::lock_guard lock(mu_);
        // unknown is let through because the kept sign-in may not have been read yet. The worker
        // reads it first, and if the phase is still unknown after that, the start is dropped.
        if (!PhaseIn({OnlineReviewPhase::unknown, OnlineReviewPhase::signed_out, OnlineReviewPhase::signed_in}))
            return false;
    }
    return PostAfterKeptSignIn({OnlineReviewPhase::signed_out, OnlineReviewPhase::signed_in},
                               [this, review_name] { CreateAndJoin(review_name); });
}

bool OnlineReview::End() {
    {
        std::lock_guard lock(mu_);
        if (view_.phase != OnlineReviewPhase::live) return false;
        // Set under the same lock as the test, so a second End is refused even before the job has
        // begun.
        view_.phase = OnlineReviewPhase::ending;
    }
    return Post([this] { CloseOnRelay(false); }, false);
}

void OnlineReview::BeginClose() {
    std::string token, session_id;
    {
        std::lock_guard lock(mu_);
        // Repeated calls do nothing. Once closing_ is set, Post takes forced jobs alone, and
        // clearing the queue drops what has not started; a job already running goes on to its end.
        if (closing_) return;
        closing_ = true;
        queue_.clear();
        const bool in_review =
            PhaseIn({OnlineReviewPhase::starting, OnlineReviewPhase::live, OnlineReviewPhase::ending});
        // Without a session id and a token there is no session to end on the relay, so nothing is
        // posted, but closing_ stays set.
        if (!in_review || !IsRelaySessionId(view_.session_id) || sign_in_.access_token.empty()) return;
        token = sign_in_.access_token;
        session_id = view_.session_id;
        view_.phase = OnlineReviewPhase::ending;
    }
    // Forced past the closing_ test, and queued behind a job that is still running. The 2 s
    // time-out replaces the usual one so that the exit is not held up for long, and the reply is
    // not looked at.
    Post([this, token, session_id] { Send(MakeEndSessionRequest(token, session_id), 2); }, true);
}

void OnlineReview::JoinDone(bool joined, const std::string& error) {
    {
        std::lock_guard lock(mu_);
        // A join result that arrives after the review has left starting, for example once closing
        // began, changes nothing.
        if (view_.phase != OnlineReviewPhase::starting) return;
        if (joined) {
            view_.phase = OnlineReviewPhase::live;
            return;
        }
        view_.error = "The review was created but the player could not join it: " + error;
        view_.error_kind = 6;
    }
    // The session already exists on the relay, so a failed join still has to close it there. The
    // phase stays starting until that job runs.
    Post([this] { CloseOnRelay(true); }, false);
}

bool OnlineReview::SignOut() {
    {
        std::lock_guard lock(mu_);
        // Refused while a review is starting, live or ending, since ending its session takes the
        // access token.
        if (!PhaseIn({OnlineReviewPhase::unknown, OnlineReviewPhase::signed_out, OnlineReviewPhase::code_sent,
                      OnlineReviewPhase::signed_in}))
            return false;
    }
    return Post([this] { SignOutJob(); }, false);
}

bool OnlineReview::SendCode(const std::string& email) {
    {
        std::lock_guard lock(mu_);
        if (!PhaseIn({OnlineReviewPhase::unknown, OnlineReviewPhase::signed_out, OnlineReviewPhase::code_sent}))
            return false;
    }
    // Cleaned before the test, so blanks around a pasted address do not make it fail. The log line
    // leaves out what was typed.
    const std::string cleaned = CleanOneLineText(email, 254);
    if (!IsPlausibleEmail(cleaned)) {
        Log("code not asked: the field is not an e-mail address");
        SetError(6, "Type the e-mail address you use for Dovrane Review.");
        return false;
    }
    return PostAfterKeptSignIn({OnlineReviewPhase::signed_out, OnlineReviewPhase::code_sent},
                               [this, cleaned] { AskCode(cleaned, false); });
}

bool OnlineReview::Verify(const std::string& code) {
    {
        std::lock_guard lock(mu_);
        if (view_.phase != OnlineReviewPhase::code_sent) return false;
    }
    const std::string digits = SixDigitCode(code);
    if (digits.empty()) {
        Log("code not checked: the field does not hold 6 digits");
        // Called after the lock's block has ended, as SetError locks mu_ itself. Kind 2 has the
        // value of RelayErrorKind::WrongCode; the phase stays code_sent, so the user can type
        // again.
        SetError(2, "The code is the 6 digits of the e-mail we sent.");
        return false;
    }
    return Post([this, digits] { CheckCode(digits); }, false);
}

void OnlineReview::Load() {
    {
        std::lock_guard lock(mu_);
        // Nothing is lost by skipping when busy: Start and SendCode have the kept sign-in read
        // before their own work.
        if (view_.phase != OnlineReviewPhase::unknown || view_.busy) return;
    }
    Post([this] { ReadKeptSignInJob(); }, false);
}

bool OnlineReview::MakeDeciderLink(const std::string& email) {
    const std::string address = NormalizedEmail(email);
    std::string token, session_id;
    {
        std::lock_guard lock(mu_);
        if (view_.phase != OnlineReviewPhase::live || address.empty()) return false;
        // A link already held for this address is not asked for again; another address does ask
        // for a new one.
        if (!view_.decider_link.empty() && view_.decider_email == address) return false;
        if (sign_in_.access_token.empty() || !IsRelaySessionId(view_.session_id)) return false;
        // Copied under the lock, so the job works with the review the user asked for, even if
        // sign_in_ or view_ has changed by the time it runs.
        token = sign_in_.access_token;
        session_id = view_.session_id;
    }
    return Post([this, token, session_id, address] { DeciderLinkJob(token, session_id, address); }, false);
}

bool OnlineReview::MakeNotesLink() {
    std::string token, session_id;
    {
        std::lock_guard lock(mu_);
        // While a notes link is held, further requests are refused.
        if (view_.phase != OnlineReviewPhase::live || !view_.notes_link.empty()) return false;
        if (sign_in_.access_token.empty() || !IsRelaySessionId(view_.session_id)) return false;
        token = sign_in_.access_token;
        session_id = view_.session_id;
    }
    return Post([this, token, session_id] { NotesLinkJob(token, session_id); }, false);
}

bool OnlineReview::PhaseIsOneOf(std::initializer_list<OnlineReviewPhase> phases) const {
    std::lock_guard lock(mu_);
    return PhaseIn(phases);
}

void OnlineReview::OpenConsole() const {
    if (!url_hook) return;
    Log("console opened in the browser");
    url_hook(OnlineReviewConsoleUrl());
}

std::string OnlineReviewConsoleUrl() { return std::string(kBuiltInRelayUrl) + "/console/"; }

std::string MaskEmailAddress(const std::string& email) {
    if (email.empty()) return "";
    size_t first = 1;
    const auto lead = static_cast<unsigned char>(email[0]);
    if (lead >= 0xF0) first = 4;
    else if (lead >= 0xE0)
        first = 3;
    else if (lead >= 0xC0)
        first = 2;
    // Keeps the cut inside the text when it ends in the middle of a character.
    first = std::min(first, email.size());
    const auto at = email.find('@', first);
    // The second test catches an at sign in first place: "@x@y" finds the one at 2 but has another
    // at 0, and gives empty.
    if (at == std::string::npos || email.find('@') < first) return "";
    return email.substr(0, first) + "***" + email.substr(at);
}

std::string HideLinkToken(const std::string& link) {
    auto at = link.find("#t=");
    if (at == std::string::npos) at = link.find("?t=");
    if (at == std::string::npos) return link;
    return link.substr(0, std::min(at + 3, link.size())) + "[hidden]";
}

OnlineReviewView OnlineReview::Snapshot() const {
    std::lock_guard lock(mu_);
    return view_;
}

bool OnlineReview::TakeJoinRequest(OnlineReviewJoinRequest& request) {
    std::lock_guard lock(mu_);
    // Testing and clearing under one lock hands each request out once. On false, `request` is left
    // as it was.
    if (!join_request_.pending) return false;
    request = join_request_;
    join_request_.pending = false;
    return true;
}

bool OnlineReview::WaitIdleAndJoin(std::chrono::steady_clock::time_point deadline) {
    {
        std::unique_lock lock(mu_);
        // The wait releases mu_ while it sleeps, which RunJobs needs to clear busy. Idle here
        // means the job loop is done, not that the worker's thread has ended, hence the second
        // wait below.
        if (!idle_.wait_until(lock, deadline, [this] { return !view_.busy; })) return false;
    }
    // The last job's loop is ending: a moment past the deadline is still its end.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The time left may be zero or negative by now; it is raised to 1 ms.
    return worker_.WaitIdle(std::max(left, std::chrono::milliseconds(1)));
}

// ---- The worker ----

bool OnlineReview::Post(std::function<void()> job, bool force) {
    // Held across the Queue call as well: the new loop clears busy under mu_, so it cannot do so
    // before the assignment below has stored its value.
    std::lock_guard lock(mu_);
    if (closing_ && !force) return false;
    if (view_.busy) {
        queue_.push_back(std::move(job));
        return true;
    }
    // The last loop found its queue empty and is leaving: the serial worker runs this one after it.
    view_.busy = worker_.Queue([this, job = std::move(job)] { RunJobs(job); });
    // False when the worker took no job; busy is then false too, so a later post can try again.
    return view_.busy;
}

void OnlineReview::RunJobs(std::function<void()> first) {
    std::function<void()> job = std::move(first);
    for (;;) {
        // Runs without the lock, so the interface can take snapshots and post more jobs during a
        // slow request.
        job();
        std::lock_guard lock(mu_);
        // The empty test and the clearing of busy share one lock. A post therefore either lands in
        // the queue before this test or finds busy false and starts a new loop; split apart, a job
        // could be left in the queue with no loop to run it.
        if (queue_.empty()) {
            view_.busy = false;
            idle_.notify_all();
            return;
        }
        job = std::move(queue_.front());
        queue_.pop_front();
    }
}

void OnlineReview::SetError(int32_t kind, const std::string& text) {
    // Leaves the phase alone, unlike Fail.
    std::lock_guard lock(mu_);
    view_.error = text;
    view_.error_kind = kind;
}

void OnlineReview::Fail(const RelayOutcome& error, OnlineReviewPhase phase) {
    // Message, kind and phase change under one lock, so a snapshot cannot pair the new phase with
    // the previous error.
    std::lock_guard lock(mu_);
    view_.error = error.message;
    view_.error_kind = KindOf(error);
    view_.phase = phase;
}

void OnlineReview::Log(const std::string& text) const {
    if (log_hook) log_hook("[Online review] " + text);
}

bool OnlineReview::PhaseIn(std::initializer_list<OnlineReviewPhase> phases) const {
    return std::find(phases.begin(), phases.end(), view_.phase) != phases.end();
}

HttpResponse OnlineReview::Send(const HttpRequest& request, int timeout_s) const {
    // Takes no lock: both members it reads are const. A time-out below 1, the default included,
    // means the one given to the constructor.
    return SendRelayRequest(relay_base_, request, timeout_s < 1 ? request_timeout_s_ : timeout_s);
}

std::string OnlineReview::CurrentAccessToken(int64_t now_s) const {
    std::lock_guard lock(mu_);
    // With expires_at 1000 the token is given out at 879 and withheld from 880 on.
    if (sign_in_.access_token.empty() || sign_in_.expires_at <= now_s + 120) return {};
    return sign_in_.access_token;
}
