/*
 * Runs a paint proposal through the project's own writer and reader, then spoils one member at a
 * time and expects a refusal whose error is that member's name. Each case starts from a fresh
 * valid message, so only the changed member can cause the refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/session/drawing/session_proposals.h"
#include "model/stroke.h"

namespace {

using nlohmann::json;

json Proposal() {
    Stroke line;
    line.points = {StrokePoint{}, StrokePoint{}};
    line.points[1].x = 0.5f;
    line.color = {1.0f, 0.0f, 0.0f, 1.0f};
    PaintProposalFields fields;
    fields.session_id = "S";
    fields.sender_id = "Ann#00";
    fields.track = 1;
    fields.frame = 12;
    fields.path = "/a/x.mov";
    fields.name = "x.mov";
    json message = WritePaintProposalMessage(fields, {line});
    // Leaves the member out of the base message, so the first read also covers its absence.
    message.erase("is_host");
    return message;
}

TEST(TrackFrameReader, NamesTheFirstMemberThatFails) {
    ReadProposal read;
    std::string error;
    ASSERT_TRUE(ReadPaintProposalMessage(Proposal(), read, error)) << error;
    EXPECT_EQ(read.track, 1);
    EXPECT_EQ(read.frame, 12);
    EXPECT_FALSE(read.is_host) << "absent reads as false";

    struct Case {
        const char* key;
        json value;
        const char* word;
    } cases[] = {{"sender_id", "", "sender_id"},
                 {"sender_id", std::string(257, 's'), "sender_id"},
                 {"is_host", 1, "is_host"},
                 {"track_idx", 2, "track_idx"},
                 {"track_idx", nullptr, "track_idx"},
                 {"frame", 10000001, "frame"},
                 {"frame", -1, "frame"},
                 {"path", std::string(4097, 'p'), "path"},
                 {"name", std::string(1025, 'n'), "name"}};
    for (const Case& c : cases) {
        json message = Proposal();
        message[c.key] = c.value;
        // Neighbouring cases expect the same word, such as the two for track_idx, so a word left
        // from the case before could hide an error that was not set.
        error.clear();
        EXPECT_FALSE(ReadPaintProposalMessage(message, read, error)) << c.key;
        EXPECT_EQ(error, c.word) << c.key << " = " << c.value.dump();
    }
    // With the path empty and the name gone, the error is the name, not the path.
    json nameless = Proposal();
    nameless["path"] = "";
    nameless.erase("name");
    EXPECT_FALSE(ReadPaintProposalMessage(nameless, read, error));
    EXPECT_EQ(error, "name") << "neither path nor name";
    EXPECT_FALSE(ReadPaintProposalMessage(json::array(), read, error));
    EXPECT_EQ(error, "json");
}

}  // namespace
