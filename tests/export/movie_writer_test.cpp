/*
 * Checks the choice of video encoder and chroma, and the life of a movie file from Open to Finish.
 * A movie is written under its name with ".part" added and takes the real name only when Finish is
 * told to keep it. The encoder functions are tested by their texts and lists alone, while the
 * writer tests encode small H.264 movies into a temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "export/export_job.h"
#include "export/frame_operations.h"
#include "export/movie_writer.h"
#include "export/video_encoders.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(VideoEncoders, ChromaFamiliesAndTheMessageWhenNoneWorks) {
    // An empty text means that no chroma was asked for and stays empty; "?" marks one that was
    // asked for but is not known.
    EXPECT_EQ(NormalizeChroma(""), "");
    EXPECT_EQ(NormalizeChroma("4:2:0"), "420");
    EXPECT_EQ(NormalizeChroma("yuv444"), "444");
    EXPECT_EQ(NormalizeChroma("4:1:1"), "?");
    EXPECT_EQ(DefaultChroma(kCodecProres4444, kExportMov), "444");
    EXPECT_EQ(DefaultChroma(kCodecH264, kExportMp4), "420");
    // The default depends on the container as well as the codec: MJPEG is 4:2:2 in a MOV and 4:4:4
    // as a JPEG still.
    EXPECT_EQ(DefaultChroma(kCodecMjpeg, kExportMov), "422");
    EXPECT_EQ(DefaultChroma(kCodecMjpeg, kExportJpg), "444");
    EXPECT_EQ(DefaultChroma(kCodecMjpeg, kExportExr), "");
    EXPECT_EQ(VideoEncoderFamilyName("hevc_qsv"), "Intel Quick Sync");
    EXPECT_EQ(VideoEncoderFamilyName("h264_nvenc"), "NVIDIA NVENC");
    EXPECT_EQ(VideoEncoderFamilyName("libx265"), "x265 (software)");
    // The suffix alone, with no codec before it, is not taken for a family and comes back
    // unchanged.
    EXPECT_EQ(VideoEncoderFamilyName("_qsv"), "_qsv");
    // The order matters: hardware encoders are listed ahead of the software one.
    EXPECT_EQ(CandidateVideoEncoders(kCodecH264), (std::vector<std::string>{"h264_nvenc", "h264_qsv", "libx264"}));
    EXPECT_TRUE(CandidateVideoEncoders(13).empty());
    EXPECT_EQ(EncoderAvailabilityMessage(kCodecProresHq, "", {}), "No prores_hq encoder in this FFmpeg build");
    const std::string message = EncoderAvailabilityMessage(kCodecH264, "422", {"h264_qsv: does not write 4:2:2"});
    EXPECT_EQ(message.rfind("No H.264 encoder available for 4:2:2: ", 0), 0u) << message;
    EXPECT_NE(message.find(", or H.264 in 4:2:0. Tried: h264_qsv: does not write 4:2:2."), std::string::npos)
        << message;
    EXPECT_EQ(message.find("LGPL"), std::string::npos);
}

TEST(MovieWriter, FrameRatesAreCloseFractions) {
    // Rates of zero or below become 24. 29.97 stays 2997/100, as 30000/1001 is a slightly
    // different number, while the exact quotient 24000/1001 is recognised as that fraction.
    const std::tuple<double, int32_t, int32_t> cases[] = {
        {0.0, 24, 1}, {-3.0, 24, 1}, {29.97, 2997, 100}, {24000.0 / 1001.0, 24000, 1001}, {25.0, 25, 1}};
    for (const auto& [fps, num, den] : cases) {
        int32_t n = 0, d = 0;
        MovieFrameRate(fps, n, d);
        EXPECT_EQ(n, num) << fps;
        EXPECT_EQ(d, den) << fps;
    }
}

// Fills all four channels, alpha included, with the same value. The cast comes first so that the
// whole product is computed as size_t.
ExportFrame GreyMovieFrame(int32_t width, int32_t height, float value) {
    return ExportFrame{width, height, std::vector<float>(static_cast<std::size_t>(width) * height * 4, value)};
}

TEST(MovieWriter, AWrongSizedFrameFailsAndOnlyAFinishedMovieTakesItsName) {
    testsupport::TempDir dir;
    ExportJob job;
    job.format = kExportMov;
    job.codec = kCodecH264;
    job.chroma = "422";
    const std::string path = (dir / "m.mov").string();
    MovieWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(job, {path, 64, 32, 25.0, false}, error)) << error;
    // With 4:2:2 asked for, the writer settles on the last of the three H.264 candidates.
    EXPECT_EQ(writer.EncoderName(), "libx264");
    EXPECT_EQ(writer.EncoderOptions(), std::vector<std::string>{"crf=18"});
    EXPECT_TRUE(std::filesystem::exists(path + ".part"));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A frame of NaN samples is accepted and does not end the export.
    EXPECT_TRUE(writer.WriteVideoFrame(GreyMovieFrame(64, 32, std::nanf("")), error)) << error;
    // The refused frame does not spoil the movie: Finish below still succeeds with the good frame
    // written before it.
    EXPECT_FALSE(writer.WriteVideoFrame(GreyMovieFrame(32, 32, 0.5f), error));
    EXPECT_EQ(error, "frame size changed mid-export");
    const float samples[4] = {0.1f, -0.1f, 0.2f, -0.2f};
    EXPECT_TRUE(writer.WriteAudio(samples, 2, error));  // a silent movie takes no sound, and says nothing
    ASSERT_TRUE(writer.Finish(true, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // Finishing a second time does nothing and reports success.
    EXPECT_TRUE(writer.Finish(true, error));

    MovieWriter abandoned;
    const std::string other = (dir / "n.mov").string();
    ASSERT_TRUE(abandoned.Open(job, {other, 64, 32, 25.0, false}, error)) << error;
    EXPECT_TRUE(abandoned.WriteVideoFrame(GreyMovieFrame(64, 32, 0.5f), error));
    // Finish(false) gives the movie up: it removes the partial file and counts as success.
    EXPECT_TRUE(abandoned.Finish(false, error));
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_FALSE(std::filesystem::exists(other + ".part"));
}

TEST(MovieWriter, AFolderThatCannotBeWrittenIsTheOpenError) {
    testsupport::TempDir dir;
    // A regular file stands where the folder should be, so creating the movie fails whatever
    // rights the user has.
    testsupport::WriteWholeFile(dir / "file", "x");
    ExportJob job;
    job.format = kExportMov;
    MovieWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(job, {(dir / "file" / "m.mov").string(), 64, 32, 24.0, false}, error));
    // Only the start is compared, since the reason after the colon comes from the system.
    EXPECT_EQ(error.rfind("cannot create " + (dir / "file" / "m.mov.part").string() + ": ", 0), 0u) << error;
    // Finish may also be called after a failed Open.
    EXPECT_TRUE(writer.Finish(true, error));
}

}  // namespace
