// Relay calls against the fake relay on 127.0.0.1: base address, judging
// replies, the e-mail code sign-in and the sign-in kept in the desktop keyring.
#include <gtest/gtest.h>

#include <ctime>

#include "net/credential_store.h"
#include "online/relay/relay_requests.h"
#include "online/relay/relay_sign_in.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/temp_dir.h"

namespace relay_sign_in_test {

// An address is taken over only if it is http on this computer; a null, another host or another
// scheme falls back to the built-in relay. The slash at the end is dropped because request paths
// begin with one.
TEST(RelayBase, OnlyThisComputerReplacesTheBuiltInRelay) {
    EXPECT_EQ(RelayBaseUrl("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(RelayBaseUrl("http://localhost:9/"), "http://localhost:9");
    EXPECT_EQ(RelayBaseUrl("https://relay.example.com"), kBuiltInRelayUrl);
    EXPECT_EQ(RelayBaseUrl("ftp://127.0.0.1"), kBuiltInRelayUrl);
    EXPECT_EQ(RelayBaseUrl(nullptr), kBuiltInRelayUrl);
    // The scheme may be missing and its case does not matter. The port stays part of the host, the
    // path is cut off and the rest is put in lower case.
    EXPECT_EQ(RelayHostOf("HTTP://Relay.Example:443/x"), "relay.example:443");
    EXPECT_EQ(RelayHostOf("Host:1/path"), "host:1");
}

TEST(RelayReplies, EachReplyBecomesItsSentence) {
    // One reply and what must become of it. A status of 0 means that no HTTP answer came, and
    // failure then tells why.
    struct Case {
        int status;
        std::string body, failure;
        RelayErrorKind kind;
        std::string message;
    };
    const std::string refused = "The Dovrane relay refused the request";
    // The status goes before the error code: invalid_code means a wrong code with 400 but an
    // expired sign-in with 401. A text under message.en is shown in place of the general sentence,
    // cleaned of control characters and outer blanks, and turns even a 503 into Refused. A message
    // that is a plain string is ignored. The 404 has no error code, so its sentence has no
    // brackets.
    const Case cases[] = {
        {204, "", "", RelayErrorKind::None, ""},
        {0, "", "tls", RelayErrorKind::Unreachable,
         "The Dovrane relay's certificate was refused, so nothing was sent. Check the system's date and certificates."},
        {0, "", "network", RelayErrorKind::Unreachable,
         "The Dovrane relay cannot be reached. Check the network connection, then try again."},
        {401, R"({"error":"invalid_code"})", "", RelayErrorKind::SignInExpired,
         "Your sign-in to Dovrane Review has expired. Enter the code sent to your e-mail to continue."},
        {400, R"({"error":"invalid_code"})", "", RelayErrorKind::WrongCode,
         "That code is not the one we sent, or it has expired. Check the e-mail, or ask for a new code."},
        {429, "", "", RelayErrorKind::TooManyTries, "Too many tries for now. Wait a few minutes, then try again."},
        {503, R"({"message":{"en":"  Down for\u0007 upkeep\n "}})", "", RelayErrorKind::Refused, "Down for upkeep"},
        {503, R"({"message":"Down"})", "", RelayErrorKind::RelayProblem,
         "The Dovrane relay had a problem. Try again in a moment."},
        {403, R"({"error":"member_required"})", "", RelayErrorKind::Refused,
         "This e-mail address is not a member of a studio on Dovrane Review."},
        {403, R"({"error":"banned"})", "", RelayErrorKind::Refused, refused + " (banned)."},
        {404, "", "", RelayErrorKind::RelayProblem, refused + "."},
        {501, "", "", RelayErrorKind::RelayProblem, "This relay cannot send e-mail codes."},
    };
    for (const Case& c : cases) {
        // A new response for each case, so no field is carried over from the one before.
        HttpResponse response;
        response.status = c.status;
        response.body = c.body;
        response.error_kind = c.failure;
        const RelayOutcome outcome = ClassifyRelayReply(response);
        EXPECT_EQ(outcome.kind, c.kind) << c.status << " " << c.body;
        EXPECT_EQ(outcome.message, c.message) << c.status << " " << c.body;
        EXPECT_EQ(outcome.status, c.status);
    }
    HttpResponse long_text;
    long_text.status = 400;
    long_text.body = R"({"message":{"en":")" + std::string(2000, 'x') + "\"}}";
    EXPECT_EQ(ClassifyRelayReply(long_text).message.size(), 512u) << "relay texts are capped";
}

TEST(RelaySignInChecks, EmailsAndOneLineTexts) {
    // "@example.com" has 12 characters, so 242 letters before it make an address of 254, the
    // longest accepted. One more letter makes 255 and is refused.
    const std::string local(254 - 12, 'a');
    const std::pair<std::string, bool> emails[] = {
        {"ann@example.com", true},   {"@example.com", false},        {"a@b@example.com", false},
        {"ann@examplecom", false},   {"ann@.example.com", false},    {"ann@example.com.", false},
        {"a nn@example.com", false}, {local + "@example.com", true}, {local + "a@example.com", false},
    };
    for (const auto& [email, plausible] : emails) EXPECT_EQ(IsPlausibleEmail(email), plausible) << email;
    // The last character takes two bytes, so the text has 129. A plain cut at 128 would leave half
    // of it; the whole character is dropped and 127 bytes remain.
    const std::string text = std::string(127, 'a') + "\xc3\xa9";
    EXPECT_EQ(CleanOneLineText(text, 128), std::string(127, 'a')) << "never splits a character";
    // Fixed results, so a change of the function fails here even if it still agrees with itself.
    EXPECT_EQ(PathFingerprint("abc"), "e16801510db89efd");
    EXPECT_EQ(PathFingerprint(""), "14650fb0739d0383");
    // Case and the kind of slash do not count, so one profile folder written in two ways leads to
    // the same kept sign-in.
    EXPECT_EQ(RelayCredentialTarget("http://127.0.0.1:9", "C:\\Profiles\\Ann"),
              RelayCredentialTarget("http://127.0.0.1:9", "c:/profiles/ann"));
}

TEST(RelaySignInReplies, TokenLifetimeAndKeptForm) {
    const int64_t now = 1'000'000;
    // "soon" is no number, so the lifetime falls back to 28800 s, which gives 1028800. The empty
    // e-mail is replaced by the address the caller passed in.
    auto token = ReadSignInReply(R"({"access_token":"t","expires_in":"soon","email":""})", now, "ann@example.com");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->expires_at, now + 28800);
    EXPECT_EQ(token->email, "ann@example.com");
    // Zero is a number and is taken as it stands, not replaced by the 28800 s: the token is read,
    // but it has already run out.
    token = ReadSignInReply(R"({"access_token":"t","expires_in":0})", now, "a@b.c");
    ASSERT_TRUE(token);
    EXPECT_FALSE(SignInUsable(*token, now));
    EXPECT_FALSE(ReadSignInReply(R"({"access_token":""})", now, "a@b.c"));

    // A sign-in stops being usable some time before it expires: with 121 s left it still is, with
    // 119 s it no longer is.
    SignInToken kept{"tok", "ann@example.com", "acct", "Studio", now + 121};
    EXPECT_EQ(
        SignInTokenJson(kept),
        R"({"access_token":"tok","account_id":"acct","email":"ann@example.com","expires_at":1000121,"studio_name":"Studio"})");
    // What is written must be readable again, since the next run has only this text.
    ASSERT_TRUE(ParseSignInToken(SignInTokenJson(kept)));
    EXPECT_TRUE(SignInUsable(*ParseSignInToken(SignInTokenJson(kept)), now));
    kept.expires_at = now + 119;
    EXPECT_FALSE(SignInUsable(kept, now));
    // The kept form is read more strictly than the relay's reply: an expires_at given as text is
    // refused, with no lifetime to fall back on.
    EXPECT_FALSE(ParseSignInToken(R"({"access_token":"t","expires_at":"1"})"));
    EXPECT_FALSE(ParseSignInToken(R"({"expires_at":1})"));
}

TEST(RelaySignInKept, SignsInAgainstTheRelayAndKeepsTheTokenInTheKeyring) {
    testsupport::TempDir folder;
    testsupport::PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.Running());
    // Set before the store is opened, so that the store reaches the private keyring and not the
    // user's own. Declared after the keyring, it is also undone before the keyring goes.
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    testsupport::FakeRelayAccounts relay;
    const std::string base = RelayBaseUrl(relay.BaseUrl().c_str());
    // If this address were not accepted, the calls below would go to the built-in relay.
    ASSERT_EQ(base, relay.BaseUrl());

