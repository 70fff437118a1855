// What track B opens for a path: the path itself, or for a Flash file that
// FFmpeg cannot read, its first rendered frame once the render is complete.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/tracks/track_b_source.h"
#include "media/decode/flash/flash_render_hooks.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// The hooks stand in for the Flash renderer. Tests steer them through rendered and provides, and
// read back what was asked through started and profile_seen.
class TrackBSource : public testing::Test {
protected:
    void SetUp() override {
        FlashRenderHooks hooks;
        hooks.is_render_ready = [this](const std::string&, const std::string& profile) {
            profile_seen = profile;
            return rendered;
        };
        hooks.start_render = [this](const std::string& path) { started.push_back(path); };
        hooks.frame_provider = [this](const std::string& path, std::string& first, int32_t& count, double& rate,
                                      std::string& error) {
            // These checks pin what the caller passes in: empty texts, a count of 0 and a rate of
            // 24, which a provider may leave untouched.
            EXPECT_TRUE(first.empty());
            EXPECT_EQ(count, 0);
            EXPECT_DOUBLE_EQ(rate, 24.0);
            EXPECT_TRUE(error.empty());
            if (!provides) return false;
            first = path + ".frames/0001.png";
            count = 12;
            return true;
        };
        SetFlashRenderHooks(std::move(hooks));
    }
    // Needed because the installed lambdas point into this fixture.
    void TearDown() override { SetFlashRenderHooks(FlashRenderHooks()); }

    // Starts with the signature of an uncompressed Flash file but has no valid content after it,
    // so FFmpeg cannot read it and the probe must turn to the renderer.
    std::string Garbage(const std::string& name) {
        const std::string path = (folder / name).string();
        testsupport::WriteWholeFile(path, "FWS not really a movie");
        return path;
    }

    // Must stay declared before profile, whose initializer uses it; members are built in the order
    // of declaration.
    testsupport::TempDir folder;
    testsupport::ScopedEnv profile{"APPDATA", (folder / "appdata").string()};
    bool rendered = false;
    bool provides = true;
    std::vector<std::string> started;
    std::string profile_seen;
};

// Neither file exists, so the paths come back unchanged without having to be opened.
TEST_F(TrackBSource, AnythingButFlashIsOpenedAsItIs) {
    EXPECT_EQ(ProbeTrackBSource("/nowhere/shot.mov"), "/nowhere/shot.mov");
    EXPECT_EQ(ProbeTrackBSource("/nowhere/shot.1001.exr"), "/nowhere/shot.1001.exr");
    EXPECT_TRUE(started.empty());
}

TEST_F(TrackBSource, AnUnrenderedFlashFileAsksForItsRenderAndOpensNothingYet) {
    // The upper-case extension shows that Flash files are recognised whatever the case.
    const std::string swf = Garbage("intro.SWF");
    testing::internal::CaptureStdout();
    const std::string source = ProbeTrackBSource(swf);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(source, "");
    // The render is asked for once, with the path exactly as given.
    EXPECT_EQ(started, (std::vector<std::string>{swf}));
    EXPECT_NE(profile_seen.find("appdata"), std::string::npos) << profile_seen;
}

TEST_F(TrackBSource, ARenderedFlashFileOpensItsFirstFrame) {
    const std::string swf = Garbage("intro.swf");
    rendered = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProbeTrackBSource(swf), swf + ".frames/0001.png");
    // The render still counts as ready but yields no frame: the answer is empty, and no new render
    // is started.
    provides = false;
    EXPECT_EQ(ProbeTrackBSource(swf), "");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(started.empty());
}

// The rendered flag stays false here, yet the path itself comes back: a file FFmpeg can read needs
// no render.
TEST_F(TrackBSource, AFlashFileThatFFmpegReadsIsAMovie) {
    const std::string swf = (folder / "movie.swf").string();
    ASSERT_EQ(
        moviefixtures::RunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
                                   "-i", "testsrc2=size=64x48:rate=24", "-frames:v", "5", "-c:v", "flv1", swf}),
        0);
    EXPECT_EQ(ProbeTrackBSource(swf), swf);
    EXPECT_TRUE(started.empty());
}

}  // namespace
