// The texts and choices the session bar, its dropdown and the session
// modals show: routes, the follow state, counts, blockers and invite tags.
#include "session/session_panel_texts.h"

#include <gtest/gtest.h>

#include "foundation/redaction.h"

namespace session_panel_texts_test {

TEST(SessionPanelTexts, RoutesOfJoinedHostsAndTheSubtitle) {
    const std::pair<const char*, SessionRoute> cases[] = {
        {"10.1.2.3", SessionRoute::Lan},
        {"100.100.1.1", SessionRoute::Vpn},
        {"8.8.8.8", SessionRoute::Direct},
        {"127.0.0.1", SessionRoute::ThisComputer},
        {"169.254.3.4", SessionRoute::ThisComputer},
        {"relay.example.com", SessionRoute::Direct},
    };
    for (const auto& [host, route] : cases) EXPECT_EQ(RouteOfAddressKind(AddressKindOf(host)), route) << host;
    EXPECT_EQ(SessionSubtitle("00:12:04", SessionRoute::Online, ""), "00:12:04 \u00b7 online");
    EXPECT_EQ(SessionSubtitle("00:00:09", SessionRoute::Lan, "1080p"), "00:00:09 \u00b7 LAN \u00b7 1080p");
}

TEST(SessionPanelTexts, TheFollowStateNeedsAKnownPilot) {
    struct Case {
        bool synced, local_pilot;
        const char* initials;
        SyncState state;
        const char* label;
        bool padlock;
    };
    // Without sync the state is Free, and only the label depends on the pilot seat. With sync the
    // local pilot leads, and another seat follows only when the pilot's initials are known; empty
    // ones give Waiting. The padlock goes with Following alone.
    const Case cases[] = {
        {true, true, "PI", SyncState::Leading, "You're in control", false},
        {true, false, "PI", SyncState::Following, "Following PI", true},
        {true, false, "", SyncState::Waiting, "Waiting for the pilot", false},
        {false, true, "PI", SyncState::Free, "Local Review \u2014 not broadcasting", false},
        {false, false, "PI", SyncState::Free, "Free", false},
    };
    for (const Case& c : cases) {
        const SyncLook look = SyncStateOf(c.synced, c.local_pilot, c.initials);
        EXPECT_EQ(look.state, c.state) << c.label;
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.padlock, c.padlock) << c.label;
    }
    EXPECT_NE(SyncTooltip(SyncState::Following, "", false).find("follow the pilot."), std::string::npos);
    EXPECT_NE(SyncTooltip(SyncState::Free, "", true), SyncTooltip(SyncState::Free, "", false));
}

TEST(SessionPanelTexts, ButtonsCountsAndBadges) {
    auto ids = [](bool hosts) {
        std::string joined;
        for (SessionBarButton button : SessionBarButtonOrder(hosts))
            joined += std::string(SessionBarButtonId(button)) + " ";
        return joined;
    };
    EXPECT_EQ(ids(false), "mic chat hand leave ");
    EXPECT_EQ(ids(true), "mic chat hand invite end_session ");
    EXPECT_EQ(SessionBarButtonTip(SessionBarButton::Chat, false, false, 12), "Chat, 12 unread");
    EXPECT_EQ(SessionBarButtonTip(SessionBarButton::Chat, false, false, 0), "Chat");
    // Counts above 9 share one text, and zero gives an empty text instead of 0.
    EXPECT_EQ(BadgeCountText(12), "9+");
    EXPECT_EQ(BadgeCountText(9), "9");
    EXPECT_EQ(BadgeCountText(0), "");
    EXPECT_EQ(HandsUpText(1), "1 hand up");
    EXPECT_EQ(HandsUpText(2), "2 hands up");
    EXPECT_EQ(HandsUpText(0), "");
    EXPECT_EQ(OverflowCountText(2), "+2");
    // A negative count is raised to 0.
    EXPECT_EQ(PeopleInRoomText(-1), "0 in the room");
}

