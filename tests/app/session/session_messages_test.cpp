/*
 * Drives a seat's session with the texts other seats would send and checks what reaches the
 * playhead, the seat list, the toasts and the session counters. Most tests go through
 * ApplySessionMessage directly; one runs RunSessionStep with a SyncClient to cover connecting, the
 * queue of received texts, the presences sent and the end of the session. The rule behind many of
 * them is that playback and view messages count only when they come from the seat marked as driver
 * while this seat does not drive. Time comes from a fake clock, so holds and heartbeats fall due
 * exactly when a test moves it. Preferences, toasts and voice state outlive a test and are
 * drained, reset or given back.
 */
#include "app/session/session_messages.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/session_hosting.h"
#include "app/session/session_voice.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "session/sync_client.h"
#include "settings/preference_store.h"
#include "tests/app/session_player_state.h"
#include "tests/app/session_seats.h"
#include "tests/app/session/captured_room.h"
#include "tests/app/session/fake_session_clock.h"

namespace {

using nlohmann::json;

using testsupport::Seat;
using testsupport::TakeToastTexts;

// A complete presence without the optional keys "has_microphone", "is_disconnecting" and
// "password". Tests add or look for those separately, and leaving a key out is itself a case.
json Presence(const std::string& id, bool driver) {
    return {{"type", "presence"}, {"sender_id", id},     {"name", "Name " + id}, {"initials", "N"},
            {"email", ""},        {"color_r", 1.0},      {"color_g", 0.5},       {"color_b", 0.25},
            {"color_a", 1.0},     {"is_driver", driver}, {"hand_raised", false}, {"is_muted", false},
            {"is_synced", true}};
}

// A negative frame means that the message names no position: playback changes and the playhead
// stays.
json Transport(const std::string& id, bool playing, bool reverse, int frame) {
    return {{"type", "transport"},           {"sender_id", id}, {"is_playing", playing},
            {"is_playing_reverse", reverse}, {"speed", 1.0},    {"frame", frame}};
}

// One notice preference set for a test's span, given back after it.
class ScopedNotice {
public:
    // The member pointer chooses the preference, and its old value is kept before the new one is
    // written.
    ScopedNotice(bool PreferenceValues::*field, bool value) : field_(field), kept_(Preferences().*field) {
        Preferences().*field = value;
    }
    // Running this in the destructor gives the preference back even when an ASSERT leaves the test
    // early.
    ~ScopedNotice() { Preferences().*field_ = kept_; }

private:
    bool PreferenceValues::*field_;
    bool kept_;
};

// The order of the members matters: loop_ uses state_ and is given the address of film_, session_
// refers into loop_, and clock_fake_ reads clock_. Members are destroyed in reverse, so what loop_
// points to outlives it.
class SessionMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_.session_active = true;
        session_.local.sender_id = "me";
        session_.local.name = "Me";
        session_.participants = {Seat("me", false), Seat("pilot", true), Seat("guest", false)};
        // Connects the film thread's shared state without starting a thread. Seek requests stay
        // there until TakeReseekTo reads them.
        loop_.owner.outlets.film = &film_;
        TakeToastTexts();
        // A start away from zero lets the tests tell an untouched playhead from one sent to frame
        // 0.
        state_.current_frame = 10;
    }

    void Apply(const json& message) { ApplySessionMessage(message.dump(), SessionPlayerOf(loop_)); }

    // Track A's film thread as the player's re-seek reaches it: true when it was asked to seek to `frame`.
    bool TakeReseekTo(int32_t frame) {
        // Taking the request also clears it, so each true stands for a seek made since the last
        // call. The target is compared only if there was a request.
        FilmTrackShared& track_a = film_.Track(0);
        return track_a.seek_requested.exchange(false) && track_a.seek_target.load() == frame;
    }

    MainLoopState state_;
    FilmThreadShared film_;
    PlayerLoop loop_{state_, nullptr};
    SessionState& session_ = loop_.session;
    double clock_ = 100.0;
    FakeSessionClock clock_fake_{&clock_};
};

TEST_F(SessionMessagesTest, OnlyThePilotMovesTheFollower) {
    // The seat is known but does not drive, so neither its transport nor its seek may move this
    // player. The empty sender after them matches no driver either.
    Apply(Transport("guest", false, false, 40));
    Apply(json{{"type", "seek"}, {"sender_id", "guest"}, {"frame", 40}});
    Apply(Transport("", false, false, 40));
    EXPECT_EQ(state_.current_frame, 10);
    EXPECT_FALSE(film_.Track(0).seek_requested.load());

    // The playhead and the film thread are checked separately: moving current_frame alone would
    // leave the old picture on the screen while paused.
    Apply(Transport("pilot", false, false, 40));
    EXPECT_EQ(state_.current_frame, 40);
    EXPECT_TRUE(TakeReseekTo(40)) << "a paused pilot's frame is decoded afresh";
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", 55}});
    EXPECT_EQ(state_.current_frame, 55);
    EXPECT_EQ(session_.pilot.frame, 55);
    EXPECT_TRUE(TakeReseekTo(55));
}

