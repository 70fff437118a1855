/*
 * Checks how a clip's size is measured against the display box, and which proxy scale then comes
 * out of the measurement, the fixed tiers, the automatic scales and the per-clip limits. These
 * settings and tables are process-wide, so the fixture sets a known state before a test and waits
 * for running measurements after it. Some tests read small media made with ffmpeg; others install
 * readers that return fixed facts and count their calls. A background measurement must be waited
 * for with MeasuresSettled before its stored result is read, while MeasureClipProxyScale returns
 * its answer directly.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/proxies/clip_measure_viewer.h"
#include "media/decode/proxies/clip_proxy_scale_limit.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "settings/interface_state_level.h"
#include "tests/support/temp_dir.h"

// POSIX leaves it to the program to declare this; RunProgram passes it on so that the child gets
// the same environment, PATH included.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// The fit scale the measurement stored for the clip key.
bool MeasuredFitScale(const std::string& key, float& scale) {
    bool found = false;
    // The iterator is used only inside the callback and the value is copied out there. When the
    // key has no entry, scale keeps what the caller put in it.
    WithAutoScaleTables([&](AutoScaleTables& tables) {
        const auto kept = tables.measured_fit_scales.find(key);
        found = kept != tables.measured_fit_scales.end();
        if (found) scale = kept->second;
    });
    return found;
}

// Runs a program from an argument vector (no shell) and waits for it.
bool RunProgram(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which outlive the spawn. The list must end with a
    // null pointer, since posix_spawnp takes no count, and args must not be empty because argv[0]
    // names the program.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than -1, so anything but zero means that no
    // child was started and there is nothing to wait for.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child ended by a signal has no exit status, so WIFEXITED is asked first and such an end
    // counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Polls every millisecond for up to ten seconds. The condition is tried before the deadline is
// looked at, so one that already holds returns without sleeping. A timeout is reported only
// through the result, which the caller must check.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// True once no measurement is running, which is also the case when none was started. It says
// nothing about whether a measurement succeeded.
bool MeasuresSettled() {
    return Eventually([] { return LiveClipMeasureCount().load() == 0; });
}

// Tiny test media, made once for the whole program.
struct Media {
    testsupport::TempDir folder;
    std::string movie;        // 320 x 240, no alpha
    std::string alpha_movie;  // 64 x 48 with alpha
    std::string still;        // 640 x 360 PNG
    bool made = false;

    // Makes the three files in turn. The && chain stops at the first failure and leaves made
    // false, so tests assert made before they use a path.
    Media() {
        movie = (folder / "shot.mp4").string();
        alpha_movie = (folder / "matte.mov").string();
        still = (folder / "still.png").string();
        const std::vector<std::string> common = {"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i"};
        // The shared arguments end in -i, so the first item of each tail is the input source and
        // the rest are output options followed by the output path.
        auto make = [&](std::vector<std::string> tail) {
            std::vector<std::string> args = common;
            args.insert(args.end(), tail.begin(), tail.end());
            return RunProgram(args);
        };
        made = make({"testsrc2=size=320x240:rate=24", "-frames:v", "4", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                     movie}) &&
               make({"testsrc2=size=64x48:rate=24,format=rgba", "-frames:v", "2", "-c:v", "png", alpha_movie}) &&
               make({"testsrc2=size=640x360", "-frames:v", "1", still});
    }
};

const Media& TestMedia() {
    // Built on the first call, so a run of only the tests with fake readers does not need ffmpeg.
    // The object is deliberately kept until the process ends, with no destruction order to mind.
    static const Media* const media = new Media();
    return *media;
}

// Gives each test a 1920 x 1080 box, the automatic tier and a playback scale of 0.75, which stands
// out because measured scales here are powers of two. A test that changes the box or a limit works
// from these values.
class ClipMeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetClipMeasureGateForTest();
        SetDisplayBox(1920, 1080);
        PlaybackProxyScale() = 0.75f;  // a stand-by answer no measurement gives
        DefaultProxyTier() = kProxySmartRamFit;
        StoreInterfaceLevel(kInterfaceComplete);
    }
    void TearDown() override {
        // This wait must come first: a running measurement may still be inside a reader that holds
        // a pointer to this fixture and adds to its counters. Only then can the readers be
        // replaced and the fixture destroyed.
        EXPECT_TRUE(MeasuresSettled());
        detail::SetClipSizeReadersForTest({});
        detail::SetClipMeasureClockForTest(nullptr);
        SetTrackBActiveQuery(nullptr);
        PlaybackProxyScale() = 1.0f;
        StoreInterfaceLevel(kInterfaceComplete);
    }
    // A path of this test's own, so that the process-wide tables never mix tests.
    std::string PathOf(const std::string& name) const { return (temp_ / name).string(); }
    // Writes the automatic choice straight into the table, so a test can have a known scale
    // without any measurement.
    static void SetAutoScale(const std::string& path, float scale) {
        WithAutoScaleTables([&](AutoScaleTables& tables) { tables.auto_proxy_scales[ClipPathKey(path)] = scale; });
    }
    // Readers that report a fixed size and count their calls.
    void UseFakeReaders(ClipSizeFacts facts) {
        detail::ClipSizeReaders readers;
        // The facts are copied into the reader, so a later change of facts needs another call of
        // UseFakeReaders. The fixture is held by pointer, which is why the readers are removed in
        // TearDown.
        readers.movie = [this, facts](const std::string&) {
            ++movie_reads_;
            return facts;
        };
        readers.picture = [this, facts](const std::string&) {
            ++picture_reads_;
            return facts;
        };
        detail::SetClipSizeReadersForTest(std::move(readers));
    }

    testsupport::TempDir temp_;
    // Atomic because background measurements add to the counters while the test's own thread reads
    // them.
    std::atomic<int> movie_reads_{0};
    std::atomic<int> picture_reads_{0};
};

TEST(ProxyScaleForFitTest, ReducesOnlyOnceThePictureIsTwiceTheBox) {
    struct Case {
        int32_t width, height;
        float scale;
    };
    // The side that exceeds the box by the larger ratio decides: 1080 x 4400 fits in width, but
    // 4400 / 1080 is about 4.07, which gives 1/4. 3839 x 2159 stays just under twice the box and
    // keeps 1. 40000 x 20000 is over 20 times as wide and stops at the floor of 1/8. A side of
    // zero or less gives 1.
    for (const Case& c :
         {Case{1920, 1080, 1.0f}, Case{1921, 1080, 1.0f}, Case{3839, 2159, 1.0f}, Case{3840, 2160, 0.5f},
          Case{7680, 4320, 0.25f}, Case{15360, 8640, 0.125f}, Case{40000, 20000, 0.125f}, Case{1080, 4400, 0.25f},
          Case{0, 1080, 1.0f}, Case{1920, -1, 1.0f}}) {
        EXPECT_EQ(ProxyScaleForFit(c.width, c.height, 1920, 1080), c.scale) << c.width << "x" << c.height;
    }
    EXPECT_EQ(ProxyScaleForFit(7680, 4320, 0, 1080), 1.0f);
}

TEST_F(ClipMeasureTest, AFixedTierAnswersAtOnceAndTheEssentialLevelMakesEveryClipAuto) {
    UseFakeReaders({true, 7680, 4320, false});
    struct Case {
        int32_t tier;
        float scale;
    };
    const std::string path = PathOf("clip.mov");
    // A tier outside the known ones is kept as it is and answers -1, so 7 and -1 cover both ends
    // of the range.
    for (const Case& c : {Case{kProxyFull, 1.0f}, Case{kProxyHalf, 0.5f}, Case{kProxyQuarter, 0.25f},
                          Case{kProxyEighth, 0.125f}, Case{7, -1.0f}, Case{-1, -1.0f}}) {
        PathIntMap::Set(ClipProxyTierMap(), ClipPathKey(path), c.tier);
        EXPECT_EQ(ClipProxyTier(path), c.tier);
        EXPECT_EQ(ProxyScaleFor(path, true, false), c.scale) << c.tier;
        float measured = 0.0f;
        EXPECT_TRUE(MeasuredProxyScaleOf(path, measured));
        EXPECT_EQ(measured, c.scale);
        EXPECT_FALSE(MeasuredProxyScaleIfAuto(path, measured)) << "a fixed tier is not the automatic policy's";
    }
    // The sum covers reads already finished and measurements still running, so zero means that
    // asking for a fixed tier started neither.
    EXPECT_EQ(movie_reads_.load() + LiveClipMeasureCount().load(), 0);  // nothing measured

    // The loop left the tier at -1, so a valid one is set before the level changes.
    PathIntMap::Set(ClipProxyTierMap(), ClipPathKey(path), kProxyQuarter);
    StoreInterfaceLevel(kInterfaceEssential);
    EXPECT_EQ(ClipProxyTier(path), kProxyQuarter);      // the tier itself is kept
    EXPECT_EQ(ProxyScaleFor(path, true, true), 0.25f);  // but the clip is measured as auto: 7680 wide fits at 1/4
    EXPECT_EQ(movie_reads_.load(), 1);

    // A tier is kept per clip with its letter case.
    EXPECT_EQ(ClipProxyTier(PathOf("CLIP.mov")), kProxySmartRamFit);
    DefaultProxyTier() = kProxyHalf;
    EXPECT_EQ(ClipProxyTier(""), kProxyHalf);
    EXPECT_EQ(ClipProxyTier(PathOf("other.mov")), kProxyHalf);
    DefaultProxyTier() = kProxySmartRamFit;
}

TEST_F(ClipMeasureTest, MeasuresARealMovieAndStillAgainstTheDisplayBox) {
    const Media& media = TestMedia();
    ASSERT_TRUE(media.made) << "ffmpeg could not make the test media";
    struct Case {
        int32_t box_width, box_height;
        float scale;
    };
    // The 320 x 240 movie is twice a 160 x 120 box and gets 1/2, while against 161 x 121 the ratio
    // is about 1.99 and it keeps 1. Ratios of 4 and 8 give 1/4 and 1/8.
    for (const Case& c : {Case{320, 240, 1.0f}, Case{161, 121, 1.0f}, Case{160, 120, 0.5f}, Case{80, 60, 0.25f},
                          Case{40, 30, 0.125f}}) {
        SetDisplayBox(c.box_width, c.box_height);
        // Cleared in every pass, so that the 1 checked below was raised by this pass's measurement
        // and not by an earlier one.
        MeasurementsChangedFlag() = 0;
        EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(media.movie), media.movie, true), c.scale) << c.box_width;
        EXPECT_EQ(MeasurementsChangedFlag().load(), 1);
        float fit = 0.0f;
        ASSERT_TRUE(MeasuredFitScale(ClipPathKey(media.movie), fit));
        EXPECT_EQ(fit, c.scale);
    }
    MeasuredClipSize size;
    ASSERT_TRUE(FindMeasuredClipSize(ClipPathKey(media.movie), size));
    EXPECT_EQ(size, (MeasuredClipSize{320, 240}));
    // Starts as the opposite of the expected answer, so the check fails if the lookup reports
    // success without writing a value.
    bool alpha = true;
    ASSERT_TRUE(FindMeasuredClipAlpha(ClipPathKey(media.movie), alpha));
    EXPECT_FALSE(alpha);

    SetDisplayBox(64, 48);
    EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(media.alpha_movie), media.alpha_movie, true), 1.0f);
    ASSERT_TRUE(FindMeasuredClipAlpha(ClipPathKey(media.alpha_movie), alpha));
    EXPECT_TRUE(alpha);

    // A still picture is asked for its size only; it has no alpha entry.
    SetDisplayBox(320, 240);
    // The width decides here: 640 / 320 is 2, although 360 / 240 is only 1.5, so the still gets
    // 1/2.
    EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(media.still), media.still, false), 0.5f);
    ASSERT_TRUE(FindMeasuredClipSize(ClipPathKey(media.still), size));
    EXPECT_EQ(size, (MeasuredClipSize{640, 360}));
    EXPECT_FALSE(FindMeasuredClipAlpha(ClipPathKey(media.still), alpha));
}

TEST_F(ClipMeasureTest, AutoAnswersThePlaybackScaleWhileMeasuringThenTheClampedAutoScale) {
    const Media& media = TestMedia();
    ASSERT_TRUE(media.made);
    SetDisplayBox(160, 120);
    const std::string key = ClipPathKey(media.movie);
    const std::string copy = PathOf("copy.mov");  // a movie extension without the hint
    // The tables are keyed by path, so a copy under this test's folder has no earlier result,
    // unlike the shared movie that other tests measure.
    std::filesystem::copy_file(media.movie, copy);

    // With a false last argument the call starts the measurement in the background and answers the
    // playback scale at once.
    EXPECT_EQ(ProxyScaleFor(copy, false, false), 0.75f);
    ASSERT_TRUE(MeasuresSettled());
    float fit = 0.0f;
    ASSERT_TRUE(MeasuredFitScale(ClipPathKey(copy), fit));
    EXPECT_EQ(fit, 0.5f);
    EXPECT_FALSE(MeasuredProxyScaleOf(copy, fit));  // the RAM fit has not chosen an auto scale yet

    SetAutoScale(copy, 0.5f);
    EXPECT_EQ(ProxyScaleFor(copy, false, false), 0.5f);
    // The limit caps the answer and leaves the table alone: the smaller of 0.5 and 0.25 is
    // returned, while the stored 0.5 can still be read through MeasuredProxyScaleIfAuto.
    SetClipProxyScaleLimit(ClipPathKey(copy), 0.25f);
    EXPECT_EQ(ProxyScaleFor(copy, false, false), 0.25f);
    ASSERT_TRUE(MeasuredProxyScaleOf(copy, fit));
    EXPECT_EQ(fit, 0.25f);
    ASSERT_TRUE(MeasuredProxyScaleIfAuto(copy, fit));
    EXPECT_EQ(fit, 0.5f) << "the probe and the speed tiers read the stored scale, not the clamped one";
    SetClipProxyScaleLimit(ClipPathKey(copy), 1.0f);

    // An empty path in auto is the playback scale, and no clip to measure.
    EXPECT_EQ(ProxyScaleFor("", false, false), 0.75f);
    EXPECT_FALSE(MeasuredProxyScaleOf("", fit));
    EXPECT_FALSE(MeasuredProxyScaleIfAuto("", fit));
}

TEST_F(ClipMeasureTest, MovieExtensionsAndHintsChooseTheMovieReader) {
    UseFakeReaders({true, 100, 100, false});
    // The last argument makes each call measure before it returns, so the counters can be read
    // without waiting. The movie reader takes a.MOV for its extension in any letter case and c.png
    // for the hint; the other two go to the picture reader.
    ProxyScaleFor(PathOf("a.MOV"), false, true);
    ProxyScaleFor(PathOf("b.png"), false, true);
    ProxyScaleFor(PathOf("c.png"), true, true);
    ProxyScaleFor(PathOf("plate.0001.exr"), false, true);
    EXPECT_EQ(movie_reads_.load(), 2);
    EXPECT_EQ(picture_reads_.load(), 2);
}

TEST_F(ClipMeasureTest, CameraRawIsMeasuredOneStepSmallerDownToOneSixteenth) {
    struct Case {
        const char* name;
        ClipSizeFacts facts;
        float scale;
    };
    // Camera raw takes half the ordinary fit: 7680 / 1920 is 4, so the fit is 1/4 and the answer
    // 1/8. At 61440 wide the fit has already stopped at 1/8, so the answer stays at 1/16. A clip
    // that opens without a size counts as fit 1 and gets 1/2. The .mov row shows that other movies
    // are not halved.
    const std::vector<Case> cases = {
        {"a.r3d", {true, 7680, 4320, false}, 0.125f},     // fit 1/4
        {"b.BRAW", {true, 15360, 8640, false}, 0.0625f},  // fit 1/8
        {"c.braw", {true, 61440, 34560, false}, 0.0625f},
        {"d.R3D", {true, 1920, 1080, false}, 0.5f},  // fit 1
        {"e.r3d", {true, 0, 0, false}, 0.5f},        // opened, no size
        {"f.mov", {true, 7680, 4320, false}, 0.25f},
    };
    for (const Case& c : cases) {
        UseFakeReaders(c.facts);
        EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(PathOf(c.name)), PathOf(c.name), true), c.scale) << c.name;
    }
}

TEST_F(ClipMeasureTest, AFailedMeasurementIsLoggedAndNotRetriedForThirtySeconds) {
    testsupport::ScopedEnv app_data("APPDATA", temp_.Path().string());
    detail::ResetDebugLogForTest();
    detail::SetVerboseLoggingForTest(true);
    (void)ConsoleStore().TakeWaiting();
    double now = 100.0;
    // The clock reads now by reference, so assigning to it moves time without sleeping.
    detail::SetClipMeasureClockForTest([&] { return now; });
    detail::ClipSizeReaders counting;
    // Counts the call and then runs the real reader, so the failure comes from actually opening a
    // path that does not exist.
    counting.movie = [this](const std::string& path) {
        ++movie_reads_;
        return detail::ReadMovieSizeFacts(path);
    };
    detail::SetClipSizeReadersForTest(counting);

    const std::string missing = PathOf("missing.mov");
    StartClipMeasure(missing, true);
    ASSERT_TRUE(MeasuresSettled());
    EXPECT_EQ(movie_reads_.load(), 1);
    bool logged = false;
    for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) {
        logged |= line.text == "[ProxyScale] unreadable (will not open), retry in 30s: " + missing && line.verbose;
    }
    EXPECT_TRUE(logged);

    // The failure was at 100.0, so 129.9 is 29.9 seconds later and still held back, while 130.0 is
    // exactly thirty and measured again. The read count of 2 afterwards confirms that the early
    // request read nothing.
    now = 129.9;
    StartClipMeasure(missing, true);
    EXPECT_EQ(LiveClipMeasureCount().load(), 0);
    now = 130.0;
    StartClipMeasure(missing, true);
    ASSERT_TRUE(MeasuresSettled());
    EXPECT_EQ(movie_reads_.load(), 2);

    // A measurement asked for now ignores the gate, and answers the stand-by scale.
    EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(missing), missing, true), 0.75f);
    EXPECT_EQ(movie_reads_.load(), 3);
    detail::SetVerboseLoggingForTest(std::nullopt);
    detail::ResetDebugLogForTest();
}

TEST_F(ClipMeasureTest, TwoQuickRequestsForOneClipStartOneMeasurement) {
    std::promise<void> release;
    // A shared future can be copied into the reader and waited on by several calls, so a second
    // measurement started by mistake would show up in the counts.
    std::shared_future<void> released = release.get_future().share();
    detail::ClipSizeReaders blocking;
    blocking.movie = [this, released](const std::string&) {
        ++movie_reads_;
        released.wait();
        return ClipSizeFacts{true, 3840, 2160, false};
    };
    detail::SetClipSizeReadersForTest(blocking);
    const std::string path = PathOf("shot.mov");
    StartClipMeasure(path, true);
    StartClipMeasure(path, true);
    // A third request while the first is held in its reader: it gets the stand-by scale and starts
    // nothing more.
    EXPECT_EQ(ProxyScaleFor(path, true, false), 0.75f);
    EXPECT_EQ(LiveClipMeasureCount().load(), 1);
    StartClipMeasure("", true);
    EXPECT_EQ(LiveClipMeasureCount().load(), 1);
    // Must come before the wait below, or the reader would never return. The checks above are
    // EXPECTs, which carry on after a failure, so this line is still reached.
    release.set_value();
    ASSERT_TRUE(MeasuresSettled());
    EXPECT_EQ(movie_reads_.load(), 1);
    float fit = 0.0f;
    ASSERT_TRUE(MeasuredFitScale(ClipPathKey(path), fit));
    EXPECT_EQ(fit, 0.5f);
}

// A pipe or device would block or disturb the reader; an address is no file.
TEST_F(ClipMeasureTest, PipesDevicesAndAddressesAreNeverOpened) {
    UseFakeReaders({true, 100, 100, false});
    const std::string fifo = PathOf("pipe.mov");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("https://host/clip.mov")}) {
        EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(path), path, true), 0.75f) << path;
        EXPECT_EQ(MeasureClipProxyScale(ClipPathKey(path), path, false), 0.75f) << path;
    }
    EXPECT_EQ(movie_reads_.load() + picture_reads_.load(), 0);

    // With the real readers too: nothing blocks on the pipe.
    detail::SetClipSizeReadersForTest({});
    // Opening a pipe for reading blocks until a writer appears, so the calls run on another thread
    // and a blocked one shows up as a timeout.
    auto measured = std::async(std::launch::async, [&] {
        PublishSourcePictureSize(fifo);
        return MeasureClipProxyScale(ClipPathKey(fifo), fifo, false) +
               MeasureClipProxyScale(ClipPathKey(fifo), fifo, true);
    });
    if (measured.wait_for(10s) != std::future_status::ready) {
        // The future from std::async waits for its thread when destroyed, so leaving through FAIL
        // with a stuck reader would hang the test. Opening the write end lets that reader go on,
        // and closing it gives end of file. With no reader, the non-blocking open fails instead of
        // waiting.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // frees a reader stuck in open()
        if (writer >= 0) ::close(writer);
        FAIL() << "a reader opened the pipe";
    }
    // Both measurements answer the stand-by scale, 0.75 + 0.75, a sum that is exact in float.
    EXPECT_EQ(measured.get(), 1.5f);
    EXPECT_EQ(PublishedSourcePictureSize(), (MeasuredClipSize{0, 0}));
}

TEST_F(ClipMeasureTest, TheViewerScaleTakesTheLargerTrackCappedByALimit) {
    const std::string a = PathOf("a.mov");
    const std::string b = PathOf("b.mov");
    SetAutoScale(a, 0.5f);
    SetAutoScale(b, 1.0f);
    bool b_active = true;
    // The query reads b_active by reference, so the test can switch track B off later without
    // installing a new query.
    SetTrackBActiveQuery([&] { return b_active; });

    float scale = 0.0f;
    bool pending = true;
    EXPECT_TRUE(ViewerProxyScale(a, true, b, true, scale, pending));
    EXPECT_EQ(scale, 1.0f);
    EXPECT_FALSE(pending);

    // The limit of one track caps the joint answer: the larger of 0.5 and 1.0 is 1.0, which the
    // limit on a then brings down to 0.25.
    SetClipProxyScaleLimit(ClipPathKey(a), 0.25f);
    EXPECT_TRUE(ViewerProxyScale(a, true, b, true, scale, pending));
    EXPECT_EQ(scale, 0.25f);
    SetClipProxyScaleLimit(ClipPathKey(a), 1.0f);

    b_active = false;  // track B takes no part outside the compare
    EXPECT_TRUE(ViewerProxyScale(a, true, b, true, scale, pending));
    EXPECT_EQ(scale, 0.5f);
}

TEST_F(ClipMeasureTest, AnUnknownTrackStartsItsMeasurementAndLeavesTheQuestionPending) {
    // The reader reports that the clip did not open, so the unknown track still has no scale after
    // its measurement ends.
    UseFakeReaders({false, 0, 0, false});
    SetTrackBActiveQuery([] { return true; });
    const std::string unknown = PathOf("unknown.mov");
    const std::string b = PathOf("b.mov");
    SetAutoScale(b, 0.5f);

    float scale = 0.0f;
    bool pending = false;
    // One known track is enough for an answer: b gives 0.5, while pending tells the caller that
    // the other track may yet change it.
    EXPECT_TRUE(ViewerProxyScale(unknown, true, b, true, scale, pending));
    EXPECT_EQ(scale, 0.5f);
    EXPECT_TRUE(pending);
    ASSERT_TRUE(MeasuresSettled());
    EXPECT_EQ(movie_reads_.load(), 1);

    scale = -7.0f;
    EXPECT_FALSE(ViewerProxyScale(unknown, true, "", false, scale, pending));
    EXPECT_EQ(scale, -7.0f);  // nothing known, nothing written
    EXPECT_TRUE(pending);
    // With no clip on either track there is nothing to wait for, so pending is cleared although
    // there is still no scale.
    EXPECT_FALSE(ViewerProxyScale("", false, "", false, scale, pending));
    EXPECT_FALSE(pending);
}

TEST_F(ClipMeasureTest, PublishesTheSizeOfTheStillPictureOnScreen) {
    const Media& media = TestMedia();
    ASSERT_TRUE(media.made);
    PublishSourcePictureSize(media.still);
    EXPECT_EQ(PublishedSourcePictureSize(), (MeasuredClipSize{640, 360}));
    MeasuredClipSize size;
    EXPECT_TRUE(FindMeasuredClipSize(ClipPathKey(media.still), size));

    // No file is made under this name, so 4096 x 2160 can only come from the stored size.
    const std::string measured = PathOf("measured.png");
    StoreMeasuredClipSize(ClipPathKey(measured), {4096, 2160});
    PublishSourcePictureSize(measured);  // the measured size wins; the file need not exist
    EXPECT_EQ(PublishedSourcePictureSize(), (MeasuredClipSize{4096, 2160}));

    PublishSourcePictureSize(PathOf("missing.png"));
    EXPECT_EQ(PublishedSourcePictureSize(), (MeasuredClipSize{0, 0}));
    // Publishes a real size first, so the zeros after the empty path show that it clears the
    // previous picture's size.
    PublishSourcePictureSize(media.still);
    PublishSourcePictureSize("");
    EXPECT_EQ(PublishedSourcePictureSize(), (MeasuredClipSize{0, 0}));
}

}  // namespace
