// Drawings flattened into exported frames: shapes and texts on the canvas, and
// a whole run whose frames are read back from the written files.
#include <gtest/gtest.h>

#include <OpenImageIO/imagebuf.h>

#include <algorithm>
#include <array>

#include "export/export_canvas.h"
#include "export/export_run.h"
#include "export/frame_operations.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

ExportFrame Grey(int32_t width, int32_t height, float value) {
    ExportFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * height * 4, value);
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 1.0f;
    return frame;
}

std::array<float, 4> At(const ExportFrame& frame, int32_t x, int32_t y) {
    const float* p = frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A thick horizontal line across the picture at height v.
Stroke Line(float v, std::array<float, 4> colour) {
    Stroke stroke;
    stroke.points = {{0.1f, v, 1.0f}, {0.5f, v, 1.0f}, {0.9f, v, 1.0f}};
    stroke.color = colour;
    stroke.size = 40.0f;
    return stroke;
}

Stroke Text(const std::string& text, std::array<float, 4> colour) {
    Stroke stroke;
    stroke.type = kStrokeText;
    stroke.text = text;
    stroke.points = {{0.2f, 0.2f, 1.0f}};
    stroke.color = colour;
    stroke.size = 30.0f;
    return stroke;
}

int CountNear(const ExportFrame& frame, std::array<float, 3> colour) {
    int count = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        count += std::abs(frame.pixels[i] - colour[0]) < 0.02f && std::abs(frame.pixels[i + 1] - colour[1]) < 0.02f &&
                 std::abs(frame.pixels[i + 2] - colour[2]) < 0.02f;
    }
    return count;
}

TEST(ExportCanvas, ShapesAreLaidOverThePictureAtTheirOpacity) {
    struct Case {
        float opacity;
        float red_at_line;  // the red channel under the line's middle
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{1.5f, 1.0f}, Case{0.5f, 0.75f}, Case{0.0f, 0.5f}, Case{-2.0f, 0.5f}}) {
        ExportFrame frame = Grey(200, 100, 0.5f);
        EXPECT_TRUE(ExportCanvas(frame).DrawStrokes({Line(0.5f, {1.0f, 0.0f, 0.0f, c.opacity})}));
        EXPECT_NEAR(At(frame, 100, 50)[0], c.red_at_line, 0.01f) << c.opacity;
        EXPECT_NEAR(At(frame, 100, 50)[3], 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(At(frame, 100, 5)[0], 0.5f) << "away from the line the picture is untouched";
    }

    // A flip mirrors the drawing; nothing to draw is no failure.
    ExportFrame flipped = Grey(200, 100, 0.5f);
    ASSERT_TRUE(
        ExportCanvas(flipped).DrawStrokes({Line(0.2f, {0.0f, 0.0f, 1.0f, 1.0f})}, PictureOrientation{false, true, 0}));
    EXPECT_NEAR(At(flipped, 100, 80)[2], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(At(flipped, 100, 20)[2], 0.5f);
    ExportFrame empty;
    EXPECT_TRUE(ExportCanvas(empty).DrawStrokes({Line(0.5f, {1.0f, 0.0f, 0.0f, 1.0f})}));
}

TEST(ExportCanvas, TextsGetAShadowThatStandsOutFromTheirColour) {
    // A light text gets a black shadow, a dark one a white shadow.
    ExportFrame light = Grey(400, 200, 0.5f);
    ASSERT_TRUE(ExportCanvas(light).DrawStrokes({Text("AB\nC", {1.0f, 1.0f, 0.0f, 1.0f})}));
    EXPECT_GT(CountNear(light, {1.0f, 1.0f, 0.0f}), 50);
    EXPECT_GT(CountNear(light, {0.1f, 0.1f, 0.1f}), 20);
    EXPECT_EQ(CountNear(light, {0.9f, 0.9f, 0.9f}), 0);

    ExportFrame dark = Grey(400, 200, 0.5f);
    ASSERT_TRUE(ExportCanvas(dark).DrawStrokes({Text("AB", {0.0f, 0.0f, 0.5f, 1.0f})}));
    EXPECT_GT(CountNear(dark, {0.9f, 0.9f, 0.9f}), 20);

    ExportFrame unseen = Grey(400, 200, 0.5f);
    EXPECT_TRUE(ExportCanvas(unseen).DrawStrokes({Text("AB", {1.0f, 1.0f, 0.0f, 0.0f})}));
    EXPECT_EQ(CountNear(unseen, {0.5f, 0.5f, 0.5f}), 400 * 200);
}

// Numbered grey EXRs and a job that draws into the middle one.
class ExportRunDrawings : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* number : {"1001", "1002", "1003"}) {
            ASSERT_EQ(
                testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.5,0.5,0.5", "160x90", "3", "-d",
                                         "half", "-o", (dir_ / (std::string("grey.") + number + ".exr")).string()}),
                0);
        }
        job_.source = (dir_ / "grey.1001.exr").string();
        job_.output = (dir_ / "out" / "drawn.####.exr").string();
        job_.annotations = true;
        job_.drawings[1] = {Line(0.5f, {1.0f, 0.0f, 0.0f, 1.0f})};
    }

    std::array<float, 4> Written(int number, int x, int y) {
        OIIO::ImageBuf picture((dir_ / "out" / ("drawn." + std::to_string(number) + ".exr")).string());
        std::array<float, 4> pixel{-1.0f, -1.0f, -1.0f, -1.0f};
        if (!picture.read(0, 0, true, OIIO::TypeDesc::FLOAT)) return pixel;
        picture.getpixel(x, y, pixel.data(), 4);
        return pixel;
    }

    testsupport::TempDir dir_;
    ExportJob job_;
};

