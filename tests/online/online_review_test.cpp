// The online review client against the fake relay on 127.0.0.1: its phases,
// its one worker, the relay's failures and the sign-in kept in the keyring.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "net/credential_store.h"
#include "online/review/online_review.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/temp_dir.h"

namespace online_review_test {

using namespace std::chrono_literals;
using Phase = OnlineReviewPhase;

// The client may log from its worker thread while the test thread calls Has, so both sides take
// the mutex. Has compares whole lines, not parts of them: a test must give the exact text, prefix
// included.
struct LogLines {
    std::mutex mu;
    std::vector<std::string> lines;
    bool Has(const std::string& text) {
        std::lock_guard lock(mu);
        for (const std::string& line : lines)
            if (line == text) return true;
        return false;
    }
};

// The log pointer is captured as it is, so the LogLines must outlive the client. The tests declare
// the log first, which destroys it last.
std::unique_ptr<OnlineReview> MakeClient(const std::string& base, OnlineReview::StoreFactory stores,
                                         LogLines* log = nullptr, const std::string& profile = "") {
    auto client = std::make_unique<OnlineReview>(base, std::move(stores), 5, profile);
    // The hook is set before the client is handed out, so no job can be running while it is
    // assigned.
    if (log != nullptr)
        client->log_hook = [log](const std::string& line) {
            std::lock_guard lock(log->mu);
            log->lines.push_back(line);
        };
    return client;
}

// Posting calls return before their work is done, so a test reads the outcome through this wait. A
// client can be given more work after the join. A timeout records a failure but still returns the
// view, and the caller's own checks then run on it.
OnlineReviewView Settled(OnlineReview& client) {
    EXPECT_TRUE(client.WaitIdleAndJoin(std::chrono::steady_clock::now() + 20s)) << "the worker stays busy";
    return client.Snapshot();
}

// The path must match in full: counting "/api/v1/sessions" leaves out the invites and deletes
// below it. Requests the fake relay was told to fail are counted too.
size_t CountRequests(const testsupport::FakeRelayAccounts& relay, const std::string& method, const std::string& path) {
    size_t count = 0;
    for (const auto& seen : relay.Requests()) count += seen.method == method && seen.path == path;
    return count;
}

// Signs in with the fake relay's code; the client is then signed_in.
void SignIn(OnlineReview& client, const std::string& email = "ann@example.com") {
    // A failed ASSERT leaves only this helper, not the test that called it, so callers still check
    // the phase they depend on.
    ASSERT_TRUE(client.SendCode(email));
    ASSERT_EQ(Settled(client).phase, Phase::code_sent);
    ASSERT_TRUE(client.Verify("123456"));
    ASSERT_EQ(Settled(client).phase, Phase::signed_in) << client.Snapshot().error;
}

// Signs in, starts and joins a review; the client is then live.
void GoLive(OnlineReview& client) {
    // A client that has ended a review is still signed in, so one test can call this again without
    // asking for another code.
    if (client.Snapshot().phase != Phase::signed_in) SignIn(client);
    ASSERT_TRUE(client.Start("Dailies"));
    // Start only brings the review to starting. The client hands out a join request, the player
    // joins, and JoinDone reports the result; a good join sets live at once, with no worker to
    // wait for.
    ASSERT_EQ(Settled(client).phase, Phase::starting) << client.Snapshot().error;
    OnlineReviewJoinRequest join;
    ASSERT_TRUE(client.TakeJoinRequest(join));
    client.JoinDone(true, "");
    ASSERT_EQ(client.Snapshot().phase, Phase::live);
}

// The fake relay gives each new session this same id, so DELETE counts on this path add up over
// all the reviews of one test.
const std::string kSessionPath = "/api/v1/sessions/SESS-abc123";

TEST(OnlineReviewClient, TypedCodesAndAddressesAreCheckedBeforeAnythingIsSent) {
    // Blanks and dashes are dropped, then exactly six digits must remain. "12 34 56" gives
    // "123456", while "12a456" gives an empty text: a letter spoils the code instead of being
    // skipped.
    const std::pair<std::string, std::string> codes[] = {
        {"123456", "123456"}, {"12 34 56", "123456"}, {"123-456", "123456"}, {" 1 2 3 4 5 6 ", "123456"},
        {"12345", ""},        {"1234567", ""},        {"12a456", ""},        {"", ""},
    };
    for (const auto& [typed, code] : codes) EXPECT_EQ(SixDigitCode(typed), code) << typed;

    testsupport::FakeRelayAccounts relay;
    LogLines log;
    auto client = MakeClient(relay.BaseUrl(), nullptr, &log);
    // Calls that do not fit the phase return false and change nothing. JoinDone has no result to
    // return, so the phase, still unknown, shows that it was ignored.
    EXPECT_FALSE(client->End());
    EXPECT_FALSE(client->Verify("123456")) << "no code was asked";
    EXPECT_FALSE(client->MakeNotesLink());
    EXPECT_FALSE(client->MakeDeciderLink("dee@example.com"));
    client->JoinDone(true, "");
    EXPECT_EQ(client->Snapshot().phase, Phase::unknown);

    // The address is checked before a job is posted, so the error can be read at once without
    // waiting for the worker.
    EXPECT_FALSE(client->SendCode("ann"));
    OnlineReviewView view = client->Snapshot();
    EXPECT_EQ(view.error, "Type the e-mail address you use for Dovrane Review.");
    EXPECT_EQ(view.error_kind, 6);
    EXPECT_TRUE(log.Has("[Online review] code not asked: the field is not an e-mail address"));

    // Blanks and the control character around the address are removed before the check, and the
    // trimmed form is what gets sent and shown. The accepted call also clears the error of the
    // refused one.
    ASSERT_TRUE(client->SendCode("  ann@example.com \x01"));
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::code_sent);
    EXPECT_EQ(view.sent_to, "ann@example.com");
    EXPECT_TRUE(view.error.empty());
    // A code of the wrong length is refused here without a request, and the phase stays code_sent
    // so that the next Verify is accepted.
    EXPECT_FALSE(client->Verify("1234"));
    view = client->Snapshot();
    EXPECT_EQ(view.error, "The code is the 6 digits of the e-mail we sent.");
    EXPECT_EQ(view.error_kind, 2);
    ASSERT_TRUE(client->Verify("12 34 56"));
    EXPECT_EQ(Settled(*client).phase, Phase::signed_in);
    EXPECT_FALSE(client->SendCode("ann@example.com")) << "already signed in";

