#include <gtest/gtest.h>

#include "export/frame_operations.h"
#include "export/source_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

ExportSourceRequest Layer(const std::string& layer) {
    ExportSourceRequest request;
    request.layer = layer;
    return request;
}

TEST(ExportSourceReader, APictureLayerIsReadByName) {
    testsupport::TempDir dir;
    for (const char* frame : {"1001", "1002"}) {
        ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.1,0.2,0.3", "8x4", "3", "--chnames",
                                           "R,G,B", "--pattern", "constant:color=0.7,0.6,0.5", "8x4", "3", "--chnames",
                                           "diffuse.R,diffuse.G,diffuse.B", "--chappend", "-d", "half", "-o",
                                           (dir / (std::string("beauty.") + frame + ".exr")).string()}),
                  0);
    }
    std::string error;
    const auto main = OpenExportSource((dir / "beauty.1001.exr").string(), {}, error);
    ASSERT_TRUE(main) << error;
    EXPECT_EQ(main->frame_count, 2);
    ExportFrame frame;
    ASSERT_TRUE(main->DecodeFrame(1, frame));
    EXPECT_NEAR(frame.pixels[0], 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(frame.pixels[3], 1.0f);

    const auto diffuse = OpenExportSource((dir / "beauty.1001.exr").string(), Layer("Diffuse"), error);
    ASSERT_TRUE(diffuse) << error;
    ASSERT_TRUE(diffuse->DecodeFrame(0, frame));
    EXPECT_NEAR(frame.pixels[0], 0.7f, 1e-3f);
    EXPECT_NEAR(frame.pixels[2], 0.5f, 1e-3f);

    EXPECT_FALSE(OpenExportSource((dir / "beauty.1001.exr").string(), Layer("specular"), error));
    EXPECT_EQ(error, "layer 'specular' not in this sequence");
    EXPECT_FALSE(OpenExportSource((dir / "clip.mov").string(), Layer("diffuse"), error));
    EXPECT_EQ(error, "layer 'diffuse' not in this sequence");
    EXPECT_FALSE(OpenExportSource((dir / "missing.mov").string(), {}, error));
    EXPECT_EQ(error, "cannot open " + (dir / "missing.mov").string());
}

TEST(ExportSourceReader, TheSmartTierDecodesNoLargerThanTheOutputNeeds) {
    const std::tuple<int32_t, int32_t, int32_t, int32_t, float> cases[] = {
        {4096, 2160, 1920, 0, 0.5f}, {4096, 2160, 0, 0, 1.0f},    {640, 360, 160, 0, 0.25f},
        {640, 360, 0, 45, 0.125f},   {640, 360, 161, 0, 0.5f},    {640, 360, 4000, 10, 1.0f},
    };
    for (const auto& [w, h, rw, rh, scale] : cases) EXPECT_FLOAT_EQ(SmartTierScale(w, h, rw, rh), scale) << w << " " << rw << " " << rh;
}

}  // namespace
