/*
 * Feeds chat, reaction, picture and laser messages to a follower seat as JSON text and checks what
 * they leave in the session's chat and laser state, including the limits that keep a flood from
 * growing it. The fixture's helpers build a message and pass it through ApplySessionMessage, so
 * parsing, the lookup of the sender's seat and the storing are tested together. The seats must be
 * in place before a message is applied, because laser pointers from unknown senders are dropped
 * and chat colours come from the seat. Toasts are shared between tests and are drained where a
 * test counts them. The last tests call the laser and reaction functions directly, without a
 * player.
 */
#include <limits>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_chat.h"
#include "app/shared_state/session/session_lasers.h"
#include "app/session/session_messages.h"
#include "tests/app/session_player_state.h"
#include "tests/app/session_seats.h"
#include "tests/app/session/fake_session_clock.h"

namespace {

using nlohmann::json;

using testsupport::Seat;
using testsupport::TakeToastTexts;

// The order of the members matters: loop_ is built on state_, session_ refers into loop_, and
// clock_fake_ keeps the address of clock_. Each has to be declared after what it uses.
class ChatAndLaserTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_.session_active = true;
        session_.local.sender_id = "me";
        session_.local.session_id = "s1";
        session_.participants = {Seat("me", false), Seat("pilot", true), Seat("guest", false)};
        // Discards toasts left by earlier tests, so that later checks see only this test's own.
        TakeToastTexts();
        // The laser size sent by a peer is scaled against this height; at zero it would be left as
        // sent.
        state_.picture_rect.height = 1080.0f;
    }

    // The message is turned into text and parsed again, so wrong types and missing keys take the
    // same path as those from a peer.
    void Apply(const json& message) { ApplySessionMessage(message.dump(), SessionPlayerOf(loop_)); }
    void Chat(const std::string& from, const std::string& text) {
        Apply(json{{"type", "chat_message"}, {"sender_id", from}, {"sender_name", "N" + from}, {"text", text}});
    }
    void React(const std::string& from, int64_t index, const std::string& emoji, bool add) {
        Apply(json{{"type", "chat_reaction"},
                   {"sender_id", from},
                   {"message_idx", index},
                   {"emoji_name", emoji},
                   {"is_add", add}});
    }
    // The extra members replace or add to the defaults, which lets a test spoil one key and leave
    // the rest valid. The session id in the message is always "s1" unless a test overrides it.
    void Laser(const std::string& from, json extra = json::object()) {
        json message{{"type", "laser_pointer"}, {"sender_id", from}, {"session_id", "s1"}, {"x", 0.25}, {"y", 0.5}};
        message.update(extra);
        Apply(message);
    }

    MainLoopState state_;
    PlayerLoop loop_{state_, nullptr};
    SessionState& session_ = loop_.session;
    double clock_ = 3.0;
    FakeSessionClock clock_fake_{&clock_};
};

TEST_F(ChatAndLaserTest, ChatKeepsTheNewestMessagesAndToastsOthersOnly) {
    Chat("guest", "short");
    Chat("me", "mine");
    // The letters fill 29 bytes and "é" takes bytes 30 and 31, so a cut after 30 would split it.
    // The toast drops the whole letter before adding the dots.
    Chat("stranger", std::string(29, 'a') + "é and more");  // the cut falls inside "é"
    ASSERT_EQ(session_.chat.history.size(), 3u);
    EXPECT_EQ(session_.chat.history[0].colour[1], 0.2f);  // the seat's colour
    EXPECT_EQ(session_.chat.history[2].colour,
              (std::array<float, 4>{0.7f, 0.7f, 0.7f, 1.0f}));  // an unknown seat's grey
    EXPECT_EQ(session_.chat.history[0].time_of_day.size(), 8u);
    EXPECT_EQ(TakeToastTexts(),
              (std::vector<std::string>{"Nguest: short", "Nstranger: " + std::string(29, 'a') + "..."}));

    // The three lines above and these 600 exceed the limit. The oldest go and the newest stays at
    // the back.
    for (int i = 0; i < 600; ++i) Chat("guest", std::to_string(i));
    EXPECT_EQ(session_.chat.history.size(), kChatHistoryLimit);
    EXPECT_EQ(session_.chat.history.back().text, "599");

    // An overlong text is shortened and kept; the message is not refused.
    Chat("guest", std::string(20000, 'x'));
    EXPECT_EQ(session_.chat.history.back().text.size(), kChatTextLimitBytes);
}

