// The online review's sign-in on the worker: the kept sign-in read from the
// desktop keyring, the e-mail code asked for and checked, the token kept in
// the keyring by a thread of its own (never in a plain file), and the sign-out
// that erases what was kept.
#include "online/review/online_review.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "net/credential_store.h"
#include "online/relay/relay_sessions.h"
#include "online/review/online_review_outcomes.h"

using namespace online_review_detail;

// The meeting point of the thread that stores the token, the job that waits for it and a later
// sign-out. Its mutex guards the other fields, and shared ownership keeps it alive when the waiter
// gives up before the keyring answers.
struct OnlineReview::KeepJob {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    bool stored = false;
    bool abandoned = false;
    std::string error;
};

// ---- Credential stores (worker only) ----

std::shared_ptr<CredentialStore> OnlineReview::KeptSignInStore() {
    // The store is built on first need and then reused. It is shared rather than owned alone
    // because the keeping thread may still use it after the job that started it has returned.
    if (!system_store_ && store_factory_) system_store_ = store_factory_();
    return system_store_;
}

CredentialStore* OnlineReview::PlainFileStore() {
    // Without a system store the plain file is not looked for either, and callers get null.
    if (!plain_file_store_ && KeptSignInStore() && plain_file_store_factory)
        plain_file_store_ = plain_file_store_factory();
    return plain_file_store_.get();
}

// Having no store counts as erased, since there is nothing to remove. The reason is written only
// on failure and only when the caller passed a place for it.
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

