// A movie frame that nothing changes, decoded in the encoder's own plane
// format, matrix and range, reaches the encoder as the decoder gave it; every
// other frame keeps the round trip through RGB.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/frame_operations.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

// 0.25 seconds at 24 frames per second, as in the recipe below; change them together.
constexpr int32_t kFrames = 6;

// The tags are set on the frames, as the ProRes encoder reads them from there.
std::vector<std::string> TaggedRecipe(const std::string& colorspace, const std::vector<std::string>& codec) {
    // 350x198 is even on both sides, as 4:2:0 needs (chroma planes of 175x99), but neither side is
    // a multiple of 16, so the coded H.264 picture is larger than the visible one. The noise
    // changes from frame to frame, which makes a repeated or swapped frame show up in a digest.
    // setparams only labels the frames and converts no pixels.
    std::vector<std::string> arguments = {"-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=size=350x198:rate=24:duration=0.25",
                                          "-vf",
                                          "noise=alls=24:allf=t,setparams=range=tv:color_primaries=bt709:color_trc="
                                          "bt709:colorspace=" +
                                              colorspace};
    arguments.insert(arguments.end(), codec.begin(), codec.end());
    arguments.push_back(testsupport::kSampleOut);
    return testsupport::FFmpegRecipe(arguments);
}

// 8-bit 4:2:0 in BT.709 and limited range, the form in which an H.264 export can take the planes
// unchanged.
std::string Hd420Clip() {
    return testsupport::SharedSample(
        "pass_through_709_420.mp4",
        TaggedRecipe("bt709", {"-threads", "1", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}));
}

// 10-bit 4:2:2, the plane format of the ProRes HQ export. The clip itself is coded with a lower
// ProRes profile, which does not matter: only the decoded planes have to match.
std::string Hd422TenBitClip() {
    return testsupport::SharedSample(
        "pass_through_709_422p10.mov",
        TaggedRecipe("bt709", {"-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le"}));
}

// BT.601 planes must be converted for an encoder that writes BT.709.
std::string Sd420Clip() {
    return testsupport::SharedSample(
        "pass_through_601_420.mp4",
        TaggedRecipe("smpte170m", {"-threads", "1", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}));
}

// framemd5 prints a line per decoded frame with its timestamps, size and hash, and md5sum folds
// these into a single value of 32 hex digits. Header lines are dropped because they describe the
// stream and the software, not the pictures. Equal digests therefore mean the same pictures at the
// same times.
std::string FramesDigest(const std::string& path) {
    return testsupport::ShellOutput("ffmpeg -v error -i '" + path + "' -map 0:v -f framemd5 - | grep -v '^#' | md5sum")
        .substr(0, 32);
}

// The container follows the extension, and any name not ending in .mp4 becomes a mov. Sound is
// switched off because the default PCM is refused in mp4.
ExportJob MovieJob(const std::string& source, int32_t codec, const std::string& output) {
    ExportJob job;
    job.source = source;
    job.format = output.ends_with(".mp4") ? kExportMp4 : kExportMov;
    job.codec = codec;
    job.audio = kAudioNone;
    job.output = output;
    return job;
}

TEST(ExportPassThrough, UntouchedFramesReachTheEncoderAsDecoded) {
    testsupport::TempDir dir;
    {
        // Lossless H.264 gives back exactly the pictures it was handed: the source's own.
        const std::string source = Hd420Clip();
        ASSERT_FALSE(source.empty());
        ExportJob job = MovieJob(source, kCodecH264, (dir / "lossless.mp4").string());
        // The comparison with the source depends on this: at a lossy setting the digests would
        // differ even for frames that were passed through.
        job.crf = 0;
        const ExportResult result = RunExportJob(job, nullptr, {});
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.frames_written, kFrames);
        EXPECT_EQ(result.frames_passed_through, kFrames);
        EXPECT_EQ(FramesDigest(result.outputs.front()), FramesDigest(source));
    }
    {
        // ProRes HQ from 10-bit 4:2:2 codes what ffmpeg's own transcode with
        // the export's encoder options codes.
        const std::string source = Hd422TenBitClip();
        ASSERT_FALSE(source.empty());
        // ProRes is lossy, so the result cannot be compared with the source. It is compared with a
        // reference coded from the same clip, which matches only if the encoder received the same
        // planes.
        const ExportResult result =
            RunExportJob(MovieJob(source, kCodecProresHq, (dir / "hq.mov").string()), nullptr, {});
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.frames_passed_through, kFrames);
        const std::string reference = (dir / "ffmpeg_hq.mov").string();
        // The echo runs only if ffmpeg succeeds, so the expected "done" stands for its exit status
        // and a failed reference is caught before the digests are compared.
        ASSERT_EQ(testsupport::ShellOutput("ffmpeg -v error -y -i '" + source +
                                           "' -an -c:v prores_ks -profile:v hq -vendor apl0 -pix_fmt yuv422p10le '" +
                                           reference + "' && echo done"),
                  "done\n");
        EXPECT_EQ(FramesDigest(result.outputs.front()), FramesDigest(reference));
    }
}

