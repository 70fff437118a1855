// A received shot read part by part for the guest's viewer: a part that
// cannot be fetched or decoded ends the reading with its text after the
// parts before it, the byte budget ends it early, and closing stops it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/decode/received_shot_read.h"

namespace {

// Stands in for fetching and decoding. The default of -1 matches no part index, so nothing fails
// unless a test asks for it, and part_bytes sets how much each decoded part weighs against the
// byte budget.
struct FakeShot {
    int32_t fails_fetch = -1;
    int32_t fails_decode = -1;
    size_t part_bytes = 1000;

    // The callbacks hold a pointer to this object, so the FakeShot must outlive the reading that
    // uses them.
    ReceivedShotCaptures Captures(std::shared_ptr<ReceivedShotReading> shared, int32_t parts, uint64_t budget) {
        ReceivedShotCaptures captures;
        captures.shared = std::move(shared);
        captures.parts = parts;
        captures.byte_budget = budget;
        captures.read_part = [this](int32_t index, std::vector<uint8_t>& bytes) {
            if (index == fails_fetch) return false;
            bytes.assign(16, 0xAB);
            return true;
        };
        captures.decode_part = [this](int32_t index, const std::vector<uint8_t>& bytes, ReceivedShotPart& part,
                                      std::string& error) {
            // Fails before the part is filled in, so the reader is left with an empty part that it
            // still has to hand back.
            if (index == fails_decode) {
                error = "The part is not a picture.";
                return false;
            }
            // Shows that the bytes fetched for a part are the ones that reach its decoding.
            EXPECT_EQ(bytes.size(), 16u);
            part.frame = index;
            part.pixels.assign(part_bytes, 1);
            return true;
        };
        return captures;
    }
};

// Each fake part carries its index as its frame, so this list shows both which parts arrived and
// in what order. It takes no lock, as the tests call it after the reading function has returned on
// their own thread.
std::vector<int64_t> Frames(const ReceivedShotReading& shared) {
    std::vector<int64_t> frames;
    for (const ReceivedShotPart& part : shared.decoded) frames.push_back(part.frame);
    return frames;
}

TEST(ReceivedShotRead, APartThatFailsEndsTheReadingWithItsTextAfterThePartsBefore) {
    struct Case {
        int32_t fails_fetch, fails_decode;
        const char* error;
    };
    // Both cases fail at index 2 of 5, so parts 0 and 1 arrive. A failed fetch gets the reader's
    // own text, a failed decode the text the callback wrote.
    for (const Case& c : {Case{2, -1, "A part of this shot could not be opened."},
                          Case{-1, 2, "The part is not a picture."}}) {
        auto shared = std::make_shared<ReceivedShotReading>();
        int released = 0, notified = 0;
        shared->release = [&](ReceivedShotPart& part) {
            ++released;
            ReleaseReceivedShotPart(part);
        };
        shared->notify = [&] { ++notified; };
        FakeShot shot;
        shot.fails_fetch = c.fails_fetch;
        shot.fails_decode = c.fails_decode;
        // A budget of 1 GiB is far above the two parts of 1000 bytes, so only the failure can end
        // this reading.
        ReceivedShotReadThread(shot.Captures(shared, 5, 1ull << 30));
        EXPECT_EQ(Frames(*shared), (std::vector<int64_t>{0, 1}));
        EXPECT_EQ(shared->error, c.error);
        // As many notifications as parts delivered; the failure adds no third.
        EXPECT_EQ(notified, 2);
        EXPECT_EQ(released, 1) << "the failed part is handed back";
        // Delivered parts belong to whoever takes them from the list, so the test releases them
        // itself.
        for (ReceivedShotPart& part : shared->decoded) ReleaseReceivedShotPart(part);
    }
}

TEST(ReceivedShotRead, TheByteBudgetEndsTheReadingAndClosingStopsIt) {
    auto shared = std::make_shared<ReceivedShotReading>();
    FakeShot shot;
    shot.part_bytes = 40;
    ReceivedShotReadThread(shot.Captures(shared, 10, 100));  // 40 + 40 + 40 reaches 100
    EXPECT_EQ(Frames(*shared), (std::vector<int64_t>{0, 1, 2}));
    // Running out of budget is a normal end and leaves no text.
    EXPECT_TRUE(shared->error.empty());
    for (ReceivedShotPart& part : shared->decoded) ReleaseReceivedShotPart(part);

    auto closed = std::make_shared<ReceivedShotReading>();
    closed->closing = true;
    ReceivedShotReadThread(shot.Captures(closed, 10, 100));
    EXPECT_TRUE(closed->decoded.empty());
    EXPECT_TRUE(closed->error.empty());
}

TEST(ReceivedShotRead, APartDecodedWhileTheViewerClosesIsHandedBack) {
    auto shared = std::make_shared<ReceivedShotReading>();
    int released = 0;
    shared->release = [&](ReceivedShotPart& part) {
        ++released;
        ReleaseReceivedShotPart(part);
    };
    FakeShot shot;
    ReceivedShotCaptures captures = shot.Captures(shared, 3, 1ull << 30);
    // The original callback is copied first; calling captures.decode_part from its own replacement
    // would recurse without end.
    const auto decode = captures.decode_part;
    captures.decode_part = [&](int32_t index, const std::vector<uint8_t>& bytes, ReceivedShotPart& part,
                               std::string& error) {
        shared->closing = true;  // the viewer closes while the part decodes (its lock is not held here)
        return decode(index, bytes, part, error);
    };
    ReceivedShotReadThread(captures);
    EXPECT_TRUE(shared->decoded.empty());
    // Exactly one: closing during part 0 also keeps parts 1 and 2 from being decoded, as each
    // would have added a release.
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(shared->error.empty());
}

}  // namespace
