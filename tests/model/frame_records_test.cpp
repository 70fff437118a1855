/*
 * Pins down the small records that frames travel in: the key of a frame, the decoded picture, the
 * decoder's result and a map from frame numbers to values. The tests fix defaults, equality,
 * hashing, sharing and lookup rules.
 */
#include "model/decode_result.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "model/frame_value_map.h"

#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

namespace {

TEST(FrameID, NormalisesSeparatorsOnlyAndKeepsCase) {
    struct Case {
        std::string input;
        std::string key;
    };
    // The path is kept byte for byte: backslashes, "..", doubled slashes and bytes that aren't
    // valid UTF-8 come through unchanged. Two spellings of one file are therefore two keys.
    const Case cases[] = {
        {"C:\\Shots\\A.EXR", "C:\\Shots\\A.EXR"},  // "\\" is a name byte here
        {"/mnt/show/Shot.mov", "/mnt/show/Shot.mov"},
        {"/mnt/show/../x//y/./z.dpx", "/mnt/show/../x//y/./z.dpx"},
        {"/mnt/Été/Ünïcode.mov", "/mnt/Été/Ünïcode.mov"},
        {std::string("/mnt/\xff\xfe.mov"), std::string("/mnt/\xff\xfe.mov")},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameID(c.input).path, c.key) << c.input;

    const FrameID id("C:/Shots/A.EXR", 12);
    EXPECT_EQ(id.frame, 12);
    EXPECT_EQ(id.layer, 0);
}

TEST(FrameID, DifferentlyCasedNamesAreTwoClips) {
    const FrameID upper("/show/Shot.mov", 5);
    const FrameID lower("/show/shot.mov", 5);
    EXPECT_NE(upper, lower);
    EXPECT_NE(HashFrameID(upper), HashFrameID(lower));
    // The set needs both hash and equality to keep the two spellings apart.
    std::unordered_set<FrameID> keys{upper, lower};
    EXPECT_EQ(keys.size(), 2u);
}

TEST(FrameID, EqualityAndHashFollowPathFrameAndLayer) {
    const FrameID base("/a/b.exr", 7, 0);
    EXPECT_EQ(base, FrameID("/a/b.exr", 7, 0));
    EXPECT_EQ(HashFrameID(base), HashFrameID(FrameID("/a/b.exr", 7, 0)));
    EXPECT_NE(base, FrameID("\\a\\b.exr", 7, 0));
    EXPECT_NE(base, FrameID("/a/b.exr", 7, 1));
    EXPECT_NE(HashFrameID(base), HashFrameID(FrameID("/a/b.exr", 7, 1)));
    EXPECT_NE(base, FrameID("/a/b.exr", 8, 0));
}

TEST(FrameID, HashIsFnv1aOfPathXorShiftedFrameAndLayer) {
    // FNV-1a 64 of "" is the offset basis; of the int32 0 (four zero bytes) it is:
    uint64_t zero = 14695981039346656037ull;
    // FNV-1a XORs a byte in and then multiplies by the prime. A zero byte changes nothing in the
    // XOR, so four zero bytes leave four multiplications, wrapping modulo 2^64.
    for (int i = 0; i < 4; ++i) zero *= 1099511628211ull;
    // The shifts differ so that equal frame and layer numbers don't cancel: with the same shift,
    // the two terms here would XOR to 0.
    const uint64_t expected = 14695981039346656037ull ^ (zero << 1) ^ (zero << 2);
    EXPECT_EQ(HashFrameID(FrameID()), expected);
}

TEST(FrameID, CopyAndMoveAreMemberWise) {
    FrameID id("/x/y.mov", 3, 2);
    FrameID copy = id;
    EXPECT_EQ(copy, id);
    // Self-assignment must leave the key intact.
    copy = copy;
    EXPECT_EQ(copy, id);
    const FrameID moved = std::move(copy);
    EXPECT_EQ(moved, id);
    EXPECT_TRUE(copy.path.empty());
}

TEST(FrameData, FreshRecordHasDefaultsAndIsNotUsable) {
    const FrameDataPtr frame = MakeFrameData();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->state, 0);
    EXPECT_EQ(frame->gl_type, 5121);
    EXPECT_EQ(frame->kind, 0u);
    EXPECT_EQ(frame->scale, 1.0f);
    EXPECT_TRUE(frame->has_alpha);
    EXPECT_EQ(frame->pixels, nullptr);
    EXPECT_FALSE(frame->filled || frame->placeholder);
    EXPECT_FALSE(IsUsableFrame(*frame));
}

