// The Export window's explaining lines: the encoder note, sizes, the output
// files and the output name's tokens; and the probe of this machine's encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "export/dialogs/export_summaries.h"
#include "export/encoder_probe.h"

namespace export_summaries_test {

using Names = std::vector<std::string>;

// The note is built from the codec, the chroma asked for, the encoders that opened on this machine
// and the one the last export used. The last one used decides the text when it is known for the
// codec, even if the opened list lacks it, as with h264_qsv beside a list holding only libx264.
TEST(EncoderNote, SaysWhichEncoderWritesTheMovieAndNeverClaimsOneThatIsMissing) {
    EXPECT_EQ(EncoderNote(kCodecH264, "", {"h264_nvenc", "h264_qsv", "libx264"}, "").text,
              "Encoded on the graphics card or in software (NVENC, Quick Sync or x264, whichever opens first).");
    EXPECT_EQ(EncoderNote(kCodecH265, "", {"libx265"}, "").text,
              "Encoded in software (x265, the one that opened here).");
    EXPECT_EQ(EncoderNote(kCodecH264, "", {"libx264"}, "h264_qsv").text,
              "Encoded by Intel Quick Sync (h264_qsv), the encoder the last H.264 export opened on this machine.");
    EXPECT_EQ(EncoderNote(kCodecH264, "", {"libx264"}, "mpeg4").text,
              "Encoded in software (x264, the one that opened here).")
        << "an encoder no export tries is not named as the last one";
    // With nothing in the opened list the result is a warning, and the last encoder, libx265, does
    // not prevent it. The chroma "422" is shown as 4:2:2. Searching backwards from position 0
    // tests only the start of the text, so the rest may vary.
    const EncoderNoteText none = EncoderNote(kCodecH265, "422", {}, "libx265");
    EXPECT_TRUE(none.warning);
    EXPECT_EQ(none.text.rfind("No HEVC (H.265) encoder available for 4:2:2", 0), 0u) << none.text;
    // ProRes gets no note at all, so its empty list is not taken for a missing encoder.
    EXPECT_TRUE(EncoderNote(kCodecProresHq, "", {}, "").text.empty());
}

TEST(EncoderNote, TheProbeFindsTheSoftwareEncodersOfThisFfmpeg) {
    // The probe works in the background and its result is empty until it is done. The loop below
    // looks every 5 ms, at most 6000 times, so it waits for about 30 seconds before giving up.
    StartEncoderProbe();
    for (int i = 0; i < 6000 && !ProbedEncoders(kCodecH264); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto h264 = ProbedEncoders(kCodecH264);
    // Both reads below dereference an optional, so the test must stop here if the probe has not
    // finished. It also needs an FFmpeg in which libx264 opens.
    ASSERT_TRUE(h264.has_value());
    EXPECT_NE(std::find(h264->begin(), h264->end(), "libx264"), h264->end());
    EXPECT_TRUE(ProbedEncoders(kCodecProresHq)->empty());
}

TEST(ExportSummaries, SizesOutputsAndNameTokens) {
    ExportJob job;
    job.format = kExportMov;
    EXPECT_EQ(SizeSummary(3840, 2160, job), "3840 \xC3\x97 2160, as the source");
    // With a known source the odd 1921 is rounded down to 1920, and the height follows as 1920 x
    // 2160 / 3840 = 1080. With no known source there is nothing to scale, and the line repeats the
    // width as asked.
    job.resize_w = 1921;
    EXPECT_EQ(SizeSummary(3840, 2160, job), "3840 \xC3\x97 2160 \xE2\x86\x92 1920 \xC3\x97 1080, aspect kept")
        << "movie sides are even";
    EXPECT_EQ(SizeSummary(0, 0, job), "1921 wide, aspect kept");
    job.resize_w = 0;
    EXPECT_EQ(SizeSummary(0, 0, job), "each clip's own size");
    EXPECT_EQ(SpaceFieldLabel("In", ""), "In \xC2\xB7 as the grade");

    job.output = "/out/<clip>_<version>.mov";
    // A single movie shows its own name, while a playlist shows the number of files and one
    // example. Folders are left out of both.
    EXPECT_EQ(OutputSummary(job, "sh010", "take2", 1, false, 1), "\xE2\x86\x92 sh010_take2.mov");
    EXPECT_EQ(OutputSummary(job, "sh010", "take2", 1, true, 12), "\xE2\x86\x92 12 files, e.g. sh010_take2.mov");
    EXPECT_EQ(OutputSummary(job, "sh010", "take2", 1, true, 1), "\xE2\x86\x92 1 file, e.g. sh010_take2.mov");
    job.format = kExportExr;
    job.output = "/out/<clip>.####.exr";
    // The 48 passed below counts the files written, after the step, so the last number is 1001 +
    // 47 x 2 = 1095.
    job.step = 2;
    EXPECT_EQ(OutputSummary(job, "sh010", "", 48, false, 1), "\xE2\x86\x92 sh010.1001.exr ... sh010.1095.exr");
    job.output.clear();
    EXPECT_EQ(OutputSummary(job, "sh010", "", 48, false, 1), "");

    using Segments = std::vector<NameSegment>;
    // Two tokens side by side give two parts with no empty text between them. An opening bracket
    // that is never closed is ordinary text.
    EXPECT_EQ(SplitNameTokens("<clip><clip>"), (Segments{{"clip", true}, {"clip", true}}));
    EXPECT_EQ(SplitNameTokens("a<cli"), (Segments{{"a<cli", false}}));
    EXPECT_EQ(SplitNameTokens("d_<recipient>_<version>.mov"),
              (Segments{{"d_", false}, {"recipient", true}, {"_", false}, {"version", true}, {".mov", false}}));
    EXPECT_TRUE(SplitNameTokens("").empty());
}

TEST(ExportFooterSummary, NamesPresetSizeWhatIsCoveredAndTheBurnIn) {
    struct Case {
        std::string preset;
        bool whole_playlist;
        int32_t clips;
        // The first frame, the last frame and whether they are known. Left at its default, the
        // line says "the clip's range" in place of a count.
        ExportFooterRange range;
        int32_t step;
        bool burn_in;
        std::string expected;
    };
    // A playlist counts its clips and ignores the range. Otherwise the count includes both ends:
    // 10 to 57 is 48 frames. The row with step 0 still counts its one frame, so a zero step must
    // not end up as a divisor. An empty preset name reads "Custom".
    const std::vector<Case> cases = {
        {"", true, 3, {}, 1, true, "Custom \xC2\xB7 1920 wide \xC2\xB7 3 clips \xC2\xB7 burn-in on"},
        {"dailies", true, 1, {}, 1, false, "dailies \xC2\xB7 1920 wide \xC2\xB7 1 clip \xC2\xB7 no burn-in"},
        {"dailies",
         false,
         1,
         {10, 57, true},
         1,
         false,
         "dailies \xC2\xB7 1920 wide \xC2\xB7 48 frames \xC2\xB7 no burn-in"},
        // Every second frame of 0..9 is five frames; a range ending before it starts has none.
        {"dailies",
         false,
         1,
         {0, 9, true},
         2,
         false,
         "dailies \xC2\xB7 1920 wide \xC2\xB7 5 frames \xC2\xB7 no burn-in"},
        {"dailies",
         false,
         1,
         {5, 5, true},
         0,
         false,
         "dailies \xC2\xB7 1920 wide \xC2\xB7 1 frame \xC2\xB7 no burn-in"},
        {"dailies",
         false,
         1,
         {9, 3, true},
         1,
         false,
         "dailies \xC2\xB7 1920 wide \xC2\xB7 0 frames \xC2\xB7 no burn-in"},
        {"dailies", false, 1, {}, 1, true, "dailies \xC2\xB7 1920 wide \xC2\xB7 the clip's range \xC2\xB7 burn-in on"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFooterSummary(c.preset, "1920 wide", c.whole_playlist, c.clips, c.range, c.step, c.burn_in),
                  c.expected);
}

}  // namespace export_summaries_test
