// The player exporting without a window, as a pipeline runs it: movies and
// image sequences read back with ffprobe and oiiotool and measured frame by
// frame against their source, and refusals that leave sources and older
// outputs alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/kvor_reader.h"
#include "colour/grade_cpu.h"
#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using testsupport::CapturedRun;
using testsupport::FramePsnrs;
using testsupport::FramePsnrsAtOffsets;
using testsupport::ProbeStreams;
using testsupport::RunPlayerHeadless;

constexpr double kMatchingFrame = 30.0;  // dB; a neighbouring frame of the sample scores below 22

// Gives the first stream of the type, or a null value if there is none, so a check on a missing
// stream fails instead of looking at the wrong one. A stream without codec_type reads as an empty
// type and is passed over.
json StreamOfType(const json& streams, const std::string& type) {
    for (const json& stream : streams) {
        if (stream.value("codec_type", "") == type) return stream;
    }
    return json();
}

// The worst frame decides, so one bad frame cannot hide behind a good average. An empty list gives
// 0.0, which fails every "greater than kMatchingFrame" check but would pass a "less than" one; the
// tests that use both also check the number of frames.
double Lowest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Each test gets a new folder and a newly made source movie, so tests share no outputs. The
// player's home lies inside that folder too, which keeps its settings and caches away from the
// user's own and lets a test look into them.
class HeadlessExport : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = testsupport::MakeSourceMovie(dir_.Path());
        // A fatal failure here keeps the test body from running, so no test has to check that the
        // source exists.
        ASSERT_FALSE(source_.empty());
    }

    CapturedRun Export(const std::vector<std::string>& arguments) {
        return RunPlayerHeadless(arguments, dir_ / "home");
    }

    testsupport::TempDir dir_;
    std::string source_;
};

// The first three fields go into the command line and the output name; the others are what the
// summary and ffprobe must report for that movie.
struct MovieCase {
    const char* codec;
    const char* file;
    const char* audio;
    const char* codec_name;
    const char* profile;
    const char* pix_fmt;
    const char* audio_codec;
    const char* encoder;
};

TEST_F(HeadlessExport, MoviesReadBackWithTheirCodecSoundAndFrames) {
    const MovieCase cases[] = {
        {"prores_hq", "hq.mov", "pcm", "prores", "HQ", "yuv422p10le", "pcm_s24le", "prores_ks"},
        // FFmpeg decodes every ProRes 4444 to 12 bits.
        {"prores_4444", "4444.mov", "pcm", "prores", "4444", "yuv444p12le", "pcm_s24le", "prores_ks"},
        {"dnxhr_hq", "dnx.mov", "pcm", "dnxhd", "DNXHR HQ", "yuv422p", "pcm_s24le", "dnxhd"},
        // No graphics card here: NVENC and Quick Sync are tried and refuse,
        // and the software encoders take over.
        {"h264", "client.mp4", "aac", "h264", "High", "yuv420p", "aac", "libx264"},
        {"h265", "client265.mp4", "aac", "hevc", "Main", "yuv420p", "aac", "libx265"},
        {"mjpeg", "mjpeg.mov", "pcm", "mjpeg", "Baseline", "yuvj422p", "pcm_s24le", "mjpeg"},
    };
    for (const MovieCase& c : cases) {
        SCOPED_TRACE(c.codec);
        const std::string output = (dir_ / c.file).string();
        const CapturedRun run =
            Export({"--source", source_, "--output", output, "--codec", c.codec, "--audio", c.audio});
        // This must be fatal: a failed run need not leave a summary or a movie for the lines below
        // to read.
        ASSERT_EQ(run.status, 0) << run.err;
        const json summary = testsupport::LastJsonLine(run.out);
        EXPECT_EQ(summary["encoder"], c.encoder);
        EXPECT_EQ(summary["frames_written"], 24);
        EXPECT_EQ(summary["outputs"], json::array({output}));
        // The movie must stand under its final name with no ".part" file left beside it.
        EXPECT_FALSE(std::filesystem::exists(output + ".part"));

        const json streams = ProbeStreams(output);
        const json video = StreamOfType(streams, "video");
        EXPECT_EQ(video["codec_name"], c.codec_name);
        EXPECT_EQ(video["profile"], c.profile);
        EXPECT_EQ(video["pix_fmt"], c.pix_fmt);
        // The MJPEG movie is left out of the colour space check; the other five must carry the
        // bt709 tag.
        if (std::string(c.codec) != "mjpeg") EXPECT_EQ(video["color_space"], "bt709");
        EXPECT_EQ(StreamOfType(streams, "audio")["codec_name"], c.audio_codec);
        EXPECT_EQ(StreamOfType(streams, "audio")["sample_rate"], "48000");

        // The output is measured twice against the source: psnrs[0] pairs each frame with the one
        // of the same number, psnrs[1] with the next one.
        const std::vector<std::vector<double>> psnrs =
            FramePsnrsAtOffsets({"-i", output}, source_, {0, 1}, dir_.Path());
        const std::vector<double>& matched = psnrs[0];
        EXPECT_EQ(matched.size(), 24u);
        EXPECT_GT(Lowest(matched), kMatchingFrame);
        // This guards the check above it: if shifted frames also scored over 30 dB, a good score
        // would say nothing about frame order. One frame below the limit is enough, because a
        // still stretch of the source may match its neighbour.
        EXPECT_LT(Lowest(psnrs[1]), kMatchingFrame) << "a movie one frame late must not pass as matching";
    }
}

