// The per-frame session summary: title, route, rows, unread chat and the
// raised hand the host answers next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "session/session_summary.h"

namespace {

// Checks how FirstWaitingHand, SessionRouteOf and BuildSessionPanelModel turn the facts of a
// session into what its panel shows, with rooms built in memory and no network. The panel tests
// fill a SessionSummaryFacts that points at the caller's participants, queue, title and chat
// senders, so those locals have to outlive each build. The read marker belongs to the caller and
// is updated by the build, so successive calls within one test depend on their order. Seat
// supplies the participants; its initials are the first two bytes of the name, and an empty name
// gives empty initials.
Participant Seat(const std::string& id, const std::string& name, bool hand, bool pilot = false) {
    Participant seat;
    seat.sender_id = id;
    seat.name = name;
    seat.initials = name.substr(0, 2);
    seat.hand_raised = hand;
    seat.is_driver = pilot;
    return seat;
}

TEST(SessionSummary, TheWaitingHandComesFromTheQueueOnly) {
    const std::vector<Participant> room = {Seat("me", "Host", true, true), Seat("p", "Pilot", true, true),
                                           Seat("a", "Ann", false), Seat("b", "Bo", true), Seat("c", "Cy", true)};
    struct Case {
        const char* what;
        bool hosts;
        std::vector<std::string> queue;
        const char* expected;
    };
    // The first case sets queue order against room order: a is skipped because Ann's hand is down,
    // then c wins over b although Bo sits earlier in the room.
    const Case cases[] = {
        {"the first in the queue with a hand up", true, {"a", "c", "b"}, "c"},
        {"the pilot's and this seat's hands never wait", true, {"me", "p", "b"}, "b"},
        {"a hand seen only in the list is not queued", true, {}, ""},
        {"an unknown id is passed over", true, {"zz"}, ""},
        {"a guest answers no hands", false, {"b"}, ""},
    };
    for (const Case& c : cases) {
        const WaitingHand hand = FirstWaitingHand(c.hosts, c.queue, room, "me");
        EXPECT_EQ(hand.sender_id, c.expected) << c.what;
        // The name is checked only when a hand was found. Wrapping "b" in std::string makes this
        // compare text; two const char pointers would compare addresses.
        if (!hand.sender_id.empty()) EXPECT_EQ(hand.name, c.expected == std::string("b") ? "Bo" : "Cy") << c.what;
    }
}

TEST(SessionSummary, RoutesOfHostsAndGuests) {
    EXPECT_EQ(SessionRouteOf(true, {}, false, ""), SessionRoute::ThisComputer) << "a host with no reach list";
    EXPECT_EQ(SessionRouteOf(true, BuildReachList({"10.1.2.3"}, 9000, "S", ""), false, ""), SessionRoute::Lan);
    EXPECT_EQ(SessionRouteOf(false, {}, true, "10.1.2.3"), SessionRoute::Online) << "joined over wss";
    EXPECT_EQ(SessionRouteOf(false, {}, false, "localhost"), SessionRoute::ThisComputer);
    EXPECT_EQ(SessionRouteOf(false, {}, false, "::1"), SessionRoute::ThisComputer);
    EXPECT_EQ(SessionRouteOf(false, {}, false, "100.100.1.1"), SessionRoute::Vpn);
    EXPECT_EQ(SessionRouteOf(false, {}, false, "8.8.8.8"), SessionRoute::Direct);
}

TEST(SessionSummary, TitleRowsAndPilot) {
    const std::vector<Participant> room = {Seat("me", "Host", false), Seat("b", "Bo", true, true),
                                           Seat("c", "", false, true)};
    // The one queued id is the pilot b. A queue that isn't empty is enough to put ids in the rows,
    // while the pending hand still comes out empty.
    const std::vector<std::string> queue = {"b"};
    const std::string given = "Dailies";
    SessionSummaryFacts facts;
    facts.hosts = facts.hosts_locally = true;
    facts.synced = true;
    facts.session_id = "SESS-A";
    facts.listed_title = &given;
    facts.local_sender_id = "me";
    facts.participants = &room;
    facts.raised_hand_queue = &queue;
    facts.elapsed = "00:12:04";
    facts.route = SessionRoute::Online;
    std::size_t read = 0;
    // Starts at a value other than the expected one, so the check for Online proves that the build
    // wrote through the pointer.
    SessionRoute route = SessionRoute::Lan;
    SessionSummary summary = BuildSessionPanelModel(facts, read, &route);
    EXPECT_EQ(summary.title, "Dailies");
    EXPECT_EQ(route, SessionRoute::Online);
    EXPECT_EQ(summary.subtitle, "00:12:04 \u00b7 online");
    ASSERT_EQ(summary.rows.size(), 3u);
    EXPECT_TRUE(summary.rows[0].is_local);
    EXPECT_EQ(summary.rows[1].sender_id, "b") << "a host with hands waiting gets the ids";
    EXPECT_EQ(summary.sync.state, SyncState::Waiting) << "the last pilot counts, and its initials are empty";
    EXPECT_TRUE(summary.pending_hand.sender_id.empty()) << "the pilot's hand does not wait";

    // The listed title stays set from here on, so the session id below shows that a guest's title
    // ignores it until title_from_host is true. The null queue must be accepted as well.
    facts.hosts = facts.hosts_locally = false;
    facts.raised_hand_queue = nullptr;
    summary = BuildSessionPanelModel(facts, read);
    EXPECT_EQ(summary.title, "SESS-A") << "a guest sees the session id";
    EXPECT_TRUE(summary.rows[1].sender_id.empty());
    facts.title_from_host = true;
    EXPECT_EQ(BuildSessionPanelModel(facts, read).title, "Dailies") << "until its host's presence names the session";
    facts.title_from_host = false;
    facts.session_id.clear();
    EXPECT_EQ(BuildSessionPanelModel(facts, read).title, "Review session");
}

TEST(SessionSummary, UnreadChatFollowsTheReadMarker) {
    const std::string mine = "me", theirs = "b";
    SessionSummaryFacts facts;
    facts.local_sender_id = mine;
    // With the marker at 0 all three messages are new, and two of them come from b, hence 2.
    facts.chat_senders = {&theirs, &mine, &theirs};
    std::size_t read = 0;
    EXPECT_EQ(BuildSessionPanelModel(facts, read).unread, 2) << "this seat's own messages are never unread";
    facts.chat_open = true;
    EXPECT_EQ(BuildSessionPanelModel(facts, read).unread, 0);
    EXPECT_EQ(read, 3u);
    facts.chat_open = false;
    // The marker stands at 3 from the open chat, so only this fourth message, at index 3, counts
    // as unread.
    facts.chat_senders.push_back(&theirs);
    EXPECT_EQ(BuildSessionPanelModel(facts, read).unread, 1);
    // One message is left while the marker is beyond it; the build has to bring it down to 1, or
    // later messages would be taken as read.
    facts.chat_senders.resize(1);
    EXPECT_EQ(BuildSessionPanelModel(facts, read).unread, 0) << "a marker past the kept messages is lowered";
    EXPECT_EQ(read, 1u);
}

}  // namespace