TEST_F(SessionMessagesTest, WhileThisSeatDrivesPilotMessagesChangeNothing) {
    // Both seats are marked as driver on purpose. This seat's own mark wins, so the other's
    // transport and view are dropped, and the view is not even counted as received.
    session_.participants = {Seat("me", true), Seat("pilot", true)};
    Apply(Transport("pilot", true, true, 40));
    Apply(json{{"type", "viewport"}, {"sender_id", "pilot"}});
    EXPECT_FALSE(state_.playing);
    EXPECT_EQ(state_.current_frame, 10);
    EXPECT_EQ(session_.views_received, 0u);
    // Presence still applies.
    Apply(Presence("newcomer", false));
    EXPECT_EQ(session_.participants.size(), 3u);
}

TEST_F(SessionMessagesTest, SyncLockOffStoresThePilotButLeavesThePlayhead) {
    // The pilot's state is still recorded while the lock is off, so the seat knows where the pilot
    // is without being moved.
    session_.sync_locked = false;
    Apply(Transport("pilot", true, false, 70));
    EXPECT_TRUE(session_.pilot.playing);
    EXPECT_EQ(session_.pilot.frame, 70);
    EXPECT_FALSE(state_.playing);
    EXPECT_EQ(state_.current_frame, 10);
}

// While both play the same way, a transport message with another frame does not move the playhead:
// 10 stays although the pilot says 30. Opposite directions would only drift further apart, so
// there the frame is taken.
TEST_F(SessionMessagesTest, TransportJumpsOnlyWhenDirectionsDiffer) {
    state_.playing = true;
    // A made-up hold in progress. The jump has to end it, and -1.0 is the value for no hold.
    session_.follow_hold.hold_start = 3.0;
    Apply(Transport("pilot", true, false, 30));  // same direction: no jump
    EXPECT_EQ(state_.current_frame, 10);
    Apply(Transport("pilot", true, true, 30));  // reverse against forward: jump
    EXPECT_EQ(state_.current_frame, 30);
    EXPECT_TRUE(state_.reverse);
    EXPECT_EQ(session_.follow_hold.hold_start, -1.0);
    // Playback stops on this message, but its frame of -1 is not taken as a position, so the
    // playhead stays at 30.
    Apply(Transport("pilot", false, true, -1));  // stop without moving
    EXPECT_FALSE(state_.playing);
    EXPECT_EQ(state_.current_frame, 30);
}

TEST_F(SessionMessagesTest, APilotSeekBehindTheEndHoldIsAWrapAndIsTaken) {
    // The hold and the seek have to read the same time, so the window clock follows clock_ as
    // well.
    clock_fake_.FollowWindow(&clock_);
    state_.playing = true;
    state_.current_frame = 99;
    // The pilot is one frame behind a playing follower, which is ordinary lag. Jumping back each
    // time would make playback stutter.
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", 98}});
    EXPECT_EQ(state_.current_frame, 99) << "a lag within the tolerance is no jump";
    // The clock holds this seat at the range end: the pilot behind it has wrapped.
    ASSERT_TRUE(HoldAtRangeEndForDriver(session_.follow_hold, true, clock_, 24.0));
    // The hold began 0.05 seconds ago and still runs. The same seek to 98 that was passed over
    // above is now taken, because a pilot behind a seat waiting at the end has started the range
    // again.
    clock_ += 0.05;
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", 98}});
    EXPECT_EQ(state_.current_frame, 98);
    EXPECT_EQ(session_.follow_hold.hold_start, -1.0) << "the jump ends the hold";
}

