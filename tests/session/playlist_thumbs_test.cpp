/*
 * Checks how a playlist thumbnail gets from RGBA pixels to a JSON message, which row goes next and
 * when a send is allowed. Pixels go through EncodeThumbJpeg, and stb_image, compiled here as
 * static functions, reads the JPEG back. PlaylistThumbQueue is read by PeekNext followed by
 * TakeNext. SessionSendBudget is given its times as plain numbers, so its tests wait on no clock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "foundation/base64.h"
#include "session/playlist_thumbs.h"
#include "session/session_send_budget.h"

namespace {

// The fixed starting state gives the same picture on each run. Noise compresses badly, which
// pushes the encoder below quality 70.
std::vector<uint8_t> Noise(int32_t width, int32_t height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    uint32_t state = 12345;
    for (uint8_t& byte : rgba) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return rgba;
}

// Width and height of the JPEG inside a picture's base64 text.
std::pair<int, int> JpegSize(const ThumbPicture& picture) {
    const std::string jpeg = Base64Decode(picture.base64);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()), static_cast<int>(jpeg.size()), &w, &h,
                               &channels))
        return {0, 0};
    return {w, h};
}

TEST(PlaylistThumbPicture, FitsInto160KeepingTheAspect) {
    // 1920x1080 shrinks by 12 to 160x90, and 100x50 already fits and is not enlarged. 4000x10
    // shrinks by 25, which would leave 0.4 of a row, so the height is held at 1.
    struct Case {
        int32_t width, height, thumb_width, thumb_height;
    } cases[] = {{1920, 1080, 160, 90}, {1080, 1920, 90, 160}, {100, 50, 100, 50}, {4000, 10, 160, 1}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgba(static_cast<size_t>(c.width) * c.height * 4, 128);
        const ThumbPicture picture = EncodeThumbJpeg(rgba.data(), rgba.size(), c.width, c.height, kMostThumbBase64);
        EXPECT_EQ(picture.width, c.thumb_width) << c.width << "x" << c.height;
        EXPECT_EQ(picture.height, c.thumb_height) << c.width << "x" << c.height;
        EXPECT_EQ(picture.quality, 70);
        EXPECT_EQ(JpegSize(picture), std::make_pair(int{c.thumb_width}, int{c.thumb_height}));
    }
}

TEST(PlaylistThumbPicture, AveragesEachBlockAndGivesUpWhenShortOrTooLarge) {
    // Left half black, right half white: the box filter keeps the edge.
    std::vector<uint8_t> rgba(320 * 2 * 4, 0);
    // Only the three colour bytes are written, so alpha stays 0 everywhere; white coming back
    // bright shows that alpha does not darken the picture.
    for (int y = 0; y < 2; ++y)
        for (int x = 160; x < 320; ++x)
            for (int c = 0; c < 3; ++c) rgba[(y * 320 + x) * 4 + c] = 255;
    // 320x2 halves to 160x1, each result pixel averaging a 2x2 block. The edge at source column
    // 160 lands on column 80, far from columns 10 and 150 read below.
    const ThumbPicture edge = EncodeThumbJpeg(rgba.data(), rgba.size(), 320, 2, kMostThumbBase64);
    const std::string jpeg = Base64Decode(edge.base64);
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()),
                                            static_cast<int>(jpeg.size()), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 1);
    EXPECT_LT(pixels[10 * 3], 40);
    EXPECT_GT(pixels[150 * 3], 215);
    stbi_image_free(pixels);

    EXPECT_EQ(EncodeThumbJpeg(rgba.data(), rgba.size() - 1, 320, 2, kMostThumbBase64).width, 0) << "short pixels";
    EXPECT_EQ(EncodeThumbJpeg(nullptr, 0, 0, 0, kMostThumbBase64).width, 0);
    const std::vector<uint8_t> noise = Noise(160, 160);
    // The limit counts base64 characters, 4 for every 3 bytes: 12000 leaves 9000 bytes of JPEG,
    // and 100 leaves 75, too few even for the headers.
    const ThumbPicture lower = EncodeThumbJpeg(noise.data(), noise.size(), 160, 160, 12000);
    EXPECT_LT(lower.quality, 70) << "noise does not fit at 70";
    EXPECT_LE(lower.base64.size(), 12000u);
    EXPECT_EQ(EncodeThumbJpeg(noise.data(), noise.size(), 160, 160, 100).width, 0) << "no quality fits";
}

TEST(PlaylistThumbMessage, CarriesThePictureAndRefusesWhatIsOutOfRange) {
    const ThumbPicture picture{90, 160, 70, "AAAA"};
    // The byte FF never occurs in UTF-8, and the json library's default dump throws on it, so
    // U+FFFD (EF BF BD) has to take its place.
    const nlohmann::json message =
        nlohmann::json::parse(FormatPlaylistThumbMessage("S1", "Host#00", 2.5, 3, "shot\xff.mov", 7, picture));
    EXPECT_EQ(message["type"], "playlist_thumb");
    EXPECT_EQ(message["playlist_idx"], 3);
    EXPECT_EQ(message["item_id"], "shot\xef\xbf\xbd.mov") << "ill-formed UTF-8 replaced";
    EXPECT_EQ(message["w"], 90);
    EXPECT_EQ(message["h"], 160);
    EXPECT_EQ(message["mime"], "image/jpeg");
    EXPECT_EQ(message["data"], "AAAA");
    EXPECT_EQ(message["count"], 7);
    EXPECT_EQ(message["is_host"], true);
    EXPECT_EQ(message["thumb_version"], 1);

    const nlohmann::json no_count =
        nlohmann::json::parse(FormatPlaylistThumbMessage("S1", "H", 0.0, 0, "a.mov", 0, picture));
    EXPECT_FALSE(no_count.contains("count"));
    // Each call from here puts one value out of range, and the empty string means there is nothing
    // to send. Rows run from 0 to 9999, and a width of 161 is one too many.
    EXPECT_TRUE(FormatPlaylistThumbMessage("S1", "H", 0.0, 10000, "a.mov", 1, picture).empty());
    EXPECT_TRUE(FormatPlaylistThumbMessage("S1", "H", 0.0, -1, "a.mov", 1, picture).empty());
    EXPECT_TRUE(FormatPlaylistThumbMessage("S1", "H", 0.0, 0, "", 1, picture).empty());
    EXPECT_TRUE(FormatPlaylistThumbMessage("S1", "H", 0.0, 0, "a.mov", 1, ThumbPicture{161, 10, 70, "AAAA"}).empty());
    EXPECT_TRUE(FormatPlaylistThumbMessage("S1", "H", 0.0, 0, "a.mov", 1,
                                           ThumbPicture{10, 10, 70, std::string(kMostThumbBase64 + 1, 'A')})
                    .empty());
}

// PeekNext leaves its row in the queue, so without TakeNext the loop would get the same row
// forever. A negative row means none below the playlist length is left.
std::vector<int32_t> Drain(PlaylistThumbQueue& queue, int32_t rows) {
    std::vector<int32_t> order;
    for (int32_t row = queue.PeekNext(rows); row >= 0; row = queue.PeekNext(rows)) {
        order.push_back(row);
        queue.TakeNext();
    }
    return order;
}

TEST(PlaylistThumbRows, EachRowWaitsOnceAndTheChosenOneGoesFirst) {
    PlaylistThumbQueue queue;
    for (int32_t row : {0, 1, 2, 3, 1}) queue.Append(row);
    EXPECT_EQ(queue.Count(), 4);
    // Row 2 only moves and row 7 is new, so the count grows by one. The latest call ends up first:
    // 7, then 2, then the others in their old order.
    queue.MoveToFront(2);
    queue.MoveToFront(7);
    EXPECT_EQ(queue.Count(), 5);
    EXPECT_EQ(Drain(queue, 8), (std::vector<int32_t>{7, 2, 0, 1, 3}));
    EXPECT_EQ(queue.Count(), 0);

    for (int32_t row : {0, 1, 6, 2}) queue.Append(row);
    EXPECT_EQ(Drain(queue, 3), (std::vector<int32_t>{0, 1, 2})) << "row 6 is past a playlist of 3";
    EXPECT_EQ(queue.Count(), 0);
    queue.Append(kMostThumbRows);
    EXPECT_EQ(queue.Count(), 0) << "rows past 9999 never wait";
}

// Of 200 rows 150 are taken and appended again behind the 50 still waiting, so a round gives 0 to
// 199, then 0 to 149. One queue serves all rounds, so leftovers would break the next.
TEST(PlaylistThumbRows, ALongRunKeepsTheOrderAcrossCompactions) {
    PlaylistThumbQueue queue;
    std::vector<int32_t> expected;
    for (int32_t round = 0; round < 3; ++round) {
        for (int32_t row = 0; row < 200; ++row) queue.Append(row);
        std::vector<int32_t> got;
        for (int32_t k = 0; k < 150; ++k) {
            got.push_back(queue.PeekNext(200));
            queue.TakeNext();
        }
        for (int32_t row = 0; row < 150; ++row) queue.Append(row);  // compacts on the way
        const std::vector<int32_t> rest = Drain(queue, 200);
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got.size(), 350u);
        for (int32_t k = 0; k < 200; ++k) EXPECT_EQ(got[static_cast<size_t>(k)], k);
        for (int32_t k = 0; k < 150; ++k) EXPECT_EQ(got[static_cast<size_t>(200 + k)], k);
    }
}

TEST(SessionSendBudget, FourABurstThenTheNextWindow) {
    SessionSendBudget budget;
    budget.bytes.limit = kPilotSendBytesPerSecond;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(budget.TrySend(10.0 + k * 0.01, 100)) << k;
    EXPECT_FALSE(budget.TrySend(10.05, 100));
    // The window opened at 10.0, and the retry time is that start plus 0.1 s, not 0.1 s after the
    // refused try.
    EXPECT_DOUBLE_EQ(budget.RetryTime(10.05, 100), 10.1);
    EXPECT_TRUE(budget.TrySend(10.1, 100)) << "a new burst window";

    SessionSendBudget bytes;
    bytes.bytes.limit = kSeatSendBytesPerSecond;
    EXPECT_TRUE(bytes.TrySend(1.0, 200000));
    EXPECT_FALSE(bytes.TrySend(1.2, 10000));
    // The try at 1.2 had already opened a new burst before the byte limit refused it. The byte
    // window began at 1.0, hence the retry at 2.0.
    EXPECT_EQ(bytes.burst_count, 0) << "a refused message is not counted in its new burst";
    EXPECT_DOUBLE_EQ(bytes.RetryTime(1.2, 10000), 2.0);
}

TEST(SessionSendBudget, BurstSlotsAreSharedWithWholeMessages) {
    SessionSendBudget budget;
    budget.LimitBytesFor(true);
    EXPECT_TRUE(budget.TrySend(10.0, 100));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(budget.TakeBurstSlot(10.02)) << k;
    EXPECT_FALSE(budget.TakeBurstSlot(10.05)) << "a fifth within 0.099 s waits";
    EXPECT_FALSE(budget.TrySend(10.05, 100)) << "a picture waits on the slots the states took";
    EXPECT_DOUBLE_EQ(budget.NextBurstTime(), 10.1);
    // A slot opens 0.099 s after the window start, slightly before the 10.1 that NextBurstTime
    // gives, so rounding does not turn away a caller who comes back at that time.
    EXPECT_TRUE(budget.TakeBurstSlot(10.099));
    EXPECT_TRUE(budget.TakeBurstSlot(9.0)) << "a clock that went back starts a burst";
    EXPECT_EQ(budget.burst_count, 1);
    budget.LimitBytesFor(false);
    EXPECT_EQ(budget.bytes.limit, kSeatSendBytesPerSecond);
}

}  // namespace

TEST(PlaylistThumbQueue, TheConsumedFrontGoesOnlyOnceItIsLargeAndHalfTheList) {
    // Both limits must be met: 40 of 100 is too few, 63 of 70 is far past half but below 64, and
    // 64 of 128 just meets both.
    struct Case {
        size_t size, consumed, size_after, consumed_after;
    } cases[] = {{100, 70, 30, 0}, {100, 40, 100, 40}, {70, 63, 70, 63}, {128, 64, 64, 0}};
    for (const Case& c : cases) {
        std::vector<int32_t> rows(c.size);
        for (size_t i = 0; i < c.size; ++i) rows[i] = static_cast<int32_t>(i);
        size_t consumed = c.consumed;
        CompactConsumedFront(rows, consumed);
        EXPECT_EQ(rows.size(), c.size_after) << c.size << "/" << c.consumed;
        EXPECT_EQ(consumed, c.consumed_after) << c.size << "/" << c.consumed;
        if (c.consumed_after == 0)
            EXPECT_EQ(rows.front(), static_cast<int32_t>(c.consumed)) << "the unconsumed part kept";
    }
}
