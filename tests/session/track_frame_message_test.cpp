/*
 * Checks the messages that name a track and a frame, from building one to reading it back into a
 * header. Reading returns false and puts the offending member's name in the error text, so the
 * tests look at both. The last test covers the helper for optional strings with a length limit,
 * which empties its output when it refuses.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "session/track_frame_message.h"

namespace {

using nlohmann::json;

TEST(TrackFrameMessage, WhatIsMadeReadsBackMemberForMember) {
    // The path holds a byte that is not UTF-8. The JSON library's dump() throws on such text by
    // default, so it has to be mended while the message is built.
    const json message =
        MakeTrackFrameMessage("paint_decision", "S1", "Ann#00", 2.5, true, 1, 10000000, "/shots/a\xff.exr", "a.exr");
    EXPECT_EQ(message["type"], "paint_decision");
    EXPECT_EQ(message["session_id"], "S1");
    EXPECT_EQ(message["timestamp"], 2.5);
    EXPECT_NO_THROW((void)message.dump()) << "an ill-formed path is mended, not thrown over";
    TrackFrameHeader header;
    std::string error;
    ASSERT_TRUE(ReadTrackFrameMessage(message, header, error)) << error;
    EXPECT_EQ(header.sender_id, "Ann#00");
    EXPECT_TRUE(header.is_host);
    EXPECT_EQ(header.track, 1);
    EXPECT_EQ(header.frame, 10000000) << "the last frame a message may name";
    // The single byte FF has become the three bytes of U+FFFD, the replacement character.
    EXPECT_EQ(header.path, "/shots/a\xEF\xBF\xBD.exr");
    EXPECT_EQ(header.name, "a.exr");
}

TEST(TrackFrameMessage, ANameAloneOrAnUnsignedTrackIsEnough) {
    // The library keeps unsigned numbers as a kind of their own, so a reader testing for signed
    // integers alone would refuse these.
    json message = {{"sender_id", "B"}, {"track_idx", 1u}, {"frame", 0u}, {"name", "b.mov"}};
    TrackFrameHeader header;
    std::string error;
    ASSERT_TRUE(ReadTrackFrameMessage(message, header, error)) << error;
    EXPECT_EQ(header.track, 1);
    EXPECT_TRUE(header.path.empty());
    message["track_idx"] = 4294967297u;  // would wrap to 1 when narrowed first
    EXPECT_FALSE(ReadTrackFrameMessage(message, header, error));
    EXPECT_EQ(error, "track_idx");
}

TEST(TrackFrameMessage, OptionalBoundedStringsLeaveNothingBehindWhenRefused) {
    const json object = {{"short", "abc"}, {"long", "abcd"}, {"number", 3}};
    // Starts filled, so that the emptying on a missing member or a refusal shows.
    std::string text = "old";
    EXPECT_TRUE(ReadOptionalBoundedString(object, "missing", 3, text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(ReadOptionalBoundedString(object, "short", 3, text));
    EXPECT_EQ(text, "abc");
    // Four characters against a limit of three: refused outright, not cut to "abc".
    EXPECT_FALSE(ReadOptionalBoundedString(object, "long", 3, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(ReadOptionalBoundedString(object, "number", 3, text));
}

}  // namespace
