// The player's online review client against the fake relay, driven through
// the automation channel: the e-mail code sign-in, kept in the desktop
// keyring across a restart of the player, and the sign-out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace online_review_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

// Runs two player processes one after the other over the same folder, private keyring and fake
// relay, so that a sign-in made by the first can be found by the second. Each step is an IPC
// command whose JSON reply is checked; what a reply cannot show is read from the player's log or
// from the requests the relay recorded. The first player must log that the sign-in was kept before
// it is told to quit, as the second depends on it.
json OnlineReview(testsupport::PlayerProcess& player, json command) {
    command["cmd"] = "online-review";
    const auto answer = player.Ask(command, 20s);
    // Without an answer the caller gets a null json. Indexed as a temporary it yields null, so a
    // comparison with "ok" is false and a surrounding wait tries again.
    return answer ? *answer : json();
}

bool LogHas(const testsupport::PlayerProcess& player, const std::string& line) {
    return player.Log().find(line) != std::string::npos;
}

size_t CodeRequests(const testsupport::FakeRelayAccounts& relay) {
    size_t count = 0;
    // rfind from position 0 can match only at the start, so this is a prefix test whose bool adds
    // 1 or 0.
    for (const auto& seen : relay.Requests()) count += seen.path.rfind("/api/v1/auth/email/", 0) == 0;
    return count;
}

TEST(OnlineReviewEndToEnd, TheClientSignsInKeepsItInTheKeyringAcrossARestartAndSignsOut) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    testsupport::PrivateKeyring keyring(dir / "keyring");
    ASSERT_TRUE(keyring.Running());
    testsupport::FakeRelayAccounts relay;
    // Both players get this same list, so the second looks in the keyring the first wrote to.
    const std::vector<std::string> environment{keyring.BusVariable(), "DOVRANE_RELAY_URL=" + relay.BaseUrl()};
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    ASSERT_NE(port, 0);
    {
        testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, environment);
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        const json refused = OnlineReview(player, {{"action", "verify"}, {"code", "123456"}});
        EXPECT_EQ(refused["status"], "error") << "no code was asked";
        EXPECT_EQ(refused["message"], "not accepted: not at this step");

        EXPECT_EQ(OnlineReview(player, {{"action", "send-code"}, {"email", "ann@example.com"}})["status"], "ok");
        // Accepted once the code was sent.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                return OnlineReview(player, {{"action", "verify"}, {"code", "12 34 56"}})["status"] == "ok";
            },
            20s));
        // The ok to verify does not say that the sign-in has been stored, so this line is awaited
        // before quit.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return LogHas(player, "[Online review] sign-in kept in the Secret Service (libsecret)"); }, 20s))
            << player.Log();
        testsupport::AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), 0);
    }
    // The total is exact: one more request under the e-mail path, say from the early refused
    // verify, would make it 3.
    EXPECT_EQ(CodeRequests(relay), 2u);

    testsupport::PlayerProcess next(dir.Path(), {"--ipc-port", std::to_string(port)}, environment);
    ASSERT_TRUE(next.Connect(port, 60s)) << next.Log();
    // The ok says only that the command was taken; the unchanged request count below shows that no
    // code was asked of the relay.
    EXPECT_EQ(OnlineReview(next, {{"action", "send-code"}, {"email", "ann@example.com"}})["status"], "ok");
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return LogHas(next, "[Online review] sign-in read: kept and usable"); }, 20s))
        << next.Log();
    EXPECT_EQ(OnlineReview(next, {{"action", "verify"}, {"code", "123456"}})["status"], "error") << "signed in already";
    EXPECT_EQ(CodeRequests(relay), 2u) << "no new code for a kept sign-in";
    EXPECT_EQ(OnlineReview(next, {{"action", "sign-out"}})["status"], "ok");
    EXPECT_TRUE(testsupport::WaitFor([&] { return LogHas(next, "[Online review] signed out"); }, 20s)) << next.Log();
    testsupport::AskOk(next, {{"cmd", "quit"}});
    EXPECT_EQ(next.WaitForExit(30s), 0);
    EXPECT_FALSE(LogHas(next, "relay-token-1")) << "the token is never logged";
}

}  // namespace online_review_end_to_end
