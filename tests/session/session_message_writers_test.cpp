/*
 * Pairs writers with their readers: a message is built from fixed values, read back and compared,
 * so a member name or type changed on one side alone fails here. Further tests pin the text form
 * of a message and what the readers return for members of the wrong kind. The messages are built
 * afresh from one constant envelope, so no test depends on another.
 */
#include "session/session_message_writers.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "session/session_message_readers.h"
#include "session/session_text_rules.h"

namespace {

using nlohmann::json;

const SessionEnvelope kEnvelope{"SESS-W", "pilot#1", 12.5};

// What a writer writes, the matching reader reads back.
TEST(SessionMessageWriters, ReadersReadWhatWritersWrite) {
    const json strokes =
        WriteStrokesMessage(kEnvelope, 3, 1, 40, json::array({json{{"points", json::array()}}}), false);
    // This message goes through the text form and the parser as well, while the later ones hand
    // the json value straight to the reader.
    const StrokesMessage read_strokes = ReadStrokesMessage(json::parse(SessionMessageText(strokes)));
    EXPECT_EQ(read_strokes.sender_id, "pilot#1");
    EXPECT_EQ(read_strokes.playlist_idx, 3);
    EXPECT_EQ(read_strokes.track_idx, 1);
    EXPECT_EQ(read_strokes.frame, 40);
    EXPECT_FALSE(read_strokes.is_final);

    const LaserPointerMessage laser =
        ReadLaserPointerMessage(WriteLaserPointerMessage(kEnvelope, 0.25f, 0.75f, false, 6.0f, 0xff00ff00u, 540));
    EXPECT_FLOAT_EQ(laser.x, 0.25f);
    EXPECT_FALSE(laser.is_active);
    EXPECT_EQ(laser.color, 0xff00ff00u);
    EXPECT_FLOAT_EQ(laser.plate_h, 540.0f);
    // A height of 70000 is left out of the message rather than cut down to a limit.
    EXPECT_FALSE(WriteLaserPointerMessage(kEnvelope, 0, 0, true, 1, 0, 70000).contains("plate_h"));

    const ChatMessageRecord chat =
        ReadChatMessage(WriteChatMessage(kEnvelope, "Ann", "looks good", true, "Bob", "frame 12?"));
    EXPECT_EQ(chat.text, "looks good");
    EXPECT_TRUE(chat.is_host);
    EXPECT_EQ(chat.parent_text, "frame 12?");
    const ChatReactionMessage reaction =
        ReadChatReactionMessage(WriteChatReactionMessage(kEnvelope, 4, "thumbs_up", false));
    EXPECT_EQ(reaction.message_idx, 4);
    EXPECT_FALSE(reaction.is_add);

    std::string target;
    EXPECT_EQ(ReadHandRequest(WriteHandRequest(kEnvelope, "lower_hand", "guest#2"), &target),
              HandRequestKind::LowerHand);
    EXPECT_EQ(target, "guest#2");

    const json paint = WritePaintSettingsMessage(kEnvelope, PaintSettingsMessage{});
    EXPECT_EQ(paint["type"], "paint_settings");
    // The size counts all top-level members, type included, so adding or dropping one changes this
    // number.
    EXPECT_EQ(paint.size(), 17u);
}

TEST(SessionMessageWriters, TextIsCompactSortedAndMendsBrokenUtf8) {
    const std::string text = SessionMessageText(WriteHandRequest(kEnvelope, "lower_hand", "g"));
    // No value in this message holds a blank, so one found here could come only from the layout.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_LT(text.find("\"action\""), text.find("\"type\""));
    const std::string mended = SessionMessageText(WriteChatMessage(kEnvelope, "Ann", "bad \xff byte", false, "", ""));
    EXPECT_NE(mended.find("bad \xEF\xBF\xBD byte"), std::string::npos) << mended;
}

}  // namespace

TEST(SessionMemberReaders, OptionalMembersOfTheWrongKindGiveTheDefault) {
    struct Case {
        json value;
        uint32_t expected;
    };
    // Accepted are whole numbers from -2147483648 to 4294967295, a double without a fraction among
    // them; negatives wrap modulo 2^32, so -1 gives 0xFFFFFFFF. One step outside either end, or
    // another kind of value, gives the default 7.
    const Case numbers[] = {
        {json{{"c", 4294967295u}}, 0xFFFFFFFFu},
        {json{{"c", -1}}, 0xFFFFFFFFu},
        {json{{"c", -2147483648LL}}, 0x80000000u},
        {json{{"c", 12.0}}, 12u},
        {json{{"c", 4294967296LL}}, 7u},
        {json{{"c", -2147483649LL}}, 7u},
        {json{{"c", 1.5}}, 7u},
        {json{{"c", std::nan("")}}, 7u},
        {json{{"c", "12"}}, 7u},
        {json{{"c", true}}, 7u},
        {json::array({1, 2}), 7u},
        {json{{"other", 1}}, 7u},
    };
    for (const Case& c : numbers) EXPECT_EQ(UInt32MemberOr(c.value, "c", 7u), c.expected) << c.value.dump();

    const json mixed = {{"flag", 1}, {"on", false}, {"name", 5}, {"text", "x"}};
    EXPECT_TRUE(BoolMemberOr(mixed, "flag", true));
    EXPECT_FALSE(BoolMemberOr(mixed, "on", true));
    EXPECT_EQ(StringMemberOr(mixed, "name", "d"), "d");
    EXPECT_EQ(StringMemberOr(mixed, "text", "d"), "x");
    EXPECT_EQ(StringMemberOr(json("text"), "text", "d"), "d");

    json laser = WriteLaserPointerMessage(kEnvelope, 0.5f, 0.5f, false, 6.0f, 0xff00ff00u, 540);
    // The laser was written as inactive, so reading true can come only from the default.
    laser["is_active"] = "no";
    laser["color"] = -1.5;
    const LaserPointerMessage read = ReadLaserPointerMessage(laser);
    EXPECT_TRUE(read.is_active);
    EXPECT_EQ(read.color, LaserPointerMessage{}.color);
}