    const auto requests = relay.Requests();
    // One request for the code and one for the check: every refused call above sent nothing.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, R"({"email":"ann@example.com"})");
    EXPECT_EQ(requests[1].body, R"({"code":"123456","email":"ann@example.com"})");
}

TEST(OnlineReviewClient, AReviewIsCreatedJoinedGivenLinksAndEnded) {
    testsupport::FakeRelayAccounts relay;
    auto client = MakeClient(relay.BaseUrl(), nullptr);
    SignIn(*client);
    EXPECT_EQ(client->Snapshot().studio_name, "North Studio");
    ASSERT_TRUE(client->Start("Dailies"));
    OnlineReviewView view = Settled(*client);
    ASSERT_EQ(view.phase, Phase::starting) << view.error;
    EXPECT_EQ(view.session_id, "SESS-abc123");
    EXPECT_EQ(view.session_name, "Dailies");
    EXPECT_EQ(view.guest_link, relay.BaseUrl() + "/join/SESS-abc123#t=guest");
    // End needs a live review. Between the create and JoinDone the session exists on the relay,
    // but it can only leave starting through the join's result.
    EXPECT_FALSE(client->End()) << "not live before the join";

    OnlineReviewJoinRequest join;
    ASSERT_TRUE(client->TakeJoinRequest(join));
    EXPECT_EQ(join.ws_url,
              "ws://127.0.0.1:" + relay.BaseUrl().substr(relay.BaseUrl().rfind(':') + 1) + "/ws?t=jwt.host");
    EXPECT_EQ(join.host_token, "host-secret");
    EXPECT_EQ(join.session_id, "SESS-abc123");
    // The request is handed over once, so a caller that polls for it cannot join the same review
    // twice.
    EXPECT_FALSE(client->TakeJoinRequest(join)) << "taken once";
    client->JoinDone(true, "");
    ASSERT_EQ(client->Snapshot().phase, Phase::live);
    EXPECT_FALSE(client->Start("Again"));

    // A failed notes link may be asked again; its error stays until the Decider's link is made.
    relay.FailNextTo("/invites", 429, "{}");
    // True means that the job was accepted, not that the link was made; the refusal shows up in
    // the view after the wait. The failure set above hits one matching request, so the second try
    // gets through.
    ASSERT_TRUE(client->MakeNotesLink());
    view = Settled(*client);
    EXPECT_TRUE(view.notes_link.empty());
    EXPECT_EQ(view.error,
              "The note-taker's link could not be made: Too many tries for now. Wait a few minutes, then "
              "try again.");
    EXPECT_EQ(view.error_kind, 4);
    ASSERT_TRUE(client->MakeNotesLink());
    view = Settled(*client);
    EXPECT_EQ(view.notes_link, relay.BaseUrl() + "/join/SESS-abc123#t=guest");
    EXPECT_EQ(view.error_kind, 4);
    // The limit counts links that were made: the try that failed above did not use it up.
    EXPECT_FALSE(client->MakeNotesLink()) << "one notes link per review";
    EXPECT_FALSE(client->MakeDeciderLink("not an address"));
    ASSERT_TRUE(client->MakeDeciderLink("  Dee@Example.COM"));
    view = Settled(*client);
    EXPECT_EQ(view.decider_email, "dee@example.com");
    EXPECT_FALSE(view.decider_link.empty());
    EXPECT_TRUE(view.error.empty()) << view.error;
    EXPECT_FALSE(client->MakeDeciderLink("dee@example.com")) << "that address has its link";
    // The view holds one Decider at a time: another address gets its own invite and takes the
    // place of the first in decider_email.
    ASSERT_TRUE(client->MakeDeciderLink("eve@example.com"));
    EXPECT_EQ(Settled(*client).decider_email, "eve@example.com");

    ASSERT_TRUE(client->End());
    // The phase turns to ending before End returns; the DELETE itself is left to the worker.
    EXPECT_EQ(client->Snapshot().phase, Phase::ending);
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in);
    // Everything that belongs to the review is emptied while the sign-in stays, so the next review
    // cannot show links of the last one.
    EXPECT_TRUE(view.session_id.empty() && view.guest_link.empty() && view.notes_link.empty() &&
                view.decider_link.empty() && view.decider_email.empty());
    EXPECT_TRUE(view.error.empty()) << view.error;

    std::vector<std::string> invite_bodies;
    for (const auto& seen : relay.Requests()) {
        if (seen.path == kSessionPath + "/invites") invite_bodies.push_back(seen.body);
        // A search that may only match at position 0 is a test for the start of the path. It picks
        // the session calls, which must carry the token, and passes over the sign-in calls.
        if (seen.path.rfind("/api/v1/sessions", 0) == 0) {
            EXPECT_EQ(seen.authorization, "Bearer relay-token-1");
        }
    }
    // Five invites in the order sent: the guest's, made by Start itself, the note-taker's twice
    // because the first was refused, and one for each Decider address.
    EXPECT_EQ(invite_bodies, (std::vector<std::string>{
                                 R"({"display_name":"Guest","role":"web"})",
                                 R"({"display_name":"Note-taker","notes":true,"role":"web"})",
                                 R"({"display_name":"Note-taker","notes":true,"role":"web"})",
                                 R"({"display_name":"Decider","email":"dee@example.com","role":"web"})",
                                 R"({"display_name":"Decider","email":"eve@example.com","role":"web"})",
                             }));
    EXPECT_EQ(CountRequests(relay, "DELETE", kSessionPath), 1u);
}

