/*
 * Drives a session room without any network: connections are admitted by number, messages are
 * handed over as text, and the verdict's action, reason and rewritten text are checked. The
 * fixture holds one room and one clock that stands still unless a test passes a later time, so
 * timeouts and rate limits play out without waiting. A connection has to be admitted, then sign in
 * with a presence, before its other messages are relayed; removing it may yield a farewell text.
 * The last test checks the text rules for names, hand requests and frame numbers directly.
 */
#include "session/sync_room.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "session/session_text_rules.h"

namespace sync_room_test {

using nlohmann::json;

constexpr const char* kSession = "SESS-ROOM";

// The extra members are merged last and overwrite the defaults, so a case can swap session_id or
// name as well as add a password.
json Presence(const std::string& sender, json extra = json::object()) {
    json message{{"type", "presence"}, {"session_id", kSession}, {"sender_id", sender}, {"name", sender}};
    message.update(extra);
    return message;
}

json Typed(const char* type, const std::string& sender, json extra = json::object()) {
    json message{{"type", type}, {"session_id", kSession}, {"sender_id", sender}};
    message.update(extra);
    return message;
}

// A room with a host (connection 1, "host") and a guest (connection 2, "guest").
class RoomTest : public ::testing::Test {
protected:
    RoomTest() : room_("pw", "token", kSession) {}

    // Messages go in as serialised text, the form the room parses itself. Since now_ does not
    // advance here, a row of sends all falls in the same instant and no rate budget refills
    // between them.
    GateVerdict Send(int32_t id, const json& message) { return room_.CheckMessage(id, message.dump(), now_); }

    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call would still run, on a room that is not seated.
    void SeatHostAndGuest() {
        ASSERT_EQ(room_.AdmitConnection(1, now_, "127.0.0.1"), "");
        ASSERT_EQ(room_.AdmitConnection(2, now_, "127.0.0.1"), "");
        // The token on top of the password is what makes connection 1 the host; the guest signs in
        // with the password alone.
        ASSERT_EQ(Send(1, Presence("host", {{"password", "pw"}, {"host_token", "token"}})).action, GateAction::Relay);
        ASSERT_EQ(Send(2, Presence("guest", {{"password", "pw"}})).action, GateAction::Relay);
    }