// One case per file format: the extension picks the writer, depth_flag is handed to --bit-depth,
// and oiio_type is the text that must turn up in the file's info.
struct SequenceCase {
    const char* extension;
    const char* depth_flag;
    const char* oiio_type;  // as oiiotool --info names the data type
};

TEST_F(HeadlessExport, SequencesAreNumberedFromTheStartNumberAndMatchTheirRange) {
    const SequenceCase cases[] = {
        {"exr", "16", "half"}, {"dpx", "10", "uint10"}, {"tiff", "16", "uint16"},
        {"jpg", "8", "uint8"}, {"png", "8", "uint8"},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.extension);
        // The test does not make this folder, so finding pictures in it also shows that the export
        // creates missing folders.
        const std::filesystem::path folder = dir_ / c.extension;
        const std::string pattern = (folder / (std::string("shot.%04d.") + c.extension)).string();
        // Both ends of the range count: --in 2 to --out 5 is four frames, numbered 101 to 104. The
        // four # signs pad the number to four digits, giving shot.0101 first.
        const CapturedRun run =
            Export({"--source", source_, "--output", (folder / "shot.####").string() + "." + c.extension, "--in", "2",
                    "--out", "5", "--start-number", "101", "--bit-depth", c.depth_flag});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        // A directory is listed in no set order, so the names are sorted before the comparison.
        // Comparing the whole list also catches an extra picture or a leftover temporary file.
        std::sort(names.begin(), names.end());
        const std::string ext = c.extension;
        EXPECT_EQ(names, (std::vector<std::string>{"shot.0101." + ext, "shot.0102." + ext, "shot.0103." + ext,
                                                   "shot.0104." + ext}));
        const CapturedRun info =
            testsupport::RunCaptured({"oiiotool", "--info", (folder / ("shot.0101." + ext)).string()}, dir_.Path());
        EXPECT_NE(info.out.find("320 x  240"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(c.oiio_type), std::string::npos) << info.out;

        const std::vector<std::string> input{"-start_number", "101", "-i", pattern};
        // The first picture is source frame 2, so offset 2 pairs 101 with 2 and 104 with 5. Offset
        // 3 is the wrong pairing, one frame late, and must score badly.
        const std::vector<std::vector<double>> psnrs = FramePsnrsAtOffsets(input, source_, {2, 3}, dir_.Path());
        const std::vector<double>& matched = psnrs[0];
        EXPECT_EQ(matched.size(), 4u);
        EXPECT_GT(Lowest(matched), kMatchingFrame);
        EXPECT_LT(Lowest(psnrs[1]), kMatchingFrame);
    }
}

