// The publisher's parts that need no room: attribute texts, who counts as a
// guest, sample time stamps and a refused token.
#include <gtest/gtest.h>

#include <atomic>

#include "stream-companion/relay_client.h"
#include "stream-companion/room_publisher.h"

namespace room_publisher_test {

// Tests what the publisher does without reaching a room. The text and stamp helpers are plain
// functions called directly, while RoomPublisher is built around a callback that supplies the
// token. Connect needs that callback's answer before it can join, so the callback decides which
// refusal comes back: its own error, or the check of the address it supplied.
TEST(RoomPublisherTexts, AttributesAreShortestFloatTextsWithoutExponent) {
    struct Case {
        float rect[4];
        const char* text;
    };
    // 0.1f has no exact binary value, so printing more digits would give 0.10000000149; the
    // shortest text that reads back as the same float is 0.1.
    const Case cases[] = {
        {{0, 140, 1920, 800}, "[0,140,1920,800]"},
        {{140.5f, 0.1f, 800.0f, 3.25f}, "[140.5,0.1,800,3.25]"},
        {{-2.5f, 1e-5f, 4096, 1e7f}, "[-2.5,0.00001,4096,10000000]"},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureRectAttribute(c.rect), c.text);
    EXPECT_EQ(StreamSizeAttribute(1920, 1080), "1920x1080");
}

TEST(RoomPublisherTexts, OnlyOtherPublishersAreNoGuests) {
    // Guest is the default: a participant is left out only when the metadata is a JSON object
    // whose role is the string publisher. The array holding both words still counts as a guest.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"not json", true},
        {R"(["role","publisher"])", true},
        {R"({"role":"viewer"})", true},
        {R"({"role":5})", true},
        {R"({"name":"Ann"})", true},
        {R"({"role":"publisher"})", false},
        {R"({"role":"publisher","name":"other companion"})", false},
    };
    for (const auto& [metadata, guest] : cases) EXPECT_EQ(CountsAsGuest(metadata), guest) << metadata;
}

EncodedAU UnitAt(int64_t capture) {
    EncodedAU au;
    au.unit = std::make_shared<AccessUnit>();
    au.capture = capture;
    return au;
}

TEST(RoomPublisherSamples, StampsKeepRisingAndNothingGoesOutBeforeAJoin) {
    RoomPublisher publisher([](const std::atomic<bool>&, StreamToken&, std::string&) { return false; }, 1920, 1080,
                            nullptr);
    EXPECT_EQ(publisher.Subscribers(), 0u);
    EXPECT_FALSE(publisher.TakeChanged());
    EXPECT_FALSE(publisher.TakeDisconnected());
    // WriteAU returns true with no room joined, also for a repeated or earlier capture time, so a
    // caller need not stop its loop for it.
    for (const int64_t capture : {1000, 1000, 990}) {
        std::string error;
        EXPECT_TRUE(publisher.WriteAU(UnitAt(capture), error)) << error;
    }
    EXPECT_EQ(publisher.Subscribers(), 0u);
    // Stamps: the capture time, or 1 ms after the last when it does not advance.
    std::optional<int64_t> last;
    // Each pair is a capture time and its expected stamp. 990 comes after stamp 1001 and becomes
    // 1002, then 1040 is ahead again and is kept.
    const std::pair<int64_t, int64_t> steps[] = {{1000, 1000}, {1000, 1001}, {990, 1002}, {1040, 1040}};
    for (const auto& [capture, stamp] : steps) {
        last = NextSampleStamp(last, capture);
        EXPECT_EQ(*last, stamp) << capture;
    }
    EXPECT_EQ(NextSampleStamp(std::nullopt, -5), -5) << "a connection's first sample keeps its time";
}

TEST(RoomPublisherSamples, ATokenFailureIsReturnedAsItCame) {
    RoomPublisher publisher(
        [](const std::atomic<bool>&, StreamToken&, std::string& error) {
            error = "stream-token request: status 401";
            return false;
        },
        1920, 1080, nullptr);
    std::atomic<bool> stop{false};
    std::string error;
    EXPECT_FALSE(publisher.Connect(stop, error));
    EXPECT_EQ(error, "stream-token request: status 401");
    EXPECT_EQ(publisher.Subscribers(), 0u);
}

TEST(RoomPublisherSamples, RefusesAPlainRoomAddressOffThisComputer) {
    RoomPublisher publisher(
        [](const std::atomic<bool>&, StreamToken& token, std::string&) {
            token.server_url = "ws://media.example.com:7880";
            return true;
        },
        1920, 1080, nullptr);
    std::atomic<bool> stop{false};
    std::string error;
    EXPECT_FALSE(publisher.Connect(stop, error));
    // Connect puts the join and the address in front of the refusal, so the address appears twice;
    // an error from the token callback gets no such prefix.
    EXPECT_EQ(error,
              "join LiveKit room at ws://media.example.com:7880: room address ws://media.example.com:7880: "
              "wss:// required (ws:// only to this computer)");
}

}  // namespace room_publisher_test