TEST(SessionPanelTexts, WhatBlocksStartAndJoin) {
    EXPECT_EQ(StartSessionBlocker(JoinPolicy::LinkAndPassword, ""),
              "Type or generate a password, or choose Anyone with the link.");
    EXPECT_EQ(StartSessionBlocker(JoinPolicy::LinkAndPassword, "x"), "");
    // The policy decides before the password: this one blocks even with a password given.
    EXPECT_EQ(StartSessionBlocker(JoinPolicy::InvitedOnly, "x"), "Invited people only is not available yet.");
    EXPECT_EQ(StartSessionBlocker(JoinPolicy::AnyoneWithLink, ""), "");
    // Blanks, tabs and line ends count as nothing typed. The form of the link is not judged here:
    // the last check passes text that is no link at all.
    EXPECT_EQ(JoinSessionBlocker(" \t", "Ann"), "Paste the link you were sent.");
    EXPECT_EQ(JoinSessionBlocker("ws://10.0.0.5:9000/SESS-A", " \r\n"), "Type your name.");
    EXPECT_EQ(JoinSessionBlocker("not a link", "Ann"), "");
}

TEST(SessionPanelTexts, InviteAddressesAndTags) {
    const std::pair<const char*, bool> cases[] = {
        {"ann@studio.com", true}, {"@studio.com", false}, {"ann@.com", false}, {"ann@studio.", false},
        {"ann@studio", false},    {"a@b.c", true},        {"a b@c.de", false}, {"a@b@c.de", false},
    };
    for (const auto& [entry, address] : cases) EXPECT_EQ(LooksLikeInviteAddress(entry), address) << entry;
    std::vector<std::string> tags;
    // The first spelling is kept as typed; only the comparison ignores case.
    EXPECT_TRUE(AddInviteTag(tags, "Ann@Studio.com"));
    EXPECT_FALSE(AddInviteTag(tags, "ann@studio.COM"));
    EXPECT_FALSE(AddInviteTag(tags, ""));
    EXPECT_EQ(tags, std::vector<std::string>{"Ann@Studio.com"});
}

TEST(SessionPanelTexts, RecipientsAreSplitCheckedAndKeptOnce) {
    EXPECT_EQ(ValidInvitationRecipients("ann@studio.com;ANN@STUDIO.COM, bob@nodot  @x.com a@@b.cd a@.bc a@b.c a@b.c. "),
              (std::vector<std::string>{"ann@studio.com", "a@b.c", "a@b.c."}));
}

TEST(SessionPanelTexts, JoinRoutesFollowTheReachList) {
    auto labels = [](const std::vector<JoinRoute>& routes) {
        std::string joined;
        for (const JoinRoute& route : routes) joined += route.label + "|";
        return joined;
    };
    // The VPN address comes second in the input but last in the labels: routes are grouped by kind
    // and numbered from the second of a kind on.
    const std::vector<ReachEntry> studio =
        BuildReachList({"10.0.0.5", "100.64.1.1", "192.168.1.2"}, 9000, "SESS-A", "");
    const std::vector<JoinRoute> routes = DrawJoinRouteChoices(true, studio);
    EXPECT_EQ(labels(routes), "Studio network|Studio network 2|VPN|");
    EXPECT_EQ(routes[1].link, "wss://192.168.1.2:9000/SESS-A");
    EXPECT_EQ(labels(DrawJoinRouteChoices(true, BuildReachList({"8.8.8.8", "9.9.9.9", "10.1.1.1"}, 9000, "S", ""))),
              "Studio network|Public address|Public address 2|");
    // A link-local address is no route for others, so the loopback entry is what remains.
    const std::vector<JoinRoute> alone = DrawJoinRouteChoices(true, BuildReachList({"169.254.1.1"}, 9000, "S", ""));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].explanation, "No network found: only this computer can join.");
    EXPECT_EQ(alone[0].link, "wss://127.0.0.1:9000/S");
    // With false as the first argument the studio list adds no routes. The relay link gives one
    // Online route whose own link is empty, and a plain ws link gives none.
    const std::vector<JoinRoute> online = InviteRoutes(false, "wss://relay.example/s/SESS-A", studio);
    ASSERT_EQ(online.size(), 1u);
    EXPECT_EQ(online[0].kind, JoinRouteKind::Online);
    EXPECT_TRUE(online[0].link.empty());
    EXPECT_TRUE(InviteRoutes(false, "ws://10.0.0.5:9000/SESS-A", studio).empty());
    // A guest of a hosted session joined over wss:// too, but with the host's pin: no Online route.
    EXPECT_TRUE(
        InviteRoutes(false,
                     "wss://10.0.0.5:9000/SESS-A?fp=abababababababababababababababababababababababababababababababab",
                     studio)
            .empty());
}