TEST(OnlineReviewClient, RelayFailuresSettleIntoAPhaseAndAMessage) {
    testsupport::FakeRelayAccounts relay;
    auto client = MakeClient(relay.BaseUrl(), nullptr);

    // FailNext hits the next request whatever its path. FailNextTo, used further down, picks it by
    // a text from its method and path, such as "DELETE" or "/invites".
    relay.FailNext(503, R"({"error":"busy"})");
    ASSERT_TRUE(client->SendCode("ann@example.com"));
    OnlineReviewView view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_out);
    EXPECT_EQ(view.error, "The Dovrane relay had a problem. Try again in a moment.");
    EXPECT_EQ(view.error_kind, 6);
    ASSERT_TRUE(client->SendCode("ann@example.com"));
    ASSERT_EQ(Settled(*client).phase, Phase::code_sent);
    // A wrong code leaves the phase at code_sent, so the user can type again without asking for a
    // new e-mail.
    ASSERT_TRUE(client->Verify("000000"));
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::code_sent);
    EXPECT_EQ(view.error_kind, 2);
    ASSERT_TRUE(client->Verify("123456"));
    ASSERT_EQ(Settled(*client).phase, Phase::signed_in);

    // A review no guest can join is deleted again.
    relay.FailNextTo("/invites", 500, "{}");
    // The create succeeds and the guest invite after it fails. Without the DELETE counted below,
    // the relay would keep a session that nobody here knows about.
    ASSERT_TRUE(client->Start("Dailies"));
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in);
    EXPECT_EQ(view.error, "The Dovrane relay had a problem. Try again in a moment.");
    EXPECT_TRUE(view.session_id.empty());
    EXPECT_EQ(CountRequests(relay, "DELETE", kSessionPath), 1u);
    OnlineReviewJoinRequest join;
    // The failed Start must leave no join request behind, or the player would join a deleted
    // session.
    EXPECT_FALSE(client->TakeJoinRequest(join));

    // A failed join closes the review on the relay and keeps the join's error.
    ASSERT_TRUE(client->Start("Dailies"));
    ASSERT_EQ(Settled(*client).phase, Phase::starting);
    ASSERT_TRUE(client->TakeJoinRequest(join));
    // A failed join gives the worker a DELETE to send, so unlike a good join it has to be waited
    // for. The count of 2 below is this one and the one after the failed invite.
    client->JoinDone(false, "no answer from the session server");
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in);
    EXPECT_EQ(view.error, "The review was created but the player could not join it: no answer from the session server");
    EXPECT_EQ(view.error_kind, 6);
    EXPECT_EQ(CountRequests(relay, "DELETE", kSessionPath), 2u);

    // A session the relay no longer knows ends without a message.
    GoLive(*client);
    // 404 means that the session is already gone, which is what End wanted, so it counts as
    // success.
    relay.FailNextTo("DELETE", 404, "{}");
    ASSERT_TRUE(client->End());
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in);
    EXPECT_TRUE(view.error.empty()) << view.error;

    // Any other refusal of the end is told.
    GoLive(*client);
    // The phase still returns to signed_in: a refusal by the relay cannot hold the user in a
    // review that has ended here. Only the message tells that the links may still work.
    relay.FailNextTo("DELETE", 403, R"({"error":"banned"})");
    ASSERT_TRUE(client->End());
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in);
    EXPECT_EQ(view.error,
              "The review ended here, but the relay could not be told: The Dovrane relay refused the "
              "request (banned). Its links stop working only when the relay closes the session itself.");
    EXPECT_EQ(view.error_kind, 3);
}

