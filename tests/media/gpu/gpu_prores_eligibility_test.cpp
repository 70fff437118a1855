/*
 * Checks the order and the limits by which a ProRes clip is refused for GPU decoding. HdClip
 * builds consistent facts, the cases spoil them, and ProResGpuRefusal must return the code of the
 * first check that fails, with 0 for an accepted clip. Separate tests cover the throughput limit
 * of integrated cards and the lookup of profile ranks and refusal words.
 */
#include "media/gpu/gpu_prores_eligibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The parameter is a reference to a five-char array, so a four-letter literal with its terminator
// fits and other lengths do not compile.
GpuProResClipFacts HdClip(const char (&fourcc)[5], int32_t width, int32_t height) {
    GpuProResClipFacts facts;
    facts.present = true;
    facts.fourcc = FourCCOf(fourcc);
    facts.decoded_width = facts.full_width = facts.header_width = width;
    facts.decoded_height = facts.full_height = facts.header_height = height;
    facts.header_read = true;
    facts.frame_bytes = 1'000'000;
    return facts;
}

}  // namespace

TEST(GpuProResEligibility, FirstRefusalInOrder) {
    struct Case {
        const char* what;
        GpuProResClipFacts facts;
        int32_t code;
    };
    // 1922 is even but leaves 2 when divided by 8, hence 10; the odd 1921 in 4:2:2 is stopped
    // earlier with 8.
    std::vector<Case> cases = {{"1080p HQ", HdClip("apch", 1920, 1080), 0},
                               {"sides not multiples of 8", HdClip("apch", 1922, 1080), 10},
                               {"4:2:2 odd width", HdClip("apcn", 1921, 1080), 8},
                               {"absent", GpuProResClipFacts{}, 2},
                               {"other codec", HdClip("avc1", 1920, 1080), 3}};
    // At 4:4:4 an odd width passes the chroma check and falls to the multiple-of-8 rule.
    Case odd_444{"4:4:4 odd width", HdClip("ap4h", 1921, 1080), 10};
    odd_444.facts.chroma_444 = true;
    Case proxy{"proxy tier", HdClip("apch", 1920, 1080), 4};
    proxy.facts.decoded_width = 960;
    Case header{"header unread", HdClip("apch", 1920, 1080), 5};
    header.facts.header_read = false;
    Case header_size{"header of another size", HdClip("apch", 1920, 1080), 5};
    header_size.facts.header_height = 1088;
    // Codes 6 and 8 both apply, so getting 6 proves that interlacing is tested first.
    Case interlaced{"interlaced, and odd width too", HdClip("apcn", 1921, 1080), 6};
    interlaced.facts.interlaced = true;
    Case huge{"frame above 512 MiB", HdClip("apch", 1920, 1080), 7};
    // 512 MiB is 0x20000000 bytes, so this is one byte too many.
    huge.facts.frame_bytes = 0x20000001;
    Case empty{"empty frame", HdClip("apch", 1920, 1080), 7};
    empty.facts.frame_bytes = 0;
    // 16392 is 16384 + 8, still a multiple of 8, so the size limit alone refuses it.
    Case wide{"wider than 16384", HdClip("ap4x", 16392, 8), 7};
    // The luma width fits, 1928 / 8 = 241, but the chroma width 964 leaves 4.
    Case chroma{"4:2:2 chroma width not a multiple of 8", HdClip("apcs", 1928, 1080), 10};
    for (Case c : {odd_444, proxy, header, header_size, interlaced, huge, empty, wide, chroma}) cases.push_back(c);
    for (const Case& c : cases) EXPECT_EQ(ProResGpuRefusal(c.facts), c.code) << c.what;
}

TEST(GpuProResEligibility, IntegratedCardMustKeepUpWithTheProfileAndAlpha) {
    GpuProResClipFacts facts = HdClip("ap4h", 1920, 1080);
    facts.chroma_444 = true;
    facts.alpha = true;
    facts.frame_rate = 24.0;
    // 99,532,800 for this 4:4:4 clip with alpha; a capacity equal to the need is enough, one less
    // is refused.
    const double needed = 1920.0 * 1080.0 * 24.0 * 2.0;
    facts.integrated_capacity = needed - 1.0;
    EXPECT_EQ(ProResGpuRefusal(facts), 9);
    facts.integrated_capacity = needed;
    EXPECT_EQ(ProResGpuRefusal(facts), 0);
    facts.frame_rate = 0.0;  // unknown rate counts as 24
    EXPECT_EQ(ProResGpuRefusal(facts), 0);
    // 25 frames a second need 103,680,000, above the capacity still set from 24.
    facts.frame_rate = 25.0;
    EXPECT_EQ(ProResGpuRefusal(facts), 9);
    facts.integrated_capacity = 0.0;  // a discrete card has no such limit
    EXPECT_EQ(ProResGpuRefusal(facts), 0);
}

TEST(GpuProResEligibility, ProfilesAndRefusalWords) {
    struct Case {
        const char* fourcc;
        int32_t profile;
    };
    // The upper-case APCH ranks 0, so the match is case-sensitive.
    const Case cases[] = {{"apco", 1}, {"apcs", 2}, {"apcn", 3}, {"apch", 4}, {"ap4h", 5}, {"ap4x", 6}, {"APCH", 0}};
    for (const Case& c : cases) {
        char code[5] = {c.fourcc[0], c.fourcc[1], c.fourcc[2], c.fourcc[3], 0};
        EXPECT_EQ(ProResProfileRank(FourCCOf(code)), c.profile) << c.fourcc;
    }
    EXPECT_EQ(std::string(GpuProResRefusalWords(0)), "");
    EXPECT_EQ(std::string(GpuProResRefusalWords(4)), "a reduced picture (proxy tier)");
    EXPECT_EQ(std::string(GpuProResRefusalWords(11)), "");
    for (int32_t code = 1; code <= 10; ++code) EXPECT_NE(std::string(GpuProResRefusalWords(code)), "") << code;
}
