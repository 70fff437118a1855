/*
 * Pins down the small decisions behind each contact sheet cell: which frames to ask for, at what
 * size and with how many workers, when to drop a cell, and what to show and write on the card
 * while the right picture is absent. The functions under test take their inputs as arguments, the
 * clock and the memory size among them, so each case is a plain call compared with a fixed result.
 * Frame numbers count from 0 and -1 stands for none, while numbers taken from file names are kept
 * apart and appear only in marks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"

namespace {

using Frames = std::vector<int32_t>;

// The list is in order of urgency, with the wanted frame first. Scrubbing asks in strides of 10,
// the next one, then the one before, then further ahead, twelve in all. Paused and playing ask for
// neighbours and wrap, and they stop once the clip or range is used up, so no frame comes twice.
TEST(ContactSheetCellRules, WantedFramesFollowScrubPauseAndPlay) {
    ContactSheetWantRequest scrub;
    scrub.wanted = 10;
    scrub.count = 1000;
    scrub.scrubbing = true;
    EXPECT_EQ(ContactSheetWantedFrames(scrub), (Frames{10, 20, 0, 30, 40, 50, 60, 70, 80, 90, 100, 110}));

    ContactSheetWantRequest paused;
    paused.wanted = 3;
    paused.count = 5;
    EXPECT_EQ(ContactSheetWantedFrames(paused), (Frames{3, 4, 0, 1, 2}));

    // Playing inside in..out wraps to the range's start; in reverse it runs back.
    ContactSheetWantRequest playing;
    playing.count = 100;
    playing.playing = true;
    playing.map_to_clip = true;
    playing.playhead = playing.wanted = 18;
    playing.first = 15;
    playing.last = 20;
    EXPECT_EQ(ContactSheetWantedFrames(playing), (Frames{18, 19, 20, 15, 16, 17}));
    // Only the direction changes: from 18 it runs down to 15, then re-enters the range at its end,
    // 20.
    playing.reverse = true;
    EXPECT_EQ(ContactSheetWantedFrames(playing), (Frames{18, 17, 16, 15, 20, 19}));
}

// The playhead is scaled by the ratio of the two rates: 10 x 48 / 24 = 20, and 60 gives 120, which
// wraps to 20 in a clip of 100. With the third field false the offset is added and the result is
// held within the clip: 3 - 5 gives 0 and 80 - 5 gives 49. A clip without frames yields 0 and is
// not divided by.
TEST(ContactSheetCellRules, ClipFramesFollowThePlayhead) {
    const ContactSheetClipTiming doubled{24.0, 48.0, true, 0};
    EXPECT_EQ(ContactSheetCellFrameFor(10, 100, doubled), 20);
    EXPECT_EQ(ContactSheetCellFrameFor(60, 100, doubled), 20);  // loops over the clip's own length
    EXPECT_EQ(ContactSheetCellFrameFor(10, 0, doubled), 0);
    const ContactSheetClipTiming unaligned{24.0, 24.0, false, -5};
    EXPECT_EQ(ContactSheetCellFrameFor(3, 50, unaligned), 0);    // held on its first frame
    EXPECT_EQ(ContactSheetCellFrameFor(80, 50, unaligned), 49);  // and on its last
    EXPECT_EQ(ContactSheetCellFrameFor(20, 50, unaligned), 15);
}

// The budget is shared among the cards, here 256 MiB among 4, and the tier is lowered until a card
// fits its share. A tier of 0 means there is no size to work with, and it gives a side of 0.
TEST(ContactSheetCellRules, TierFitsTheBudgetShare) {
    const uint64_t budget = 256ull << 20;
    const float tier = ContactSheetCellTier(1920, 1080, 1.0f, 1.0f, budget, 4);
    EXPECT_EQ(tier, 0.5f);
    EXPECT_EQ(ContactSheetTierSide(1920, tier), 960);
    EXPECT_EQ(ContactSheetTierSide(1080, tier), 540);
    EXPECT_EQ(ContactSheetCellTier(0, 1080, 1.0f, 1.0f, budget, 4), 0.0f);       // size not known yet
    EXPECT_EQ(ContactSheetCellTier(1920, 1080, 1.0f, 0.25f, budget, 4), 0.25f);  // the row's own tier is smaller
    EXPECT_EQ(ContactSheetCellTier(8192, 8192, 1.0f, 1.0f, 32ull << 20, 1000), 0.125f);  // nothing fits: the last
    // 3 x 0.125 is less than one pixel, but a real picture keeps a side of at least 1.
    EXPECT_EQ(ContactSheetTierSide(3, 0.125f), 1);
    EXPECT_EQ(ContactSheetTierSide(1920, 0.0f), 0);

    // These three values fit one eighth of the memory held between 32 and 256 MiB: 1 GiB gives
    // 128, 100 MiB would give 12.5 and is raised, 8 GiB would give 1024 and is cut.
    EXPECT_EQ(ContactSheetPictureBudget(1ull << 30), 128ull << 20);
    EXPECT_EQ(ContactSheetPictureBudget(100ull << 20), 32ull << 20);
    EXPECT_EQ(ContactSheetPictureBudget(8ull << 30), 256ull << 20);
}

// With ample memory the rows fit half the processors held between 2 and 6: 16 would give 8 and is
// cut to 6, and 0 processors still give 2. Memory can push the count lower, down to 1 at 1 GiB,
// but a memory of 0 counts as unknown and sets no limit.
TEST(ContactSheetCellRules, PoolSizeFromProcessorsAndMemory) {
    struct Case {
        int32_t processors;
        uint64_t memory;
        int32_t workers;
    };
    for (const Case& c : {Case{16, 64ull << 30, 6}, Case{16, 0, 6}, Case{2, 64ull << 30, 2}, Case{0, 64ull << 30, 2},
                          Case{12, 8ull << 30, 2}, Case{12, 1ull << 30, 1}, Case{8, 14ull << 30, 4}}) {
        EXPECT_EQ(ContactSheetPoolThreads(c.processors, c.memory), c.workers) << c.processors << " " << c.memory;
    }
    EXPECT_EQ(ContactSheetPoolThreads(16, 64ull << 30, 3), 3);
    EXPECT_EQ(ContactSheetPoolThreads(16, 64ull << 30, 0), 1);  // never none
    EXPECT_EQ(ContactSheetPoolThreads(4, 64ull << 30, 5), 2);   // a cap never adds workers
}

// A cell ages only while frames are drawn without asking for it: an open
// sheet left idle draws no frames and must keep every cell, however long.
TEST(ContactSheetCellRules, CellsAreForgottenAfterFiveSecondsOfFramesWithoutThem) {
    const struct {
        const char* what;
        double asked_at, latest_ask;
        bool last_frame_asked;
        double now;
        bool forgotten;
    } cases[] = {
        {"an open sheet left idle for 30 s keeps its cells", 0.0, 0.0, true, 30.0, false},
        {"idle after a while of drawing, the latest ask just now", 10.0, 10.0, true, 70.0, false},
        {"frames drawn 4.9 s without the card, then idle", 0.0, 4.9, true, 60.0, false},
        {"a row gone while the sheet draws on for 6 s", 0.0, 6.0, true, 6.0, true},
        {"the sheet closed 4.9 s ago", 0.0, 0.0, false, 4.9, false},
        {"the sheet closed 5.1 s ago", 0.0, 0.0, false, 5.1, true},
        {"the sheet closed and the player idle for 30 s", 0.0, 0.0, false, 30.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactSheetCellForgotten(c.asked_at, c.latest_ask, c.last_frame_asked, c.now), c.forgotten)
            << c.what;
}

// Results are positions in the ring, not frame numbers, and -1 marks an empty slot. Playback looks
// backwards only, around the loop: for frame 2 of 100, frame 12 lies 90 steps back and frame 8
// lies 94, so 12 wins.
TEST(ContactSheetCellRules, RingPictureStandingInForAFrame) {
    const Frames ring{8, 12, -1};
    EXPECT_EQ(NearestRingSlot(ring, 11, 100), 0);       // the latest before it: late by 3
    EXPECT_EQ(NearestRingSlotEitherSide(ring, 11), 1);  // scrubbing takes the nearest either side
    EXPECT_EQ(NearestRingSlot(ring, 12, 100), 1);
    EXPECT_EQ(NearestRingSlot(ring, 2, 100), 1);  // wraps: frame 12 came last before 2 in play order
    EXPECT_EQ(NearestRingSlot({-1, -1}, 5, 100), -1);
    EXPECT_EQ(NearestRingSlotEitherSide({9, 11}, 10), 0);  // equal distance: the smaller frame
}

TEST(ContactSheetCellRules, SequenceGapsAndFileNumbers) {
    // Only the last path component is searched, with either kind of slash, and the dot in the
    // folder name does no harm. Leading zeros are dropped: 0042 reads as 42.
    EXPECT_EQ(FrameNumberInFileName("/shots/a.b/plate.1005.exr"), 1005);
    EXPECT_EQ(FrameNumberInFileName("C:\\plates\\plate_0042.dpx"), 42);
    EXPECT_EQ(FrameNumberInFileName("/shots/plate.exr"), -1);
    // Each entry counts the numbers skipped just before that file. From 1002 to 1005 two are
    // absent, so the third entry is 2; the first file has nothing to compare with and gets 0.
    EXPECT_EQ(SequenceMissingBefore({"/s/p.1001.exr", "/s/p.1002.exr", "/s/p.1005.exr", "/s/p.1006.exr"}),
              (Frames{0, 0, 2, 0}));
}

TEST(ContactSheetCellRules, CardVerdictAndMark) {
    ContactSheetCardShown late{false, true, false, 11, 8, 0, 100};
    ContactSheetCardVerdict v = JudgeContactSheetCard(late);
    EXPECT_EQ(v.state, kCardLate);
    EXPECT_EQ(v.late_by, 3);
    EXPECT_EQ(ContactSheetCardMark(v.state, v.late_by, -1, 0, 11), "LATE +3");

    // Lateness is counted around the loop: 1 - 98 + 100 = 3.
    ContactSheetCardShown wrapped{false, true, false, 1, 98, 0, 100};
    EXPECT_EQ(JudgeContactSheetCard(wrapped).late_by, 3);

    // The wanted frame 2 is the one on show, yet the verdict is missing because two files are
    // absent right before it. The mark takes its range from this file's number: 1005 less 2 up to
    // 1005 less 1.
    ContactSheetCardShown after_gap{false, true, false, 2, 2, 2, 3};
    v = JudgeContactSheetCard(after_gap);
    EXPECT_EQ(v.state, kCardMissing);
    EXPECT_EQ(ContactSheetCardMark(v.state, 0, 1005, 2, 2), "MISSING f1003-1004");
    EXPECT_EQ(ContactSheetCardMark(kCardMissing, 0, -1, 0, 2), "MISSING");

    // Unreadable wins even though the picture shown matches the frame wanted.
    EXPECT_EQ(JudgeContactSheetCard({true, true, false, 4, 4, 0, 10}).state, kCardUnreadable);
    EXPECT_EQ(ContactSheetCardMark(kCardUnreadable, 0, 1005, 0, 2), "UNREADABLE f1005");
    // Without a number from the file name the mark falls back on the frame index.
    EXPECT_EQ(ContactSheetCardMark(kCardUnreadable, 0, -1, 0, 7), "UNREADABLE 7");
    EXPECT_EQ(JudgeContactSheetCard({false, false, false, 4, -1, 0, 10}).state, kCardWaiting);
    EXPECT_EQ(JudgeContactSheetCard({false, false, true, 4, -1, 0, 10}).state, kCardMissing);
    EXPECT_EQ(JudgeContactSheetCard({false, true, false, 4, 4, 0, 10}).state, kCardExact);
    // A state outside the known values is named "missing".
    EXPECT_STREQ(PresentedFrameStateName(9), "missing");
}

TEST(ContactSheetCellRules, HoverFrameAndStride) {
    EXPECT_EQ(CardHoverFrame(57.0f, 100.0f, 1000), 570);
    EXPECT_EQ(SnapToStripStride(577, 1000, true), 570);
    EXPECT_EQ(CardHoverFrame(150.0f, 100.0f, 1000), 999);
    EXPECT_EQ(CardHoverFrame(-5.0f, 100.0f, 1000), 0);
    // The product needs double precision: a float would round this value up to 2147483648, which
    // no longer fits a 32-bit signed integer.
    EXPECT_EQ(ScrubFrameIndex(1.0, 2147483647), 2147483646);  // the last frame of the longest clip
    // Comparisons with NaN are false, so it can slip through an ordinary range clamp and needs an
    // answer of its own.
    EXPECT_EQ(ScrubFrameIndex(std::nan(""), 100), 0);
    // Snapping goes down to a multiple of the stride, never to the nearest: 999 becomes 990, not
    // 1000, which would lie past the last frame.
    EXPECT_EQ(SnapToStripStride(999, 1000, true), 990);
    EXPECT_EQ(SnapToStripStride(7, 50, true), 6);   // stride 3 for short clips
    EXPECT_EQ(SnapToStripStride(7, 50, false), 7);  // pictures are not snapped
}

TEST(ContactSheetCellRules, NearestScalingSamplesPixelCentres) {
    // 4 x 2 RGB, each pixel's red its column, green its row.
    std::vector<uint8_t> rgb;
    for (uint8_t y = 0; y < 2; ++y)
        for (uint8_t x = 0; x < 4; ++x)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(x * 51), static_cast<uint8_t>(y * 255), 0});
    // Going from 4 columns to 2, the target centres fall at 0.5 x 2 = 1 and 1.5 x 2 = 3, so
    // columns 1 and 3 are read. The result has four floats a pixel whatever the source had, hence
    // 2 x 1 x 4 = 8 values.
    const std::vector<float> half = ScaleCellPicture(rgb.data(), rgb.size(), 4, 2, 3, CellSamples::k8Bit, 2, 1);
    ASSERT_EQ(half.size(), 8u);
    EXPECT_FLOAT_EQ(half[0], 51.0f / 255.0f);   // column 1 of 0..1
    EXPECT_FLOAT_EQ(half[4], 153.0f / 255.0f);  // column 3 of 2..3
    EXPECT_FLOAT_EQ(half[1], 1.0f);             // row 1
    EXPECT_FLOAT_EQ(half[3], 1.0f);             // alpha for three channels
    // One byte too few for the stated size gives an empty result instead of a read past the end.
    EXPECT_TRUE(ScaleCellPicture(rgb.data(), rgb.size() - 1, 4, 2, 3, CellSamples::k8Bit, 2, 1).empty());

    const float rgba[4] = {0.25f, 0.5f, 2.0f, 0.5f};
    std::vector<uint8_t> bytes(sizeof(rgba));
    std::memcpy(bytes.data(), rgba, sizeof(rgba));
    const std::vector<float> wide = ScaleCellPicture(bytes.data(), bytes.size(), 1, 1, 4, CellSamples::kFloat, 3, 2);
    ASSERT_EQ(wide.size(), 24u);
    // Index 22 is the blue of the last of six pixels, 5 x 4 + 2, so the single source pixel has
    // reached the far corner.
    EXPECT_FLOAT_EQ(wide[22], 2.0f);  // floats are copied, not clamped
    EXPECT_FLOAT_EQ(wide[23], 0.5f);

    // Half floats (a frame the player cached) are widened: 1.5 and 0.25.
    const uint16_t halves[3] = {0x3E00, 0x3400, 0x0000};
    std::vector<uint8_t> half_bytes(sizeof(halves));
    std::memcpy(half_bytes.data(), halves, sizeof(halves));
    const std::vector<float> widened =
        ScaleCellPicture(half_bytes.data(), half_bytes.size(), 1, 1, 3, CellSamples::kHalf, 1, 1);
    ASSERT_EQ(widened.size(), 4u);
    EXPECT_FLOAT_EQ(widened[0], 1.5f);
    EXPECT_FLOAT_EQ(widened[1], 0.25f);
    EXPECT_FLOAT_EQ(widened[3], 1.0f);
    EXPECT_TRUE(ScaleCellPicture(half_bytes.data(), half_bytes.size() - 1, 1, 1, 3, CellSamples::kHalf, 1, 1).empty());
}

}  // namespace