TEST(OnlineReviewClient, AnExpiredSignInAsksANewCodeAndFinishesWhatItStopped) {
    testsupport::FakeRelayAccounts relay;
    auto client = MakeClient(relay.BaseUrl(), nullptr);

    // No address known: the user is asked for one.
    ASSERT_TRUE(client->Start("Dailies"));
    OnlineReviewView view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_out);
    EXPECT_TRUE(view.start_after_sign_in);
    EXPECT_EQ(view.error,
              "Sign in to Dovrane Review to start an online review: type your e-mail address, we send you a code.");
    EXPECT_EQ(view.error_kind, 1);
    ASSERT_TRUE(client->SendCode("ann@example.com"));
    // Asking for a code by hand drops that wish, so the Verify below ends at signed_in and not at
    // starting.
    EXPECT_FALSE(Settled(*client).start_after_sign_in) << "a code asked by hand does not start the review";

    // The relay refuses the token at the create: a code is asked and the
    // review starts by itself once it is typed.
    ASSERT_TRUE(client->Verify("123456"));
    ASSERT_EQ(Settled(*client).phase, Phase::signed_in);
    // The address is known this time, so the same job that met the 401 asks for the new code
    // itself. The test calls no SendCode, yet the phase goes straight to code_sent.
    relay.FailNextTo("POST /api/v1/sessions", 401, R"({"error":"token_expired"})");
    ASSERT_TRUE(client->Start("Dailies"));
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::code_sent);
    EXPECT_TRUE(view.start_after_sign_in);
    EXPECT_EQ(view.error,
              "Your sign-in to Dovrane Review has expired. We sent a new code to ann@example.com: type "
              "it to start the review.");
    ASSERT_TRUE(client->Verify("123456"));
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::starting) << view.error;
    // The name given to the refused Start is kept over the new sign-in; nothing passes it again.
    EXPECT_EQ(view.session_name, "Dailies");

    // The relay refuses the token at the end: the session waits for the next
    // sign-in, which closes it and starts nothing.
    OnlineReviewJoinRequest join;
    ASSERT_TRUE(client->TakeJoinRequest(join));
    client->JoinDone(true, "");
    // The 401 now meets the DELETE. The session id has to be kept past the end of the review, or
    // the next sign-in could not close it.
    relay.FailNextTo("DELETE", 401, R"({"error":"token_expired"})");
    ASSERT_TRUE(client->End());
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::code_sent);
    EXPECT_EQ(view.error,
              "Your sign-in expired during the review. We sent a new code to ann@example.com: type it "
              "to close the review on the relay.");
    // Counted before the Verify, so that a review started by this sign-in would show as a
    // difference.
    const size_t creates = CountRequests(relay, "POST", "/api/v1/sessions");
    ASSERT_TRUE(client->Verify("123456"));
    view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in);
    // The refused DELETE and its repeat after the sign-in. As the last request is a DELETE too,
    // nothing was sent after it.
    EXPECT_EQ(CountRequests(relay, "DELETE", kSessionPath), 2u);
    EXPECT_EQ(relay.Requests().back().method, "DELETE");
    EXPECT_EQ(CountRequests(relay, "POST", "/api/v1/sessions"), creates) << "no new review";
}