// Serves as the cache's builder. Its addresses are fixed, so the result varies with the session id
// alone; the builds are counted by the cache.
std::vector<ReachEntry> CountingBuild(const std::string& session_id) {
    return BuildReachList({"192.168.4.7", "100.101.102.103", "10.0.0.5"}, 9000, session_id, "");
}

TEST(SessionPanelTexts, ReachSummaryAndTheCachedList) {
    const std::vector<ReachEntry> entries = CountingBuild("SESS-ABC");
    // Two studio addresses and one VPN address: a kind is named once however many entries it has.
    EXPECT_EQ(RouteSummaryLabel(entries, 9000), "Studio network + VPN \u00b7 port 9000");
    EXPECT_EQ(RouteSummaryLabel(BuildReachList({"169.254.10.20"}, 9000, "S", ""), 9000),
              "This computer only \u00b7 port 9000");
    EXPECT_EQ(RouteSummaryLabel(BuildReachList({"8.8.8.8", "10.0.0.1"}, 9000, "S", ""), 9000),
              "Studio network + Public address \u00b7 port 9000");

    // The first call, with false, returns nothing and builds nothing. The list is built at 1.0 and
    // reused at 1.5, 2.0 and 5.9. The new id at 3.0 forces a build but does not restart the five
    // seconds, so 6.0 - 1.0 = 5 triggers the third.
    ReachListCache cache;
    EXPECT_TRUE(cache.Get(false, "SESS-ABC", 0.0, CountingBuild).empty());
    EXPECT_EQ(cache.Builds(), 0u);
    EXPECT_EQ(cache.Get(true, "SESS-ABC", 1.0, CountingBuild).size(), 3u);
    for (double now : {1.5, 2.0, 5.9}) cache.Get(true, "SESS-ABC", now, CountingBuild);
    EXPECT_EQ(cache.Builds(), 1u) << "the adapters are read once per 5 seconds";
    EXPECT_EQ(cache.Get(true, "SESS-NEW", 3.0, CountingBuild).front().link, "wss://192.168.4.7:9000/SESS-NEW");
    EXPECT_EQ(cache.Builds(), 2u) << "a new session id rebuilds at once";
    cache.Get(true, "SESS-NEW", 6.0, CountingBuild);
    EXPECT_EQ(cache.Builds(), 3u) << "five seconds after the last timed read, whatever the id did";
    EXPECT_TRUE(cache.Get(false, "SESS-NEW", 7.0, CountingBuild).empty());
}

TEST(SessionPanelTexts, EditingTheRedactedJoinFieldKeepsTheStoredSecret) {
    const std::string stored = "wss://relay.example/join?token=abc123secret";
    const std::string shown = RedactSecrets(stored);
    // If redaction changed nothing here, the next check would pass without proving anything.
    ASSERT_NE(shown, stored);
    // Text equal to the redacted form of the stored address returns the stored one; other text is
    // returned as it stands in the field.
    EXPECT_EQ(KeepUnredactedAddress(shown, stored), stored) << "the field as shown keeps the secret";
    EXPECT_EQ(KeepUnredactedAddress("ws://10.0.0.5:9000/SESS-B", stored), "ws://10.0.0.5:9000/SESS-B");
    EXPECT_EQ(KeepUnredactedAddress(shown + "x", stored), shown + "x") << "any real edit replaces it";
    EXPECT_EQ(KeepUnredactedAddress("", ""), "");
    EXPECT_EQ(KeepUnredactedAddress("ws://a", ""), "ws://a");
}

}  // namespace session_panel_texts_test
