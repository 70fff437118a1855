/*
 * Checks the messages CheckExportJob returns for export jobs that are slightly wrong, and that
 * acceptable variants return none. ReadyJob builds a job that passes, and Problems hands a fresh
 * copy to a lambda that spoils or varies it, so no case sees another's changes. Messages are
 * compared word for word, so a reworded message in the checker must be changed here too. The last
 * test covers ExportJobGrade, which decides from the job's colour mode whether a grade applies and
 * fills in its parameters.
 */
#include <gtest/gtest.h>

#include "export/export_checks.h"
#include "export/export_job.h"
#include "colour/builtin_colour_spaces.h"

namespace {

// Fields not set here keep their defaults, and the default format is EXR, which the output name
// matches. A case that switches to a movie must also replace the output, because a #### pattern is
// refused for movies.
ExportJob ReadyJob() {
    ExportJob job;
    job.source = "/in/a.mov";
    job.output = "/out/a.####.exr";
    return job;
}

// Strict is the default here because it is the mode that also demands a source. The returned order
// is the checker's own, which matters to the tests that compare the whole list.
std::vector<std::string> Problems(const std::function<void(ExportJob&)>& change, bool strict = true) {
    ExportJob job = ReadyJob();
    change(job);
    return CheckExportJob(job, strict);
}

TEST(ExportChecks, AReadyJobPassesAndTheStrictModeAsksForASource) {
    EXPECT_TRUE(Problems([](ExportJob&) {}).empty());
    EXPECT_EQ(Problems([](ExportJob& job) { job.source.clear(); }),
              std::vector<std::string>{"no source: give a video, RAW clip or a frame of an image sequence"});
    // The same job without a source passes once strict is false, so the source message belongs to
    // the strict mode alone.
    EXPECT_TRUE(Problems([](ExportJob& job) { job.source.clear(); }, false).empty());
}

// Three faults are set at once and the whole list is compared, which shows that checking goes on
// after the first problem. Step 0 and padding 11 lie just outside their limits of 1 and 10.
TEST(ExportChecks, EveryProblemIsNamedInOrder) {
    EXPECT_EQ(Problems([](ExportJob& job) {
                  job.output.clear();
                  job.step = 0;
                  job.padding = 11;
              }),
              (std::vector<std::string>{
                  "no output: a file for a movie, a pattern (shot.####.exr) or a directory for a sequence",
                  "step must be at least 1", "padding must be 1..10"}));
}

TEST(ExportChecks, SettingsOutsideTheirRangeAreRefused) {
    // Each row pairs a change with one message it must raise. Many values sit one step past a
    // limit: resize_w 16385 against 16384, temporal_gop 65 against 64, out 9 against in 10. The
    // recipient ". ." holds only dots and a space and counts as nobody named.
    const std::pair<std::function<void(ExportJob&)>, const char*> cases[] = {
        {[](ExportJob& j) { j.in = 10, j.out = 9; }, "out frame is before in frame"},
        {[](ExportJob& j) { j.in = -3; }, "in frame must be 0 or more (-1 takes the clip's first frame)"},
        {[](ExportJob& j) { j.out = -2; }, "out frame must be 0 or more (-1 takes the clip's last frame)"},
        {[](ExportJob& j) { j.format = kExportMov, j.output = "/o.mov", j.fps = 1e9; },
         "fps must be at most 1000 (0 takes the source's rate)"},
        {[](ExportJob& j) { j.proxy_scale = 1.5f; }, "proxy_scale must be in (0, 1]"},
        {[](ExportJob& j) { j.resize_w = 16385; }, "resize sides are at most 16384 pixels"},
        {[](ExportJob& j) { j.chroma = "none"; }, "chroma is 444, 422 or 420"},
        {[](ExportJob& j) { j.chroma = "4:2:2"; },
         "chroma subsampling only applies to JPG (and the movie codecs); other stills are 4:4:4"},
        {[](ExportJob& j) { j.format = kExportMov, j.output = "/o.mov", j.chroma = "444"; },
         "codec prores_hq is 4:2:2 by profile: pick prores_4444 or dnxhr_444 or drop chroma"},
        {[](ExportJob& j) { j.format = kExportMov, j.output = "/o.mov", j.codec = kCodecProres4444, j.chroma = "420"; },
         "codec prores_4444 is 4:4:4 by profile: pick a 422 profile or drop chroma"},
        {[](ExportJob& j) { j.format = kExportMp4, j.output = "/o.mp4", j.codec = kCodecDnxhrSq, j.audio = kAudioAac; },
         "codec dnxhr_sq does not go in mp4 (ProRes and DNxHR need MOV)"},
        {[](ExportJob& j) { j.format = kExportMp4, j.output = "/o.mp4", j.codec = kCodecH264; },
         "mp4 takes AAC sound or none, and the sound is PCM unless chosen: give --audio aac or --audio none "
         "(\"audio\": \"aac\" or \"none\" in a job), or write a mov for PCM"},
        {[](ExportJob& j) { j.format = kExportMov, j.output = "/o.%04d.mov"; },
         "a movie output is one file, not a #### pattern"},
        {[](ExportJob& j) { j.compression = "jpeg", j.format = kExportTiff; },
         "TIFF compression: none, lzw, zip or packbits"},
        {[](ExportJob& j) { j.bit_depth = 10; }, "EXR bit depth is 16 (half) or 32 (float)"},
        {[](ExportJob& j) { j.format = kExportKvbx, j.bit_depth = 8; }, "KVBX bit depth is 16 (half) or 32 (float)"},
        {[](ExportJob& j) { j.format = kExportKvbx, j.compression = "jpeg"; },
         "KVBX compression: htj2k, wavelet, lossless or raw"},
        {[](ExportJob& j) { j.format = kExportKvbx, j.compression = "HTJ2K", j.temporal_gop = 65; },
         "KVBX temporal_gop: 0 (off) to 64"},
        {[](ExportJob& j) { j.format = kExportKvbx, j.temporal_gop = 3; },
         "KVBX temporal prediction needs the htj2k profile"},
        {[](ExportJob& j) { j.format = kExportKvbx, j.quality = 0; }, "kvbx quality is 1..100"},
        {[](ExportJob& j) { j.format = kExportKvbx, j.noise_floor_fade_lo = 2.0f, j.noise_floor_fade_hi = 2.0f; },
         "KVBX noise_floor_fade: 0 <= lo <= 20 and lo < hi <= 41 (grain sigmas), or \"off\""},
        {[](ExportJob& j) { j.output = "/out/<recipient>.####.exr", j.identity.recipient = ". ."; },
         "the file name uses <recipient>: say who receives the export"},
        {[](ExportJob& j) { j.color = kColorCustom, j.input_space = "no such space"; },
         "unknown input color space 'no such space'"},
        {[](ExportJob& j) { j.color = kColorCustom, j.cc.exposure = 1.0f; },
         "grading is not available in this build: export with color source or a neutral grade"},
    };
    for (const auto& [change, message] : cases) {
        const std::vector<std::string> problems = Problems(change);
        // Looks for the message anywhere in the list instead of comparing the whole list, so a
        // change that raises further messages still satisfies its row.
        EXPECT_NE(std::find(problems.begin(), problems.end(), message), problems.end()) << message;
    }
}

TEST(ExportChecks, AcceptedVariantsPass) {
    // The accepted side of the limits: in and out both 10 is a range of one frame, fps 1000 is the
    // largest rate and 0 takes the source's. Compression names match in any case, but <Recipient>
    // with a capital passes without a recipient while <recipient> above does not. A noise floor
    // fade of 0 and 0 passes although lo is not below hi, whereas 2 and 2 is refused.
    const std::function<void(ExportJob&)> cases[] = {
        [](ExportJob& j) { j.in = 10, j.out = 10; },
        [](ExportJob& j) { j.in = -1, j.out = -1; },
        [](ExportJob& j) { j.format = kExportMov, j.output = "/o.mov", j.fps = 1000.0; },
        [](ExportJob& j) { j.format = kExportMov, j.output = "/o.mov", j.fps = 0.0; },
        [](ExportJob& j) { j.format = kExportMov, j.output = "/o.mov", j.chroma = "4:2:2"; },
        [](ExportJob& j) {
            // The sound has to be chosen here: left alone it is PCM, which mp4 refuses.
            j.format = kExportMp4, j.output = "/o.mp4", j.codec = kCodecH265, j.chroma = "420", j.audio = kAudioAac;
        },
        [](ExportJob& j) { j.format = kExportTiff, j.compression = "Deflate"; },
        [](ExportJob& j) { j.compression = "DWAB"; },
        [](ExportJob& j) { j.output = "/out/<Recipient>.####.exr"; },
        [](ExportJob& j) { j.color = kColorViewer; },  // a neutral grade leaves the pixels as decoded
        [](ExportJob& j) { j.format = kExportKvbx, j.compression = "HTJ2K", j.temporal_gop = 64, j.bit_depth = 32; },
        [](ExportJob& j) { j.format = kExportKvbx, j.noise_floor_fade_lo = 0.0f, j.noise_floor_fade_hi = 0.0f; },
    };
    for (const auto& change : cases) EXPECT_TRUE(Problems(change).empty());
}

TEST(ExportChecks, AnEnabledWatermarkIsCheckedForItsOwnProblems) {
    // The job stays an EXR sequence, which brings the first message, and opacity 9 is one below
    // the minimum. {RECIPIENT} in capitals is still recognised as the placeholder, unlike the one
    // in file names, so the missing recipient is reported as well.
    const std::vector<std::string> problems = Problems([](ExportJob& j) {
        j.watermark.enabled = true;
        j.watermark.opacity = 9;
        j.watermark.text = "For {RECIPIENT} only";
    });
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "watermark refused: Watermarks are for review formats; plates stay clean (MOV, MP4 and "
                            "JPEG take one)",
                            "watermark opacity is 10 to 100 (percent)",
                            "the watermark prints {recipient}: say who receives the export"}));
}

}  // namespace