// The loader's own record of what it loads: a movie written from a movie
// never needs the image library, a written picture does.
TEST_F(HeadlessExport, OnlyAPictureOutputLoadsTheImageLibrary) {
    // With this setting the glibc loader writes the files it handles to standard error, so the
    // names of loaded libraries turn up in the run's captured errors.
    const std::vector<std::string> loader_record{"LD_DEBUG=files"};
    // The player's own words come last, after the loader's.
    const auto last_words = [](const std::string& err) {
        // The smaller of the two sizes keeps the subtraction from wrapping round on short text:
        // 500 characters start at 0, while 5000 start at 3000.
        return err.substr(err.size() - std::min<size_t>(err.size(), 2000));
    };
    const CapturedRun movie = RunPlayerHeadless(
        {"--source", source_, "--output", (dir_ / "client.mp4").string(), "--codec", "h264", "--audio", "aac"},
        dir_ / "home", loader_record);
    ASSERT_EQ(movie.status, 0) << last_words(movie.err);
    EXPECT_EQ(movie.err.find("libOpenImageIO"), std::string::npos);
    EXPECT_EQ(movie.err.find("dovrane-images.so"), std::string::npos);

    const CapturedRun still = RunPlayerHeadless(
        {"--source", source_, "--output", (dir_ / "exr" / "shot.####.exr").string(), "--in", "2", "--out", "2"},
        dir_ / "home", loader_record);
    ASSERT_EQ(still.status, 0) << last_words(still.err);
    // The picture run is the counterpart of the movie run: it shows that the library's name does
    // appear in the record when it is loaded, so its absence above means something.
    EXPECT_NE(still.err.find("libOpenImageIO"), std::string::npos);
    EXPECT_FALSE(std::filesystem::is_empty(dir_ / "exr"));
}

