#include "online/review/online_review.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <utility>
#include <vector>

#include "foundation/thread_names.h"
#include "net/credential_store.h"
#include "online/relay/relay_sessions.h"

namespace {

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int32_t KindOf(const RelayOutcome& outcome) { return static_cast<int32_t>(outcome.kind); }

// The outcome of a relay reply that must be read further: the judged error,
// or the unreadable-reply error when the relay said success.
RelayOutcome FailureOf(const RelayOutcome& judged) {
    return judged.kind == RelayErrorKind::None ? RelayNotUnderstood() : judged;
}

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
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127) return {};
        c = static_cast<char>(std::tolower(byte));
    }
    return email;
}

}  // namespace

struct OnlineReview::KeepJob {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    bool stored = false;
    bool abandoned = false;
    std::string error;
};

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
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c != ' ' && c != '-') return {};
    }
    return digits.size() == 6 ? digits : std::string();
}

OnlineReview::OnlineReview(std::string relay_base, StoreFactory store_factory, int32_t request_timeout_s,
                           const std::string& profile_for_target)
    : relay_base_(std::move(relay_base)),
      credential_target_(RelayCredentialTarget(relay_base_, profile_for_target)),
      store_factory_(std::move(store_factory)),
      request_timeout_s_(request_timeout_s) {}