TEST(FrameData, UsableOnlyWhenReadyWithRealPixels) {
    FrameData frame;
    frame.state = kFrameStateReady;
    frame.pixels = std::make_shared<std::vector<uint8_t>>(16, 0);
    // The accepted state comes first, so each refusal below is down to the one field changed.
    EXPECT_TRUE(IsUsableFrame(frame));
    frame.placeholder = true;
    EXPECT_FALSE(IsUsableFrame(frame));
    frame.placeholder = false;
    frame.state = 0;
    EXPECT_FALSE(IsUsableFrame(frame));
}

TEST(FrameData, KindTagsReadAsTheirLetters) {
    // The first letter sits in the highest byte: 0x47 is "G" and the final 0x31 is "1".
    EXPECT_EQ(kFrameKindGpuProRes, 0x47505231u);  // "GPR1"
    EXPECT_EQ(kFrameKindGpuYuv, 0x47595531u);     // "GYU1"
    EXPECT_EQ(kFrameKindGpuOwnFormat, 0x4B564731u);
}

TEST(FrameData, DecoderContextOutlivesNoHolderOfThePicture) {
    auto context = std::make_shared<int>(1);
    std::weak_ptr<int> watch = context;
    {
        FrameDataPtr frame = MakeFrameData();
        // Moved in, so the test keeps just a weak pointer and the record is the context's sole
        // owner.
        frame->decoder_context = std::move(context);
        FrameDataPtr consumer = frame;
        frame.reset();
        // The consumer shares the same record, so dropping the first pointer doesn't release the
        // context; that happens when the block ends.
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(DecodeResult, FreshRecordDefaults) {
    const DecodeResult result;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.channels, 4);
    EXPECT_EQ(result.gl_type, 5126);
    EXPECT_EQ(result.rgb_only, 0);
    EXPECT_TRUE(result.attributes.empty() && result.layers.empty());
}

TEST(DecodeResult, MoveLeavesTheSourceListsEmpty) {
    DecodeResult result;
    result.layers = {"rgba", "depth"};
    result.attributes["Error"] = "Invalid or implausible image dimensions";
    result.width = 8;
    DecodeResult target;
    target = std::move(result);
    EXPECT_EQ(target.layers.size(), 2u);
    EXPECT_EQ(target.attributes.at("Error"), "Invalid or implausible image dimensions");
    EXPECT_TRUE(result.layers.empty());
    // Moving a plain number copies it, so the source keeps its width while its lists are emptied.
    EXPECT_EQ(result.width, 8);
}

TEST(FrameValueMap, AtFrame) {
    // Without a frame number, a non-zero fallback wins; with fallback 0 the lookup skips the
    // stored 0 of frame 10 and gives 7. A given frame must match exactly: 15 has no entry and gets
    // the fallback.
    const FrameValueMap map{{10, 0}, {20, 7}, {30, 9}};
    struct Case {
        int32_t frame;
        uint32_t fallback;
        uint32_t expected;
    };
    const Case cases[] = {
        {FrameValueMap::kNoFrame, 0, 7},
        {FrameValueMap::kNoFrame, 5, 5},
        {15, 5, 5},
        {20, 5, 7},
        {10, 5, 0},  // a stored 0 is returned as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.AtFrame(c.frame, c.fallback), c.expected) << c.frame << " " << c.fallback;
    }
    const FrameValueMap all_zero{{3, 0}};
    EXPECT_EQ(all_zero.AtFrame(FrameValueMap::kNoFrame, 0), 0u);
}

TEST(FrameValueMap, Nearest) {
    const FrameValueMap map{{10, 3}, {20, 7}};
    struct Case {
        int32_t frame;
        uint32_t expected;
    };
    // Frame 15 is 5 away from both 10 and 20, and the tie goes to the lower frame; 16 is nearer to
    // 20. Frames outside the range take the value at the end next to them.
    const Case cases[] = {{15, 3}, {16, 7}, {25, 7}, {1, 3}, {10, 3}, {20, 7}, {INT32_MIN, 3}, {INT32_MAX, 7}};
    for (const Case& c : cases) EXPECT_EQ(map.Nearest(c.frame, 5), c.expected) << c.frame;
    EXPECT_EQ(FrameValueMap{}.Nearest(15, 5), 5u);
    // The distances reach 2^31, beyond int32. Frame 0 is 2^31 from the lowest key and 2^31 - 1
    // from the highest, so it gets 2; for -1 it is the other way round.
    const FrameValueMap far{{INT32_MIN, 1}, {INT32_MAX, 2}};
    EXPECT_EQ(far.Nearest(0, 5), 2u);
    EXPECT_EQ(far.Nearest(-1, 5), 1u);
}

}  // namespace
