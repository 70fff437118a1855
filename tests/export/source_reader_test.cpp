/*
 * Checks the export's reading side against real files: the tests build EXR sequences with oiiotool
 * or a movie with ffmpeg in a temporary directory, open them through OpenExportSource and look at
 * the decoded pixels. An opened source is asked for frames by zero-based position. Refusals are
 * judged by the error text, by a null source, or by an output frame that must come back unchanged.
 * The last test needs no files and checks only the choice of decode scale.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "export/frame_operations.h"
#include "export/source_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Differs from a default request in the layer name alone; tests that pass {} instead ask for the
// main picture.
ExportSourceRequest Layer(const std::string& layer) {
    ExportSourceRequest request;
    request.layer = layer;
    return request;
}

TEST(ExportSourceReader, APictureLayerIsReadByName) {
    testsupport::TempDir dir;
    // Each file holds two flat pictures, 0.1,0.2,0.3 in R,G,B and 0.7,0.6,0.5 in the diffuse
    // channels, so the first decoded float tells which one was read.
    for (const char* frame : {"1001", "1002"}) {
        ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.1,0.2,0.3", "8x4", "3",
                                           "--chnames", "R,G,B", "--pattern", "constant:color=0.7,0.6,0.5", "8x4", "3",
                                           "--chnames", "diffuse.R,diffuse.G,diffuse.B", "--chappend", "-d", "half",
                                           "-o", (dir / (std::string("beauty.") + frame + ".exr")).string()}),
                  0);
    }
    std::string error;
    const auto main = OpenExportSource((dir / "beauty.1001.exr").string(), {}, error);
    ASSERT_TRUE(main) << error;
    // Only 1001 was named, so a count of 2 means its neighbour 1002 was found beside it.
    EXPECT_EQ(main->frame_count, 2);
    ExportFrame frame;
    ASSERT_TRUE(main->DecodeFrame(1, frame));
    // The files store half floats, where 0.1 becomes about 0.09998, hence the tolerance. They hold
    // no alpha channel, so the fourth float is filled in and must be 1.
    EXPECT_NEAR(frame.pixels[0], 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(frame.pixels[3], 1.0f);

    // The channels are spelled "diffuse" and the request "Diffuse": the match must ignore case.
    const auto diffuse = OpenExportSource((dir / "beauty.1001.exr").string(), Layer("Diffuse"), error);
    ASSERT_TRUE(diffuse) << error;
    ASSERT_TRUE(diffuse->DecodeFrame(0, frame));
    EXPECT_NEAR(frame.pixels[0], 0.7f, 1e-3f);
    EXPECT_NEAR(frame.pixels[2], 0.5f, 1e-3f);

    EXPECT_FALSE(OpenExportSource((dir / "beauty.1001.exr").string(), Layer("specular"), error));
    EXPECT_EQ(error, "layer 'specular' not in this sequence");
    // No clip.mov was written, yet the error names the layer: for a movie name with a layer, that
    // refusal takes precedence over the missing file.
    EXPECT_FALSE(OpenExportSource((dir / "clip.mov").string(), Layer("diffuse"), error));
    EXPECT_EQ(error, "layer 'diffuse' not in this sequence");
    EXPECT_FALSE(OpenExportSource((dir / "missing.mov").string(), {}, error));
    EXPECT_EQ(error, "cannot open " + (dir / "missing.mov").string());
}

// A movie whose every frame differs (the test pattern's counter moves).
std::string PatternMovie(const testsupport::TempDir& dir) {
    const std::string movie = (dir / "pattern.mov").string();
    // EXPECT is used because ASSERT returns without a value, which a function returning a string
    // cannot do. If ffmpeg fails the path is still returned, and the caller's own open check stops
    // the test.
    EXPECT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=24",
                                       "-frames:v", "16", "-pix_fmt", "yuv420p", "-c:v", "mpeg4", "-q:v", "2", movie}),
              0);
    return movie;
}

// The export reads movies as playback does: a file under a movie's name that
// is a list of other files (a concat list, a live playlist) opens none of them.
TEST(ExportSourceReader, AMovieNameHoldingAListOfOtherFilesIsRefused) {
    testsupport::TempDir dir;
    const std::string movie = PatternMovie(dir);
    std::string error;
    // The movie itself must open first; otherwise the refusals below could come from a bad target
    // instead of from the list.
    ASSERT_TRUE(OpenExportSource(movie, {}, error)) << error;
    // Both lists name the movie by the very path that just opened, so a reader that followed them
    // would succeed and fail the test.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"list.mov", "ffconcat version 1.0\nfile '" + movie + "'\n"},
        {"live.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + movie + "\n#EXT-X-ENDLIST\n"},
    };
    for (const auto& c : cases) {
        testsupport::WriteWholeFile(dir / c.name, c.text);
        EXPECT_FALSE(OpenExportSource((dir / c.name).string(), {}, error)) << c.name;
    }
}

// One source reads 10, 11, 12 forwards and a second one reads 12 and then 10, so the position of
// the first cannot help the second.
TEST(ExportSourceReader, MovieFramesAreTheSameReadInOrderOrAfterGoingBack) {
    testsupport::TempDir dir;
    const std::string movie = PatternMovie(dir);
    std::string error;
    const auto in_order = OpenExportSource(movie, {}, error);
    ASSERT_TRUE(in_order) << error;
    EXPECT_TRUE(in_order->is_movie);
    ExportFrame f10, f11, f12;
    ASSERT_TRUE(in_order->DecodeFrame(10, f10));
    ASSERT_TRUE(in_order->DecodeFrame(11, f11));
    ASSERT_TRUE(in_order->DecodeFrame(12, f12));
    // Guards the comparisons below, which would also pass for a reader that returned one picture
    // for every index.
    EXPECT_NE(f10.pixels, f12.pixels);

    const auto back = OpenExportSource(movie, {}, error);
    ASSERT_TRUE(back) << error;
    ExportFrame again12, again10;
    ASSERT_TRUE(back->DecodeFrame(12, again12));
    ASSERT_TRUE(back->DecodeFrame(10, again10));  // an earlier frame: read again from the start
    EXPECT_EQ(again12.pixels, f12.pixels);
    EXPECT_EQ(again10.pixels, f10.pixels);

    // No alpha in the movie: every pixel is opaque.
    ASSERT_EQ(f10.pixels.size(), static_cast<std::size_t>(f10.width) * f10.height * 4);
    // With four floats a pixel the alphas sit at 3, 7, 11 and so on. ASSERT stops at the first
    // wrong one instead of reporting thousands.
    for (std::size_t i = 3; i < f10.pixels.size(); i += 4) ASSERT_EQ(f10.pixels[i], 1.0f) << i;

    // A movie has no picture layers, and no frame past its end.
    ExportFrame untouched;
    // The width serves as a marker: a failed decode must not write to the frame it was given.
    untouched.width = 7;
    EXPECT_FALSE(back->DecodeLayer(10, 0, untouched));
    EXPECT_FALSE(back->DecodeFrame(back->frame_count + 5, untouched));
    EXPECT_EQ(untouched.width, 7);
}

TEST(ExportSourceReader, SequenceFramesOutsideTheListOrGoneLeaveThePictureAsItWas) {
    testsupport::TempDir dir;
    // The shot attribute is s0001 in one file and s0002 in the other, so the metadata shows which
    // file it came from.
    for (const char* frame : {"0001", "0002"}) {
        ASSERT_EQ(testsupport::RunProgram({"oiiotool",
                                           "--pattern",
                                           "constant:color=0.25,0.5,0.75",
                                           "8x4",
                                           "3",
                                           "--chnames",
                                           "R,G,B",
                                           "--pattern",
                                           "constant:color=0.9,0.8,0.7",
                                           "8x4",
                                           "3",
                                           "--chnames",
                                           "gloss.R,gloss.G,gloss.B",
                                           "--chappend",
                                           "--attrib",
                                           "shot",
                                           std::string("s") + frame,
                                           "-d",
                                           "half",
                                           "-o",
                                           (dir / (std::string("lit.") + frame + ".exr")).string()}),
                  0);
    }
    std::string error;
    const auto sequence = OpenExportSource((dir / "lit.0001.exr").string(), {}, error);
    ASSERT_TRUE(sequence) << error;
    ASSERT_EQ(sequence->frame_count, 2);
    // The main picture counts as a layer too: index 0 is R,G,B and index 1 is gloss.
    ASSERT_EQ(sequence->layer_names.size(), 2u);

    ExportFrame kept;
    // A width of 3 with two floats fits no real picture, so a write by a refused call would be
    // noticed.
    kept.width = 3;
    kept.pixels = {1.0f, 2.0f};
    // With two frames, 2 is the first index past the end and -1 lies before the start.
    for (const int32_t outside : {2, -1}) {
        EXPECT_FALSE(sequence->DecodeFrame(outside, kept)) << outside;
        EXPECT_FALSE(sequence->DecodeLayer(outside, 1, kept)) << outside;
    }
    EXPECT_FALSE(sequence->DecodeLayer(0, 2, kept)) << "no third layer";
    EXPECT_EQ(kept.width, 3);
    EXPECT_EQ(kept.pixels, (std::vector<float>{1.0f, 2.0f}));

    ExportFrame frame;
    ASSERT_TRUE(sequence->DecodeFrame(1, frame));
    EXPECT_EQ(sequence->picture_metadata.at("shot"), "s0002");
    // This reads lit.0001.exr, whose own shot is s0001; the metadata must stay that of the last
    // DecodeFrame.
    ASSERT_TRUE(sequence->DecodeLayer(0, 1, frame));
    EXPECT_NEAR(frame.pixels[0], 0.9f, 1e-3f);
    EXPECT_EQ(sequence->picture_metadata.at("shot"), "s0002") << "a layer read keeps the frame's metadata";

    // Index 1 is still within the opened sequence, and it decoded before. The call must now fail
    // when the file is gone, not hand back the earlier picture.
    std::filesystem::remove(dir / "lit.0002.exr");
    EXPECT_FALSE(sequence->DecodeFrame(1, kept));
    EXPECT_EQ(kept.width, 3);
}

TEST(ExportSourceReader, TheSmartTierDecodesNoLargerThanTheOutputNeeds) {
    // Columns are source width and height, wanted width and height (0 leaves that side open) and
    // the expected scale. The scale is the smallest listed halving that still covers the wanted
    // size: 640 at a quarter is 160, enough for 160 but not for 161, which takes a half. A source
    // smaller than the wish stays at 1.
    const std::tuple<int32_t, int32_t, int32_t, int32_t, float> cases[] = {
        {4096, 2160, 1920, 0, 0.5f}, {4096, 2160, 0, 0, 1.0f}, {640, 360, 160, 0, 0.25f},
        {640, 360, 0, 45, 0.125f},   {640, 360, 161, 0, 0.5f}, {640, 360, 4000, 10, 1.0f},
    };
    for (const auto& [w, h, rw, rh, scale] : cases)
        EXPECT_FLOAT_EQ(SmartTierScale(w, h, rw, rh), scale) << w << " " << rw << " " << rh;
}

}  // namespace