OnlineReview::~OnlineReview() {
    std::thread worker;
    {
        std::lock_guard lock(mu_);
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
}

// ---- Public methods (UI thread) ----

// A job that first reads the kept sign-in, then runs only while the phase is
// still one of `phases`.
bool OnlineReview::PostAfterKeptSignIn(std::initializer_list<OnlineReviewPhase> phases, std::function<void()> job) {
    return Post(
        [this, wanted = std::vector<OnlineReviewPhase>(phases), job = std::move(job)] {
            ReadKeptSignInJob();
            {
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
        view_.phase = OnlineReviewPhase::ending;
    }
    return Post([this] { CloseOnRelay(false); }, false);
}

void OnlineReview::BeginClose() {
    std::string token, session_id;
    {
        std::lock_guard lock(mu_);
        if (closing_) return;
        closing_ = true;
        queue_.clear();
        const bool in_review =
            PhaseIn({OnlineReviewPhase::starting, OnlineReviewPhase::live, OnlineReviewPhase::ending});
        if (!in_review || !IsRelaySessionId(view_.session_id) || sign_in_.access_token.empty()) return;
        token = sign_in_.access_token;
        session_id = view_.session_id;
        view_.phase = OnlineReviewPhase::ending;
    }
    Post([this, token, session_id] { Send(MakeEndSessionRequest(token, session_id), 2); }, true);
}

void OnlineReview::JoinDone(bool joined, const std::string& error) {
    {
        std::lock_guard lock(mu_);
        if (view_.phase != OnlineReviewPhase::starting) return;
        if (joined) {
            view_.phase = OnlineReviewPhase::live;
            return;
        }
        view_.error = "The review was created but the player could not join it: " + error;
        view_.error_kind = 6;
    }
    Post([this] { CloseOnRelay(true); }, false);
}

bool OnlineReview::SignOut() {
    {
        std::lock_guard lock(mu_);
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
        SetError(2, "The code is the 6 digits of the e-mail we sent.");
        return false;
    }
    return Post([this, digits] { CheckCode(digits); }, false);
}

void OnlineReview::Load() {
    {
        std::lock_guard lock(mu_);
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
        if (!view_.decider_link.empty() && view_.decider_email == address) return false;
        if (sign_in_.access_token.empty() || !IsRelaySessionId(view_.session_id)) return false;
        token = sign_in_.access_token;
        session_id = view_.session_id;
    }
    return Post([this, token, session_id, address] { DeciderLinkJob(token, session_id, address); }, false);
}

bool OnlineReview::MakeNotesLink() {
    std::string token, session_id;
    {
        std::lock_guard lock(mu_);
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
    else if (lead >= 0xE0) first = 3;
    else if (lead >= 0xC0) first = 2;
    first = std::min(first, email.size());
    const auto at = email.find('@', first);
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
    if (!join_request_.pending) return false;
    request = join_request_;
    join_request_.pending = false;
    return true;
}

bool OnlineReview::WaitIdleAndJoin(std::chrono::steady_clock::time_point deadline) {
    std::thread worker;
    {
        std::unique_lock lock(mu_);
        if (!idle_.wait_until(lock, deadline, [this] { return !view_.busy; })) return false;
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
    return true;
}

// ---- The worker ----

bool OnlineReview::Post(std::function<void()> job, bool force) {
    std::thread finished;
    {
        std::lock_guard lock(mu_);
        if (closing_ && !force) return false;
        if (view_.busy) {
            queue_.push_back(std::move(job));
            return true;
        }
        view_.busy = true;
        finished = std::move(worker_);
    }
    // The last worker found its queue empty and has left its loop already.
    if (finished.joinable()) finished.join();
    std::thread worker = StartNamedThread("qj-online-review", [this, job = std::move(job)]() mutable {
        RunJobs(std::move(job));
    });
    std::lock_guard lock(mu_);
    worker_ = std::move(worker);
    return true;
}

void OnlineReview::RunJobs(std::function<void()> first) {
    std::function<void()> job = std::move(first);
    for (;;) {
        job();
        std::lock_guard lock(mu_);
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
    std::lock_guard lock(mu_);
    view_.error = text;
    view_.error_kind = kind;
}

void OnlineReview::Fail(const RelayOutcome& error, OnlineReviewPhase phase) {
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
    return SendRelayRequest(relay_base_, request, timeout_s < 1 ? request_timeout_s_ : timeout_s);
}

// ---- Credential stores (worker only) ----

std::shared_ptr<CredentialStore> OnlineReview::KeptSignInStore() {
    if (!system_store_ && store_factory_) system_store_ = store_factory_();
    return system_store_;
}

CredentialStore* OnlineReview::PlainFileStore() {
    if (!plain_file_store_ && KeptSignInStore() && plain_file_store_factory) plain_file_store_ = plain_file_store_factory();
    return plain_file_store_.get();
}

bool OnlineReview::ErasePlainFileSignIn(std::string* error) {
    CredentialStore* store = PlainFileStore();
    if (store == nullptr) return true;
    std::string why;
    const bool erased = store->Erase(credential_target_, kRelayTokenUser, why);
    if (!erased && error != nullptr) *error = why;
    return erased;
}

bool OnlineReview::EraseSystemSignIn(std::string* error) {
    const std::shared_ptr<CredentialStore> store = KeptSignInStore();
    if (!store) return true;
    std::string why;
    const bool erased = store->Erase(credential_target_, kRelayTokenUser, why);
    if (!erased && error != nullptr) *error = why;
    return erased;
}

// ---- Jobs ----

void OnlineReview::ReadKeptSignInJob() {
    {
        std::lock_guard lock(mu_);
        if (view_.phase != OnlineReviewPhase::unknown) return;
    }
    SignInToken token;
    KeptSignIn kept = KeptSignIn::none;
    if (const std::shared_ptr<CredentialStore> store = KeptSignInStore())
        kept = ReadKeptSignIn(*store, credential_target_, NowSeconds(), token);
    Log(kept == KeptSignIn::usable    ? "sign-in read: kept and usable"
        : kept == KeptSignIn::expired ? "sign-in read: kept but expired"
                                      : "sign-in read: none kept");
    std::lock_guard lock(mu_);
    if (view_.phase != OnlineReviewPhase::unknown) return;
    if (kept != KeptSignIn::none) {
        sign_in_ = token;
        view_.email = token.email;
        view_.studio_name = token.studio_name;
    }
    view_.phase = kept == KeptSignIn::usable ? OnlineReviewPhase::signed_in : OnlineReviewPhase::signed_out;
}

void OnlineReview::AskCode(const std::string& email, bool start_after) {
    const HttpResponse reply = Send(MakeEmailCodeRequest(email));
    const RelayOutcome outcome = ClassifyRelayReply(reply);
    std::string sent_to;
    if (outcome.kind != RelayErrorKind::None || !ReadEmailCodeReply(reply.body, sent_to)) {
        Log("code not asked (" + RelayStatusText(reply) + ")");
        Fail(FailureOf(outcome), OnlineReviewPhase::signed_out);
        return;
    }
    Log("code asked (" + RelayStatusText(reply) + ")" + (start_after ? ": the review starts once it is typed" : ""));
    std::lock_guard lock(mu_);
    view_.email = email;
    view_.sent_to = sent_to.empty() ? email : sent_to;
    view_.phase = OnlineReviewPhase::code_sent;
    view_.start_after_sign_in = start_after;
    if (start_after) {
        view_.error = "Your sign-in to Dovrane Review has expired. We sent a new code to " + view_.sent_to +
                      ": type it to start the review.";
        view_.error_kind = 1;
    } else {
        view_.error.clear();
        view_.error_kind = 0;
    }
}

void OnlineReview::CheckCode(const std::string& code) {
    std::string email, review_name;
    bool start_after = false;
    {
        std::lock_guard lock(mu_);
        if (view_.phase != OnlineReviewPhase::code_sent) return;
        email = view_.email;
        start_after = view_.start_after_sign_in;
        review_name = pending_review_name_;
    }
    const HttpResponse reply = Send(MakeEmailVerifyRequest(email, code));
    const RelayOutcome outcome = ClassifyRelayReply(reply);
    const std::optional<SignInToken> token =
        outcome.kind == RelayErrorKind::None ? ReadSignInReply(reply.body, NowSeconds(), email) : std::nullopt;
    if (!token) {
        Log("code not accepted (" + RelayStatusText(reply) + ")");
        Fail(FailureOf(outcome), OnlineReviewPhase::code_sent);
        return;
    }
    Log("signed in (" + RelayStatusText(reply) + ")");
    {
        std::lock_guard lock(mu_);
        sign_in_ = *token;
        view_.email = token->email;
        view_.studio_name = token->studio_name;
        view_.phase = OnlineReviewPhase::signed_in;
        view_.error.clear();
        view_.error_kind = 0;
        view_.start_after_sign_in = false;
    }
    KeepSignInJob(*token);
    std::string close_id;
    {
        std::lock_guard lock(mu_);
        close_id = std::exchange(pending_close_id_, std::string());
    }
    // A review whose end the relay refused for an expired sign-in is closed now.
    if (IsRelaySessionId(close_id)) Send(MakeEndSessionRequest(token->access_token, close_id));
    if (start_after) CreateAndJoin(review_name);
}

namespace {

// The body of the "qj-keep-sign-in" thread: it shares only the job and the store.
void KeepSignInThread(std::shared_ptr<CredentialStore> store, std::string target, std::string secret,
                      std::shared_ptr<OnlineReview::KeepJob> job);

}  // namespace

void OnlineReview::SetKeepNotice(const std::string& text) {
    std::lock_guard lock(mu_);
    view_.keep_notice = text;
}

void OnlineReview::KeepSignInJob(const SignInToken& token) {
    const std::shared_ptr<CredentialStore> store = KeptSignInStore();
    if (!store) return;
    const auto not_kept = [&](const std::string& what, const std::string& reason) {
        Log("sign-in not kept: the credential store " + what + " (never a plain file)");
        SetKeepNotice("Signed in for now, but this computer's credential store did not keep the sign-in (" + reason +
                    "): a new code will be asked next time.");
    };
    // The token never goes to a plain file: without a keyring the sign-in
    // lasts for this run only.
    if (store->Backend() != CredentialBackend::SecretService) {
        not_kept("refused it", "no desktop keyring answers");
        return;
    }
    auto job = std::make_shared<KeepJob>();
    {
        std::lock_guard lock(mu_);
        keep_job_ = job;
    }
    std::thread(KeepSignInThread, store, credential_target_, SignInTokenJson(token), job).detach();

    const auto start = std::chrono::steady_clock::now();
    const auto first_wait = std::chrono::milliseconds(std::min(300, keep_wait_ms));
    std::unique_lock job_lock(job->mu);
    if (!job->cv.wait_until(job_lock, start + first_wait, [&] { return job->done; })) {
        job_lock.unlock();
        Log("waiting for the system's credential store");
        SetKeepNotice(
            "Keeping your sign-in on this computer... Your system may ask for its keyring password in a window of "
            "its own.");
        job_lock.lock();
        job->cv.wait_until(job_lock, start + std::chrono::milliseconds(keep_wait_ms), [&] { return job->done; });
    }
    const bool done = job->done, stored = job->stored;
    const std::string error = job->error;
    job_lock.unlock();

    if (done && stored) {
        ErasePlainFileSignIn(nullptr);
        Log(std::string("sign-in kept in the ") + CredentialBackendName(store->Backend()));
        SetKeepNotice("");
    } else if (done) {
        not_kept("refused it", error.empty() ? "it refused" : error);
    } else {
        not_kept("did not answer", "it did not answer within " + std::to_string((keep_wait_ms + 999) / 1000) + " s");
    }
}

namespace {

void KeepSignInThread(std::shared_ptr<CredentialStore> store, std::string target, std::string secret,
                      std::shared_ptr<OnlineReview::KeepJob> job) {
    SetCurrentThreadName("qj-keep-sign-in");
    std::string error;
    const bool stored = store->Store(target, kRelayTokenUser, secret, error);
    bool abandoned = false;
    {
        std::lock_guard lock(job->mu);
        job->done = true;
        job->stored = stored;
        job->error = error;
        abandoned = job->abandoned;
        job->cv.notify_all();
    }
    // The user signed out while the keyring was being asked.
    if (stored && abandoned) store->Erase(target, kRelayTokenUser, error);
}

}  // namespace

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
    if (outcome.kind == RelayErrorKind::SignInExpired) {
        AskSignInToStart(review_name);
        return;
    }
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
    else Fail(FailureOf(invite), OnlineReviewPhase::signed_in);
}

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
            pending_close_id_ = session_id;
        }
    }
    if (expired && IsPlausibleEmail(email)) {
        AskCode(email, false);
        std::lock_guard lock(mu_);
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

void OnlineReview::SignOutJob() {
    std::shared_ptr<KeepJob> keep;
    {
        std::lock_guard lock(mu_);
        if (!PhaseIn({OnlineReviewPhase::unknown, OnlineReviewPhase::signed_out, OnlineReviewPhase::code_sent,
                      OnlineReviewPhase::signed_in}))
            return;
        keep = std::move(keep_job_);
    }
    if (keep) {
        std::lock_guard lock(keep->mu);
        keep->abandoned = true;
    }
    keep.reset();
    std::string error;
    bool clean = EraseSystemSignIn(&error);
    clean = ErasePlainFileSignIn(clean ? &error : nullptr) && clean;
    Log(clean ? "signed out" : "signed out; the kept sign-in could not be removed");
    std::lock_guard lock(mu_);
    sign_in_ = SignInToken{};
    const bool busy = view_.busy;
    view_ = OnlineReviewView{};
    view_.busy = busy;
    view_.phase = OnlineReviewPhase::signed_out;
    if (!clean) {
        view_.error = "Signed out here, but the sign-in kept on this computer could not be removed" +
                      (error.empty() ? std::string(".") : " (" + error + ").") + " Try Sign out again later.";
        view_.error_kind = 6;
    }
}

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
    view_.error_kind = KindOf(failure) != 0 ? KindOf(failure) : 6;
}

std::string OnlineReview::CurrentAccessToken(int64_t now_s) const {
    std::lock_guard lock(mu_);
    if (sign_in_.access_token.empty() || sign_in_.expires_at <= now_s + 120) return {};
    return sign_in_.access_token;
}
