/*
 * Checks the texts that lead into a session: parsing an address, making ids, passwords and tokens,
 * building invitation links and choosing the addresses to listen on. ParseSessionAddress is the
 * centre, since its result feeds the display address and the refusal of old invitations, and links
 * built by HostedSessionLink must parse back to the same url. Random codes take their bytes from a
 * function passed in, so a test can fix the bytes or make the source fail.
 */
#include "session/session_codes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "session/session_reach.h"

namespace {

constexpr const char* kPin = "abababababababababababababababababababababababababababababababab";

// One accepted address: text goes in and the other fields are expected back, with session_id empty
// when the link names no session.
struct AddressCase {
    const char* text;
    const char* host;
    uint16_t port;
    const char* session_id;
    const char* url;
};

TEST(SessionAddress, ParsesLocalAndRelayForms) {
    const AddressCase cases[] = {
        {"  ws://studio-pc:9000/SESS-ABC  ", "studio-pc", 9000, "SESS-ABC", "ws://studio-pc:9000"},
        {"studio-pc", "studio-pc", 9000, "", "ws://studio-pc:9000"},
        {"WSS://relay/s/SESS-ABC?x=1", "relay", 443, "SESS-ABC", "wss://relay/s/SESS-ABC?x=1"},
        {"wss://relay:8443", "relay", 8443, "", "wss://relay:8443/"},
        {"ws://[::1]:9001/SESS-A", "::1", 9001, "SESS-A", "ws://[::1]:9001"},
        {"ws://fe80::1/SESS-A", "fe80::1", 9000, "SESS-A", "ws://[fe80::1]:9000"},
        {"ws://host:", "host", 9000, "", "ws://host:9000"},
        {"ws://host/s/", "host", 9000, "", "ws://host:9000"},
    };
    for (const AddressCase& c : cases) {
        const SessionAddress address = ParseSessionAddress(c.text);
        ASSERT_TRUE(address.ok) << c.text << ": " << address.error;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.session_id, c.session_id) << c.text;
        EXPECT_EQ(address.url, c.url) << c.text;
    }
}

TEST(SessionAddress, RefusesWithTheSentenceForEachFault) {
    const std::pair<const char*, const char*> cases[] = {
        {" \t ", "Enter the session address (wss://host:9000/SESS-...?fp=... or wss://relay/s/SESS-...)"},
        {"FTP://host/x", "Unsupported scheme \"ftp://\": a session address starts with ws:// or wss://"},
        {"ws:///SESS-A", "No host in the address"},
        {"ws://[::1/SESS-A", "Unbalanced [ ] around the IPv6 address"},
        {"ws://[::1]x", "Expected :port after ]"},
        {"ws://h\xc3\xa9st", "Invalid character in the host name"},
        {"ws://host:9a", "Port is not a number"},
        {"ws://host:0", "Port out of range (1-65535)"},
        {"ws://host:65536", "Port out of range (1-65535)"},
        {"ws://host:123456", "Port out of range (1-65535)"},
        {"ws://host/s/SESS-A/", "Invalid character in the session id"},
        {"ws://host/SESS..A", "Invalid character in the session id"},
    };
    for (const auto& [text, error] : cases) {
        const SessionAddress address = ParseSessionAddress(text);
        EXPECT_FALSE(address.ok) << text;
        EXPECT_EQ(address.error, error) << text;
    }
}

