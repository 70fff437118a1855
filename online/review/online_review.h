#pragma once
// The player's one client of the relay's online review: sign-in by e-mail
// code (kept in the desktop keyring), the relay session of a review and its
// invitation links. Public methods run on the UI thread, check the phase
// under the lock and hand the network work to one worker thread
// ("qj-online-review") that runs posted jobs one at a time; the interface
// reads a copy of the state every frame.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "online/relay/relay_requests.h"
#include "online/relay/relay_sign_in.h"
#include "platform/worker_pool.h"

class CredentialStore;

enum class OnlineReviewPhase : int32_t {
    unknown = 0,
    signed_out = 1,
    code_sent = 2,
    signed_in = 3,
    starting = 4,
    live = 5,
    ending = 6,
};

// "unknown", "signed_out", … as the state report writes them.
const char* OnlineReviewPhaseWord(OnlineReviewPhase phase);

struct OnlineReviewView {
    OnlineReviewPhase phase = OnlineReviewPhase::unknown;
    bool busy = false;
    bool start_after_sign_in = false;
    std::string email;
    std::string studio_name;
    std::string sent_to;
    std::string error;
    int32_t error_kind = 0;
    std::string session_id;
    std::string session_name;
    std::string guest_link;
    std::string notes_link;
    std::string decider_link;
    std::string decider_email;
    std::string keep_notice;
};

// What the main thread needs to join a created review as its host seat.
struct OnlineReviewJoinRequest {
    std::string ws_url;
    std::string host_token;
    std::string session_id;
    bool pending = false;
};

// The six digits of a typed code (blanks and hyphens between them allowed),
// or empty.
std::string SixDigitCode(const std::string& text);

class OnlineReview {
public:
    using StoreFactory = std::function<std::unique_ptr<CredentialStore>()>;
    using TextHook = std::function<void(const std::string&)>;
    using Job = std::function<void()>;
    struct KeepJob;

    OnlineReview(std::string relay_base, StoreFactory store_factory, int32_t request_timeout_s,
                 const std::string& profile_for_target);
    ~OnlineReview();
    OnlineReview(const OnlineReview&) = delete;
    OnlineReview& operator=(const OnlineReview&) = delete;

    // Set before first use, never changed afterwards.
    TextHook url_hook;
    TextHook log_hook;
    int32_t keep_wait_ms = 5000;
    // The plain-file store of the same folder, only ever used to erase an old
    // kept sign-in; may give none (nothing there to erase).
    StoreFactory plain_file_store_factory;

    bool Start(const std::string& review_name);
    bool End();
    void BeginClose();
    void JoinDone(bool joined, const std::string& error);
    bool SignOut();
    bool SendCode(const std::string& email);
    bool Verify(const std::string& code);
    void Load();
    bool MakeDeciderLink(const std::string& email);
    bool MakeNotesLink();
    OnlineReviewView Snapshot() const;
    // The phase is one of these, under the lock.
    bool PhaseIsOneOf(std::initializer_list<OnlineReviewPhase> phases) const;
    // The service console in the browser (through the URL hook), whatever
    // relay is in use.
    void OpenConsole() const;
    // Shown under the window's phase body; kind 0 clears it.
    void SetError(int32_t kind, const std::string& text);
    // The signed-in user's relay access token while it has more than two
    // minutes left; empty otherwise.
    std::string CurrentAccessToken(int64_t now_s) const;

    // Takes the pending join request; false when none waits.
    bool TakeJoinRequest(OnlineReviewJoinRequest& request);
    // The close sequence's last wait: true when the worker went idle before
    // `deadline` and was joined; a worker still busy then is left alone.
    bool WaitIdleAndJoin(std::chrono::steady_clock::time_point deadline);

    const std::string& RelayBase() const { return relay_base_; }
    const std::string& CredentialTarget() const { return credential_target_; }

private:
    bool Post(std::function<void()> job, bool force);
    bool PostAfterKeptSignIn(std::initializer_list<OnlineReviewPhase> phases, std::function<void()> job);
    void RunJobs(std::function<void()> first);
    void Fail(const RelayOutcome& error, OnlineReviewPhase phase);
    void Log(const std::string& text) const;
    bool PhaseIn(std::initializer_list<OnlineReviewPhase> phases) const;  // caller holds the lock
    HttpResponse Send(const HttpRequest& request, int timeout_s = 0) const;

    std::shared_ptr<CredentialStore> KeptSignInStore();
    CredentialStore* PlainFileStore();
    bool ErasePlainFileSignIn(std::string* error);
    void SetKeepNotice(const std::string& text);
    bool EraseSystemSignIn(std::string* error);

    // The jobs, on the worker.
    void ReadKeptSignInJob();
    void AskCode(const std::string& email, bool start_after);
    void CheckCode(const std::string& code);
    void KeepSignInJob(const SignInToken& token);
    void CreateAndJoin(const std::string& review_name);
    void AskSignInToStart(const std::string& review_name);
    void CloseOnRelay(bool after_join_failure);
    void SignOutJob();
    void DeciderLinkJob(const std::string& token, const std::string& session_id, const std::string& email);
    void NotesLinkJob(const std::string& token, const std::string& session_id);
    // Asks the relay for an invite link; `take` keeps it (under the lock)
    // while the review it was asked for is still the live one.
    void InviteLinkJob(const HttpRequest& request, const std::string& session_id, const char* whose,
                       const std::function<void(const std::string&)>& take);

    const std::string relay_base_;
    const std::string credential_target_;
    const StoreFactory store_factory_;
    const int32_t request_timeout_s_;

    // Worker-only.
    std::shared_ptr<CredentialStore> system_store_;
    std::unique_ptr<CredentialStore> plain_file_store_;

    mutable std::mutex mu_;
    std::shared_ptr<KeepJob> keep_job_;
    OnlineReviewView view_;
    SignInToken sign_in_;
    std::string pending_review_name_;
    OnlineReviewJoinRequest join_request_;
    std::deque<Job> queue_;  // posted while a job runs, run in order by its worker
    bool closing_ = false;
    std::condition_variable idle_;
    std::string pending_close_id_;
    // Last: goes first, once the destructor has run the jobs still queued, which use the rest.
    WorkerPool worker_{{.thread_name = "qj-online-review"}};
};

// "a***@host" of an e-mail address: its first character (whole), "***" and
// the text from its first at sign; empty when no at sign follows the first
// character.
std::string MaskEmailAddress(const std::string& email);
// The link cut after its first "#t=" (else "?t=") and "[hidden]" put after it;
// a link without one unchanged.
std::string HideLinkToken(const std::string& link);
// The service console's address: the built-in relay's "/console/".
std::string OnlineReviewConsoleUrl();

// The process's client, built on first use (UI thread only) from
// DOVRANE_RELAY_URL and the profile folder.
OnlineReview& OnlineReviewHost();
// The client when it was built, else null (the close sequence asks).
OnlineReview* OnlineReviewIfBuilt();
