/*
 * Runs the ARRIRAW decoder handles against a fake SDK, with small text files of key=value lines in
 * place of clips. A context carries the SDK pointer, the program folder and an optional sequence
 * lookup; handles built on it start the SDK at the first Open, then read the clip's facts and
 * decode frames. The tests compare the printed log, the error texts and the calls the fake
 * recorded, so exact wording is part of what they hold fixed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "media/decode/camera_raw/arriraw/arri_backend.h"
#include "tests/fakes/fake_camera_raw_sdk.h"
#include "tests/support/temp_dir.h"

namespace {

using fakesdk::FakeArriSdk;

class ArriBackendTest : public ::testing::Test {
protected:
    // The program folder need not exist: it is only used here to form the plug-in path that the
    // log and the fake report.
    void SetUp() override { context.sdk = &sdk, context.programFolder = "/opt/dovrane"; }

    std::string Clip(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    // Gives the log as the result and the outcome through opened, so the capture has ended before
    // a caller's ASSERT can leave the test, and the log can be shown with a failure.
    std::string OpenCapturing(ArriDecoderHandles& handles, const std::string& path, float scale, bool& opened) {
        testing::internal::CaptureStdout();
        opened = handles.Open(path, scale, false);
        return testing::internal::GetCapturedStdout();
    }

    // Members are destroyed in reverse order, so the context goes before the SDK it points to, and
    // the folder goes last.
    testsupport::TempDir dir;
    FakeArriSdk sdk;
    ArriSdkContext context;
};

TEST_F(ArriBackendTest, StartsOnceFallingBackToTheCpuAndDecodesHighBytes) {
    const std::string path = Clip("A002C003.mxf", "width=64\nheight=36\nframes=3\ncurve=LogC4\n");
    ArriDecoderHandles handles(context);
    bool opened = false;
    const std::string log = OpenCapturing(handles, path, 1.0f, opened);
    ASSERT_TRUE(opened) << log;
    // The fake offers no OpenCL unless openCl is set, so the start-up ends on the CPU.
    EXPECT_NE(log.find("[ArriSdk] ready, decoding on cpu\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[ArriSdk] 64x36 3 frames, curve=LogC4, device=cpu"), std::string::npos) << log;
    EXPECT_EQ(sdk.pluginFolder, "/opt/dovrane/arriimagesdk_plugins");
    const auto info = handles.ClipInformation();
    EXPECT_EQ(info.at("Format"), "ARRIRAW (MXF)");
    EXPECT_EQ(info.at("Decode Device"), "cpu");
    EXPECT_EQ(info.at("ColorSpace"), "ARRI LogC4");
    EXPECT_EQ(info.at("File"), "A002C003.mxf");
    // The rate is 24 after opening and becomes 25 once a frame has been decoded, so a caller that
    // reads it early must read it again.
    EXPECT_DOUBLE_EQ(handles.FrameRate(), 24.0);

    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(handles.DecodeFrame(2, pixels, width, height));
    // The fake's first frame number is 100, so index 2 asks for 102.
    EXPECT_EQ(sdk.decodedFrameNumbers.back(), 102) << "frame index counts from the first frame number";
    EXPECT_DOUBLE_EQ(handles.FrameRate(), 25.0);
    // Row 5, column 7 in packed RGB: (5 * 64 + 7) * 3 = byte 981.
    const uint8_t* p = pixels.data() + (5 * 64 + 7) * 3;
    EXPECT_EQ(p[0], fakesdk::FrameRed(2));
    EXPECT_EQ(p[1], fakesdk::FrameGreen(7));
    EXPECT_EQ(p[2], fakesdk::FrameBlue(5));
    EXPECT_FALSE(handles.DecodeFrame(3, pixels, width, height));
    // The count stays at one: index 3 of a three-frame clip is refused before the SDK is asked to
    // decode.
    EXPECT_EQ(sdk.decodedFrameNumbers.size(), 1u);
}

TEST_F(ArriBackendTest, FailedStartUpsAreWrittenOnceAndEveryOpenFails) {
    struct Case {
        std::string message;
        int mxf;
        bool queueFails;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"plug-ins missing", 0, false,
         "[ArriSdk] initialize failed (plugins: /opt/dovrane/arriimagesdk_plugins): plug-ins missing"},
        {"", 7, false, "[ArriSdk] arrimxf_init failed: 7"},
        {"", 0, true, "[ArriSdk] createCommandQueue failed"},
    };
    const std::string path = Clip("a.mxf", "width=16\nheight=16\nframes=1\n");
    for (const Case& c : cases) {
        // A new fake, context and handles for each case keep one failed start-up from reaching the
        // next.
        FakeArriSdk failing;
        failing.initializeMessage = c.message;
        failing.mxfStatus = c.mxf;
        failing.queueFails = c.queueFails;
        ArriSdkContext failed;
        failed.sdk = &failing;
        failed.programFolder = "/opt/dovrane";
        ArriDecoderHandles handles(failed);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(handles.Open(path, 1.0f, false));
        // The second Open must fail as well but print nothing more; the comparison below takes the
        // whole log, not a part of it.
        EXPECT_FALSE(handles.Open(path, 1.0f, false));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log, c.line + "\n");
    }
    // With no SDK pointer at all the failure is reported in the same form as a refused initialize,
    // with the missing library as its message.
    ArriSdkContext absent;
    absent.programFolder = "/opt/dovrane";
    ArriDecoderHandles none(absent);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(none.Open(path, 1.0f, false));
    EXPECT_FALSE(none.Open(path, 1.0f, false));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "[ArriSdk] initialize failed (plugins: /opt/dovrane/arriimagesdk_plugins): libdovrane_arri_sdk.so missing "
        "next to the executable\n");
}

TEST_F(ArriBackendTest, ClipRefusalsKeepTheirTexts) {
    struct Case {
        const char* name;
        const char* text;
        std::string error;
    };
    // Each row is a file name, its contents and the expected LastError. The name matters, since
    // the extension takes part in choosing the container. A count of -1 fails for lone.ari because
    // this context has no sequenceRange to supply one. The last two rows are refused with an empty
    // error text.
    const std::vector<Case> cases = {
        {"nometa.mxf", "width=16\nheight=16\nframes=2\nno_metadata=1\n", "no picture track metadata"},
        {"empty.mxf", "width=16\nheight=16\nframes=0\n", "container reports no frames"},
        {"lone.ari", "width=16\nheight=16\nframes=-1\n", "container reports no frames"},
        {"core.mxf", "width=16\nheight=16\nframes=2\ncore=1\nrefuse=1\n",
         "ArriCoreDecoder rejected this clip's metadata -- image processing version too old for this SDK?"},
        {"raw.mxf", "width=16\nheight=16\nframes=2\nrefuse=1\n",
         "ArriRawDecoder rejected this clip's metadata -- not ARRIRAW essence?"},
        {"huge.mxf", "width=40000\nheight=16\nframes=2\n", ""},
        {"plain.mov", "width=16\nheight=16\nframes=2\n", ""},
    };
    for (const Case& c : cases) {
        ArriDecoderHandles handles(context);
        EXPECT_FALSE(handles.Open(Clip(c.name, c.text), 1.0f, false)) << c.name;
        EXPECT_EQ(handles.LastError(), c.error) << c.name;
        // A refused clip must not leave a frame count behind, even where the file names two
        // frames.
        EXPECT_EQ(handles.FrameCount(), 0) << c.name;
    }
}

TEST_F(ArriBackendTest, SequencesScalesAndMonochrome) {
    // Supplies what the single .ari file lacks: the sequence starts at frame number 7 and holds 12
    // frames. It must be set before the handles are built on the context.
    context.sequenceRange = [](const std::string&, uint64_t& first) {
        first = 7;
        return uint64_t{12};
    };
    sdk.openCl = true;
    const std::string frame = Clip("A001C001_0007.ari", "width=4448\nheight=3096\nframes=-1\nmono=1\n");
    ArriDecoderHandles handles(context);
    bool opened = false;
    const std::string log = OpenCapturing(handles, frame, 0.5f, opened);
    ASSERT_TRUE(opened) << log;
    EXPECT_EQ(handles.FrameCount(), 12);
    // Half of 4448 x 3096. The clip information below keeps the sensor size and the decoded size
    // apart.
    EXPECT_EQ(sdk.scaledTo, (std::pair<uint64_t, uint64_t>{2224, 1548}));
    const auto info = handles.ClipInformation();
    EXPECT_EQ(info.at("Format"), "ARRIRAW (.ari sequence)");
    EXPECT_EQ(info.at("Sensor Resolution"), "4448x3096");
    EXPECT_EQ(info.at("Decoded Resolution"), "2224x1548");
    EXPECT_EQ(info.at("Decode Device"), "opencl");
    EXPECT_EQ(info.at("Color Encoding"), "LogC (monochrome)");
    // A monochrome clip gets no ColorSpace row at all, so readers of the map must not use at() for
    // it unchecked.
    EXPECT_EQ(info.count("ColorSpace"), 0u);

    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(handles.DecodeFrame(0, pixels, width, height));
    // Index 0 maps to the first number the lookup gave, 7.
    EXPECT_EQ(sdk.decodedFrameNumbers.back(), 7);
    // Column 3 of row 0. In a colour frame the channels would encode frame, column and row; here
    // one value is spread over all three.
    const uint8_t* p = pixels.data() + 3 * 3;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);

    ArriDecoderHandles tiny(context);
    ASSERT_TRUE(tiny.Open(Clip("tiny.mxf", "width=64\nheight=40\nframes=1\n"), 0.1f, false));
    // 64 x 40 at 0.1 would be about 6 x 4, so both sides are raised to the minimum of 16.
    EXPECT_EQ(sdk.scaledTo, (std::pair<uint64_t, uint64_t>{16, 16}));
}

}  // namespace