TEST_F(ExportRunDrawings, TheDrawingsOfAFrameAreBurntIntoThatFrameOnly) {
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.frames_written, 3);
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_NEAR(Written(1002, 80, 45)[0], 1.0f, 0.01f);
    EXPECT_NEAR(Written(1002, 80, 45)[1], 0.0f, 0.01f);
    EXPECT_NEAR(Written(1002, 80, 5)[0], 0.5f, 0.01f);
    for (int other : {1001, 1003}) EXPECT_NEAR(Written(other, 80, 45)[0], 0.5f, 0.01f) << other;

    // Without the annotations flag the drawings stay out of the files.
    job_.annotations = false;
    ASSERT_TRUE(RunExportJob(job_, nullptr, {}).ok);
    EXPECT_NEAR(Written(1002, 80, 45)[0], 0.5f, 0.01f);
}

// The Export window's range and a script's are cut to the clip; the run says
// where, so that a mistyped out point is not taken for the whole clip.
TEST_F(ExportRunDrawings, ARangePastTheClipIsCutToItsLastFrameWithAWarning) {
    job_.annotations = false;
    job_.out = 1000;
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.frames_written, 3);
    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"out frame 1000 is past the clip's last frame 2: the export ends at 2"});
    job_.in = 7;
    EXPECT_EQ(RunExportJob(job_, nullptr, {}).warnings,
              (std::vector<std::string>{"in frame 7 is past the clip's last frame 2: the export starts at 2",
                                        "out frame 1000 is past the clip's last frame 2: the export ends at 2"}));
}

TEST_F(ExportRunDrawings, DrawingsAreLaidOverTheResizedFrame) {
    job_.resize_w = 320;
    job_.drawings[1].push_back(Text("note", {1.0f, 1.0f, 1.0f, 1.0f}));
    const ExportResult result = RunExportJob(job_, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.height, 180);
    // The line keeps its place on the picture at the new size.
    EXPECT_NEAR(Written(1002, 160, 90)[0], 1.0f, 0.01f);
    EXPECT_NEAR(Written(1002, 160, 90)[1], 0.0f, 0.01f);
    EXPECT_NEAR(Written(1002, 160, 10)[1], 0.5f, 0.01f);
}

// A written still shows an aligned text where the viewer does: right-aligned
// it ends at its anchor, centred it stands on both sides of it.
TEST_F(ExportRunDrawings, AnAlignedTextLandsInTheFileAsOnScreen) {
    struct Case {
        int32_t alignment;
        bool left_of_anchor, right_of_anchor;
    };
    job_.resize_w = 640;  // room for the letters: 640 x 360
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        Stroke text = Text("NOTE", {1.0f, 1.0f, 0.0f, 1.0f});
        text.points = {{0.5f, 0.4f, 1.0f}};
        text.alignment = c.alignment;
        job_.drawings[1] = {text};
        ASSERT_TRUE(RunExportJob(job_, nullptr, {}).ok) << c.alignment;
        OIIO::ImageBuf still((dir_ / "out" / "drawn.1002.exr").string());
        ASSERT_TRUE(still.read(0, 0, true, OIIO::TypeDesc::FLOAT));
        int left = 0, right = 0;  // yellow pixels either side of the anchor's column 320
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                std::array<float, 4> pixel{};
                still.getpixel(x, y, pixel.data(), 4);
                if (pixel[0] > 0.9f && pixel[1] > 0.9f && pixel[2] < 0.2f) {
                    if (x < 316) ++left;
                    if (x > 324) ++right;
                }
            }
        EXPECT_EQ(left > 20, c.left_of_anchor) << "alignment " << c.alignment << ": " << left;
        EXPECT_EQ(right > 20, c.right_of_anchor) << "alignment " << c.alignment << ": " << right;
    }
}

}  // namespace
