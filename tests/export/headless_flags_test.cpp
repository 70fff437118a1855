/*
 * Checks how export flags become a job and how JSON files are read from disk. The flag tests go
 * through Parse, which runs ParseExportFlags with an in-memory job file and returns the filled
 * job, the error texts and the success flag together. Most checks compare exact error texts, so
 * changing a message in the parser means changing it here too. The last test leaves the parser
 * aside and calls ReadJsonFile on real files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <nlohmann/json.hpp>

#include "export/headless_export.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// The job is worth reading even when errors is not empty: the burn-in test checks fields that were
// set in the same run as a reported error.
struct Parsed {
    ExportJob job;
    std::vector<std::string> errors;
    bool ok = false;
};

// The reader succeeds for the path "job.json" alone and hands over job_file, so a test can supply
// a job file without touching the disk. Any other path makes it return false, which is how the
// "cannot read job file" error is provoked.
Parsed Parse(const std::vector<std::string>& arguments, const json& job_file = json::object()) {
    Parsed parsed;
    const JobFileReader reader = [&](const std::string& path, json& value) {
        value = job_file;
        return path == "job.json";
    };
    parsed.ok = ParseExportFlags(arguments, reader, {}, parsed.job, parsed.errors);
    return parsed;
}

// The preset stands last on the command line but is applied first: its H.264 gives way to --codec
// h265. Neither the job file nor a flag names the audio codec. The crf of 30 comes from the job
// file, and "b.mov" replaces the file's "a.mp4".
TEST(HeadlessFlags, PresetsThenJobFilesThenFlags) {
    const Parsed parsed =
        Parse({"--export", "job.json", "--codec", "h265", "--output", "b.mov", "--preset", "client_h264"},
              {{"output", "a.mp4"}, {"source", "s.mov"}, {"crf", 30}});
    ASSERT_TRUE(parsed.ok) << parsed.errors.front();
    EXPECT_EQ(parsed.job.codec, kCodecH265);
    EXPECT_EQ(parsed.job.audio, kAudioAac);
    EXPECT_EQ(parsed.job.crf, 30);
    EXPECT_EQ(parsed.job.output, "b.mov");
    // No format was given, so it follows the extension of the final output name; an explicit
    // --format wins over the extension, as the EXR case after it shows.
    EXPECT_EQ(parsed.job.format, kExportMov);
    EXPECT_EQ(Parse({"--export", "--format", "exr", "--output", "o.mov"}).job.format, kExportExr);
    // The job file after --export is optional: a short flag there is a flag.
    const Parsed short_output = Parse({"--export", "-o", "x.mov"});
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(short_output.errors.empty()) << short_output.errors.front();
    EXPECT_EQ(short_output.job.output, "x.mov");
}

// A preset is asked for by its id or by the name the Export window shows it under.
TEST(HeadlessFlags, PresetsAreTakenByIdOrByTheirShownName) {
    // The third spelling leaves out the middle dot but keeps the two spaces around it, and the
    // fourth differs only in case. All four end as the id in job.preset.
    for (const char* name :
         {"dailies_prores_lt", "Dailies \u00b7 ProRes LT", "dailies  prores lt", "DAILIES \u00b7 PRORES LT"}) {
        const Parsed parsed = Parse({"--export", "--preset", name, "--output", "o.mov"});
        EXPECT_TRUE(parsed.ok) << name;
        EXPECT_EQ(parsed.job.preset, "dailies_prores_lt") << name;
    }
    EXPECT_FALSE(Parse({"--export", "--preset", "Dailies ProRes", "--output", "o.mov"}).ok) << "a part is no name";
}

TEST(HeadlessFlags, ValuesSourcesAndResize) {
    // --burn-in is followed by another flag, so it takes no text and is simply switched on.
    // --source takes values up to the next flag.
    const Parsed parsed = Parse({"--export", "--burn-in", "--source", "a.mov", "b.mov", "--resize", "1920X1080",
                                 "--start-number", "7", "--fps", "23.976"});
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.job.burn_in);
    EXPECT_EQ(parsed.job.source, "a.mov");
    // The first path goes to source and only the further ones go here, so "a.mov" is not listed
    // twice.
    EXPECT_EQ(parsed.job.sources, std::vector<std::string>{"b.mov"});
    EXPECT_EQ(parsed.job.resize_w, 1920);
    EXPECT_EQ(parsed.job.resize_h, 1080);
    // Giving a start number also turns the automatic numbering off.
    EXPECT_FALSE(parsed.job.start_number_auto);
    EXPECT_DOUBLE_EQ(parsed.job.fps, 23.976);
    EXPECT_EQ(Parse({"--resize", "1920*1080"}).job.resize_h, 1080);
    // A lone number is the width; the height stays 0.
    EXPECT_EQ(Parse({"--resize", "1280"}).job.resize_h, 0);
}

TEST(HeadlessFlags, ErrorsAreCollectedNotStoppedAt) {
    const std::vector<std::string> errors =
        Parse({"--export", "--bogus", "--codec", "vp9", "--preset", "nope", "--output"}).errors;
    // The size is asserted first because the checks below index the list.
    ASSERT_EQ(errors.size(), 4u);
    // The preset error comes first although --preset follows two other bad flags, since presets
    // are resolved ahead of the rest. rfind with position 0 tests for a prefix, which leaves the
    // list of presets free to grow.
    EXPECT_EQ(
        errors[0].rfind("unknown preset 'nope'; the presets: plates_exr_half_zip (\"Plates \u00b7 EXR half\"), ", 0),
        0u)
        << errors[0];
    EXPECT_NE(errors[0].find("client_h265 (\"Client \u00b7 HEVC\")"), std::string::npos) << errors[0];
    EXPECT_EQ(
        std::vector<std::string>(errors.begin() + 1, errors.end()),
        (std::vector<std::string>{"unknown export flag '--bogus'", "unknown codec 'vp9'", "--output needs a value"}));
    // The unreadable job file is the only error: the source and output that are absent too are not
    // reported on top of it.
    EXPECT_EQ(Parse({"--export", "missing.json"}).errors,
              std::vector<std::string>{"cannot read job file 'missing.json'"});
    // A preset named last with no name is refused, not left to the defaults.
    const std::vector<std::string> no_name =
        Parse({"--export", "--source", "a.mov", "--output", "o.mov", "--preset"}).errors;
    ASSERT_EQ(no_name.size(), 1u);
    EXPECT_EQ(no_name[0].rfind("--preset needs a name; the presets: plates_exr_half_zip (", 0), 0u) << no_name[0];
}

// A number that is not wholly a number is refused by name: the C library
// would read "12abc" as 12 and export another range than the one asked.
TEST(HeadlessFlags, ANumberMustBeTheWholeValue) {
    // The arguments are appended to a command line that is otherwise complete, so the error named
    // here must be the only one.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // An empty value still counts as given and is refused as a number. 99999999999 does not fit 32
    // bits and gets the same text as a non-number, and "nan" is refused although the C library
    // parses it.
    const std::vector<Case> cases = {
        {{"--in", "12abc"}, "--in '12abc' is not a whole number"},
        {{"--out", ""}, "--out '' is not a whole number"},
        {{"--crf", "1.5"}, "--crf '1.5' is not a whole number"},
        {{"--bitrate", "99999999999"}, "--bitrate '99999999999' is not a whole number"},
        {{"--fps", "23.976abc"}, "--fps '23.976abc' is not a number"},
        {{"--fps", "nan"}, "--fps 'nan' is not a number"},
        {{"--proxy-scale", "half"}, "--proxy-scale 'half' is not a number"},
        {{"--watermark-opacity", "50%"}, "--watermark-opacity '50%' is not a whole number"},
        {{"--resize", "1920x1080p"}, "--resize '1920x1080p' is not WxH"},
        {{"--burn-in", "tl={clip};scale=big"}, "burn-in: unknown slot 'scale=big'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--export", "--source", "a.mov", "--output", "o.mov"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(Parse(arguments).errors, std::vector<std::string>{c.error}) << c.arguments[0];
    }
    // Blanks around a number and a leading plus are accepted, so the strict rule applies to what
    // remains.
    const Parsed good = Parse({"--in", " 12 ", "--fps", "+25", "--watermark-size", "2.5"});
    EXPECT_TRUE(good.errors.empty());
    EXPECT_EQ(good.job.in, 12);
    EXPECT_DOUBLE_EQ(good.job.fps, 25.0);
    EXPECT_FLOAT_EQ(good.job.watermark.size, 2.5f);
}

// An unknown slot is reported without ending the parse: "scale=9" stands after the bad "size=2"
// and still takes effect.
TEST(HeadlessFlags, BurnInTextSetsSlotsScaleAndBackground) {
    const Parsed parsed = Parse({"--burn-in", "tl={clip};bg=off;size=2;scale=9"});
    EXPECT_EQ(parsed.errors, std::vector<std::string>{"burn-in: unknown slot 'size'"});
    EXPECT_EQ(parsed.job.burn_in_spec.slots[kBurnInTopLeft], "{clip}");
    EXPECT_EQ(parsed.job.burn_in_spec.slots[kBurnInBottomRight], "");
    EXPECT_FALSE(parsed.job.burn_in_spec.background);
    // The requested 9 is limited to 4.
    EXPECT_FLOAT_EQ(parsed.job.burn_in_spec.scale, 4.0f);
    EXPECT_TRUE(parsed.job.burn_in_spec_given);
}

}  // namespace

namespace {

// Job and recipe files come from scripts: only a regular file of at most
// 16 MiB is read, and a FIFO under the name is refused at once.
TEST(ReadJsonFileTest, ReadsRegularFilesAndRefusesFifosAndHugeFilesWithoutWaiting) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir / "recipe.json", R"({"outputs": []})");
    nlohmann::json value;
    ASSERT_TRUE(ReadJsonFile((dir / "recipe.json").string(), value));
    EXPECT_TRUE(value.contains("outputs"));

    // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // The read runs on its own thread so that the bounded wait below can tell an immediate refusal
    // from a reader that is stuck.
    auto fifo = std::async(std::launch::async, [&] {
        nlohmann::json ignored;
        return ReadJsonFile((dir / "fifo.json").string(), ignored);
    });
    ASSERT_EQ(fifo.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "a FIFO held the reader";
    EXPECT_FALSE(fifo.get());

    testsupport::WriteWholeFile(dir / "huge.json", "{}");
    // Grows the file to one byte over the limit without the test having to write 16 MiB itself.
    std::filesystem::resize_file(dir / "huge.json", kMaxJsonFileBytes + 1);
    EXPECT_FALSE(ReadJsonFile((dir / "huge.json").string(), value));
    EXPECT_FALSE(ReadJsonFile((dir / "absent.json").string(), value));
}

}  // namespace