namespace {

// The largest difference in any one of the first three channels; the fourth, alpha, is left out.
// Blue and red below differ by 0.7, 0.4 and 0.7, which gives 0.7.
float Apart(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    float apart = 0.0f;
    for (int c = 0; c < 3; ++c) apart = std::max(apart, std::fabs(a[c] - b[c]));
    return apart;
}

}  // namespace

// Two people who named themselves after joining keep the one default colour
// their presence sends; on screen each disc still stands apart, and a seat
// whose colour is its own keeps it.
TEST(SessionSummary, SeatsOfOneColourAreDrawnApart) {
    const std::array<float, 4> blue{0.2f, 0.6f, 0.9f, 1.0f}, olive{0.485f, 0.58f, 0.38f, 1.0f};
    const std::array<float, 4> red{0.9f, 0.2f, 0.2f, 1.0f};
    // The last room holds two groups of equal colours around a red seat, so a changed colour must
    // also keep clear of seats outside its own group.
    const std::vector<std::vector<std::array<float, 4>>> rooms = {
        {blue, blue}, {olive, olive, olive}, {olive, red, olive, blue, blue}};
    for (const std::vector<std::array<float, 4>>& sent : rooms) {
        std::vector<Participant> room;
        for (std::size_t k = 0; k < sent.size(); ++k) {
            room.push_back(Seat("s" + std::to_string(k), "Seat " + std::to_string(k), false));
            room.back().colour = sent[k];
        }
        SessionSummaryFacts facts;
        facts.participants = &room;
        std::size_t read = 0;
        const SessionSummary summary = BuildSessionPanelModel(facts, read);
        ASSERT_EQ(summary.rows.size(), room.size());
        EXPECT_EQ(summary.rows[0].colour, sent[0]) << "the first seat keeps its own colour";
        for (std::size_t i = 0; i < room.size(); ++i) {
            EXPECT_EQ(room[i].colour, sent[i]) << "what the seat sends stays as it is";
            // Stopping at j < i visits each pair once and never compares a seat with itself, which
            // would give 0.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE(Apart(summary.rows[i].colour, summary.rows[j].colour), 0.18f) << i << " and " << j;
        }
    }
    std::vector<Participant> own = {Seat("a", "Ana", false), Seat("d", "Dmitri", false)};
    own[0].colour = blue;
    own[1].colour = red;
    SessionSummaryFacts facts;
    facts.participants = &own;
    std::size_t read = 0;
    const SessionSummary summary = BuildSessionPanelModel(facts, read);
    EXPECT_EQ(summary.rows[1].colour, red) << "a colour of its own is kept";
}

// The host lists itself first, a guest itself first: one person keeps one colour on both screens.
TEST(SessionSummary, EachScreenDrawsAPersonInOneColour) {
    const std::array<float, 4> olive{0.485f, 0.58f, 0.38f, 1.0f};
    std::vector<Participant> host = {Seat("host-1", "Ana Müller", true), Seat("guest-7", "Дмитрий М", false)};
    for (Participant& seat : host) seat.colour = olive;
    const std::vector<Participant> guest = {host[1], host[0]};
    // Keys the drawn colours by sender id, so that two lists in different order can be compared
    // person by person. It relies on the rows following the order of the participants.
    const auto colours_by_seat = [](const std::vector<Participant>& room) {
        SessionSummaryFacts facts;
        facts.participants = &room;
        std::size_t read = 0;
        const SessionSummary summary = BuildSessionPanelModel(facts, read);
        std::map<std::string, std::array<float, 4>> by_seat;
        for (std::size_t i = 0; i < room.size(); ++i) by_seat[room[i].sender_id] = summary.rows[i].colour;
        return by_seat;
    };
    // If list position decided who keeps olive, host-1 would keep it on one screen and guest-7 on
    // the other, and the maps would differ.
    EXPECT_EQ(colours_by_seat(host), colours_by_seat(guest));
}