// The source is a function, not a path, so a clip is asked for only when its row runs.
// passed_through is the number of frames expected to skip RGB, out of kFrames.
struct RoundTripCase {
    const char* name;
    std::string (*source)();
    int32_t codec;
    std::function<void(ExportJob&)> change;
    int32_t passed_through;
};

// The untouched row is the control: its six passed frames show that the zeros in the other rows
// come from what each one changes. All rows must still write every frame, so leaving the direct
// path may not lose any.
TEST(ExportPassThrough, FramesThatNeedRgbKeepTheRoundTrip) {
    // Any grade at all sends the frame through RGB; what it does is not looked at here.
    SetExportGradeFunction([](float*, std::size_t, const GradingParams&, const CdlValues*, const ExportViewerLook&) {});
    Stroke stroke;
    stroke.points = {{0.2f, 0.2f, 1.0f}, {0.6f, 0.5f, 1.0f}};
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    const RoundTripCase cases[] = {
        {"untouched", Hd420Clip, kCodecH264, [](ExportJob&) {}, kFrames},
        {"burn-in", Hd420Clip, kCodecH264, [](ExportJob& job) { job.burn_in = true; }, 0},
        {"grade", Hd420Clip, kCodecH264,
         [](ExportJob& job) {
             // The mode has to be set with the exposure, because a job in source mode applies no
             // grade and its frames would pass through.
             job.color = kColorCustom;
             job.cc.exposure = 1.0f;
         },
         0},
        {"resize", Hd420Clip, kCodecH264, [](ExportJob& job) { job.resize_w = 176; }, 0},
        // Only the drawn frame needs RGB.
        {"drawing on the first frame", Hd420Clip, kCodecH264,
         [&stroke](ExportJob& job) {
             // Both are needed: drawings without the annotations flag are not burnt in. Key 0 is
             // the clip's first frame, so five of the six frames still pass, which shows that the
             // choice is made frame by frame.
             job.annotations = true;
             job.drawings[0] = {stroke};
         },
         kFrames - 1},
        {"BT.601 planes", Sd420Clip, kCodecH264, [](ExportJob&) {}, 0},
        {"4:2:0 into 4:2:2 ProRes", Hd420Clip, kCodecProresHq, [](ExportJob&) {}, 0},
        {"10-bit 4:2:2 into 8-bit H.264", Hd422TenBitClip, kCodecH264, [](ExportJob&) {}, 0},
        {"H.264 asked for 4:4:4", Hd420Clip, kCodecH264, [](ExportJob& job) { job.chroma = "444"; }, 0},
    };
    testsupport::TempDir dir;
    int index = 0;
    for (const RoundTripCase& c : cases) {
        const std::string source = c.source();
        ASSERT_FALSE(source.empty()) << c.name;
        // The running number keeps outputs apart in the shared folder. The extension also picks
        // the container in MovieJob, and ProRes has to go into a mov.
        const std::string name = "case" + std::to_string(index++) + (c.codec == kCodecH264 ? ".mp4" : ".mov");
        ExportJob job = MovieJob(source, c.codec, (dir / name).string());
        // Applied after MovieJob has filled in the job, so a row can override any of its settings.
        c.change(job);
        const ExportResult result = RunExportJob(job, nullptr, {});
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_EQ(result.frames_written, kFrames) << c.name;
        EXPECT_EQ(result.frames_passed_through, c.passed_through) << c.name;
    }
    // The grade function is shared by the whole process, so the empty one is taken out again for
    // the tests that run afterwards.
    SetExportGradeFunction(nullptr);
}

}  // namespace