TEST(OnlineReviewClient, JobsRunOneAtATimeInOrderAndNoneIsLost) {
    testsupport::FakeRelayAccounts relay;
    // The slow answers make the posts pile up: the first request is still waiting when the other
    // three are queued, so busy is certain to be seen.
    relay.SetAnswerDelayMs(30);
    auto client = MakeClient(relay.BaseUrl(), nullptr);
    // SendCode is accepted while another job runs. Each address differs, so the one left in the
    // view tells which job ran last.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(client->SendCode("user" + std::to_string(i) + "@example.com"));
    EXPECT_TRUE(client->Snapshot().busy);
    EXPECT_EQ(Settled(*client).email, "user3@example.com") << "the last posted ran last";
    relay.SetAnswerDelayMs(0);
    // Each post lands right after the worker found its queue empty.
    for (int i = 0; i < 30; ++i) {
        while (client->Snapshot().busy) std::this_thread::yield();
        // A job put in the queue just as the worker stops must still be run. The loop above yields
        // instead of sleeping, to post as close to that moment as it can.
        ASSERT_TRUE(client->SendCode("ann@example.com"));
    }
    Settled(*client);
    // 4 posts in the first loop and 30 in the second make 34; one lost job would make it 33.
    // MostAtOnce shows that no two requests overlapped, so there was never a second worker at the
    // relay.
    EXPECT_EQ(CountRequests(relay, "POST", "/api/v1/auth/email/start"), 34u);
    EXPECT_EQ(relay.MostAtOnce(), 1);
}