// A seat holds one reaction per message. After the four calls "thumbs_up" has lost the pilot and
// keeps the guest once, while "heart" holds the pilot.
TEST_F(ChatAndLaserTest, ReactionsMoveBetweenEmojiAndEmptyOnesGo) {
    Chat("guest", "hello");
    TakeToastTexts();
    React("pilot", 0, "thumbs_up", true);
    React("guest", 0, "thumbs_up", true);
    React("guest", 0, "thumbs_up", true);  // already there
    React("pilot", 0, "heart", true);      // moves the pilot away from thumbs_up
    // This refers into the first chat line, so no chat message may be applied while it is in use:
    // a growing or trimmed history could leave it dangling.
    auto& reactions = session_.chat.history[0].reactions;
    ASSERT_EQ(reactions.size(), 2u);
    EXPECT_EQ(reactions[0].sender_ids, std::vector<std::string>{"guest"});
    EXPECT_EQ(reactions[1].emoji_name, "heart");
    // The guest was the last one on "thumbs_up", so its entry goes and "heart" moves to the front.
    React("guest", 0, "thumbs_up", false);
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0].emoji_name, "heart");
    const std::vector<std::string> toasts = TakeToastTexts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.front(), "pilot reacted with thumbs_up");

    testing::internal::CaptureStdout();
    React("guest", 1, "x", true);
    React("guest", -1, "x", true);
    // The low 32 bits of this index are all zero. Narrowed to 32 bits it would name message 0 and
    // add a reaction there, so the range has to be checked at full width.
    React("guest", int64_t{1} << 40, "x", true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reactions.size(), 1u);
}

TEST_F(ChatAndLaserTest, ChatPicturesStopAtSixtyFourNames) {
    const json stroke{{"points", json::array({{{"x", 0.1}, {"y", 0.2}}})}};
    // The names p64 to p69 come after the limit is reached and are refused; no older picture is
    // dropped for them.
    for (int i = 0; i < 70; ++i)
        Apply(json{{"type", "chat_image_draw"}, {"image_name", "p" + std::to_string(i)}, {"strokes", {stroke}}});
    EXPECT_EQ(session_.chat.picture_drawings.size(), kChatPictureLimit);
    // A name already kept can still be drawn on when the list is full. The two strokes replace the
    // one stored before; appending would give three.
    Apply(json{{"type", "chat_image_draw"}, {"image_name", "p0"}, {"strokes", {stroke, stroke}}});
    EXPECT_EQ(session_.chat.picture_drawings.at("p0").size(), 2u);
    EXPECT_FALSE(session_.chat.picture_drawings.contains("p69"));
}

TEST_F(ChatAndLaserTest, LaserPointersKeepStateAndTrailsOfKnownSeats) {
    // The sender's picture is 540 high and this one 1080, so a size of 10 becomes 20.
    Laser("guest", {{"size", 10.0}, {"plate_h", 540.0}, {"color", 0xff00ff00u}});
    Laser("stranger");
    SessionLasers& lasers = *session_.lasers;
    ASSERT_EQ(lasers.pointers.size(), 1u);
    EXPECT_FLOAT_EQ(lasers.pointers.at("guest").size, 20.0f);  // scaled to this picture
    EXPECT_EQ(lasers.pointers.at("guest").color, 0xff00ff00u);
    ASSERT_EQ(lasers.trails.at("guest").samples.size(), 1u);

    // The trail stops at its limit, but the count of messages goes on: one before the loop and 400
    // in it give 401.
    for (int i = 0; i < 400; ++i) Laser("guest");
    EXPECT_EQ(lasers.trails.at("guest").samples.size(), kMaxLaserTrailSamples);
    EXPECT_EQ(lasers.pointers.at("guest").message_count, 401u);

    // Switching the pointer off removes the trail at once and keeps the pointer's record, marked
    // inactive.
    Laser("guest", {{"is_active", false}});
    EXPECT_FALSE(lasers.trails.contains("guest"));
    EXPECT_FALSE(lasers.pointers.at("guest").active);

    testing::internal::CaptureStdout();
    // The value 1.0e300 is valid JSON and a finite double but is too large for a float, and null
    // is no number. Both are refused before an entry is made, although the pilot is a known seat.
    Laser("pilot", {{"x", 1.0e300}});
    Laser("pilot", {{"x", nullptr}});
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(lasers.pointers.contains("pilot"));
    Laser("pilot", {{"color", -1}});  // a packed colour written signed is still a colour
    EXPECT_EQ(lasers.pointers.at("pilot").color, 0xFFFFFFFFu);

    // The message still says "s1", so it is this seat's own session id that decides when the map
    // starts afresh. The guest's pointer goes and the same object is reused, which keeps the
    // reference above valid.
    session_.local.session_id = "s2";  // a new session starts an empty map
    Laser("pilot");
    EXPECT_EQ(lasers.pointers.size(), 1u);
    EXPECT_EQ(lasers.session_id, "s2");
}

