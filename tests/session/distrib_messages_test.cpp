/*
 * Feeds hand-built JSON messages to the handlers for peer distribution and for raised hands, and
 * checks both the answer and the state left behind. The answer tells the caller whether the
 * message is used up or must go on to other handlers, so presences have to be passed on even when
 * they changed something here. State lives in objects the test owns (engine, peer table, list of
 * hands) and carries over from call to call, which makes the order of the messages part of each
 * test. The context argument describes the session and the local seat at the moment of the call.
 */
#include "session/distrib_messages.h"

#include <gtest/gtest.h>

#include "session/session_hand_messages.h"
#include "foundation/url_helpers.h"

namespace {

using nlohmann::json;

json PresenceOf(const std::string& id, const std::string& name, bool leaving = false) {
    return {{"type", "presence"}, {"sender_id", id}, {"name", name}, {"is_disconnecting", leaving}, {"is_host", false}};
}

// The present list holds the ids of the seats in the room. It matters once the peer table is full
// and one entry has to give way to a newcomer.
DistribContext SecureRelay(std::vector<std::string> present = {}) { return {true, "SESS-1", "me", std::move(present)}; }

// Being used up and being applied are two separate things. A key message returns true on any
// connection, so nobody else tries to handle it, but the engine counts it only when secure_relay
// is set.
TEST(DistribMessages, TheEngineHearsOnlyASecureRelaySessionAndItsTypesAreUsedUp) {
    DistribEngine engine;
    DistribPeerTable table;
    const json key{{"type", "distrib_key"}, {"sender_id", "bob"}};
    DistribContext local = SecureRelay();
    local.secure_relay = false;
    EXPECT_TRUE(HandleDistribMessage(key, table, engine, local)) << "used up, never applied by the switch";
    EXPECT_FALSE(HandleDistribMessage(PresenceOf("bob", "Bob"), table, engine, local));
    EXPECT_EQ(engine.StatusJson()["received"], json::object());
    EXPECT_EQ(engine.StatusJson()["presences"]["arrived"], 0);

    EXPECT_TRUE(HandleDistribMessage(key, table, engine, SecureRelay()));
    EXPECT_TRUE(HandleDistribMessage(json{{"type", "p2p_signal"}}, table, engine, SecureRelay()));
    // Two key messages were sent but one is counted, as the first came while secure_relay was off.
    EXPECT_EQ(engine.StatusJson()["received"], (json{{"distrib_key", 1}, {"p2p_signal", 1}}));
    EXPECT_FALSE(HandleDistribMessage(json{{"type", "chat_message"}}, table, engine, SecureRelay()));
    // The scheme is recognised in capitals too, and a plain ws address is not secure even on the
    // local machine.
    EXPECT_TRUE(IsSecureUrl(false, "WSS://relay.example/room"));
    EXPECT_FALSE(IsSecureUrl(false, "ws://127.0.0.1:9000/SESS"));
}

// The counts add up like this: bob arrives once, as his repeat changes nothing, and ann with her
// empty name arrives twice, which makes 3. Only bob leaves, so ann is the one peer left in the
// table.
TEST(DistribMessages, PresencesAndTheRelaysClockReachTheEngineAndArePassedOn) {
    DistribEngine engine;
    DistribPeerTable table;
    EXPECT_FALSE(HandleDistribMessage(PresenceOf("bob", "Bob"), table, engine, SecureRelay()));
    HandleDistribMessage(PresenceOf("bob", "Bob"), table, engine, SecureRelay());  // unchanged: no call
    HandleDistribMessage(PresenceOf("ann", ""), table, engine, SecureRelay());
    HandleDistribMessage(PresenceOf("ann", ""), table, engine, SecureRelay());           // an empty name: every time
    HandleDistribMessage(PresenceOf("me", "Me"), table, engine, SecureRelay());          // our own echo
    HandleDistribMessage(PresenceOf("ghost", "G", true), table, engine, SecureRelay());  // never seen
    HandleDistribMessage(PresenceOf("bob", "Bob", true), table, engine, SecureRelay());
    EXPECT_EQ(engine.StatusJson()["presences"], (json{{"arrived", 3}, {"left", 1}}));
    EXPECT_EQ(table.peers.size(), 1u);
    // The exception is not swallowed by the handler, so whoever calls it must be ready to catch
    // json::exception.
    EXPECT_THROW(HandleDistribMessage(json{{"type", "presence"}, {"sender_id", 5}}, table, engine, SecureRelay()),
                 json::exception)
        << "a member of the wrong kind ends the whole message";

    // The relay's time comes in milliseconds: 1999 / 1000 is 1.999, kept as 1 whole second. The
    // number 7 among the features is skipped without losing the name that follows it.
    EXPECT_FALSE(HandleDistribMessage(
        json{{"type", "relay_info"}, {"server_time", 1999.0}, {"features", {7, "distrib_revocations"}}}, table, engine,
        SecureRelay()));
    EXPECT_EQ(engine.StatusJson()["relay_time_s"], 1) << "truncated, not rounded";
    EXPECT_TRUE(engine.StatusJson()["revocation_lists"]);
}

TEST(DistribMessages, ThePeerTableStaysBoundedAndANewSessionEmptiesIt) {
    DistribEngine engine;
    DistribPeerTable table;
    std::vector<std::string> present;
    for (int k = 0; k < 64; ++k) present.push_back("seat" + std::to_string(k));
    for (const std::string& id : present) HandleDistribMessage(PresenceOf(id, id), table, engine, SecureRelay(present));
    ASSERT_EQ(table.peers.size(), 64u);
    // seat5 has left the room: a newcomer takes its place, not the oldest seat's.
    present.erase(present.begin() + 5);
    // The room now holds 63 + 1 = 64 seats, while the table still remembers seat5. Its entry is
    // the one given up, so the size stays 64 and seat0 survives although it is older.
    present.push_back("new");
    HandleDistribMessage(PresenceOf("new", "New"), table, engine, SecureRelay(present));
    EXPECT_EQ(table.peers.size(), 64u);
    EXPECT_EQ(table.peers.count("seat5"), 0u);
    EXPECT_EQ(table.peers.count("seat0"), 1u);
    // Everyone present: the oldest goes.
    HandleDistribMessage(PresenceOf("newer", "N"), table, engine, SecureRelay({}));
    EXPECT_EQ(table.peers.size(), 64u);
    EXPECT_EQ(table.peers.count("newer"), 1u);

    // A change of session id is enough to empty the table, even when it comes with a message of a
    // type this handler does not use. Without that, peers of the old session would still be listed
    // in the new one.
    DistribContext next = SecureRelay();
    next.session_id = "SESS-2";
    HandleDistribMessage(json{{"type", "chat_message"}}, table, engine, next);
    EXPECT_TRUE(table.peers.empty());
}

json Hand(const std::string& id, bool raised, bool driver = false) {
    return {{"type", "presence"}, {"sender_id", id}, {"hand_raised", raised}, {"is_driver", driver}};
}

// A hand is listed in the order in which it first counted. The pilot raises first but is driving,
// so ann gets the first place and the pilot follows once a presence comes without the driver flag.
// Repeating a raised hand neither moves it nor adds it twice.
TEST(HandMessages, RaisedHandsKeepTheirOrderAndABound) {
    RaisedHands hands;
    const HandContext context{"me"};
    EXPECT_FALSE(HandleHandMessage(Hand("pilot", true, true), hands, context).taken) << "presences are passed on";
    HandleHandMessage(Hand("ann", true), hands, context);
    HandleHandMessage(Hand("pilot", true, false), hands, context);
    HandleHandMessage(Hand("ann", true), hands, context);
    EXPECT_EQ(hands.ids, (std::vector<std::string>{"ann", "pilot"})) << "the driver's hand counts once it hands over";
    HandleHandMessage(Hand("ann", false), hands, context);
    EXPECT_EQ(hands.ids, (std::vector<std::string>{"pilot"}));
    // With the pilot's hand, 71 hands are offered, and the list still ends at kMostRaisedHands.
    for (int k = 0; k < 70; ++k) HandleHandMessage(Hand("g" + std::to_string(k), true), hands, context);
    EXPECT_EQ(hands.ids.size(), kMostRaisedHands);
}

// A request is taken even if it has no effect, so that no other handler sees it. An unknown
// action, a target of 129 characters and a hand that is already down all end this way.
TEST(HandMessages, AHandRequestIsAlwaysTakenAndActsOnlyWhereItMayAct) {
    RaisedHands hands;
    auto request = [](const std::string& from, const std::string& action, const std::string& target) {
        return json{{"type", "hand_request"}, {"sender_id", from}, {"action", action}, {"target_id", target}};
    };
    HandContext guest{"me", true};
    HandOutcome outcome = HandleHandMessage(request("host", "lower_hand", "me"), hands, guest);
    EXPECT_TRUE(outcome.taken);
    EXPECT_TRUE(outcome.lower_local_hand);
    // With the local hand down there is nothing to lower, so the same request no longer asks for
    // it.
    guest.local_hand_raised = false;
    EXPECT_FALSE(HandleHandMessage(request("host", "lower_hand", "me"), hands, guest).lower_local_hand);
    EXPECT_TRUE(HandleHandMessage(request("host", "wave", "me"), hands, guest).taken);
    EXPECT_TRUE(HandleHandMessage(request("host", "lower_hand", std::string(129, 'x')), hands, guest).taken);

    // Control is given only if the local seat is the host, the request comes from someone else and
    // that sender is driving. The checks below take away one of these at a time, and
    // give_control_to then stays empty.
    HandContext host{"me", false, true, true, true};
    EXPECT_EQ(HandleHandMessage(request("pilot", "give_control", "ann"), hands, host).give_control_to, "ann");
    EXPECT_EQ(HandleHandMessage(request("me", "give_control", "ann"), hands, host).give_control_to, "")
        << "our own echo";
    // Ann asks for control for herself, but only the one who drives can hand it on.
    host.sender_drives = false;
    EXPECT_EQ(HandleHandMessage(request("ann", "give_control", "ann"), hands, host).give_control_to, "");
    EXPECT_EQ(
        HandleHandMessage(request("pilot", "give_control", "ann"), hands, HandContext{"me", false, false, true, true})
            .give_control_to,
        "")
        << "a guest gives no control";
}

}  // namespace
