/*
 * Reads export jobs from JSON and checks both the resulting settings and the collected error
 * messages, then writes a job out and reads it back. ReadJob starts from a default job, so a key
 * that is absent or refused leaves the default in place. Bad input is reported in the error list,
 * and the remaining keys are still read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/export_job_json.h"

namespace {

using nlohmann::json;

struct Read {
    ExportJob job;
    std::vector<std::string> errors;
};

Read ReadJob(const json& value) {
    Read read;
    ExportJobFromJson(value, read.job, read.errors);
    return read;
}

TEST(ExportJobJson, NamesAreReadInAnyCaseAndBadOnesAreNamed) {
    const Read read = ReadJob({{"format", "TIFF"}, {"codec", "HEVC"}, {"audio", "Mute"}, {"color", "saved"}});
    EXPECT_TRUE(read.errors.empty());
    EXPECT_EQ(read.job.format, kExportTiff);
    EXPECT_EQ(read.job.codec, kCodecH265);
    EXPECT_EQ(read.job.audio, kAudioNone);
    EXPECT_EQ(read.job.color, kColorClip);
    // The messages come in the reader's own order, not that of the keys: format is given first and
    // reported last. 8.0 is refused although it is whole, because JSON holds it as a
    // floating-point number.
    const Read bad = ReadJob({{"format", "webp"}, {"sources", "a.mov"}, {"temporal_gop", 8.0}, {"burn_in", 3}});
    EXPECT_EQ(bad.errors,
              (std::vector<std::string>{"sources: an array of paths", "temporal_gop: an integer (0 = off)",
                                        "burn_in: true/false or an object of slots (top_left, bottom_right, ...)",
                                        "format: exr, dpx, tiff, jpg, png, kvbx, mov or mp4"}));
    EXPECT_EQ(bad.job.format, kExportExr);
}

TEST(ExportJobJson, AGradeTurnsTheSourceModeIntoCustomAndWrongTypesAreMessagesNotThrows) {
    // A grade given without a colour mode selects custom, since source mode would ignore it. A
    // mode that is spelled out wins, as the next line shows.
    EXPECT_EQ(ReadJob({{"cc", {{"exposure", 1}}}}).job.color, kColorCustom);
    EXPECT_EQ(ReadJob({{"color", "source"}, {"cc", {{"exposure", 1}}}}).job.color, kColorSource);
    // The wrong type costs only its own key: gamma beside it is still taken.
    const Read typed = ReadJob({{"cc", {{"exposure", "1"}, {"gamma", 2}}}});
    EXPECT_EQ(typed.errors, std::vector<std::string>{"cc: 'exposure' must be a number, not string"});
    EXPECT_FLOAT_EQ(typed.job.cc.gamma, 2.0f);
    EXPECT_EQ(ReadJob({{"cc", 5}}).errors, std::vector<std::string>{"cc: an object or a 'key=value,...' string"});
    EXPECT_EQ(ReadJob({{"cc", "exposure=1,foo=2"}}).errors, std::vector<std::string>{"cc: unknown key 'foo'"});
}

TEST(ExportJobJson, PresenceFlagsAndOutputExtension) {
    // Being present is what counts for the flags: a null start_number turns the automatic
    // numbering off yet keeps 1001, and the unusable frame_offset still counts as given. A
    // fractional in point is cut, not rounded, so 12.9 becomes 12.
    const Read read =
        ReadJob({{"start_number", nullptr}, {"frame_offset", "x"}, {"output", "/o/a.JPEG"}, {"in", 12.9}});
    EXPECT_FALSE(read.job.start_number_auto);
    EXPECT_EQ(read.job.start_number, 1001);
    EXPECT_TRUE(read.job.frame_offset_given);
    EXPECT_EQ(read.job.format, kExportJpg);
    EXPECT_EQ(read.job.in, 12);
    // An explicit format wins over whatever the output name suggests.
    EXPECT_EQ(ReadJob({{"output", "/o/.exr"}, {"format", "png"}}).job.format, kExportPng);
    EXPECT_EQ(ReadJob({{"output", "/o/.exr"}}).job.format, kExportExr);
    EXPECT_EQ(ReadJob(json::array()).job.format, kExportExr);
}

TEST(ExportJobJson, AWrittenJobReadsBackToTheSameSettings) {
    ExportJob job;
    job.format = kExportMov;
    job.codec = kCodecDnxhrHqx;
    job.audio = kAudioAac;
    job.cc.exposure = 0.5f;
    job.color = kColorCustom;
    job.burn_in = true;
    job.sources = {"/b.mov"};
    const json written = ExportJobToJson(job);
    EXPECT_EQ(written["codec"], "dnxhr_hqx");
    EXPECT_FALSE(ExportJobToJson(ExportJob{}).contains("sources"));
    const Read back = ReadJob(written);
    EXPECT_TRUE(back.errors.empty());
    // Compares the settings as JSON, so a field that ExportJobSettingsJson does not write is not
    // covered by this check.
    EXPECT_EQ(ExportJobSettingsJson(back.job), ExportJobSettingsJson(job));
}

}  // namespace
