// The companion's stream-token client against the fake relay.
#include <gtest/gtest.h>

#include "stream-companion/relay_client.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/temp_dir.h"

namespace relay_client_test {

// Checks how the relay client is built and how it asks for a token, first on plain strings, then
// against a fake relay, then against a TLS site. Make either fills the client and returns true or
// returns false with a text, so the token calls here follow an asserted Make. Token calls fill a
// StreamToken or a RelayCallError. Apart from the certificate refusal, expected texts are compared
// whole, so a changed wording in the client fails these tests.
TEST(CompanionRelayClient, RefusesAddressesAndSessionIds) {
    const std::pair<std::string, std::string> relays[] = {
        {"https://relay.example.com/", ""},
        {"http://localhost:8080", ""},
        {"http://127.0.0.1", ""},
        {"http://[::1]:9", ""},
        {"http://relay.example.com",
         "relay URL: http:// to relay.example.com: only https:// is allowed off this machine"},
        {"ftp://127.0.0.1", "relay URL: scheme \"ftp\" (expected https)"},
        {"https://user@relay.example.com", "relay URL: no user, query or fragment allowed"},
        {"https://relay.example.com/?x=1", "relay URL: no user, query or fragment allowed"},
        {"relay", "relay URL \"relay\": expected https://host[:port]"},
    };
    for (const auto& [url, text] : relays) {
        RelayClient client;
        std::string error;
        EXPECT_EQ(RelayClient::Make(url, "SESS-1", {"j", "t"}, client, error), text.empty()) << url;
        EXPECT_EQ(error, text) << url;
    }
    // The first id holds 65 permitted letters, so its length alone refuses it; the others fail on
    // a dot and on bytes outside ASCII.
    for (const std::string& session : {std::string(65, 'a'), std::string("a.b"), std::string("caf\xc3\xa9")}) {
        RelayClient client;
        std::string error;
        EXPECT_FALSE(RelayClient::Make("https://relay.example.com", session, {"j", "t"}, client, error));
        EXPECT_EQ(error, "session id \"" + session + "\": expected letters, digits, '-' or '_'");
    }
}

TEST(CompanionRelayClient, AsksForAPublisherTokenAndRetriesOnlyWhatMayPass) {
    testsupport::FakeRelayAccounts relay;
    RelayClient client;
    std::string error;
    // The added slash must not show up doubled in the request path checked below.
    ASSERT_TRUE(RelayClient::Make(relay.BaseUrl() + "/", "SESS-1", {"host.jwt", "host-token"}, client, error)) << error;
    const std::atomic<bool> stop{false};
    StreamToken token;
    RelayCallError failure;

    // The 503 goes to the first request and the second gets the normal reply, so one call leaves
    // two recorded requests.
    relay.FailNext(503, "");
    ASSERT_TRUE(client.PublisherTokenRetry(3, 10, stop, token, failure)) << failure.text;
    EXPECT_EQ(token.livekit_token, "lk");
    const auto requests = relay.Requests();
    ASSERT_EQ(requests.size(), 2u) << "the 503 was tried again";
    EXPECT_EQ(requests[1].path, "/api/v1/sessions/SESS-1/stream-token");
    EXPECT_EQ(requests[1].body, R"({"role":"publisher"})");
    EXPECT_EQ(requests[1].authorization, "Bearer host.jwt");
    EXPECT_EQ(requests[1].host_token, "host-token");

    // The count goes from 2 to 3, so this call sent a single request although it could have tried
    // again. The relay's own error field ends the text.
    relay.FailNext(401, R"({"error":"host token expired"})");
    EXPECT_FALSE(client.PublisherTokenRetry(3, 10, stop, token, failure));
    EXPECT_EQ(failure.text, "relay refused the stream token: HTTP 401: host token expired");
    EXPECT_EQ(relay.Requests().size(), 3u) << "a 401 is not retried";
    // With no JSON body to quote, the text ends in the reason phrase of the status instead.
    relay.FailNext(401, "");
    EXPECT_FALSE(client.PublisherToken(token, failure));
    EXPECT_EQ(failure.text, "relay refused the stream token: HTTP 401: Unauthorized");

    const std::pair<std::string, std::string> replies[] = {
        {R"({"role":"subscriber","server_url":"wss://m.example","livekit_token":"x"})",
         "relay issued a \"subscriber\" token, publisher asked"},
        {R"({"role":"publisher","server_url":"ws://m.example","livekit_token":"x"})",
         "server_url: ws:// to m.example: only wss:// is allowed off this machine"},
        {R"({"role":"publisher","server_url":"","livekit_token":"x"})",
         "stream-token response without livekit_token or server_url"},
        {"<html>", "stream-token response is not JSON"},
        {R"({"role":"publisher","server_url":"https://m.example","livekit_token":"x"})", ""},
    };
    for (const auto& [body, text] : replies) {
        relay.SetStreamTokenReply(body);
        EXPECT_EQ(client.PublisherToken(token, failure), text.empty()) << body;
        // failure is shared by the replies, so its text is read only after a refusal.
        if (!text.empty()) {
            EXPECT_EQ(failure.text, text) << body;
        }
    }
}

TEST(CompanionRelayClient, TrustsOnlyCertificatesItsRootsVouchFor) {
    testsupport::TempDir folder;
    testsupport::WriteWholeFile(folder / "preview.mov", "x");
    testsupport::FakeKitsuSite site(folder / "site", "pw", folder / "preview.mov");
    ASSERT_TRUE(site.Running());
    RelayClient client;
    std::string error;
    ASSERT_TRUE(RelayClient::Make(site.BaseUrl(), "SESS-1", {"j", "t"}, client, error)) << error;
    StreamToken token;
    RelayCallError failure;
    {
        // The client was made before either override, so it has to look up its roots at request
        // time. The braces end this override before the same variable is set again.
        testsupport::ScopedEnv roots("SSL_CERT_FILE", (folder / "no-such-bundle.pem").string());
        EXPECT_FALSE(client.PublisherToken(token, failure));
        EXPECT_EQ(failure.status, 0) << "refused before any answer: " << failure.text;
        EXPECT_NE(failure.text.find("stream-token request: the relay's certificate was not trusted"), std::string::npos)
            << failure.text;
    }
    // With the site's CA as the roots the handshake passes and the site's own answer comes back.
    testsupport::ScopedEnv roots("SSL_CERT_FILE", site.CaFile());
    EXPECT_FALSE(client.PublisherToken(token, failure));
    EXPECT_NE(failure.status, 0) << failure.text;
}

}  // namespace relay_client_test