    HttpResponse reply = SendRelayRequest(base, MakeEmailCodeRequest("ann@example.com"), 0);
    ASSERT_EQ(ClassifyRelayReply(reply).kind, RelayErrorKind::None) << reply.error_message;
    std::string sent_to;
    ASSERT_TRUE(ReadEmailCodeReply(reply.body, sent_to));
    EXPECT_EQ(sent_to, "ann@example.com");

    reply = SendRelayRequest(base, MakeEmailVerifyRequest("ann@example.com", "000000"), 0);
    EXPECT_EQ(ClassifyRelayReply(reply).kind, RelayErrorKind::WrongCode);
    // A failure of the relay must not be taken for a wrong code: the same code is sent again right
    // after and is accepted.
    relay.FailNext(503, R"({"error":"busy"})");
    reply = SendRelayRequest(base, MakeEmailVerifyRequest("ann@example.com", "123456"), 0);
    EXPECT_EQ(ClassifyRelayReply(reply).kind, RelayErrorKind::RelayProblem);
    reply = SendRelayRequest(base, MakeEmailVerifyRequest("ann@example.com", "123456"), 0);
    ASSERT_EQ(ClassifyRelayReply(reply).kind, RelayErrorKind::None);
    const int64_t now = std::time(nullptr);
    const auto token = ReadSignInReply(reply.body, now, "ann@example.com");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->studio_name, "North Studio");

    const auto requests = relay.Requests();
    // The code request, the wrong code, the 503 and the accepted code, so index 3 is the sign-in
    // that worked.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/api/v1/auth/email/start");
    EXPECT_EQ(requests[0].body, R"({"email":"ann@example.com"})");
    EXPECT_EQ(requests[3].body, R"({"code":"123456","email":"ann@example.com"})");
    EXPECT_TRUE(requests[3].authorization.empty()) << "sign-in calls carry no bearer";

    const std::string target = RelayCredentialTarget(base, (folder / "profile").string());
    CredentialStore store = CredentialStore::Open((folder / "profile").string());
    // Checked first, because with another backend the checks below would say nothing about the
    // keyring.
    ASSERT_EQ(store.Backend(), CredentialBackend::SecretService);
    std::string message;
    ASSERT_TRUE(store.Store(target, kRelayTokenUser, SignInTokenJson(*token), message)) << message;
    SignInToken read_back;
    EXPECT_EQ(ReadKeptSignIn(store, target, now, read_back), KeptSignIn::usable);
    EXPECT_EQ(read_back.access_token, "relay-token-1");
    // The time is passed in, so the expiry can be tested without waiting: at expires_at itself the
    // sign-in already counts as expired.
    EXPECT_EQ(ReadKeptSignIn(store, target, token->expires_at, read_back), KeptSignIn::expired);
    EXPECT_FALSE(std::filesystem::exists(folder / "profile" / "secrets")) << "nothing in a plain file";
}

TEST(RelaySignInKept, WithoutAKeyringNoSignInIsRead) {
    testsupport::TempDir folder;
    CredentialStore store = CredentialStore::OpenPlainFile((folder / "profile").string());
    SignInToken token;
    // A store backed by a plain file gives none, and asking it must not create the secrets file
    // either.
    EXPECT_EQ(ReadKeptSignIn(store, "DovraneReview/relay/x", 0, token), KeptSignIn::none);
    EXPECT_FALSE(std::filesystem::exists(folder / "profile" / "secrets"));
}

}  // namespace relay_sign_in_test