TEST(SessionCodes, DrawUniformCodesAndFailWithTheSource) {
    int calls = 0;
    // Bytes 252..255 cannot map evenly onto 36 letters and are skipped.
    const RandomBytesSource counting = [&calls](unsigned char* buffer, std::size_t length) {
        // Even positions give 255, which is skipped, and odd ones 0, which gives 'A', so 25
        // letters use at least 50 bytes. The call limit of 99 stops a drawing loop that would not
        // end.
        for (std::size_t k = 0; k < length; ++k) buffer[k] = static_cast<unsigned char>(k % 2 == 0 ? 255 : 0);
        return ++calls < 100;
    };
    const std::string id = MakeSessionId(counting);
    EXPECT_EQ(id, "SESS-" + std::string(25, 'A'));
    // The first call succeeds but yields no usable byte, so a second is needed, and that one
    // fails. The result must then be empty, not a partial id.
    const RandomBytesSource second_fails = [calls = 0](unsigned char* buffer, std::size_t length) mutable {
        for (std::size_t k = 0; k < length; ++k) buffer[k] = 255;  // all skipped
        return ++calls < 2;
    };
    EXPECT_EQ(MakeSessionId(second_fails), "");

    const RandomBytesSource secure = SecureRandomBytes();
    const std::string password = MakeSessionPassword(secure);
    ASSERT_EQ(password.size(), 14u);
    EXPECT_EQ(password[4], '-');
    EXPECT_EQ(password.find_first_of("01lo"), std::string::npos);
    EXPECT_EQ(MakeSenderId("", secure).rfind("Guest#", 0), 0u);
    // "Ann" and one separator make 4 characters, followed by 24 random ones. An empty name becomes
    // "Guest" above.
    EXPECT_EQ(MakeSenderId("Ann", secure).size(), 4u + 24u);
    EXPECT_EQ(MakeHostToken(secure).size(), 32u);
    EXPECT_NE(MakeHostToken(secure), MakeHostToken(secure));
}

TEST(SessionCodes, JoinAnswerRedactsAndDisplayAddressNamesTheSession) {
    const SessionAddress local = ParseSessionAddress("ws://10.0.0.5/SESS-AB");
    EXPECT_EQ(SessionDisplayAddress(local, "SESS-AB"), "ws://10.0.0.5:9000/SESS-AB");
    const SessionAddress relay = ParseSessionAddress("wss://relay/s/SESS-AB?t=secret");
    EXPECT_EQ(SessionDisplayAddress(relay, "SESS-AB"), relay.url);
    EXPECT_EQ(UrlHostName("ws://[::1]:9000/x"), "::1");
    EXPECT_EQ(UrlHostName("ws://10.1.2.3:9000"), "10.1.2.3");
    EXPECT_EQ(UrlHostName("host/path"), "host");
    const nlohmann::json refused = SessionJoinStatusJson(false, "", "", false, "Could not connect to ws://h:9000");
    EXPECT_EQ(refused["status"], "error");
    EXPECT_EQ(refused["message"], "Could not connect to ws://h:9000");
}

TEST(SessionCodes, LinksGiveTheirTokenAndSessionId) {
    // The name is matched in either case and the value ends at "#". A "t=" found only after "#"
    // does not count, and an empty value reads the same as none.
    EXPECT_EQ(LinkTokenParam("wss://relay/s/SESS-A?x=1&T=abc#t=zzz"), "abc");
    EXPECT_EQ(LinkTokenParam("wss://relay/s/SESS-A?x=1#t=zzz"), "");
    EXPECT_EQ(LinkTokenParam("wss://relay/s/SESS-A"), "");
    EXPECT_EQ(LinkTokenParam("wss://relay/?t="), "");
    // The notes relay's strict reading: lower-case "t=" only, split at "&" only.
    EXPECT_EQ(LinkTParamExact("https://relay/s/SESS-A?x=1&t=abc#frag&t=z"), "abc#frag");
    EXPECT_EQ(LinkTParamExact("https://relay/s/SESS-A?T=abc&t=low"), "low");
    // Split only at "&", "x=1#t=abc" is a single parameter named x, so no "t=" is found. The next
    // link has no "?" and thus no query at all.
    EXPECT_EQ(LinkTParamExact("https://relay/s/SESS-A?x=1#t=abc"), "");
    EXPECT_EQ(LinkTParamExact("https://relay/s/SESS-A#t=abc"), "");
    EXPECT_EQ(LinkTParamExact("https://relay/s/SESS-A?tt=abc"), "");
    EXPECT_TRUE(IsValidNoteId("note_123-x"));
    EXPECT_FALSE(IsValidNoteId("short"));
}