TEST_F(HeadlessExport, NumberedExrSourceExportsFrameForFrame) {
    const std::filesystem::path plates = dir_ / "plates";
    std::filesystem::create_directories(plates);
    // The three plates in one oiiotool run: its start-up outweighs them.
    std::vector<std::string> make_plates{"oiiotool"};
    for (int frame = 1; frame <= 3; ++frame) {
        // The red of the top left corner and the blue of the bottom right one are 0.2, 0.4 and 0.6
        // for the three plates. This difference is what lets the comparison below tell
        // neighbouring plates apart.
        const std::string value = std::to_string(0.2 * frame);
        make_plates.insert(make_plates.end(), {"--pattern",
                                               "fill:topleft=" + value +
                                                   ",0.1,0.9:topright=0.5,0.5,0.5:"
                                                   "bottomleft=0,1,0:bottomright=1,0," +
                                                   value,
                                               "64x32", "3", "-d", "half", "-o",
                                               (plates / ("plate." + std::to_string(1000 + frame) + ".exr")).string()});
    }
    ASSERT_EQ(testsupport::RunCaptured(make_plates, dir_.Path()).status, 0);
    const std::filesystem::path out = dir_ / "graded";
    // Just the first plate is named on the command line; the export has to find the other two by
    // their numbers. The results keep the source's numbers, 1001 to 1003, as no start number is
    // given.
    const CapturedRun run = Export(
        {"--output", (out / "<clip>.####.exr").string(), (plates / "plate.1001.exr").string(), "--bit-depth", "32"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("export: " + (plates / "plate.1001.exr").string() + " -> "), std::string::npos);
    for (int frame = 1; frame <= 3; ++frame) {
        const std::string written = (out / ("plate." + std::to_string(1000 + frame) + ".exr")).string();
        // Compares a written picture with a chosen plate and returns oiiotool's exit status, which
        // is not zero when a pixel differs by more than 0.001. The channel selection comes before
        // the plate is read, so it applies to the written picture and leaves it the plate's three
        // channels.
        const auto diff = [&](int source_frame) {
            return testsupport::RunCaptured(
                       {"oiiotool", "--fail", "0.001", written, "--ch", "R,G,B",
                        (plates / ("plate." + std::to_string(1000 + source_frame) + ".exr")).string(), "--diff"},
                       dir_.Path())
                .status;
        };
        EXPECT_EQ(diff(frame), 0) << written;
        // The neighbour is the next plate, and plate 1 for the last: 1 against 2, 2 against 3, 3
        // against 1. Without this a comparison that accepts anything would pass.
        EXPECT_NE(diff(frame == 3 ? 1 : frame + 1), 0) << "the neighbouring plate must differ";
    }
}

// A grade given on the command line is applied by the processor's grade, the
// one the viewer shows: the exported pixel is the graded source pixel.
TEST_F(HeadlessExport, AGradeIsAppliedAsTheProcessorGradesThePixel) {
    // All pixels of the plate have one colour, so reading the first pixel stands for the whole
    // picture.
    const std::filesystem::path plate = dir_ / "plate.1001.exr";
    ASSERT_EQ(testsupport::RunCaptured({"oiiotool", "--pattern", "constant:color=0.2,0.1,0.3", "16x8", "3", "-d",
                                        "float", "-o", plate.string()},
                                       dir_.Path())
                  .status,
              0);
    const std::filesystem::path out = dir_ / "graded.1001.exr";
    const CapturedRun run = Export({"--cc", "exposure=1, saturation=0.5", "--output",
                                    (dir_ / "graded.####.exr").string(), plate.string(), "--bit-depth", "32"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // These values must stay the same as those in the --cc text above, since the expected colour
    // is worked out from them in this process.
    GradingParams grade;
    grade.exposure = 1.0f;
    grade.saturation = 0.5f;
    const GradeRgb expected = ApplyColorGradingToPixel({0.2f, 0.1f, 0.3f}, grade);
    const std::array<int, 3> written = testsupport::OiiotoolFirstPixel(out, {}, dir_.Path());
    for (int c = 0; c < 3; ++c) {
        // The expected value is brought to the 0 to 255 scale of the pixel read back: 0.5 becomes
        // 127.5 and rounds to 128, and anything above 1 is held at 255. The margin of 2 allows for
        // rounding along the way.
        const int want = static_cast<int>(std::lround(std::clamp(expected[c], 0.0f, 1.0f) * 255.0f));
        EXPECT_NEAR(written[c], want, 2) << "channel " << c;
    }
    // If the grade left the colour as it was, the checks above could pass with no grade applied,
    // so the result must also differ from the plate.
    EXPECT_NE(written, testsupport::OiiotoolFirstPixel(plate, {}, dir_.Path())) << "the grade changed nothing";
}

TEST_F(HeadlessExport, ANameThatIsNotUtf8IsWrittenAndReportedReadably) {
    // The byte ff cannot occur in UTF-8 text, yet it is a valid byte in a Linux file name.
    const std::string folder = (dir_ / "old\xff volume").string();
    const CapturedRun run =
        Export({"--source", source_, "--output", folder + "/a.####.png", "--out", "1", "--burn-in", "--annotations"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json summary = testsupport::LastJsonLine(run.out);
    ASSERT_TRUE(summary.is_object()) << run.out;
    // JSON text must be UTF-8, so the summary shows the bad byte as the replacement character, ef
    // bf bd. The name in the summary is therefore for reading and does not open the file.
    EXPECT_EQ(summary["outputs"][0], (dir_ / "old\xef\xbf\xbd volume").string() + "/a.1001.png");
    // Burn-ins find their fonts, and a source outside the playlist has no drawings.
    EXPECT_EQ(summary["warnings"], json::array());
    // On disk the folder keeps its raw byte. Ending at frame 1 gives two pictures, and with no
    // start number given they are 1001 and 1002.
    EXPECT_TRUE(std::filesystem::exists(folder + "/a.1002.png"));
}

TEST_F(HeadlessExport, AFlashSourceIsRenderedPrivatelyAndExported) {
    // The stand-in renderer takes the renderer's exact arguments and writes
    // five pictures whose red rises 0.1 a frame, in one oiiotool run (its
    // start-up outweighs the pictures); "fail" in the name writes none.
    const std::filesystem::path renderer = dir_ / "exporter";
    // The script ends with 4 if the arguments are not in the expected places and with 3 for a
    // source named "fail", so the exit code tells the cases apart. It saves the output folder
    // before "set --" clears the arguments, then uses the argument list to build up one long
    // oiiotool command.
    testsupport::WriteWholeFile(renderer, R"(#!/bin/sh
[ "$3" = "--frames" ] && [ "$5" = "--silent" ] || exit 4
case "$1" in *fail*) exit 3;; esac
out=$2
set --
for i in 1 2 3 4 5; do set -- "$@" --pattern constant:color=0.$i,0.2,0.3 32x16 3 -d uint8 -o "$out/$i.png"; done
oiiotool "$@" || exit 5
)");
    // The player starts the script as a program, so it needs the execute permission.
    std::filesystem::permissions(renderer, std::filesystem::perms::owner_all);
    testsupport::WriteWholeFile(dir_ / "intro.swf", "FWS not a movie FFmpeg can read");
    testsupport::WriteWholeFile(dir_ / "fail.swf", "FWS");
    const std::vector<std::string> env{"DOVRANE_RUFFLE_EXPORTER=" + renderer.string()};
    const std::string out = (dir_ / "flash").string();
    const CapturedRun run =
        RunPlayerHeadless({"--output", out + "/<clip>.####.tif", (dir_ / "intro.swf").string()}, dir_ / "home", env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::LastJsonLine(run.out)["frames_written"], 5);
    // Picture 1003 is the third of the five: red 0.3 * 255 = 76.5 is stored as 77, green 0.2 * 255
    // is 51 and blue again 77. A shift by one picture would change the red to 51 or 102.
    EXPECT_EQ(testsupport::OiiotoolFirstPixel(out + "/intro.1003.tif", {}, dir_.Path()),
              (std::array<int, 3>{77, 51, 77}));
    const std::filesystem::path renders = dir_ / "home" / "cache" / "DovraneReview" / "swf_cache";
    ASSERT_TRUE(std::filesystem::is_directory(renders));
    // Every entry must have exactly read, write and execute for its owner and nothing for group or
    // others. The comparison is for equality, so one extra bit fails it.
    for (const auto& entry : std::filesystem::directory_iterator(renders))
        EXPECT_EQ(std::filesystem::status(entry).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);

    const CapturedRun failed =
        RunPlayerHeadless({"--output", out + "/f.mov", (dir_ / "fail.swf").string()}, dir_ / "home", env);
    EXPECT_EQ(failed.status, 2);
    // The 3 is the script's own exit code carried into the message, while the player itself ends
    // with 2.
    EXPECT_EQ(testsupport::LastJsonLine(failed.out)["error"], "the Flash renderer wrote no frames (exit code 3)");
}

TEST_F(HeadlessExport, AJobFileAndAPresetMakeTheJob) {
    const std::string client = (dir_ / "client.mp4").string();
    // The file names an output of its own, which the --output on the command line must override;
    // ignored.mov must therefore not exist at the end.
    testsupport::WriteWholeFile(dir_ / "job.json", json{{"source", source_},
                                                        {"output", (dir_ / "ignored.mov").string()},
                                                        {"codec", "h264"},
                                                        {"audio", "aac"},
                                                        {"out", 11},
                                                        {"resize_w", 160}}
                                                       .dump());
    const CapturedRun from_file = Export({(dir_ / "job.json").string(), "--output", client});
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_NE(from_file.out.find("export: " + source_ + " -> " + client + " (h264)\n"), std::string::npos);
    const json small = testsupport::LastJsonLine(from_file.out);
    // The last frame, 11, is included and counting starts at 0, which makes 12 frames.
    EXPECT_EQ(small["frames_written"], 12);
    EXPECT_EQ(small["width"], 160);
    // The job gives just the width. The height follows from the source's shape: 240 * 160 / 320 =
    // 120.
    EXPECT_EQ(small["height"], 120);
    EXPECT_EQ(small["decode_tier"], 0.5) << "a half-size output decodes at half size";
    EXPECT_EQ(StreamOfType(ProbeStreams(client), "audio")["codec_name"], "aac");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ignored.mov"));

    const std::string dailies = (dir_ / "dailies.mov").string();
    const CapturedRun from_preset = Export({"--source", source_, "--output", dailies, "--preset", "dailies_dnxhr_sq"});
    ASSERT_EQ(from_preset.status, 0) << from_preset.err;
    // The change of colour setting is told on standard error, whereas the warnings in the summary
    // stay empty, so the two are checked apart.
    EXPECT_NE(from_preset.err.find("color 'viewer' becomes 'custom'"), std::string::npos) << from_preset.err;
    const json summary = testsupport::LastJsonLine(from_preset.out);
    EXPECT_EQ(summary["warnings"], json::array()) << "the preset's burn-ins are drawn";
    const json streams = ProbeStreams(dailies);
    EXPECT_EQ(StreamOfType(streams, "video")["profile"], "DNXHR SQ");
    EXPECT_EQ(StreamOfType(streams, "audio")["codec_name"], "pcm_s24le");
}

TEST_F(HeadlessExport, SeveralSourcesEachGetTheirOwnMovie) {
    const std::string second = testsupport::MakeSourceMovie(dir_.Path(), "second.mov");
    const std::string pattern = (dir_ / "out" / "dailies_<clip>.mov").string();
    // The pattern's <clip> becomes each source's file name without its extension, here "source"
    // and "second". Ending at frame 3 gives four frames a clip, and the summary's 8 is the sum
    // over both.
    const CapturedRun run = Export({"--output", pattern, source_, second, "--audio", "none", "--out", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("export: 2 clips -> " + pattern), std::string::npos);
    const json summary = testsupport::LastJsonLine(run.out);
    EXPECT_EQ(summary["frames_written"], 8);
    // The size is checked fatally before the second job is looked up by its index.
    ASSERT_EQ(summary["jobs"].size(), 2u);
    EXPECT_EQ(summary["jobs"][1]["source"], second);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "dailies_source.mov"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "dailies_second.mov"));
}

TEST_F(HeadlessExport, KvbxPicturesReadBackAsTheFramesOfTheMovie) {
    const std::string pattern = (dir_ / "kv" / "shot.####.kvbx").string();
    const CapturedRun run = Export(
        {"--source", source_, "--output", pattern, "--compression", "lossless", "--bit-depth", "32", "--out", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The same two frames are also written as PNG, so both formats go through the same export and
    // the comparison shows what the KVBX file itself changes.
    const CapturedRun png =
        Export({"--source", source_, "--output", (dir_ / "png" / "shot.####.png").string(), "--out", "1"});
    ASSERT_EQ(png.status, 0) << png.err;
    for (const int number : {1001, 1002}) {
        SCOPED_TRACE(number);
        const std::string name = "shot." + std::to_string(number);
        kvor::KvorReader reader;
        ASSERT_EQ(reader.openFile((dir_ / "kv" / (name + ".kvbx")).string()), KvorResult::Ok);
        // The layer count must hold before layers[0] is taken.
        ASSERT_EQ(reader.layers.size(), 1u);
        const kvor::KvbxLayerRecord& layer = reader.layers[0];
        EXPECT_EQ(layer.NameView(), "beauty");
        EXPECT_EQ(reader.header.width, 320u);
        EXPECT_EQ(reader.header.height, 240u);
        ASSERT_EQ(layer.channels, 3);
        ASSERT_EQ(layer.data_type, 2);
        // The buffer gets the layer's full size before the read, which fills it in place.
        std::vector<uint8_t> bytes(reader.layerByteSizeFull(layer));
        ASSERT_EQ(reader.readAov(layer.id, 0, bytes), KvorResult::Ok);
        // The same frame written as PNG: every sample within 8-bit rounding.
        testsupport::Rgb8Picture reference;
        const std::filesystem::path ppm = dir_ / (name + ".ppm");
        ASSERT_EQ(testsupport::RunProgram(
                      {"oiiotool", (dir_ / "png" / (name + ".png")).string(), "--ch", "R,G,B", "-o", ppm.string()}),
                  0);
        ASSERT_TRUE(testsupport::ReadPpm(ppm, reference));
        // Each 8-bit sample has one 4-byte float as its counterpart: 320 * 240 * 3 = 230400
        // samples against 921600 bytes. The loop below relies on this to stay inside the buffer.
        ASSERT_EQ(reference.pixels.size() * 4, bytes.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < reference.pixels.size(); ++i)
            worst = std::max(worst, std::fabs(kvor::LoadFloatLe(&bytes[i * 4]) * 255.0 - reference.pixels[i]));
        // Rounding to whole steps moves a sample by at most 0.5, as when 76.5 becomes 77; the
        // further 0.01 covers float arithmetic.
        EXPECT_LE(worst, 0.51);
    }
    // The refusal of a bad profile comes before anything is written.
    const CapturedRun refused =
        Export({"--source", source_, "--output", (dir_ / "bad" / "k.####.kvbx").string(), "--compression", "jpeg"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("export: KVBX compression: htj2k, wavelet, lossless or raw"), std::string::npos);
    // Not even the output folder may have been created.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bad"));
}

// Status 2 goes with a command line or job file that cannot be read and with a source that cannot
// be opened; status 1 goes with a job that was read but that the checks refuse. The message need
// only be a part of the error text.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;  // "{src}" and "{dir}" stand for the source and the folder
    int status;
    const char* message;
};

TEST_F(HeadlessExport, BadInputGetsItsMessageAndStatusAndWritesNothing) {
    testsupport::WriteWholeFile(dir_ / "broken.json", "{\"output\": ");
    // The exposure is a string where a number is due. The {src} inside this file stays as written,
    // because the tokens are filled in for arguments and not for file contents.
    testsupport::WriteWholeFile(dir_ / "typed.json",
                                R"({"source": "{src}", "output": "x.mov", "cc": {"exposure": "1"}})");
    const RefusalCase cases[] = {
        {"unknown flag", {"--bogus"}, 2, "export: unknown export flag '--bogus'\nusage: "},
        {"flag without value", {"--source", "{src}", "--output"}, 2, "export: --output needs a value\n"},
        {"pcm in mp4",
         {"--source", "{src}", "--output", "{dir}/a.mp4", "--codec", "h264"},
         1,
         "give --audio aac or --audio none"},
        {"prores in mp4",
         {"--source", "{src}", "--output", "{dir}/a.mp4", "--audio", "aac"},
         1,
         "export: codec prores_hq does not go in mp4 (ProRes and DNxHR need MOV)\n"},
        {"kvbx prediction without htj2k",
         {"--source", "{src}", "--output", "{dir}/k.####.kvbx", "--temporal-gop", "4"},
         1,
         "export: KVBX temporal prediction needs the htj2k profile\n"},
        {"watermark",
         {"--source", "{src}", "--output", "{dir}/w.mov", "--watermark-opacity", "5"},
         1,
         "export: watermark opacity is 10 to 100 (percent)\n"},
        {"huge resize",
         {"--source", "{src}", "--output", "{dir}/r.mov", "--resize", "20000x10"},
         1,
         "export: resize sides are at most 16384 pixels"},
        {"job file not json", {"{dir}/broken.json"}, 2, "is not valid JSON"},
        {"wrong-typed grade", {"{dir}/typed.json"}, 2, "export: cc: 'exposure' must be a number, not string\n"},
        {"grade not finite",
         {"--cc", "gamma=inf", "--output", "{dir}/n.mov", "{src}"},
         2,
         "export: cc: unknown key 'gamma'\n"},
        {"movie batch without <clip>",
         {"--output", "{dir}/b.mov", "{src}", "{src}"},
         1,
         "export: several sources need <clip> in the output name\n"},
        {"batch writing one folder twice",
         {"--output", "{dir}/seq/", "{src}", "{dir}/sub/source.mov"},
         1,
         "would both write"},
        {"output over the source", {"--output", "{src}", "{src}", "--codec", "dnxhr_sq"}, 1, "is a file of the source"},
        {"remote source",
         {"--output", "{dir}/h.mov", "http://127.0.0.1:9/clip.mov"},
         2,
         "cannot open http://127.0.0.1:9/clip.mov"},
    };
    std::filesystem::create_directories(dir_ / "sub");
    // The copy has the same file name as the source but lies in another folder, so a batch writing
    // both into one folder would give their pictures the same names.
    std::filesystem::copy_file(source_, dir_ / "sub" / "source.mov");
    // The source's bytes are kept from before the runs, since one case names the source as its own
    // output.
    const std::string before = testsupport::ReadWholeFile(source_);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments;
        for (std::string argument : c.arguments) {
            for (const auto& [token, value] :
                 {std::pair<std::string, std::string>{"{src}", source_}, {"{dir}", dir_.Path()}}) {
                // The search starts again from the front after each replacement and ends when no
                // token is left. It relies on the inserted path not containing the token itself,
                // or the loop would not end.
                for (std::size_t at = argument.find(token); at != std::string::npos; at = argument.find(token))
                    argument.replace(at, token.size(), value);
            }
            arguments.push_back(argument);
        }
        const CapturedRun run = Export(arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Checked after all cases have run, so a change made by any of them shows here.
    EXPECT_EQ(testsupport::ReadWholeFile(source_), before);
    for (const char* never : {"a.mp4", "w.mov", "r.mov", "b.mov", "n.mov", "h.mov", "seq"})
        EXPECT_FALSE(std::filesystem::exists(dir_ / never)) << never;
}

TEST_F(HeadlessExport, AFailedMovieLeavesTheOlderFileAndNoPartFile) {
    // The sample's index sits at its start, so cutting its tail leaves a
    // movie that opens and then runs out of pictures.
    const std::string text = testsupport::ReadWholeFile(source_);
    // The cut movie still opens, so the failure comes in the middle of the export, when writing
    // may already have begun, and not at the start.
    testsupport::WriteWholeFile(dir_ / "cut.mov", text.substr(0, text.size() / 2));
    const std::filesystem::path output = dir_ / "review.mov";
    testsupport::WriteWholeFile(output, "the review of yesterday");
    const CapturedRun run = Export({"--output", output.string(), (dir_ / "cut.mov").string()});
    EXPECT_EQ(run.status, 2);
    const json summary = testsupport::LastJsonLine(run.out);
    EXPECT_FALSE(summary["ok"].get<bool>());
    // Searching backwards from position 0 finds the text just at the very beginning, so this asks
    // whether the error starts with these words; the frame number after them is left open.
    EXPECT_EQ(summary["error"].get<std::string>().rfind("cannot decode frame ", 0), 0u) << summary;
    // A failed export must not replace or shorten what stood under the output name before.
    EXPECT_EQ(testsupport::ReadWholeFile(output), "the review of yesterday");
    EXPECT_FALSE(std::filesystem::exists(output.string() + ".part"));
}

TEST_F(HeadlessExport, ARecipeRunsEveryOutputForEveryClipAndHidesTheRecipient) {
    const std::string second = testsupport::MakeSourceMovie(dir_.Path(), "second.mov");
    const std::string out = (dir_ / "delivery").string();
    // The recipe is put together from raw strings with the test's folder set in between. The order
    // of its three outputs, movie master, client movie and stills, decides the places in the job
    // list checked below.
    testsupport::WriteWholeFile(dir_ / "dailies.json", R"({"dovrane_export_recipe": 1, "name": "Dailies", "outputs": [
        {"name": "master", "preset": "master_prores_hq", "overrides": {"audio": "none"}, "output": ")" +
                                                           out +
                                                           R"(/<clip>_master.mov"},
        {"preset": "client_h264", "output": ")" + out + R"(/<clip>_for_<recipient>.mp4"},
        {"preset": "jpg_review", "overrides": {"burn_in": false}, "output": ")" +
                                                           out + R"(/stills/"}]})");
    const CapturedRun run =
        Export({"--recipe", (dir_ / "dailies.json").string(), "--source", source_, second, "--recipient", "Jane: Doe"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("export: recipe Dailies: 2 clips \u00d7 3 outputs = 6 files\n"), std::string::npos);
    const json summary = testsupport::LastJsonLine(run.out);
    ASSERT_EQ(summary["jobs"].size(), 6u);
    // Jobs run through all outputs of one clip before the next clip: 0 to 2 belong to the first
    // source and 3 to 5 to the second. Job 1 is thus the first clip's client movie, and its name
    // keeps the <recipient> mark in place of the real name.
    EXPECT_EQ(summary["jobs"][1]["outputs"], json::array({out + "/source_for_<recipient>.mp4"}));
    EXPECT_EQ(summary["jobs"][3]["source"], second);
    // The whole standard output is searched, so the name may not slip out in a progress line
    // either.
    EXPECT_EQ(run.out.find("Jane"), std::string::npos);
    // The file on disk does carry the recipient, with the colon turned into an underscore and the
    // space kept.
    EXPECT_TRUE(std::filesystem::exists(out + "/second_for_Jane_ Doe.mp4"));
    EXPECT_EQ(StreamOfType(ProbeStreams(out + "/second_master.mov"), "video")["profile"], "HQ");
    // An output ending in a slash is a folder: the pictures in it take the clip's name and are
    // numbered from 1001, which is where the reading starts.
    EXPECT_GT(
        Lowest(FramePsnrs({"-start_number", "1001", "-i", out + "/stills/second.%04d.jpg"}, second, 0, dir_.Path())),
        kMatchingFrame);

    const CapturedRun refused = Export({"--recipe", (dir_ / "dailies.json").string(), "--codec", "h264"});
    // The recipe run accepts a fixed set of flags, and one outside it ends with status 2 before
    // any job is made.
    EXPECT_EQ(refused.status, 2) << "a command line the recipe run cannot read";
    EXPECT_NE(
        refused.err.find("export: a recipe run takes --recipe, --source, --recipient, --studio and --session, not "
                         "--codec\nusage (a recipe): "),
        std::string::npos)
        << refused.err;
    const CapturedRun unnamed = Export({"--recipe", (dir_ / "dailies.json").string(), source_});
    // This command line can be read, with the source given without its flag, so the refusal is
    // status 1: the recipe's second output uses <recipient> and no recipient was given.
    EXPECT_EQ(unnamed.status, 1) << "a job the checks refuse";
    EXPECT_NE(unnamed.err.find("Say who receives the export"), std::string::npos) << unnamed.err;
}

}  // namespace