TEST(ReceivedLaserPointer, DropsNumbersOffTheLineClampsTheSizeAndKeepsAtMost64Seats) {
    SessionLasers lasers;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ApplyLaserPointer(lasers, "s", "a", nan, 0.5f, true, 10.0f, 0, 1.0));
    EXPECT_FALSE(ApplyLaserPointer(lasers, "s", "a", 0.5f, inf, true, 10.0f, 0, 1.0));
    EXPECT_FALSE(ApplyLaserPointer(lasers, "s", "a", 0.5f, 0.5f, true, nan, 0, 1.0));
    EXPECT_TRUE(lasers.pointers.empty());
    // A finite size out of range is clamped and the pointer accepted, unlike a NaN size, which
    // refuses the whole message.
    ASSERT_TRUE(ApplyLaserPointer(lasers, "s", "big", 0.5f, 0.5f, true, 1.0e6f, 0, 1.0));
    EXPECT_FLOAT_EQ(lasers.trails.at("big").size, kLargestLaserSize);
    ASSERT_TRUE(ApplyLaserPointer(lasers, "s", "small", 0.5f, 0.5f, true, -4.0f, 0, 1.0));
    EXPECT_FLOAT_EQ(lasers.pointers.at("small").size, kLeastLaserSize);
    // Two seats are already kept, so the loop starts at 2 and fills the map exactly to its limit.
    // Only a new seat is refused after that.
    for (std::size_t i = lasers.pointers.size(); i < kMostLaserPointers; ++i)
        ASSERT_TRUE(ApplyLaserPointer(lasers, "s", "seat" + std::to_string(i), 0.5f, 0.5f, true, 4.0f, 0, 1.0));
    EXPECT_FALSE(ApplyLaserPointer(lasers, "s", "one too many", 0.5f, 0.5f, true, 4.0f, 0, 1.0));
    EXPECT_TRUE(ApplyLaserPointer(lasers, "s", "big", 0.6f, 0.5f, true, 4.0f, 0, 2.0)) << "a kept seat goes on";
    EXPECT_EQ(lasers.pointers.size(), kMostLaserPointers);
}

// A height of 0, 0.5 or infinity gives no usable ratio, so the size stays as sent. With usable
// heights, 10 at 500 becomes 20 at 1000.
TEST(LaserSize, ScalesOnlyWithUsableHeights) {
    EXPECT_FLOAT_EQ(ScaleLaserSize(10.0f, 500.0f, 1000.0f), 20.0f);
    EXPECT_FLOAT_EQ(ScaleLaserSize(10.0f, 0.0f, 1000.0f), 10.0f);
    EXPECT_FLOAT_EQ(ScaleLaserSize(10.0f, 500.0f, 0.5f), 10.0f);
    EXPECT_FLOAT_EQ(ScaleLaserSize(10.0f, 500.0f, std::numeric_limits<float>::infinity()), 10.0f);
}

}  // namespace

// The call edits the list in place and returns the changes to send to the peers. Moving from one
// emoji to another returns two, the removal first; a click on the emoji already held returns only
// a removal.
TEST(ChatReactionToggle, AClickTakesBackOrMovesTheSendersReaction) {
    std::vector<ChatReaction> reactions = {{"thumbs_up", {"me", "ann"}}, {"heart", {"ann"}}};
    // Writes each change as a sign and a name, so that the order of the changes is compared too.
    const auto changes = [](const std::vector<ChatReactionChange>& list) {
        std::vector<std::string> out;
        for (const ChatReactionChange& change : list) out.push_back((change.is_add ? "+" : "-") + change.emoji_name);
        return out;
    };
    EXPECT_EQ(changes(ToggleChatReaction(reactions, "heart", "me")), (std::vector<std::string>{"-thumbs_up", "+heart"}))
        << "peers that know no move rule still end as this seat does";
    EXPECT_EQ(reactions[0].sender_ids, std::vector<std::string>{"ann"});
    EXPECT_EQ(reactions[1].sender_ids, (std::vector<std::string>{"ann", "me"}));
    EXPECT_EQ(changes(ToggleChatReaction(reactions, "heart", "me")), std::vector<std::string>{"-heart"});
    EXPECT_EQ(changes(ToggleChatReaction(reactions, "fire", "me")), std::vector<std::string>{"+fire"});
    ASSERT_EQ(reactions.size(), 3u);
    EXPECT_EQ(changes(ToggleChatReaction(reactions, "fire", "me")), std::vector<std::string>{"-fire"});
    EXPECT_EQ(reactions.size(), 2u) << "an emoji nobody keeps goes";
}