TEST(OnlineReviewClient, TheCloseEndsTheReviewOnTheRelayAndRefusesLaterWork) {
    testsupport::FakeRelayAccounts relay;
    auto client = MakeClient(relay.BaseUrl(), nullptr);
    GoLive(*client);
    // The deadline runs from before BeginClose, so time spent in that call counts against the 30 s
    // as well.
    const auto close_start = std::chrono::steady_clock::now();
    // BeginClose queues the end of a live review and returns without waiting. WaitIdleAndJoin then
    // gives the DELETE its time.
    client->BeginClose();
    EXPECT_EQ(client->Snapshot().phase, Phase::ending);
    EXPECT_TRUE(client->WaitIdleAndJoin(close_start + 30s));
    EXPECT_EQ(CountRequests(relay, "DELETE", kSessionPath), 1u);
    // The client is still signed in here, so these refusals come from the close and not from the
    // phase.
    EXPECT_FALSE(client->Start("Dailies"));
    EXPECT_FALSE(client->SignOut());
    // Closing again is allowed and sends nothing more.
    client->BeginClose();
    EXPECT_TRUE(client->WaitIdleAndJoin(std::chrono::steady_clock::now() + 30s));
    EXPECT_EQ(CountRequests(relay, "DELETE", kSessionPath), 1u) << "closed once";

    // A worker stuck on a slow relay is not waited for past the deadline.
    auto slow = MakeClient(relay.BaseUrl(), nullptr);
    // The relay holds its answer for 30 s: a join that waited for it would
    // find the worker idle; the answer is let go at the end.
    relay.SetAnswerDelayMs(30000);
    // The request is already under way when the close begins, so the worker cannot simply drop it
    // from the queue.
    ASSERT_TRUE(slow->SendCode("ann@example.com"));
    slow->BeginClose();
    // False tells the caller that the worker is still running when the 200 ms are over, against an
    // answer held for 30 s.
    EXPECT_FALSE(slow->WaitIdleAndJoin(std::chrono::steady_clock::now() + 200ms));
    EXPECT_FALSE(slow->SendCode("ann@example.com"));
    // The slow client is declared after the relay, so it is destroyed while the relay still stands
    // and can answer.
    relay.SetAnswerDelayMs(0);
}

TEST(OnlineReviewClient, WithoutAKeyringTheSignInLastsForThisRunOnly) {
    testsupport::TempDir folder;
    const std::string profile = (folder / "profile").string();
    testsupport::FakeRelayAccounts relay;
    // The factory holds its own copy of the path and opens a new store at each call, so both
    // clients below can use it.
    const auto plain_files = [profile] {
        return std::make_unique<CredentialStore>(CredentialStore::OpenPlainFile(profile));
    };
    LogLines log;
    auto client = MakeClient(relay.BaseUrl(), plain_files, &log, profile);
    SignIn(*client);
    // The sign-in itself succeeded, so its loss at the end of the run is told in keep_notice and
    // not as an error.
    const OnlineReviewView view = client->Snapshot();
    EXPECT_EQ(view.keep_notice,
              "Signed in for now, but this computer's credential store did not keep the sign-in (no desktop keyring "
              "answers): a new code will be asked next time.");
    EXPECT_TRUE(log.Has("[Online review] sign-in read: none kept"));
    EXPECT_FALSE(std::filesystem::exists(folder / "profile" / "secrets")) << "never a plain file";

    auto next_run = MakeClient(relay.BaseUrl(), plain_files, nullptr, profile);
    // Load reads the kept sign-in on the worker. With the same profile and relay as the first
    // client, it would find anything that had been kept.
    next_run->Load();
    EXPECT_EQ(Settled(*next_run).phase, Phase::signed_out);
}

// The desktop keyring on a private session bus: each case in its own process.
class OnlineReviewKeyring : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(keyring_.Running()); }
    // Clients made here share the profile and the relay, so a second one stands for the next run
    // of the program.
    std::unique_ptr<OnlineReview> Client(LogLines* log = nullptr) {
        const std::string profile = (folder_ / "profile").string();
        return MakeClient(
            relay_.BaseUrl(), [profile] { return std::make_unique<CredentialStore>(CredentialStore::Open(profile)); },
            log, profile);
    }
    // Reads the keyring through a store of its own, so the answer does not depend on what the
    // client believes. The client gives only the name under which it keeps its sign-in.
    std::optional<std::string> Kept(const OnlineReview& client) {
        CredentialStore store = CredentialStore::Open((folder_ / "profile").string());
        std::string why;
        return store.Read(client.CredentialTarget(), kRelayTokenUser, why);
    }

    // The order of these members matters: the keyring needs the folder, and the bus variable needs
    // the keyring's address. They are destroyed in reverse, so the variable goes before the
    // keyring it points to.
    testsupport::TempDir folder_;
    testsupport::PrivateKeyring keyring_{folder_ / "keyring"};
    testsupport::ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", keyring_.Address()};
    testsupport::FakeRelayAccounts relay_;
};

