/*
 * Covers the path of received session texts from the client's queue to the caller.
 * CoalesceSessionMessages drops drawings that a newer one makes redundant; NextSessionMessage
 * takes the queue once per frame number and hands the texts out one at a time under a per-frame
 * limit. The batch object carries waiting texts from frame to frame, so the batch tests depend on
 * the order of their calls. The tag in each drawing shows which texts came through and in what
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/session_message_batch.h"
#include "session/session_message_scan.h"
#include "session/sync_client.h"

namespace {

using nlohmann::json;

// The note inside strokes holds escaped quotes and closing brackets, so a scan that counts
// brackets without honouring strings would end the value too early.
std::string Drawing(const std::string& sender, int frame, bool final_stroke, int tag = 0) {
    return json{{"type", "annotation_sync"},
                {"sender_id", sender},
                {"playlist_idx", 0},
                {"track_idx", 0},
                {"frame", frame},
                {"is_final", final_stroke},
                {"tag", tag},
                {"strokes", json::array({{{"points", {1, 2, 3}}, {"note", "a \"quoted\" } ]"}}})}}
        .dump();
}

// A text that does not parse gives -1: parse is told not to throw and returns a discarded value,
// for which is_object is false. The result is as long as the input, so positions can be compared.
std::vector<int> TagsOf(const std::vector<std::string>& texts) {
    std::vector<int> tags;
    for (const std::string& text : texts) {
        const json parsed = json::parse(text, nullptr, false);
        tags.push_back(parsed.is_object() && parsed.contains("tag") ? parsed["tag"].get<int>() : -1);
    }
    return tags;
}

struct CoalesceCase {
    const char* what;
    std::vector<std::string> texts;
    std::vector<int> kept_tags;
};

TEST(SessionMessageCoalesce, KeepsOnlyWhatNewerDrawingsDoNotSupersede) {
    const std::string navigation = R"({"type":"navigation","sender_id":"P","tag":99})";
    // A preview gives way to a newer drawing of the same sender and frame, a final stroke only to
    // a newer final one; so 1 and 2 both stay when the preview follows the final. In the last
    // case, 4 names the same sender, playlist and frame as 5 and still stays, as its is_final is a
    // number instead of a boolean.
    const std::vector<CoalesceCase> cases = {
        {"four previews then the final stroke",
         {Drawing("S", 10, false, 1), Drawing("S", 10, false, 2), Drawing("S", 10, false, 3),
          Drawing("S", 10, false, 4), Drawing("S", 10, true, 5)},
         {5}},
        {"an older final one followed by a newer final",
         {Drawing("S", 10, false, 1), Drawing("S", 10, false, 2), Drawing("S", 10, true, 3), Drawing("S", 10, false, 4),
          Drawing("S", 10, true, 5)},
         {5}},
        {"a final one followed only by previews survives",
         {Drawing("S", 10, true, 1), Drawing("S", 10, false, 2)},
         {1, 2}},
        {"navigation is a wall", {Drawing("S", 10, false, 1), navigation, Drawing("S", 10, false, 2)}, {1, 99, 2}},
        {"other frames and other senders stay",
         {Drawing("S", 10, false, 1), Drawing("S", 11, false, 2), Drawing("T", 10, false, 3)},
         {1, 2, 3}},
        {"not JSON is kept", {"not json {", Drawing("S", 10, false, 1)}, {-1, 1}},
        {"incomplete drawings are kept",
         {R"({"type":"annotation_sync","sender_id":"S","frame":10,"is_final":false,"tag":1})",
          R"({"type":"annotation_sync","sender_id":"S","playlist_idx":0,"frame":1.5,"tag":2})",
          R"({"type":"annotation_sync","sender_id":"S","playlist_idx":0,"frame":010,"tag":3})",
          R"({"type":"annotation_sync","sender_id":"S","playlist_idx":0,"frame":10,"is_final":1,"tag":4})",
          R"({"type":"annotation_sync","sender_id":"S","playlist_idx":0,"frame":10,"tag":5})"},
         {1, 2, -1, 4, 5}},  // "010" is kept for the full parser, which refuses it
    };
    for (const CoalesceCase& item : cases) {
        EXPECT_EQ(TagsOf(CoalesceSessionMessages(item.texts)), item.kept_tags) << item.what;
    }
}

TEST(SessionMessageCoalesce, ScansIntegersAndValuesStrictly) {
    struct IntegerCase {
        const char* text;
        bool ok;
        int64_t value;
    };
    // Blanks may come before the number, but 01, 1.5 and 2e3 fail as a whole rather than yielding
    // 0, 1 or 2. Eighteen digits pass and nineteen do not, although 1234567890123456789 would
    // still fit in int64_t.
    for (const IntegerCase& item : std::vector<IntegerCase>{{"12,", true, 12},
                                                            {" -7}", true, -7},
                                                            {"0", true, 0},
                                                            {"01", false, 0},
                                                            {"1.5", false, 0},
                                                            {"2e3", false, 0},
                                                            {"-", false, 0},
                                                            {"123456789012345678", true, 123456789012345678},
                                                            {"1234567890123456789", false, 0}}) {
        size_t position = 0;
        int64_t value = 0;
        EXPECT_EQ(ScanJsonInteger(item.text, position, value), item.ok) << item.text;
        if (item.ok) EXPECT_EQ(value, item.value) << item.text;
    }
    MessageKey key;
    EXPECT_TRUE(ScanMessageKey("{}", key));
    EXPECT_FALSE(ScanMessageKey(R"({"a":1,})", key));
    EXPECT_FALSE(ScanMessageKey(R"({"a":"unterminated})", key));
    EXPECT_FALSE(ScanMessageKey(R"({"a":[1,2})", key));
    // The key counts as complete without track_idx and is_final, and sender_id comes out
    // unescaped.
    ASSERT_TRUE(ScanMessageKey(R"( {"type":"annotation_sync","sender_id":"S\"x","playlist_idx":3,"frame":9})", key));
    EXPECT_EQ(key.sender_id, "S\"x");
    EXPECT_EQ(key.playlist_index, 3);
    EXPECT_TRUE(key.complete);
}

TEST(SessionMessageBatch, TakesTheQueueOncePerFrameAndBoundsEachFrame) {
    SyncClient client(1);
    SessionMessageBatch batch;
    std::string text;
    ASSERT_TRUE(client.QueueReceived(Drawing("S", 1, true, 1)));
    ASSERT_TRUE(NextSessionMessage(batch, client, 1, text));
    ASSERT_TRUE(client.QueueReceived(Drawing("S", 2, true, 2)));
    EXPECT_FALSE(NextSessionMessage(batch, client, 1, text)) << "texts arriving mid-frame wait";
    ASSERT_TRUE(NextSessionMessage(batch, client, 2, text));
    EXPECT_EQ(TagsOf({text}), std::vector<int>{2});

    // A burst larger than one frame's share is handed out over frames, in order.
    const int burst = static_cast<int>(kSessionTextsPerFrame) * 2 + 10;
    // Every drawing has its own frame, 100 + k, so none supersedes another and the full burst must
    // come out.
    for (int k = 0; k < burst; ++k) ASSERT_TRUE(client.QueueReceived(Drawing("S", 100 + k, true, k)));
    std::vector<int> order;
    uint64_t frame = 3;
    // The bound of 10 ends the loop if texts go missing. With a limit of N, the burst of 2N + 10
    // goes out as N, N and 10 in frames 3, 4 and 5, and the last increment leaves 6.
    for (; order.size() < static_cast<size_t>(burst) && frame < 10; ++frame) {
        size_t this_frame = 0;
        while (NextSessionMessage(batch, client, frame, text)) {
            order.push_back(TagsOf({text})[0]);
            ++this_frame;
        }
        EXPECT_LE(this_frame, kSessionTextsPerFrame);
    }
    EXPECT_EQ(frame, 6u) << "three frames for the burst";
    ASSERT_EQ(order.size(), static_cast<size_t>(burst));
    for (int k = 0; k < burst; ++k) EXPECT_EQ(order[k], k);
}

TEST(SessionMessageBatch, SupersedesAcrossWaitingTextsAndForgetsAReplacedClient) {
    SyncClient client(1);
    SessionMessageBatch batch;
    std::string text;
    const int burst = static_cast<int>(kSessionTextsPerFrame) + 5;
    for (int k = 0; k < burst; ++k) ASSERT_TRUE(client.QueueReceived(Drawing("S", k, false, k)));
    // The loop stops at the frame limit, not at an empty batch, which leaves the last 5 waiting.
    while (NextSessionMessage(batch, client, 1, text)) {}
    EXPECT_EQ(batch.texts.size(), 5u);
    // A newer preview of a waiting frame replaces the waiting one.
    ASSERT_TRUE(client.QueueReceived(Drawing("S", burst - 1, false, 1000)));
    std::vector<int> tags;
    while (NextSessionMessage(batch, client, 2, text)) tags.push_back(TagsOf({text})[0]);
    EXPECT_EQ(tags, (std::vector<int>{burst - 5, burst - 4, burst - 3, burst - 2, 1000}));

    for (int k = 0; k < burst; ++k) ASSERT_TRUE(client.QueueReceived(Drawing("S", k, true, k)));
    // One call moves the queue into the batch and leaves the other texts waiting there, so the
    // next client has something to discard. The frame number stays 3, which shows that the change
    // of client alone drops them.
    ASSERT_TRUE(NextSessionMessage(batch, client, 3, text));
    SyncClient replacement(2);
    EXPECT_FALSE(NextSessionMessage(batch, replacement, 3, text));
    EXPECT_TRUE(batch.texts.empty());
}

}  // namespace

namespace {

TEST(SessionLinkText, ACloseReasonIsKeptAsWellFormedUtf8) {
    SyncClient client(1);
    // The bytes FF and FE occur nowhere in valid UTF-8; the readable words on both sides must
    // survive the mending.
    client.SetConnected(false, std::string("room closed \xff\xfe by peer"));
    const std::string reason = client.CloseReason();
    EXPECT_EQ(reason.find('\xff'), std::string::npos) << reason;
    EXPECT_NE(reason.find("room closed"), std::string::npos);
    EXPECT_NE(reason.find("by peer"), std::string::npos);
}

}  // namespace
