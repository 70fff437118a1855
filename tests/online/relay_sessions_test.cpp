// Creating, inviting to and ending a relay session, against the fake relay.
#include <gtest/gtest.h>

#include "online/relay/relay_requests.h"
#include "online/relay/relay_sessions.h"
#include "tests/fakes/fake_relay_accounts.h"

namespace relay_sessions_test {

// Replies are checked before use because the host token and the guests' browsers go where these
// addresses point.
TEST(RelaySessionReplies, JoinAddressesAndLinksMustBeSafe) {
    const std::string good = R"("session_id":"SESS-ab12","host_token":"h")";
    // Plain ws is accepted for this computer only; any other host needs wss.
    // "127.0.0.1.example.com" begins like the local address but is another host, so comparing the
    // start is not enough. The later rows fail on an id with a second dash, an id that is too
    // long, a missing host_token and a body that is no object.
    const std::pair<std::string, bool> creates[] = {
        {"{" + good + R"(,"ws_url":"wss://relay.example/ws"})", true},
        {"{" + good + R"(,"ws_url":"ws://127.0.0.1:9/ws"})", true},
        {"{" + good + R"(,"ws_url":"ws://relay.example/ws"})", false},
        {"{" + good + R"(,"ws_url":"ws://127.0.0.1.example.com/ws"})", false},
        {R"({"session_id":"SESS-a-b","host_token":"h","ws_url":"wss://r/ws"})", false},
        {R"({"session_id":"SESS-)" + std::string(60, 'a') + R"(","host_token":"h","ws_url":"wss://r/ws"})", false},
        {R"({"session_id":"SESS-ab12","ws_url":"wss://r/ws"})", false},
        {"[]", false},
    };
    for (const auto& [body, accepted] : creates) EXPECT_EQ(ReadCreateSessionReply(body).has_value(), accepted) << body;
    EXPECT_TRUE(IsRelaySessionId("SESS-abc1"));
    EXPECT_FALSE(IsRelaySessionId("SESS-"));
    // Without ws_url the address comes from the links, and both role and kind must match. The
    // first two entries each have one of them right, so only the third may be taken.
    const auto from_links = ReadCreateSessionReply(
        "{" + good +
        R"(,"links":[{"role":"guest","kind":"relay","link":"wss://g"},{"role":"host","kind":"direct","link":"wss://d"},)"
        R"({"role":"host","kind":"relay","link":"wss://r"}]})");
    ASSERT_TRUE(from_links);
    EXPECT_EQ(from_links->ws_url, "wss://r");

    // https may name any host, http only this computer, and the path must start with /join/.
    const std::pair<std::string, bool> invites[] = {
        {R"({"web_url":"https://relay.example/join/x"})", true},
        {R"({"web_url":"http://127.0.0.1:8/join/x"})", true},
        {R"({"web_url":"https://relay.example/x"})", false},
        {R"({"web_url":"http://relay.example/join/x"})", false},
        {R"({"web_url":"http://127.0.0.1.example.com/join/x"})", false},
    };
    for (const auto& [body, accepted] : invites) EXPECT_EQ(ReadInviteReply(body).has_value(), accepted) << body;
    // The name holds only blanks and a control character, so nothing is left after cleaning and
    // the key is left out instead of being sent empty.
    EXPECT_EQ(MakeCreateSessionRequest("t", " \x01 \t ").body, R"({"close_previous":true})");
}

TEST(RelaySessionCalls, CreateInviteAndEndAgainstTheRelay) {
    testsupport::FakeRelayAccounts relay;
    const std::string base = relay.BaseUrl();
    HttpResponse reply = SendRelayRequest(base, MakeCreateSessionRequest("tok", "Dailies 12"), 0);
    ASSERT_EQ(ClassifyRelayReply(reply).kind, RelayErrorKind::None) << reply.status << reply.error_message;
    const auto session = ReadCreateSessionReply(reply.body);
    ASSERT_TRUE(session) << reply.body;
    EXPECT_EQ(session->name, "Dailies 12");
    EXPECT_EQ(session->host_token, "host-secret");

    reply = SendRelayRequest(base, MakeGuestInviteRequest("tok", session->session_id), 0);
    const auto link = ReadInviteReply(reply.body);
    ASSERT_TRUE(link) << reply.body;
    EXPECT_NE(link->find("/join/SESS-abc123"), std::string::npos);

    reply = SendRelayRequest(base, MakeEndSessionRequest("tok", session->session_id), 2);
    EXPECT_EQ(reply.status, 204);
    // The body is empty, so the status alone must be enough to recognise an expired sign-in.
    relay.FailNext(401, "");
    reply = SendRelayRequest(base, MakeEndSessionRequest("old", session->session_id), 2);
    EXPECT_EQ(ClassifyRelayReply(reply).kind, RelayErrorKind::SignInExpired);

    const auto requests = relay.Requests();
    // The refused DELETE is recorded as well, which makes four, and the loop below checks its
    // bearer too.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].body, R"({"close_previous":true,"name":"Dailies 12"})");
    EXPECT_EQ(requests[1].body, R"({"display_name":"Guest","role":"web"})");
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_EQ(requests[2].path, "/api/v1/sessions/SESS-abc123");
    EXPECT_TRUE(requests[2].body.empty());
    for (const auto& request : requests) EXPECT_EQ(request.authorization.rfind("Bearer ", 0), 0u) << request.path;
}

}  // namespace relay_sessions_test