// The return value says whether there is a grade to apply. On false the output parameters must
// stay as the caller had them, so a caller has to look at the result before using them.
TEST(ExportJobGrade, TheColourModeDecidesAndNamedSpacesAreApplied) {
    ExportJob job;
    job.color = kColorSource;
    job.cc.exposure = 1.5f;
    GradingParams out;
    // A value unlike both the job's 1.5 and a neutral 0, so that copying the grade or resetting
    // the output would show.
    out.exposure = -2.0f;
    EXPECT_FALSE(ExportJobGrade(job, out));
    EXPECT_EQ(out.exposure, -2.0f) << "left untouched";

    job.color = kColorViewer;
    job.cc.mask = kMaskRed;
    // Both indices start at 0, so the 2 and 1 expected below can only come from looking up the
    // names. A name's position in its list is its index: the entry at(2) must come back as 2.
    job.cc.input_space = 0;
    job.cc.display_space = 0;
    job.input_space = BuiltinInputSpaceNames().at(2);
    job.display_space = DisplaySpaceNames().at(1);
    ASSERT_TRUE(ExportJobGrade(job, out));
    EXPECT_EQ(out.exposure, 1.5f);
    EXPECT_EQ(out.mask, kMaskAll) << "a channel view is never exported";
    EXPECT_EQ(out.input_space, 2);
    EXPECT_EQ(out.display_space, 1);

    // The output still holds 2 and 1 from the call before. Getting 0 for both shows that they are
    // filled again from job.cc, and that an unknown or empty name does not make the call fail.
    // CheckExportJob is what reports an unknown input name.
    job.input_space = "no such space";
    job.display_space.clear();
    ASSERT_TRUE(ExportJobGrade(job, out));
    EXPECT_EQ(out.input_space, 0) << "an unknown name keeps the grade's own";
    EXPECT_EQ(out.display_space, 0);
}
