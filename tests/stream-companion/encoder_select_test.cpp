// Choosing the H.264 encoder with the real ffmpeg, and the arguments it gets.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/companion_children.h"
#include "stream-companion/encoder_select.h"

namespace encoder_select_test {

TEST(EncoderArguments, LevelsBitRatesAndKeyFrames) {
    struct LevelCase {
        int64_t w, h;
        double fps;
        const char* level;
    };
    // A null level means that no level fits. Size and rate both count, in blocks of 16 x 16:
    // 1920x1080 is 120 x 68 = 8160 blocks, or 244800 a second at 30 fps and 489600 at 60, hence
    // 4.0 and 4.2. 16384x16 has just 1024 blocks but is too wide for any level. A rate of 0 is
    // accepted and gives 640x360 the same level as 30 fps.
    const LevelCase levels[] = {{640, 360, 30, "3.0"},   {1280, 720, 30, "3.1"},   {1920, 1080, 30, "4.0"},
                                {1920, 1080, 60, "4.2"}, {3840, 2160, 30, "5.1"},  {4096, 2160, 30, "5.2"},
                                {640, 360, 0, "3.0"},    {16384, 16, 30, nullptr}, {4096, 4096, 30, nullptr}};
    for (const LevelCase& c : levels) {
        std::string level, error;
        EXPECT_EQ(H264Level(c.w, c.h, c.fps, level, error), c.level != nullptr) << c.w << "x" << c.h;
        // A string cannot be compared with a null pointer, so the text is checked only where a
        // level is expected.
        if (c.level) {
            EXPECT_EQ(level, c.level) << c.w << "x" << c.h << "@" << c.fps;
        }
    }
    std::string level, error;
    H264Level(4096, 4096, 30, level, error);
    EXPECT_EQ(error, "4096x4096 at 30 fps is beyond H.264 level 5.2");

    // Gives the argument that follows the first occurrence of an option, or an empty string if the
    // option is absent or stands last.
    auto value_after = [](const std::vector<std::string>& args, const std::string& option) {
        const auto at = std::find(args.begin(), args.end(), option);
        return at == args.end() || at + 1 == args.end() ? std::string() : *(at + 1);
    };
    struct RateCase {
        int64_t w, h, kbps;
        const char* rate;
        const char* buffer;
    };
    // A kbps of 0 lets the picture size choose the rate: 1280 x 720 still gets 4000k, and one more
    // row of pixels moves it to 8000k. The buffer is half the rate, rounded down, so 5001 gives
    // 2500.
    const RateCase rates[] = {{1280, 720, 0, "4000k", "2000k"},
                              {1280, 721, 0, "8000k", "4000k"},
                              {1920, 1080, 0, "8000k", "4000k"},
                              {1920, 1088, 0, "16000k", "8000k"},
                              {640, 360, 5001, "5001k", "2500k"}};
    for (const RateCase& c : rates) {
        EncoderConfig config;
        config.width = c.w;
        config.height = c.h;
        config.bitrate_kbps = c.kbps;
        const auto args = EncodeArgs("4.0", config);
        EXPECT_EQ(value_after(args, "-b:v"), c.rate) << c.w << "x" << c.h;
        EXPECT_EQ(value_after(args, "-bufsize"), c.buffer) << c.w << "x" << c.h;
    }
    EncoderConfig config;
    config.width = 640;
    config.height = 360;
    config.gop_s = 1.5;
    // prev_forced_t is not a number until a key frame has been forced, so the first picture, n =
    // 0, is forced. After that a picture is forced once 1.5 seconds have passed since the last
    // forced one.
    EXPECT_EQ(value_after(EncodeArgs("3.0", config), "-force_key_frames"),
              "expr:if(isnan(prev_forced_t),eq(n,0),gte(t-prev_forced_t,1.500))");
    config.encoder = "qsv";
    // For qsv the level is written without its dot.
    EXPECT_EQ(value_after(EncodeArgs("4.2", config), "-level"), "42");
    config.encoder = "vaapi";
    const auto vaapi = FfmpegArgs("3.0", config);
    EXPECT_EQ(value_after(vaapi, "-vaapi_device"), "/dev/dri/renderD128");
    EXPECT_EQ(std::count(vaapi.begin(), vaapi.end(), "-pix_fmt"), 0) << "hwupload takes the format from the filter";
    config.encoder = "x264";
    const auto live = FfmpegArgs("3.0", config);
    // Pictures arrive on standard input and the stream leaves on standard output, whose name has
    // to be the last argument. The encoder counts time in ticks of 1/1000 second, so millisecond
    // times need no rounding.
    EXPECT_EQ(value_after(live, "-i"), "pipe:0");
    EXPECT_EQ(value_after(live, "-enc_time_base"), "1:1000");
    EXPECT_EQ(live.back(), "pipe:1");
    EXPECT_EQ(std::count(live.begin(), live.end(), "-bsf:v"), 0) << "x264 writes its colour tags itself";
}

TEST(EncoderArguments, ListingAndChildEnvironment) {
    // The legend line also starts with a V and must not be read as an encoder called "=". The aac
    // line is left out because its first letter marks audio.
    const std::string listing =
        "Encoders:\n V..... = Video\n ------\n V....D libx264              libx264 H.264\n"
        " A....D aac                  AAC\n V....D h264_vaapi           H.264/AVC (VAAPI)\n";
    EXPECT_EQ(ParseEncoderListing(listing), (std::set<std::string>{"libx264", "h264_vaapi"}));
    // The lower-case name is still removed, so case does not matter; DOVRANE_STREAMX stays, so
    // starting with DOVRANE_STREAM is not enough to be dropped.
    setenv("dovrane_stream_host_jwt", "secret", 1);
    setenv("DOVRANE_STREAMX", "kept", 1);
    const auto env = ChildEnvironment();
    EXPECT_EQ(std::count(env.begin(), env.end(), "dovrane_stream_host_jwt=secret"), 0);
    EXPECT_EQ(std::count(env.begin(), env.end(), "DOVRANE_STREAMX=kept"), 1);
    // The environment belongs to the whole test process, so both names are taken out again for the
    // tests that follow.
    unsetenv("dovrane_stream_host_jwt");
    unsetenv("DOVRANE_STREAMX");
}

TEST(EncoderSelection, AutoFallsBackToX264AndAnExplicitHardwareChoiceFails) {
    const EncoderSelection chosen = SelectEncoder("", "auto", "linux");
    ASSERT_TRUE(chosen.error.empty()) << chosen.error;
    EXPECT_EQ(chosen.chosen, "x264");
    // Holds on a machine where none of the three hardware encoders works. They are tried in the
    // order checked below, and x264 is reached after the last has failed.
    ASSERT_EQ(chosen.passed_over.size(), 3u);
    // rfind with position 0 tests for a prefix. The reason after the colon depends on the machine,
    // so it is not compared.
    EXPECT_EQ(chosen.passed_over[0].rfind("h264_nvenc: ", 0), 0u) << chosen.passed_over[0];
    EXPECT_EQ(chosen.passed_over[1].rfind("h264_vaapi: ", 0), 0u) << chosen.passed_over[1];
    EXPECT_EQ(chosen.passed_over[2].rfind("h264_qsv: ", 0), 0u) << chosen.passed_over[2];

    const EncoderSelection refused = SelectEncoder("", "qsv", "linux");
    EXPECT_TRUE(refused.no_usable);
    EXPECT_EQ(refused.error.rfind("no usable H.264 encoder: --encoder qsv unusable: h264_qsv: ", 0), 0u)
        << refused.error;

    const EncoderSelection missing = SelectEncoder("/nonexistent/ffmpeg", "auto", "linux");
    // no_usable is kept for an ffmpeg whose encoder cannot be used; a missing ffmpeg gives an
    // error but leaves the flag false.
    EXPECT_FALSE(missing.no_usable);
    EXPECT_EQ(missing.error, "ffmpeg not found at the path given: /nonexistent/ffmpeg");
}

TEST(EncoderChildren, OutliveTheThreadThatAskedAndDieWithTheirGroup) {
    Child child;
    std::string error;
    // A short-lived thread asks for the child, as a voice task does; the child
    // must not die when that thread ends.
    std::thread([&] {
        // A failed ASSERT here leaves the lambda and not the test, so the process id is checked
        // again after the join. On Linux a parent-death signal follows the thread that started the
        // child, which is why that thread has to end first.
        ASSERT_TRUE(StartChild({"/bin/sleep", "60"}, ChildEnvironment(), {}, child, error)) << error;
    }).join();
    ASSERT_GT(child.pid, 0);
    // The fault shows within microseconds of the thread's end: a short grace is enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(kill(child.pid, 0), 0) << "the child died with the thread that asked for it";
    // A group of its own lets one signal reach the child and whatever it started, without touching
    // the test process.
    EXPECT_EQ(getpgid(child.pid), child.pid) << "each child leads its own group";
    KillChild(child);
    // A killed child that nobody waited for would still answer signal 0, so this also shows that
    // KillChild collects it.
    EXPECT_NE(kill(child.pid, 0), 0);

    const CollectedRun hung =
        RunAndCollect({"/bin/sleep", "60"}, ChildEnvironment(), "", std::chrono::milliseconds(300));
    // The run is cut off after 300 ms, far short of the 60 seconds; -1 stands for having no exit
    // code.
    EXPECT_TRUE(hung.timed_out);
    EXPECT_EQ(hung.exit_code, -1);
}

}  // namespace encoder_select_test