void OnlineReview::ReadKeptSignInJob() {
    {
        std::lock_guard lock(mu_);
        // The phase is checked here and again after the read, because the keyring is asked without
        // the lock. A sign-in or sign-out that changed the phase meanwhile wins over what was
        // kept.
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
    // An expired sign-in still fills in the e-mail address and studio name, so AskSignInToStart
    // can send a new code without asking for the address again.
    if (kept != KeptSignIn::none) {
        sign_in_ = token;
        view_.email = token.email;
        view_.studio_name = token.studio_name;
    }
    view_.phase = kept == KeptSignIn::usable ? OnlineReviewPhase::signed_in : OnlineReviewPhase::signed_out;
    // The window waits for this answer before it shows: draw it now.
    RequestMainLoopWake(WakeReason::Other);
}

void OnlineReview::AskCode(const std::string& email, bool start_after) {
    const HttpResponse reply = Send(MakeEmailCodeRequest(email));
    const RelayOutcome outcome = ClassifyRelayReply(reply);
    std::string sent_to;
    // An unreadable success reply is treated like a refusal, because the user would otherwise wait
    // for a code that may not come.
    if (outcome.kind != RelayErrorKind::None || !ReadEmailCodeReply(reply.body, sent_to)) {
        Log("code not asked (" + RelayStatusText(reply) + ")");
        Fail(FailureOf(outcome), OnlineReviewPhase::signed_out);
        return;
    }
    Log("code asked (" + RelayStatusText(reply) + ")" + (start_after ? ": the review starts once it is typed" : ""));
    std::lock_guard lock(mu_);
    view_.email = email;
    // The relay may name the address it wrote to; when it leaves that empty, the address asked for
    // is shown.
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

// Turns a typed code into a sign-in, then finishes what was waiting for it in a fixed order: keep
// the token, close the review left open on the relay, start the new one. A code that arrives in
// another phase is ignored.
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
        // The phase stays at code_sent, so the user can type the code again.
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
    // The view already says signed in at this point, because keeping the token can block this
    // worker for up to keep_wait_ms while the keyring asks for its password.
    KeepSignInJob(*token);
    std::string close_id;
    {
        std::lock_guard lock(mu_);
        // Taking the id and emptying the field in one step makes the end request go out at most
        // once.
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

// Stores the token on a thread of its own and waits for the result in two stages. A keyring that
// hangs on a password prompt therefore delays the worker for a limited time instead of blocking it
// for good.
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
    // The thread gets copies and shared pointers and does not touch this object, since it may
    // still be running when the wait is over.
    StartOwnedThread("qj-keep-sign-in", [store, target = credential_target_, secret = SignInTokenJson(token), job] {
        KeepSignInThread(store, target, secret, job);
    });

    const auto start = std::chrono::steady_clock::now();
    // A keyring that answers within 300 ms shows no notice. Both deadlines count from the same
    // start, so the total wait is keep_wait_ms, not the sum; with keep_wait_ms at 100 both stages
    // end at 100 ms.
    const auto first_wait = std::chrono::milliseconds(std::min(300, keep_wait_ms));
    std::unique_lock job_lock(job->mu);
    if (!job->cv.wait_until(job_lock, start + first_wait, [&] { return job->done; })) {
        // The job's lock is dropped so the thread can report while the notice is set. If it
        // finishes in that gap, the predicate of the second wait sees done and returns at once.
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
        // An older plain-file copy is removed only after the keyring has confirmed the new token.
        ErasePlainFileSignIn(nullptr);
        Log(std::string("sign-in kept in the ") + CredentialBackendName(store->Backend()));
        SetKeepNotice("");
    } else if (done) {
        not_kept("refused it", error.empty() ? "it refused" : error);
    } else {
        // Adding 999 rounds up to whole seconds: 1500 ms gives 2499 / 1000 = 2 s.
        not_kept("did not answer", "it did not answer within " + std::to_string((keep_wait_ms + 999) / 1000) + " s");
    }
}

namespace {

void KeepSignInThread(std::shared_ptr<CredentialStore> store, std::string target, std::string secret,
                      std::shared_ptr<OnlineReview::KeepJob> job) {
    std::string error;
    // The store is asked without the job's lock, so neither the waiter's timeout nor a sign-out is
    // held up by a password prompt.
    const bool stored = store->Store(target, kRelayTokenUser, secret, error);
    bool abandoned = false;
    {
        std::lock_guard lock(job->mu);
        job->done = true;
        job->stored = stored;
        job->error = error;
        // Reading abandoned under the lock that sets done settles the race with sign-out. If
        // sign-out marked the job first, this thread erases the token; if it comes later, the
        // token is already stored and sign-out's own erase finds it.
        abandoned = job->abandoned;
        job->cv.notify_all();
    }
    // The user signed out while the keyring was being asked.
    if (stored && abandoned) store->Erase(target, kRelayTokenUser, error);
}

}  // namespace

void OnlineReview::SignOutJob() {
    std::shared_ptr<KeepJob> keep;
    {
        std::lock_guard lock(mu_);
        // While a review is starting or live the sign-out does nothing, as the token is still
        // needed to end it on the relay.
        if (!PhaseIn({OnlineReviewPhase::unknown, OnlineReviewPhase::signed_out, OnlineReviewPhase::code_sent,
                      OnlineReviewPhase::signed_in}))
            return;
        keep = std::move(keep_job_);
    }
    if (keep) {
        std::lock_guard lock(keep->mu);
        // The mark must be set before the erase below; otherwise a token stored just after the
        // erase would stay in the keyring.
        keep->abandoned = true;
    }
    keep.reset();
    std::string error;
    bool clean = EraseSystemSignIn(&error);
    // The call stands before the && so that the plain file is erased even when the keyring failed.
    // The first failure's reason is kept, because the second call gets no place to write then.
    clean = ErasePlainFileSignIn(clean ? &error : nullptr) && clean;
    Log(clean ? "signed out" : "signed out; the kept sign-in could not be removed");
    std::lock_guard lock(mu_);
    sign_in_ = SignInToken{};
    const bool busy = view_.busy;
    // Resetting the whole view drops the links, names and notices of the old sign-in; the busy
    // flag is carried over because it is not part of the sign-in.
    view_ = OnlineReviewView{};
    view_.busy = busy;
    view_.phase = OnlineReviewPhase::signed_out;
    if (!clean) {
        view_.error = "Signed out here, but the sign-in kept on this computer could not be removed" +
                      (error.empty() ? std::string(".") : " (" + error + ").") + " Try Sign out again later.";
        view_.error_kind = 6;
    }
}
