/*
 * Follows thumbnails from worker to main loop: fingerprints of uploaded pixels, the records that
 * are queued, the length check on kept float pixels, and the decision on what to do with a
 * finished result. Work and results carry the generation they were made under, and a result is
 * used only if that still equals its target's counter and the row still matches. The fingerprint
 * tests compare against a separate byte-by-byte fold defined here.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/thumb_digest.h"
#include "model/thumbnail_acceptance.h"
#include "model/thumbnail_regrade.h"
#include "model/thumbnail_request.h"
#include "model/timeline_thumbnail.h"

namespace {

// An untouched digest equals this start value, and the expected hashes below are built from it, so
// a different start would change every fingerprint.
constexpr uint64_t kStart = 1469598103934665603ULL;
constexpr uint64_t kPrime = 1099511628211ULL;

// Computes the expected hash without calling ThumbDigest. The xor must come before the
// multiplication, and the product wraps modulo 2^64, which is well defined for unsigned numbers.
uint64_t Fold(uint64_t hash, std::vector<uint8_t> bytes) {
    for (uint8_t byte : bytes) hash = (hash ^ byte) * kPrime;
    return hash;
}

// ---- Fingerprints --------------------------------------------------------------

TEST(ThumbDigest, FoldsHeaderThenPixelsFromTheNonStandardStart) {
    ThumbDigest digest;
    EXPECT_EQ(digest.hash, kStart);
    // With no pixels the means are zero, so the division by the pixel count has to be avoided.
    EXPECT_EQ(digest.MeanRgb(), nlohmann::json::array({0.0, 0.0, 0.0}));

    const uint8_t pixel[4] = {10, 20, 30, 40};
    digest.Add(0, pixel, 1, 1);
    // key, width and height least significant byte first, then the four pixel bytes
    const uint64_t expected = Fold(kStart, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 10, 20, 30, 40});
    EXPECT_EQ(digest.hash, expected);
    EXPECT_EQ(digest.pixel_count, 1u);
    EXPECT_EQ(digest.MeanRgb(), nlohmann::json::array({10.0, 20.0, 30.0}));  // alpha not summed
}

TEST(ThumbDigest, KeyAndSizeTakePartSoEqualPixelsElsewhereDiffer) {
    const std::vector<uint8_t> pixels(2 * 3 * 4, 7);
    // a and b get the same 24 bytes with width and height exchanged, and c differs from a in the
    // key alone, so each inequality isolates one header field.
    ThumbDigest a, b, c;
    a.Add(0x01020304u, pixels.data(), 2, 3);
    b.Add(0x01020304u, pixels.data(), 3, 2);
    c.Add(0x01020305u, pixels.data(), 2, 3);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_NE(a.hash, c.hash);
    // The key 0x01020304 is folded as 4, 3, 2, 1, the same on any machine because the byte order
    // is fixed.
    EXPECT_EQ(a.hash, Fold(Fold(kStart, {4, 3, 2, 1, 2, 0, 0, 0, 3, 0, 0, 0}), pixels));

    // Adding the same uploads in the same order gives the same fingerprint.
    ThumbDigest again;
    again.Add(0x01020304u, pixels.data(), 2, 3);
    EXPECT_EQ(again.hash, a.hash);
}

TEST(ThumbDigest, MeansOverEveryAddedPixel) {
    const std::vector<uint8_t> dark = {0, 0, 0, 255};
    const std::vector<uint8_t> light = {200, 100, 50, 0, 200, 100, 50, 0, 200, 100, 50, 0};
    ThumbDigest digest;
    digest.Add(1, dark.data(), 1, 1);
    // The mean is weighted by pixels, not uploads: three light pixels and one dark give red 3 *
    // 200 / 4 = 150, where averaging the two uploads would give 100.
    digest.Add(2, light.data(), 3, 1);
    EXPECT_EQ(digest.pixel_count, 4u);
    EXPECT_EQ(digest.MeanRgb(), nlohmann::json::array({150.0, 75.0, 37.5}));
}

TEST(ThumbDigest, IgnoresUploadsWithoutPixelsOrArea) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    ThumbDigest digest;
    // A skipped upload must not fold even its header; key 5 would otherwise change the hash with
    // no pixel added.
    digest.Add(5, nullptr, 1, 1);
    digest.Add(5, pixel, 0, 1);
    digest.Add(5, pixel, 1, -1);
    EXPECT_EQ(digest.hash, kStart);
    EXPECT_EQ(digest.pixel_count, 0u);
    EXPECT_EQ(digest.sum_r, 0.0);
}

// ---- Records ------------------------------------------------------------------

TEST(ThumbnailRecords, DefaultsNameNoRowAndTheRowCard) {
    // The defaults differ: a request starts with no row, while a result starts at row 0, a real
    // row, so a producer has to set it.
    EXPECT_EQ(ThumbnailRequest{}.row, -1);
    EXPECT_EQ(ThumbnailResult{}.row, 0);
    const ThumbnailRegradeJob job;
    EXPECT_EQ(job.key_first, -1);
    EXPECT_EQ(job.key_second, -1);
    EXPECT_EQ(job.target, kRegradeCurrentRow);
    EXPECT_EQ(job.row_index, -1);
    EXPECT_EQ(TimelineThumbnailRequest{}.row_index, -1);
}

// Relies on the record having a real move constructor. If it lost that, std::move would quietly
// copy and both buffers would stay full. The moved-from path is not checked because the standard
// leaves a moved-from string's value unspecified.
TEST(ThumbnailRecords, MovingIntoTheQueueLeavesTheProducerEmpty) {
    ThumbnailResult produced;
    produced.path = "/shots/sh010.mov";
    produced.pixels.assign(16, 1);
    produced.kept_pixels.assign(16, 0.5f);
    ThumbnailResult taken = std::move(produced);
    EXPECT_EQ(taken.pixels.size(), 16u);
    EXPECT_EQ(taken.kept_pixels.size(), 16u);
    EXPECT_TRUE(produced.pixels.empty());
    EXPECT_TRUE(produced.kept_pixels.empty());
}

// ---- Kept pixels ----------------------------------------------------------------

TEST(KeptPixels, OnlyALengthMatchingANonEmptySizeIsKept) {
    struct Case {
        size_t floats;
        int32_t width, height;
        KeptPixelsVerdict verdict;
    };
    // Four floats per pixel: 2 * 2 * 4 = 16 fits, and 15 or 17 do not. Zero floats with a zero
    // side is an empty picture, not an error, but floats without an area are refused.
    const Case cases[] = {
        {16, 2, 2, KeptPixelsVerdict::kKeep},
        {15, 2, 2, KeptPixelsVerdict::kWrongLength},
        {17, 2, 2, KeptPixelsVerdict::kWrongLength},
        {0, 0, 0, KeptPixelsVerdict::kNothingToKeep},
        {0, 4, 0, KeptPixelsVerdict::kNothingToKeep},
        {16, 0, 0, KeptPixelsVerdict::kWrongLength},
        {0, -1, -1, KeptPixelsVerdict::kWrongLength},
        // 65536 x 65536 x 4 wraps to 0 in 32 bits; it must not pass for an empty list
        {0, 65536, 65536, KeptPixelsVerdict::kWrongLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floats) + " floats for " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        EXPECT_EQ(JudgeKeptPixels(c.floats, c.width, c.height), c.verdict);
    }
    EXPECT_EQ(KeptPixelsRefusalLine("re-grade", 15, 2, 2),
              "[Thumbs] kept pixels refused (re-grade: 15 floats for 2x2)");
}

TEST(KeptPixels, TheRegradeWorkerGradesOnlyCurrentJobsWithFittingPixels) {
    ThumbnailGenerations generations;
    ThumbnailRegradeJob job;
    job.kept_width = 2;
    job.kept_height = 2;
    job.kept_pixels.assign(16, 0.25f);
    // The job's default generation matches that of counters never advanced.
    EXPECT_TRUE(ShouldGradeJob(job, generations));

    generations.Advance(kRegradeCurrentRow);
    EXPECT_FALSE(ShouldGradeJob(job, generations));  // the grade changed since
    job.generation = generations.Value(kRegradeCurrentRow);
    EXPECT_TRUE(ShouldGradeJob(job, generations));

    // An unknown target is refused even though the pixels fit and the generation was current a
    // moment ago.
    job.target = 3;  // no such counter
    EXPECT_FALSE(ShouldGradeJob(job, generations));
}

// ---- Acceptance by the main loop ---------------------------------------------------

TEST(CardResults, RowsMatchByNormalisedPathWithCaseKept) {
    ThumbnailResult result;
    result.row = 3;
    result.path = "C:/shots/sh010.mov";
    const std::string same = "C:/shots/sh010.mov";
    const std::string other_case = "C:/shots/SH010.mov";
    // The second argument is the number of track B entries, which does not matter for row 3. A
    // path that differs only in case counts as another clip, so the picture is requested again; a
    // null path means there is no row, and the result is dropped.
    EXPECT_EQ(DecideCardResultUse(result, 0, &same), CardResultUse::kUpload);
    EXPECT_EQ(DecideCardResultUse(result, 0, &other_case), CardResultUse::kRequestAgain);
    EXPECT_EQ(DecideCardResultUse(result, 0, nullptr), CardResultUse::kDrop);
}

TEST(CardResults, NegativeRowsGoToTrackBEntriesThatExist) {
    EXPECT_EQ(TrackBThumbnailEntry(-1), 0u);
    EXPECT_EQ(TrackBThumbnailEntry(-3), 2u);
    // Row r maps to entry -(r + 1). Adding before negating matters for INT32_MIN: -(-2147483648 +
    // 1) = 2147483647 fits, while negating first would overflow.
    EXPECT_EQ(TrackBThumbnailEntry(INT32_MIN), size_t{INT32_MAX});
    EXPECT_FALSE(TrackBThumbnailEntry(0).has_value());

    ThumbnailResult result;
    result.row = -2;
    // Row -2 is entry 1, which exists in a list of two but not in a list of one.
    EXPECT_EQ(DecideCardResultUse(result, 2, nullptr), CardResultUse::kTrackBEntry);
    EXPECT_EQ(DecideCardResultUse(result, 1, nullptr), CardResultUse::kDrop);
}

// Sets up a result and a row that agree on path and texture, with untouched counters. Each test
// then changes one fact at a time, so a drop can be blamed on that fact.
class RegradeResults : public ::testing::Test {
protected:
    RegradeResults() {
        result.texture = 11;
        result.path = "/shots/sh010.mov";
        row.path = "/shots/sh010.mov";
        row.card_texture = 11;
    }

    ThumbnailGenerations generations;
    ThumbnailRegradeResult result;
    RegradeRowFacts row;
};

TEST_F(RegradeResults, ADefaultResultNamesTheRowCard) {
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kUploadRowCard);
    row.card_texture = 12;  // the card was remade meanwhile
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kDrop);
}

TEST_F(RegradeResults, StaleGenerationsAndMissingTexturesAreDropped) {
    generations.Advance(kRegradeCurrentRow);
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kDrop);
    // One advance takes the counter from 0 to 1, so a result stamped 1 is current again.
    result.generation = 1;
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kUploadRowCard);
    // Both textures are 0 and therefore equal, but 0 means no texture; comparing them is not
    // enough to accept the result.
    result.texture = 0;
    row.card_texture = 0;
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kDrop);
}

TEST_F(RegradeResults, EachTargetAnswersToItsOwnCounter) {
    result.target = kRegradeAllCards;
    // Advancing the other two counters must not make an all-cards result stale; only its own
    // counter does.
    generations.Advance(kRegradeCurrentRow);
    generations.Advance(kRegradeTrackB);
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kUploadRowCard);
    generations.Advance(kRegradeAllCards);
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kDrop);

    result.target = kRegradeTrackB;
    result.generation = 1;
    // A track B result is passed on without row facts, so the null row that drops other targets is
    // accepted here.
    EXPECT_EQ(DecideRegradeResultUse(result, generations, nullptr), RegradeResultUse::kMatchTrackBTimeline);
}

TEST_F(RegradeResults, RowMustStillShowTheClipAndHoldTheTexture) {
    EXPECT_EQ(DecideRegradeResultUse(result, generations, nullptr), RegradeResultUse::kDrop);
    row.path = "/shots/sh020.mov";
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kDrop);

    row.path = "/shots/sh010.mov";
    // Setting both keys moves the comparison from the card texture to the timeline texture. The
    // card still holds 11 at the end, so the final drop shows there is no fallback to it.
    result.key_first = 0;
    result.key_second = 24;
    row.timeline_texture = 11;
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kUploadRowTimeline);
    row.timeline_texture = 0;  // no thumbnail under those keys
    EXPECT_EQ(DecideRegradeResultUse(result, generations, &row), RegradeResultUse::kDrop);
}

TEST(RegradeRecords, ResultCopiesTheJob) {
    // The numbers all differ, so a field copied into the wrong place would show. The copied
    // generation and target are what the later staleness check reads.
    ThumbnailRegradeJob job;
    job.texture = 5;
    job.generation = 8;
    job.row_index = 2;
    job.path = "/a.mov";
    job.key_first = 1;
    job.key_second = 30;
    job.target = kRegradeTrackB;
    const ThumbnailRegradeResult result = ThumbnailRegradeResultFor(job);
    EXPECT_EQ(result.texture, 5u);
    EXPECT_EQ(result.generation, 8u);
    EXPECT_EQ(result.row_index, 2);
    EXPECT_EQ(result.path, "/a.mov");
    EXPECT_EQ(result.key_first, 1);
    EXPECT_EQ(result.key_second, 30);
    EXPECT_EQ(result.target, kRegradeTrackB);
}

}  // namespace