TEST_F(OnlineReviewKeyring, TheSignInIsKeptReadByTheNextRunAndErasedAtSignOut) {
    LogLines log;
    auto first = Client(&log);
    SignIn(*first);
    EXPECT_TRUE(first->Snapshot().keep_notice.empty()) << first->Snapshot().keep_notice;
    EXPECT_TRUE(log.Has("[Online review] sign-in kept in the Secret Service (libsecret)"));
    ASSERT_TRUE(Kept(*first));
    EXPECT_NE(Kept(*first)->find("relay-token-1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "profile" / "secrets"));

    // The next run asks for no code: the kept sign-in is read first.
    const size_t asked = relay_.Requests().size();
    auto next = Client();
    // True although no code will be sent: the job finds the kept sign-in and ends at signed_in.
    // The unchanged request count below proves it, and also that the studio name came from the
    // keyring.
    ASSERT_TRUE(next->SendCode("ann@example.com"));
    OnlineReviewView view = Settled(*next);
    EXPECT_EQ(view.phase, Phase::signed_in);
    EXPECT_EQ(view.email, "ann@example.com");
    EXPECT_EQ(view.studio_name, "North Studio");
    EXPECT_EQ(relay_.Requests().size(), asked);
    // The token read back must also work on the relay, not just fill the view.
    ASSERT_TRUE(next->Start("Dailies"));
    EXPECT_EQ(Settled(*next).phase, Phase::starting);
    OnlineReviewJoinRequest join;
    ASSERT_TRUE(next->TakeJoinRequest(join));
    next->JoinDone(true, "");
    // Ending the review needs the token for its DELETE, so it must not be erased before that.
    EXPECT_FALSE(next->SignOut()) << "not during a review";
    ASSERT_TRUE(next->End());
    ASSERT_EQ(Settled(*next).phase, Phase::signed_in);

    ASSERT_TRUE(next->SignOut());
    view = Settled(*next);
    EXPECT_EQ(view.phase, Phase::signed_out);
    EXPECT_TRUE(view.email.empty() && view.error.empty());
    EXPECT_FALSE(Kept(*next));
}

TEST_F(OnlineReviewKeyring, SigningOutWhileTheKeyringIsSlowLeavesNothingKept) {
    LogLines log;
    auto client = Client(&log);
    // Shortens the wait for the keyring so that the test is quick. The notice below tells the 400
    // ms as 1 s.
    client->keep_wait_ms = 400;
    ASSERT_TRUE(client->SendCode("ann@example.com"));
    // Wait before pausing the keyring: SendCode reads it first for a kept sign-in and would be
    // held up there.
    ASSERT_EQ(Settled(*client).phase, Phase::code_sent);
    ASSERT_TRUE(keyring_.Pause(true));
    ASSERT_TRUE(client->Verify("123456"));
    // The worker gives up its wait and settles although the keyring is still paused; the store
    // goes on in a thread of its own.
    OnlineReviewView view = Settled(*client);
    EXPECT_EQ(view.phase, Phase::signed_in) << "signed in for this run all the same";
    EXPECT_EQ(view.keep_notice,
              "Signed in for now, but this computer's credential store did not keep the sign-in (it did not answer "
              "within 1 s): a new code will be asked next time.");
    EXPECT_TRUE(log.Has("[Online review] waiting for the system's credential store"));
    ASSERT_TRUE(client->SignOut());
    // Gives the sign-out time to run while the store is still held up, which is the order under
    // test.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(keyring_.Pause(false));
    EXPECT_EQ(Settled(*client).phase, Phase::signed_out);
    // The keeping thread stores late, sees the sign-out and erases again.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (Kept(*client) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(50ms);
    // The loop above also stops when nothing has been stored yet, so this pause leaves time for a
    // late store to show before the last check.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(Kept(*client));
}

}  // namespace online_review_test
