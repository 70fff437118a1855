// The light read of a movie's facts against the full decoder's open and
// ffprobe, for every kind of movie the tests make: where the header is read,
// every fact equals the full open's; where it does not carry them, nothing is
// answered and the caller opens the decoder in full.
#include "media/decode/quicktime/movie_header_facts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"

namespace {

using moviefixtures::Clip;

// A key that ffprobe leaves out keeps its zero here, and the test compares that zero with the
// light read like any other value.
struct Probed {
    long long frames = 0;
    double rate = 0.0;
    int width = 0, height = 0;
};

// Parses both sides as integers and divides once in double: "24000/1001" gives about 23.976.
// "0/0", which ffprobe prints for an unknown rate, and text without a slash both give 0.0.
double RateOf(const std::string& fraction) {
    long long num = 0, den = 0;
    if (std::sscanf(fraction.c_str(), "%lld/%lld", &num, &den) != 2 || den == 0) return 0.0;
    return static_cast<double>(num) / static_cast<double>(den);
}

// What ffprobe says of the first video stream.
Probed FFprobe(const std::string& path) {
    // With noprint_wrappers=1 the stream comes out as bare key=value lines, with no section lines
    // around them, which is the form the loop below splits.
    const std::string line = testsupport::ShellOutput(
        "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,avg_frame_rate,nb_frames "
        "-of default=noprint_wrappers=1 '" +
        path + "'");
    Probed probed;
    std::istringstream in(line);
    for (std::string entry; std::getline(in, entry);) {
        const std::size_t equals = entry.find('=');
        // Without this check npos + 1 would wrap to 0, and the whole line would be taken as both
        // key and value.
        if (equals == std::string::npos) continue;
        const std::string key = entry.substr(0, equals), value = entry.substr(equals + 1);
        if (key == "width") probed.width = std::stoi(value);
        if (key == "height") probed.height = std::stoi(value);
        if (key == "avg_frame_rate") probed.rate = RateOf(value);
        // ffprobe prints "N/A" where the container stores no frame count, and std::stoll would
        // throw on it.
        if (key == "nb_frames" && value != "N/A") probed.frames = std::stoll(value);
    }
    return probed;
}

// Callers pass only the input and encoding options. The output is added last because ffmpeg
// applies options to the file name that follows them.
std::string ExtraSample(const std::string& name, const std::vector<std::string>& arguments) {
    std::vector<std::string> recipe = arguments;
    recipe.push_back(testsupport::kSampleOut);
    return testsupport::SharedSample(name, testsupport::FFmpegRecipe(recipe));
}

// read_from_header is the expected outcome: true means the light read must answer, false that it
// must decline.
struct Case {
    std::string name;
    std::string path;
    bool read_from_header;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // The clips marked false are Matroska, MPEG-TS, raw H.264 and AVI, none of which has a
    // QuickTime movie header to read.
    for (const auto& [clip, name, header] : std::vector<std::tuple<Clip, const char*, bool>>{
             {Clip::H264ClosedGop, "H.264 mp4", true},
             {Clip::H264OpenGop, "H.264 open GOPs", true},
             {Clip::ProRes422, "ProRes 422", true},
             {Clip::ProRes4444Alpha, "ProRes 4444 with alpha", true},
             {Clip::DnxHr, "DNxHR mov", true},
             {Clip::WithSound, "movie with sound", true},
             {Clip::Hevc, "HEVC mp4", true},
             {Clip::H264Matroska, "Matroska", false},
             {Clip::H264Transport, "MPEG-TS", false},
             {Clip::H264Raw, "raw H.264", false},
             {Clip::MotionJpeg420, "Motion JPEG avi", false},
         }) {
        cases.push_back({name, moviefixtures::PathOf(clip), header});
    }
    // A size the coded macroblocks round up (the stream crops it) at a broadcast rate.
    cases.push_back({"cropped H.264 at 23.976",
                     ExtraSample("header_cropped.mp4", {"-f", "lavfi", "-i", "testsrc=s=202x114:r=24000/1001:d=1",
                                                        "-c:v", "libx264", "-pix_fmt", "yuv444p", "-bf", "2"}),
                     true});
    // The rgba filter hands the PNG encoder a picture with an alpha channel, so this case covers
    // has_alpha outside ProRes. At 25 frames a second, 0.4 s makes 10 frames.
    cases.push_back({"PNG with alpha in mov",
                     ExtraSample("header_png_alpha.mov",
                                 {"-f", "lavfi", "-i", "testsrc=s=64x48:r=25:d=0.4,format=rgba", "-c:v", "png"}),
                     true});
    // Fragments carry no sample table in the header: no frame count there.
    cases.push_back({"fragmented mp4",
                     ExtraSample("header_fragmented.mp4", {"-f", "lavfi", "-i", "testsrc=s=64x48:r=25:d=1", "-c:v",
                                                           "libx264", "-movflags", "frag_keyframe+empty_moov"}),
                     false});
    // A movie of another container under a QuickTime name is read as that container.
    cases.push_back({"Matroska named .mov",
                     ExtraSample("header_misnamed.mov", {"-f", "lavfi", "-i", "testsrc=s=64x48:r=25:d=1", "-c:v",
                                                         "libx264", "-f", "matroska"}),
                     false});
    return cases;
}

TEST(MovieHeaderFacts, EqualTheFullOpenWhereTheHeaderCarriesThemAndAreLeftToItElsewhere) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // An ASSERT leaves the whole test, not just this case, so an empty path also keeps the
        // later cases from running.
        ASSERT_FALSE(c.path.empty());
        FFmpegDecoder full;
        full.noAudio = true;
        // The full open must succeed even for the cases the light read declines, since it is what
        // the caller falls back on.
        ASSERT_TRUE(full.Open(c.path, 1, 1.0f, false));
        const std::optional<MovieHeaderFacts> light = ReadMovieHeaderFacts(c.path);
        ASSERT_EQ(light.has_value(), c.read_from_header);
        if (!light) continue;
        EXPECT_EQ(light->frame_count, full.frameCount);
        // Compared bit for bit, so the light read has to arrive at exactly the decoder's value.
        // The ffprobe comparison below allows the few units of rounding of EXPECT_DOUBLE_EQ.
        EXPECT_EQ(light->frame_rate, full.frameRate);
        // For the 202x114 sample the 16-pixel macroblocks cover 208x128, so a light read that took
        // the coded size would fail here.
        EXPECT_EQ(light->width, full.outWidth);
        EXPECT_EQ(light->height, full.outHeight);
        // Alpha is checked against the decoder alone, as Probed holds no such field.
        EXPECT_EQ(light->has_alpha, full.hasAlpha);
        const Probed probed = FFprobe(c.path);
        EXPECT_EQ(light->frame_count, probed.frames);
        EXPECT_DOUBLE_EQ(light->frame_rate, probed.rate);
        EXPECT_EQ(light->width, probed.width);
        EXPECT_EQ(light->height, probed.height);
    }
}

// Covers a path that does not exist, a file that opens but is empty, and a well-formed movie
// without pictures.
TEST(MovieHeaderFacts, AnythingButAReadableMovieGivesNothing) {
    // The only stream is AAC sound, so the file has a movie header but no video track to take
    // facts from.
    const std::string text = ExtraSample("header_not_movie.mov", {"-f", "lavfi", "-i", "sine=d=0.2", "-c:a", "aac"});
    for (const std::string& path : {std::string("/nonexistent/shot.mov"), std::string("/dev/null"), text}) {
        EXPECT_EQ(ReadMovieHeaderFacts(path), std::nullopt) << path;
    }
}

}  // namespace