    SessionRoom room_;
    double now_ = 100.0;
};

// Each case gets a connection of its own, because the refusal closes it. A right password is not
// enough: another session or an empty sender_id is still turned away, each with its own reason.
// The last case is valid JSON but a bare string, and is refused as a failed sign-in.
TEST_F(RoomTest, TheFirstMessageMustBeARightPresence) {
    struct Case {
        json message;
        const char* reason;
    };
    const Case cases[] = {
        {Typed("chat_message", "a"), "auth"},
        {Presence("a"), "auth"},
        {Presence("a", {{"password", "wrong"}}), "auth"},
        {Presence("a", {{"password", "pw"}, {"session_id", "SESS-OTHER"}}), "session"},
        {Presence("", {{"password", "pw"}}), "sender_id"},
        {json("not an object"), "auth"},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        ASSERT_EQ(room_.AdmitConnection(id, now_, "10.0.0." + std::to_string(id)), "");
        const GateVerdict verdict = Send(id, c.message);
        EXPECT_EQ(verdict.action, GateAction::Close) << c.message.dump();
        EXPECT_EQ(verdict.reason, c.reason) << c.message.dump();
        room_.RemoveConnection(id++);
    }
    // The password is right this time, so only the half second beyond the sign-in wait can be the
    // cause of the refusal.
    ASSERT_EQ(room_.AdmitConnection(50, now_, ""), "");
    EXPECT_EQ(
        room_.CheckMessage(50, Presence("late", {{"password", "pw"}}).dump(), now_ + RoomLimits{}.auth_timeout_s + 0.5)
            .reason,
        "auth_timeout");
}

TEST_F(RoomTest, RelayedPresenceCarriesNoSecretAndTheTrueRoles) {
    SeatHostAndGuest();
    EXPECT_TRUE(room_.IsHost(1));
    EXPECT_TRUE(room_.IsDriver(1));
    // The guest is already signed in; this second presence claims both roles, and its name hides a
    // right-to-left override (U+202E). The room corrects such claims and relays the message rather
    // than refusing it.
    const GateVerdict verdict = Send(
        2, Presence("guest", {{"is_driver", true},
                              {"is_host", true},
                              {"password", "pw"},
                              {"name", "G\u202euest with a name far longer than the sixty-four code points allowed"}}));
    ASSERT_EQ(verdict.action, GateAction::Relay);
    const json relayed = json::parse(verdict.text);
    // The relayed text goes to the other participants, so the password must be gone from it.
    EXPECT_FALSE(relayed.contains("password"));
    EXPECT_FALSE(relayed["is_driver"].get<bool>());
    EXPECT_FALSE(relayed["is_host"].get<bool>());
    EXPECT_EQ(relayed["name"].get<std::string>().find("\u202e"), std::string::npos);
    // Corrections are counted per member name. A count of 1 also shows that the two sign-in
    // presences needed none for these members; at() throws if a member was never counted.
    EXPECT_EQ(room_.Rewritten().at("is_host"), 1u);
    EXPECT_EQ(room_.Rewritten().at("name"), 1u);
    EXPECT_TRUE(room_.IsDriver(1));  // a guest cannot make itself pilot
}

TEST_F(RoomTest, OnlyThePilotMovesThePictureAndTheHostHandsItOn) {
    SeatHostAndGuest();
    // The host is pilot from its sign-in, so the guest may not seek yet.
    EXPECT_EQ(Send(2, Typed("seek", "guest", {{"frame", 3}})).reason, "not_driver");
    // A connection is held to the sender_id it signed in with: connection 2 cannot chat as "host".
    EXPECT_EQ(Send(2, Typed("chat_message", "host")).reason, "spoof");
    // A start frame has to be a whole number from 0 to 10000000: -1 and 2.5 are refused, and the
    // upper end itself passes.
    EXPECT_EQ(Send(1, Typed("navigation", "host", {{"start_frame", -1}})).reason, "start_frame");
    EXPECT_EQ(Send(1, Typed("navigation", "host", {{"start_frame", 2.5}})).reason, "start_frame");
    EXPECT_EQ(Send(1, Typed("navigation", "host", {{"start_frame", 10000000}})).action, GateAction::Relay);
    // Connection 1 is pilot at this point and is refused all the same: control does not change
    // hands through a hand request, but through the host's presence below.
    EXPECT_EQ(Send(1, Typed("hand_request", "host", {{"action", "give_control"}, {"target_id", "guest"}})).reason,
              "not_driver");

    // The host names the guest pilot in a presence it sends for it.
    ASSERT_EQ(Send(1, Presence("guest", {{"is_driver", true}})).action, GateAction::Relay);
    // In a presence the host may use the guest's sender_id without it counting as a spoof. Control
    // moves rather than being shared, so the host's own seek is refused two lines further on.
    EXPECT_TRUE(room_.IsDriver(2));
    EXPECT_EQ(Send(2, Typed("seek", "guest", {{"frame", 3}})).action, GateAction::Relay);
    EXPECT_EQ(Send(1, Typed("seek", "host", {{"frame", 3}})).reason, "not_driver");
    // The pilot leaves: the host drives again.
    room_.RemoveConnection(2);
    EXPECT_TRUE(room_.IsDriver(1));
    // Sent past the helper, since a serialised json value could never lack its closing brace.
    EXPECT_EQ(room_.CheckMessage(1, "{\"type\":\"chat_message\"", now_).reason, "json");
}

// A seat whose connection drops without its goodbye (a killed player, a cut
// cable) is sent off in its name, so no list keeps a guest who is gone; one
// that said goodbye, or never signed in, is owed nothing.
TEST_F(RoomTest, ASeatThatDropsWithoutItsGoodbyeIsSentOffInItsName) {
    SeatHostAndGuest();
    // The farewell comes back as message text for the caller to pass on; an empty string means
    // there is nothing to send.
    const json departure = json::parse(room_.RemoveConnection(2));
    EXPECT_EQ(departure["type"], "presence");
    EXPECT_EQ(departure["sender_id"], "guest");
    EXPECT_EQ(departure["session_id"], kSession);
    EXPECT_EQ(departure["name"], "guest");
    EXPECT_TRUE(departure["is_disconnecting"].get<bool>());

    ASSERT_EQ(room_.AdmitConnection(3, now_, "127.0.0.2"), "");
    ASSERT_EQ(Send(3, Presence("polite", {{"password", "pw"}})).action, GateAction::Relay);
    // This goodbye is itself relayed, so the removal that follows returns nothing and the others
    // do not hear of the departure twice.
    ASSERT_EQ(Send(3, Presence("polite", {{"is_disconnecting", true}})).action, GateAction::Relay);
    EXPECT_EQ(room_.RemoveConnection(3), "");

    // Admitted but never signed in: no participant was ever announced under this connection.
    ASSERT_EQ(room_.AdmitConnection(4, now_, "127.0.0.3"), "");
    EXPECT_EQ(room_.RemoveConnection(4), "");
}

TEST_F(RoomTest, RatesSizesAndSeatsAreBounded) {
    SeatHostAndGuest();
    const json chat = Typed("chat_message", "guest", {{"text", "hi"}});
    int relayed = 0;
    for (int k = 0; k < 400; ++k) relayed += Send(2, chat).action == GateAction::Relay ? 1 : 0;
    EXPECT_EQ(relayed, 299);  // a burst of 300, one spent on the opening presence
    GateVerdict last;
    // With the 101 refused above, 701 messages in a row exceed the budget while the clock stands
    // still; by the last one the reason has become a flood.
    for (int k = 0; k < 600; ++k) last = Send(2, chat);
    EXPECT_EQ(last.reason, "flood");

    // Far below the limit for a whole message, yet too long for a chat: a message can be refused
    // for its size well before the general limit.
    EXPECT_EQ(Send(1, Typed("chat_message", "host", {{"text", std::string(70000, 'x')}})).reason, "size");
    // One byte over 1'048'576. Blanks alone are not JSON either, so the reason shows that the
    // length is checked before the text is parsed.
    EXPECT_EQ(room_.CheckMessage(1, std::string(1'048'577, ' '), now_).reason, "oversize");
    // The budget lies between 30000 and 40000 digits at this instant. The refused clip does not
    // use it up, as the next one of 30000 passes; a second of 30000 then finds too little left.
    EXPECT_EQ(Send(1, Typed("chat_audio", "host", {{"audio_data_hex", std::string(40000, 'a')}})).reason, "voice_rate");
    EXPECT_EQ(Send(1, Typed("chat_audio", "host", {{"audio_data_hex", std::string(30000, 'a')}})).action,
              GateAction::Relay);
    EXPECT_EQ(Send(1, Typed("chat_audio", "host", {{"audio_data_hex", std::string(30000, 'a')}})).reason, "voice_rate");

    // Limits so tight that two connections fill the seats for sign-in and a single participant
    // fills the room.
    SessionRoom small("", "", "", RoomLimits{1'048'576, 120.0, 300.0, 1, 10.0, 2, 8});
    ASSERT_EQ(small.AdmitConnection(1, now_, "a"), "");
    ASSERT_EQ(small.AdmitConnection(2, now_, "a"), "");
    // Both have spoken (a refused sign-in, its close still under way): no seat is silent.
    EXPECT_EQ(small.CheckMessage(1, "[]", now_).reason, "auth");
    EXPECT_EQ(small.CheckMessage(2, "[]", now_).reason, "auth");
    EXPECT_EQ(small.AdmitConnection(3, now_, "b"), "busy");
    // A refused sign-in leaves the connection known until it is removed, so a right presence can
    // still seat it.
    EXPECT_EQ(small.CheckMessage(1, Presence("x").dump(), now_).action, GateAction::Relay);
    EXPECT_EQ(small.CheckMessage(2, Presence("y").dump(), now_).reason, "full");
    // Using the seated participant's own sender_id does not take over its seat.
    EXPECT_EQ(small.CheckMessage(2, Presence("x").dump(), now_).reason, "full");
}

// Connections that never send a byte cannot fill the seats for sign-in: the
// one silent longest gives its seat to a newcomer, a silent one loses its seat
// after the first message's short wait, and one that speaks keeps its seat.
TEST_F(RoomTest, SilentConnectionsGiveTheirSeatsToAGuest) {
    SessionRoom room("pw", "token", kSession, RoomLimits{1'048'576, 120.0, 300.0, 32, 10.0, 16, 8, 3.0});
    // Arrivals are 10 ms apart, so connection 1 is the single oldest; odd and even numbers split
    // the sixteen evenly over two addresses.
    for (int32_t id = 1; id <= 16; ++id)
        ASSERT_EQ(room.AdmitConnection(id, now_ + id * 0.01, id % 2 ? "10.0.0.1" : "10.0.0.2"), "");
    // Starts at a number no connection here has, so the check below passes only if the room wrote
    // the answer.
    int32_t gives_way = -1;
    ASSERT_EQ(room.AdmitConnection(17, now_ + 1.0, "10.0.0.3", &gives_way), "");
    EXPECT_EQ(gives_way, 1) << "the oldest silent connection";
    EXPECT_EQ(room.CheckMessage(17, Presence("guest", {{"password", "pw"}}).dump(), now_ + 1.1).action,
              GateAction::Relay);
    EXPECT_TRUE(room.Authenticated(17));
    // The connection that gave way is forgotten at once; even the right password no longer helps
    // it.
    EXPECT_EQ(room.CheckMessage(1, Presence("gone", {{"password", "pw"}}).dump(), now_ + 1.1).reason, "unknown");

    // Connection 2 arrived at +0.02 s: 1.98 s of silence is still allowed, 3.08 s is not.
    EXPECT_FALSE(room.AuthExpired(2, now_ + 2.0));
    EXPECT_TRUE(room.AuthExpired(2, now_ + 3.1)) << "silent past the first message's wait";
    // Even a refused message counts as speaking. Connection 3 arrived at +0.03 s, so it outlasts
    // 3.07 s but not 10.07 s.
    EXPECT_EQ(room.CheckMessage(3, "[]", now_ + 1.2).reason, "auth");
    EXPECT_FALSE(room.AuthExpired(3, now_ + 3.1)) << "it spoke: the whole sign-in's wait holds";
    EXPECT_TRUE(room.AuthExpired(3, now_ + 10.1));
}

TEST(SessionTextRules, CleansNamesAndReadsRequests) {
    // The literal is split after \x01 because C is a hexadecimal digit and would be read into the
    // escape. The override and the control character vanish, while the invalid byte leaves a
    // replacement character.
    EXPECT_EQ(SanitiseDisplayText("A\u202eB\x01"
                                  "C\xff",
                                  64),
              "ABC\ufffd");
    // The limit counts code points, not bytes: two of these letters are kept, which is four bytes.
    EXPECT_EQ(SanitiseDisplayText("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
    const std::string letters70(70, 'n');
    struct Case {
        std::string in;
        std::size_t most;
        std::string out;
    };
    const Case cases[] = {
        {"\u202e\n" + letters70, 64, std::string(64, 'n')},  // marks dropped before the cut
        {"a\xed\xa0\x80"
         "b",
         64, "a\ufffd\ufffd\ufffdb"},          // encoded surrogate: each byte ill-formed
        {"\xe0\x80z", 64, "\ufffd\ufffdz"},    // overlong lead E0 takes only A0..BF
        {"\xc2\x85x\u2066y\u061c", 64, "xy"},  // C1 control and isolates
        {"\xff\xfe\xfd", 2, "\ufffd\ufffd"},   // replacement counts toward the cut
    };
    for (const Case& c : cases) EXPECT_EQ(SanitiseDisplayText(c.in, c.most), c.out) << c.in;
    std::string target;
    EXPECT_EQ(ReadHandRequest(json{{"action", "lower_hand"}, {"target_id", "x"}}, &target), HandRequestKind::LowerHand);
    EXPECT_EQ(target, "x");
    // An identifier of 129 characters voids the whole request instead of being cut, since a
    // shortened one could name somebody else. The target argument may be left out.
    EXPECT_EQ(ReadHandRequest(json{{"action", "lower_hand"}, {"target_id", std::string(129, 'x')}}),
              HandRequestKind::None);
    // A missing start frame is acceptable; one that is present must not pass 10000000.
    EXPECT_TRUE(NavigationStartFrameValid(json{{"type", "navigation"}}));
    EXPECT_FALSE(NavigationStartFrameValid(json{{"start_frame", 10000001}}));
}

}  // namespace sync_room_test