// Each of the six texts fails in a different way, and each must print one error line and change
// nothing. An exception that got past the handler would end the player's loop.
TEST_F(SessionMessagesTest, BadMessagesAreDroppedWhole) {
    testing::internal::CaptureStdout();
    ApplySessionMessage("{not json", SessionPlayerOf(loop_));
    Apply(json{{"type", "whatever"}, {"sender_id", "pilot"}});  // reads as transport, lacks its keys
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", "12"}});
    // This frame does not fit in 32 bits, and its low 32 bits are zero. Narrowed without a check
    // it would send the player to frame 0.
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", int64_t{1} << 33}});
    Apply(json{{"sender_id", "pilot"}});
    Apply(json{{"type", "laser_pointer"}, {"sender_id", "pilot"}, {"session_id", "s1"}});  // no point
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(state_.current_frame, 10);
    // Counts how often the prefix occurs. Starting one character past the last hit keeps the
    // search from finding it again.
    std::size_t lines = 0;
    for (std::size_t at = printed.find("JSON parse error: "); at != std::string::npos;
         at = printed.find("JSON parse error: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 6u);
}

// Each kind of session notice is raised only while its preference is on.
TEST_F(SessionMessagesTest, EachNoticeFollowsItsPreference) {
    json raised = Presence("guest", false);
    raised["hand_raised"] = true;
    // The toast has to match in full, so a case also fixes the wording and the name shown in the
    // notice.
    struct Case {
        bool PreferenceValues::*preference;
        json message;
        std::string toast;
    };
    const Case cases[] = {
        {&PreferenceValues::notify_presence, Presence("newcomer", false), "Name newcomer connected"},
        {&PreferenceValues::notify_hand_raises, raised, "Name guest raised hand ✋"},
        {&PreferenceValues::notify_driver_changes, Presence("guest", true), "Name guest is now piloting the session 🎬"},
        {&PreferenceValues::notify_chat_messages,
         json{{"type", "chat_message"}, {"sender_id", "guest"}, {"sender_name", "G"}, {"text", "hello"}}, "G: hello"},
    };
    // Every case runs with its preference off and then on.
    for (const Case& c : cases) {
        for (const bool on : {false, true}) {
            // The messages change the seat list, so it is put back before each pass. Otherwise the
            // newcomer would already be seated and the guest's hand already raised on the second
            // pass, and no notice would be due.
            session_.participants = {Seat("me", false), Seat("pilot", true), Seat("guest", false)};
            const ScopedNotice notice(c.preference, on);
            Apply(c.message);
            const std::vector<std::string> toasts = TakeToastTexts();
            // Only the exact toast is counted, because other notices may be raised by the same
            // message under preferences this test does not set.
            EXPECT_EQ(std::count(toasts.begin(), toasts.end(), c.toast), on ? 1 : 0)
                << c.toast << (on ? " (on)" : " (off)") << ::testing::PrintToString(toasts);
        }
    }
}

TEST_F(SessionMessagesTest, PresenceKeepsOnePilotAndTracksDepartures) {
    // Naming a new driver also clears the mark of the old one, so two seats never both appear to
    // pilot after this message.
    Apply(Presence("guest", true));  // a known seat takes the pilot's place
    EXPECT_TRUE(session_.participants[2].is_driver);
    EXPECT_FALSE(session_.participants[1].is_driver);
    EXPECT_EQ(session_.participants[2].name, "Name guest");
    EXPECT_EQ(TakeToastTexts(), std::vector<std::string>{"Name guest is now piloting the session 🎬"});

    // A farewell from a seat that is not in the list. The toast shows its id, not the name "x" the
    // message carries, and the id-based text is what the check relies on.
    Apply(json{{"type", "presence"},
               {"sender_id", "stranger"},
               {"name", "x"},
               {"initials", "x"},
               {"email", ""},
               {"color_r", 0},
               {"color_g", 0},
               {"color_b", 0},
               {"color_a", 1},
               {"is_driver", false},
               {"hand_raised", false},
               {"is_muted", false},
               {"is_synced", true},
               {"is_disconnecting", true}});
    EXPECT_EQ(TakeToastTexts(), std::vector<std::string>{"stranger disconnected"});

    // The room sends a seat's own presence back to it. The record is updated from it, but a notice
    // about one's own hand would be noise.
    json own = Presence("me", false);
    own["hand_raised"] = true;
    Apply(own);  // this seat's echo updates its record but raises no toast
    EXPECT_TRUE(session_.participants[0].hand_raised);
    EXPECT_TRUE(TakeToastTexts().empty());

    // A seat tells whether its microphone opened; one that says nothing has none known.
    json heard = Presence("pilot", false);
    heard["has_microphone"] = true;
    Apply(heard);
    EXPECT_TRUE(session_.participants[1].has_microphone);
    // The key is missing here, and that resets the flag to false; the earlier true is not kept.
    Apply(Presence("pilot", false));
    EXPECT_FALSE(session_.participants[1].has_microphone);
}

// The host hands control over at once; a presence the new pilot wrote before
// it heard of that still says it follows, and must not take control back
// (the host would then ignore the new pilot's seeks).
TEST_F(SessionMessagesTest, TheHostKeepsItsHandOverAgainstAPresenceWrittenBeforeIt) {
    // This flag marks the seat as the host, and only with it does the seat's own hand-over
    // outweigh what a presence says about who drives.
    session_.runs_session_server = true;
    session_.sync_locked = true;
    session_.participants = {Seat("me", true), Seat("guest", false)};
    ASSERT_TRUE(GiveControlTo(session_, "guest", clock_));
    Apply(Presence("guest", false));
    EXPECT_TRUE(session_.participants[1].is_driver);
    EXPECT_FALSE(session_.participants[0].is_driver);
    EXPECT_EQ(session_.participants[1].name, "Name guest");  // the rest of the presence is taken
    // Shows that the hand-over took effect for playback too: the guest's seek is followed, which
    // needs the guest marked as driver and this seat not.
    Apply(json{{"type", "seek"}, {"sender_id", "guest"}, {"frame", 40}});
    EXPECT_EQ(state_.current_frame, 40);

    // A follower seat learns the pilot from presences as before.
    session_.runs_session_server = false;
    Apply(Presence("me", true));
    EXPECT_TRUE(session_.participants[0].is_driver);
    EXPECT_FALSE(session_.participants[1].is_driver);
}

// One view comes from a seat that does not drive and one from the pilot. Each lands in its own
// counter, and only the pilot's is held for the picture.
TEST_F(SessionMessagesTest, ViewStatesFromOtherSeatsAreCountedAsIgnored) {
    Apply(json{{"type", "viewport"}, {"sender_id", "guest"}});
    Apply(json{{"type", "viewport"}, {"sender_id", "pilot"}, {"zoom", 2.0}});
    EXPECT_EQ(session_.views_ignored, 1u);
    EXPECT_EQ(session_.views_received, 1u);
    EXPECT_TRUE(session_.pilot_view_held);
}

TEST_F(SessionMessagesTest, TheStepOpensAppliesQueuedTextsAndSendsPresence) {
    std::vector<std::string> sent;
    // The callback stands in for the connection: returning true reports the text as sent, and the
    // list keeps it for the checks below.
    SyncClient client(1, [&](const std::string& text) {
        sent.push_back(text);
        return true;
    });
    SessionTickState& tick = loop_.session_tick;
    // This seat is left out of the list on purpose, to show that the step adds it when the session
    // opens.
    session_.participants = {Seat("pilot", true)};
    session_.local.password = "pw";

    // Queued before the connection is up. The first step leaves the text in the queue, and the
    // step after SetConnected applies it, so nothing received early is lost.
    client.QueueReceived(Transport("pilot", false, false, 33).dump());
    RunSessionStep(SessionPlayerOf(loop_), &client);  // not connected: nothing taken
    EXPECT_EQ(state_.current_frame, 10);

    client.SetConnected(true);
    // Sets the last heartbeat to now. The one text sent in this step can then only be the opening
    // presence.
    tick.last_presence_time = clock_;  // the heartbeat is not due yet
    RunSessionStep(SessionPlayerOf(loop_), &client);
    EXPECT_EQ(state_.current_frame, 33);
    ASSERT_EQ(sent.size(), 1u);  // the opening presence; the heartbeat is due later
    const json opening = json::parse(sent[0]);
    EXPECT_EQ(opening.at("type"), "presence");
    // The password goes out with the opening presence alone; the heartbeat below is checked to be
    // without it.
    EXPECT_EQ(opening.at("password"), "pw");
    EXPECT_TRUE(session_.opening_presence_sent);
    EXPECT_NE(FindParticipant(session_.participants, "me"), nullptr);

    // One refill per tick: a text queued later waits for the next tick.
    client.QueueReceived(Transport("pilot", false, false, 44).dump());
    RunSessionStep(SessionPlayerOf(loop_), &client);
    EXPECT_EQ(state_.current_frame, 33);
    // Moving the tick allows the queue to be refilled, and moving the clock makes the heartbeat
    // due. Without the first the transport to frame 44 would stay queued.
    ++state_.tick_count;
    clock_ += 2.5;
    RunSessionStep(SessionPlayerOf(loop_), &client);
    EXPECT_EQ(state_.current_frame, 44);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(json::parse(sent[1]).contains("password"));

    // Losing the connection ends the session and clears the opening mark, so a later session
    // introduces itself again.
    client.SetConnected(false, "session ended");
    RunSessionStep(SessionPlayerOf(loop_), &client);
    EXPECT_FALSE(session_.session_active);
    EXPECT_FALSE(session_.opening_presence_sent);
}

}  // namespace

namespace {

TEST_F(SessionMessagesTest, PeersStayInsideTheClipAndTheSeatList) {
    // With 100 frames the last one is 99. Both the largest 32-bit number and 5000 end there, and a
    // seek to -7 ends at 0. A seek clamps a negative frame, whereas a transport takes it as no
    // position.
    loop_.facts.frame_count_a = 100;
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", 2147483647}});
    EXPECT_EQ(state_.current_frame, 99);
    Apply(Transport("pilot", false, false, 5000));
    EXPECT_EQ(state_.current_frame, 99);
    Apply(json{{"type", "seek"}, {"sender_id", "pilot"}, {"frame", -7}});
    EXPECT_EQ(state_.current_frame, 0);

    // A flood of made-up seats: the list stops growing at 64, and the seat
    // that drives introduces itself to each newcomer it took.
    session_.participants[0].is_driver = true;
    session_.participants[1].is_driver = false;
    session_.opening_presence_sent = true;
    const CapturedRoom room;
    // Keeps the flood from raising a toast for each newcomer.
    const ScopedNotice quiet(&PreferenceValues::notify_presence, false);
    for (int k = 0; k < 200; ++k) Apply(Presence("made-up-" + std::to_string(k), false));
    EXPECT_EQ(session_.participants.size(), 64u);
    // Three seats were there before, so 61 of the 200 newcomers fit under 64. Each of those got
    // one presence in answer and the refused ones none, so a flood does not multiply the traffic.
    EXPECT_EQ(room.OfType("presence").size(), 61u);
}

}  // namespace

namespace {

// Each text reaches its handler in the fixed order: distrib, hands and notes, then the seat's own switch.
TEST_F(SessionMessagesTest, EveryMessageReachesItsHandler) {
    // The request is addressed to "me" and lowers a hand that has to be up first; otherwise the
    // flag would be false from the start and prove nothing.
    session_.local.hand_raised = true;
    Apply(json{{"type", "hand_request"}, {"sender_id", "pilot"}, {"action", "lower_hand"}, {"target_id", "me"}});
    EXPECT_FALSE(session_.local.hand_raised);
    EXPECT_EQ(TakeToastTexts(), (std::vector<std::string>{"The host said not now"}));

    // One presence serves two handlers: the first adds the guest to the list of raised hands and
    // the second updates the seat. If the first used the message up, the seat's own flag would
    // stay false.
    json raised = Presence("guest", false);
    raised["hand_raised"] = true;
    Apply(raised);
    EXPECT_EQ(session_.raised_hands.ids, (std::vector<std::string>{"guest"}));
    EXPECT_TRUE(FindParticipant(session_.participants, "guest")->hand_raised) << "the presence went on to the switch";

    // The counter is compared with its earlier value because the messages above may have moved it.
    // Neither text below may count as not applied, although neither has any effect on this seat.
    const uint64_t before = session_.not_applied;
    Apply(json{{"type", "review_note"}, {"sender_id", "guest"}, {"text", "too dark"}});
    Apply(json{{"type", "distrib_key"}, {"sender_id", "guest"}});
    EXPECT_EQ(session_.not_applied, before)
        << "a note-taker's note on a seat that does not host, and a local session's distrib text, are used up unheard";
    EXPECT_EQ(DistribEngineNow().StatusJson()["received"], json::object());
}

}  // namespace

namespace {

// A seat's voice clip is played here; this seat's own echo and a stranger's are not.
TEST_F(SessionMessagesTest, VoiceClipsOfTheOtherSeatsReachThePlayOut) {
    // Voice state belongs to the process, so it is shut down before the test and again at its end,
    // to keep clips of one test from reaching another.
    ShutdownVoiceAndRates();
    clock_fake_.FollowWindow(&clock_);
    const auto clip = [](const std::string& from) {
        return json{{"type", "chat_audio"}, {"sender_id", from}, {"audio_data_hex", "8081"}, {"timestamp", 1.0}};
    };
    // The counters are read as differences from their starting values, so the test does not depend
    // on a shutdown setting them to zero.
    const auto received = [] { return VoiceStateJson()["chunks_received"].get<uint64_t>(); };
    const auto refused = [] { return VoiceStateJson()["refused_unknown_sender"].get<uint64_t>(); };
    const uint64_t received_before = received();
    const uint64_t refused_before = refused();
    Apply(clip("me"));
    Apply(clip("stranger"));
    EXPECT_EQ(received(), received_before);
    // This seat's echo and the stranger's clip are both counted as refused, hence two. Playing the
    // echo would let the speaker hear their own voice.
    EXPECT_EQ(refused(), refused_before + 2);
    Apply(clip("guest"));
    EXPECT_EQ(received(), received_before + 1);
    ShutdownVoiceAndRates();
}

}  // namespace