// A hosted session's invitation names its certificate; a relay's does not;
// a plain ws:// one is from before sessions were encrypted.
TEST(SessionAddress, TellsHostedSessionsRelaysAndOldInvitationsApart) {
    const std::string pin = kPin;
    const SessionAddress hosted = ParseSessionAddress("wss://10.0.0.5:9000/SESS-ABC?fp=" + pin);
    ASSERT_TRUE(hosted.ok) << hosted.error;
    EXPECT_EQ(hosted.fingerprint, pin);
    EXPECT_EQ(hosted.session_id, "SESS-ABC");
    EXPECT_EQ(hosted.url, "wss://10.0.0.5:9000/SESS-ABC?fp=" + pin);
    EXPECT_FALSE(IsRelaySessionUrl(hosted.url));
    EXPECT_EQ(OldInvitationRefusal(hosted), "");
    // Building the link from its parts gives exactly the url that parsing kept, so host and guest
    // agree on one form.
    EXPECT_EQ(HostedSessionLink("10.0.0.5", 9000, "SESS-ABC", pin), hosted.url);

    const SessionAddress relay = ParseSessionAddress("wss://relay.example/s/SESS-ABC?t=abc");
    ASSERT_TRUE(relay.ok);
    EXPECT_EQ(relay.fingerprint, "");
    EXPECT_TRUE(IsRelaySessionUrl(relay.url));

    // One digit short, empty, not hex, and the right length with a "g" in it. A fingerprint that
    // is present but damaged is an error, while the relay link above has none and still parses.
    const std::vector<std::string> damaged_links = {"wss://h:9000/S?fp=" + pin.substr(1),
                                                    "wss://h:9000/S?fp=", "wss://h:9000/S?x=1&fp=zz",
                                                    "wss://h:9000/S?fp=" + pin.substr(2) + "g0"};
    for (const std::string& damaged : damaged_links) {
        const SessionAddress address = ParseSessionAddress(damaged);
        EXPECT_FALSE(address.ok) << damaged;
        EXPECT_EQ(address.error,
                  "The invitation's certificate fingerprint is damaged: ask the host for a new invitation");
    }
    // Plain links: only a test relay on another port of this computer is still joined.
    const std::pair<const char*, bool> plain[] = {{"ws://10.0.0.5:9000/SESS-ABC", true},
                                                  {"ws://studio-pc", true},
                                                  {"ws://127.0.0.1:9000/SESS-ABC", true},
                                                  {"ws://127.0.0.1:8123/SESS-A", false},
                                                  {"ws://localhost:8123/SESS-A", false}};
    for (const auto& [text, refused] : plain)
        EXPECT_EQ(OldInvitationRefusal(ParseSessionAddress(text)), refused ? kOldInvitationText : "") << text;
}

TEST(SessionReach, SortsAddressesByHowFarTheyReach) {
    // Five addresses give three entries: loopback and link-local 169.254.x.x are dropped, and the
    // VPN address goes behind the local ones, which keep their given order. With nothing usable
    // left, the list still holds one loopback link.
    const auto entries = BuildReachList({"192.168.4.7", "100.101.102.103", "10.0.0.5", "127.0.0.1", "169.254.1.1"},
                                        9000, "SESS-ABC", kPin);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].address, "192.168.4.7");
    EXPECT_EQ(entries[1].address, "10.0.0.5");
    EXPECT_EQ(entries[2].kind, AddressKind::Vpn);
    EXPECT_EQ(entries[1].link, "wss://10.0.0.5:9000/SESS-ABC?fp=" + std::string(kPin));
    const auto alone = BuildReachList({"169.254.10.20"}, 9000, "S", kPin);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].link, "wss://127.0.0.1:9000/S?fp=" + std::string(kPin));
    for (const char* text : {"172.32.0.1", "100.63.0.1", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", "10.0.0.1000"})
        EXPECT_EQ(AddressKindOf(text), AddressKind::Public) << text;
    EXPECT_EQ(AddressKindOf("172.31.255.255"), AddressKind::Lan);

    EXPECT_EQ(ChooseListenAddresses(SessionReach::ThisComputer, {"10.0.0.5"}).addresses,
              (std::vector<std::string>{"127.0.0.1", "::1"}));
    // A link-local address alone does not count as a network, so the plan falls back to loopback.
    // One usable address is enough to listen on "::", not on that address itself.
    EXPECT_EQ(ChooseListenAddresses(SessionReach::Network, {"169.254.10.20"}).addresses,
              (std::vector<std::string>{"127.0.0.1", "::1"}));
    const ListenPlan network = ChooseListenAddresses(SessionReach::Network, {"10.0.0.5"});
    EXPECT_EQ(network.addresses, std::vector<std::string>{"::"});
    EXPECT_NE(ListenScopeLogLine(network, 9000).find("every interface"), std::string::npos);
}

}  // namespace
