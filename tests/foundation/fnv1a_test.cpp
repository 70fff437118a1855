// The shared FNV-1a against the published 64-bit vectors, its pieces against
// the whole, and the word-at-a-time form's documented difference.
#include "foundation/fnv1a.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The bytes are viewed, not copied, so the pointer is good only while the text lives.
const unsigned char* HashedBytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(Fnv1a, MatchesThePublishedVectorsWholeAndInPieces) {
    struct Case {
        std::string_view text;
        uint64_t hash;
    };
    const Case cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
        {"chongo was here!\n", 0x46810940eff5f915ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Fnv1a64(c.text), c.hash);
        const std::size_t half = c.text.size() / 2;
        // The hash so far is all the state there is, so it can seed the next piece. "foobar" is
        // split 3 + 3, "a" 0 + 1 and the empty text 0 + 0, which also covers pieces of no length.
        const uint64_t first = Fnv1aAppend(kFnv1aOffsetBasis, HashedBytesOf(c.text), half);
        EXPECT_EQ(Fnv1aAppend(first, HashedBytesOf(c.text) + half, c.text.size() - half), c.hash);
    }
}

TEST(Fnv1a, NumbersAreHashedByTheirBytesLeastSignificantFirst) {
    // The lowest byte, 0x61, is 'a' and goes in first, so the number hashes like "abcd".
    EXPECT_EQ(Fnv1aAppendUint32(kFnv1aOffsetBasis, 0x64636261u), Fnv1a64("abcd"));
    EXPECT_EQ(Fnv1aAppendUint64(kFnv1aOffsetBasis, 0x6867666564636261ull), Fnv1a64("abcdefgh"));
    // The count of 6 leaves out the two zero bytes at the top, which would otherwise change the
    // hash.
    EXPECT_EQ(Fnv1aAppendLowBytes(kFnv1aOffsetBasis, 0x7261626f6f66ull, 6), Fnv1a64("foobar"));
    EXPECT_EQ(Fnv1aAppendValue(kFnv1aOffsetBasis, uint32_t{0x64636261u}), Fnv1a64("abcd"));  // this machine's order
}

TEST(Fnv1a, WordsAtATimeDifferFromTheBytesOnceAWholeWordIsIn) {
    EXPECT_EQ(Fnv1aAppendWords(kFnv1aOffsetBasis, "foobar", 6), Fnv1a64("foobar"));  // all tail
    uint64_t word = 0;
    // Copied from memory so that the expected word has this machine's byte order.
    std::memcpy(&word, "abcdefgh", sizeof word);
    const uint64_t one_word = (kFnv1aOffsetBasis ^ word) * kFnv1aPrime;
    EXPECT_EQ(Fnv1aAppendWords(kFnv1aOffsetBasis, "abcdefgh", 8), one_word);
    EXPECT_NE(one_word, Fnv1a64("abcdefgh"));
    // Eight bytes go in as one word, then the two left over are hashed singly.
    EXPECT_EQ(Fnv1aAppendWords(kFnv1aOffsetBasis, "abcdefghij", 10), Fnv1aAppend(one_word, HashedBytesOf("ij"), 2));
}

}  // namespace
