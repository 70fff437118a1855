// The sound device of the running player, on SDL's dummy driver: it stops
// once nothing has needed it for a while and starts again when playback does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/process_figures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PlayerProcess;

// Waits until the log holds `text` after `from`; the position past it, or
// npos. An idle player sleeps until something happens, so each look is
// preceded by a command that changes nothing.
std::size_t WaitForLogLine(PlayerProcess& player, const std::string& text, std::size_t from) {
    for (int attempt = 0; attempt < 150; ++attempt, std::this_thread::sleep_for(200ms)) {
        player.Ask({{"cmd", "step-frame"}, {"delta", 0}}, 20s);
        const std::size_t found = player.Log().find(text, from);
        if (found != std::string::npos) return found + text.size();
    }
    return std::string::npos;
}

// QuickTime boxes, just enough to find the sound track's timing fields.
uint32_t Read32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

void Write32(std::string& bytes, std::size_t at, uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (24 - 8 * i));
}

struct Mp4Box {
    std::size_t body = 0;
    std::size_t end = 0;
};

// The first box of `type` directly inside [begin, end) (32-bit sizes only).
std::optional<Mp4Box> Child(const std::string& bytes, Mp4Box parent, const std::string& type) {
    for (std::size_t at = parent.body; at + 8 <= parent.end;) {
        const uint32_t size = Read32(bytes, at);
        if (size < 8 || at + size > parent.end) return std::nullopt;
        if (bytes.compare(at + 4, 4, type) == 0) return Mp4Box{at + 8, at + size};
        at += size;
    }
    return std::nullopt;
}

std::optional<Mp4Box> Path(const std::string& bytes, Mp4Box box, const std::vector<std::string>& types) {
    for (const std::string& type : types) {
        const std::optional<Mp4Box> next = Child(bytes, box, type);
        if (!next) return std::nullopt;
        box = *next;
    }
    return box;
}

// Makes the sound track of a QuickTime movie declare `seconds` of sound while
// holding two: the edit list, the media header and the sample durations all
// say so, as a damaged or crafted file would.
bool DeclareLongSound(const std::string& path, uint32_t seconds) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<Mp4Box> moov = Child(bytes, {0, bytes.size()}, "moov");
    const std::optional<Mp4Box> mvhd = moov ? Child(bytes, *moov, "mvhd") : std::nullopt;
    if (!mvhd) return false;
    for (std::size_t at = moov->body; at + 8 <= moov->end; at += Read32(bytes, at)) {
        if (Read32(bytes, at) < 8) return false;
        if (bytes.compare(at + 4, 4, "trak") != 0) continue;
        const Mp4Box trak{at + 8, at + Read32(bytes, at)};
        const auto hdlr = Path(bytes, trak, {"mdia", "hdlr"});
        if (!hdlr || bytes.compare(hdlr->body + 8, 4, "soun") != 0) continue;
        const auto elst = Path(bytes, trak, {"edts", "elst"});
        const auto mdhd = Path(bytes, trak, {"mdia", "mdhd"});
        const auto stts = Path(bytes, trak, {"mdia", "minf", "stbl", "stts"});
        if (!elst || !mdhd || !stts) return false;
        const uint32_t timescale = Read32(bytes, mdhd->body + 12);
        const uint32_t samples = Read32(bytes, stts->body + 8);
        if (samples == 0) return false;
        Write32(bytes, elst->body + 8, seconds * Read32(bytes, mvhd->body + 12));
        Write32(bytes, mdhd->body + 16, seconds * timescale);
        Write32(bytes, stts->body + 12, static_cast<uint32_t>(uint64_t{seconds} * timescale / samples));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return true;
    }
    return false;
}

// Six seconds of the test picture at `rate` frames a second with a 440 Hz
// tone; false when ffmpeg failed.
bool MakeToneMovie(const std::string& path, int rate) {
    return testsupport::CopySharedSample(
        "sound_tone_" + std::to_string(rate) + "fps.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i",
                                   "testsrc2=size=160x90:rate=" + std::to_string(rate) + ":duration=6", "-f", "lavfi",
                                   "-i", "sine=frequency=440:duration=6", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                   "-c:a", "aac", "-shortest", testsupport::kSampleOut}),
        path);
}

// A player on SDL's dummy sound driver with a clip with sound beside it; the
// clip is given at launch (which plays it) or opened later (which does not).
class SoundEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(MakeToneMovie(movie_, 24));
    }

    // False (the test skipped) when the dummy device cannot be opened here.
    bool Start(bool launch_with_clip, const std::vector<std::string>& environment = {}) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        std::vector<std::string> arguments{"--ipc-port", std::to_string(port)};
        if (launch_with_clip) arguments.insert(arguments.begin(), movie_);
        player_ = std::make_unique<PlayerProcess>(dir_.Path(), arguments, environment);
        EXPECT_TRUE(player_->Connect(port, 60s)) << player_->Log();
        return player_->Log().find("ma_device_init FAILED") == std::string::npos;
    }

    nlohmann::json Audio() {
        const std::optional<nlohmann::json> status = player_->Ask({{"cmd", "status"}}, 20s);
        return status ? status->value("audio", nlohmann::json::object()) : nlohmann::json::object();
    }

    // The device plays sound now; asks for play first, since a clip at its
    // end stops.
    bool Heard() {
        player_->Ask({{"cmd", "play"}}, 20s);
        return Audio().value("out_rms", 0.0) > 0.01;
    }

    void Quit() {
        ASSERT_TRUE(player_->Ask({{"cmd", "quit"}}, 20s));
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    testsupport::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    testsupport::TempDir dir_;
    const std::string movie_ = (dir_ / "tone.mp4").string();
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(SoundEndToEnd, TheDeviceStopsWhenIdleAndStartsAgainToPlay) {
    if (!Start(true)) SKIP_MISSING() << "needs a sound device (the dummy one SDL_AUDIODRIVER names)";
    PlayerProcess& player = *player_;
    // The launch starts playing once the clip is on screen; then it pauses.
    bool moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt)
        for (const auto& line : player.TakeEvents(500ms)) moved |= line.value.value("event", "") == "frame_changed";
    ASSERT_TRUE(moved) << player.Log();
    ASSERT_TRUE(player.Ask({{"cmd", "pause"}}, 20s));
    const std::size_t stopped = WaitForLogLine(player, "[Audio] device stopped: not needed for 3 s", 0);
    ASSERT_NE(stopped, std::string::npos) << player.Log();
    ASSERT_TRUE(player.Ask({{"cmd", "play"}}, 20s));
    EXPECT_NE(WaitForLogLine(player, "[Audio] device started again (", stopped), std::string::npos) << player.Log();
    Quit();
}

// The mute the key, the toolbar and "toggle-mute" share reaches what the
// device plays: the output level falls to silence while muted and comes back
// with the sound.
TEST_F(SoundEndToEnd, MutingSilencesWhatTheDevicePlays) {
    if (!Start(true)) SKIP_MISSING() << "needs a sound device (the dummy one SDL_AUDIODRIVER names)";
    PlayerProcess& player = *player_;
    ASSERT_TRUE(testsupport::WaitFor([&] { return Heard(); }, 30s)) << Audio().dump() << player.Log();

    const std::optional<nlohmann::json> muted = player.Ask({{"cmd", "toggle-mute"}}, 20s);
    ASSERT_TRUE(muted.has_value() && muted->value("mute", false)) << player.Log();
    EXPECT_TRUE(testsupport::WaitFor([&] { return Audio().value("out_rms", 1.0) == 0.0; }, 10s)) << Audio().dump();

    ASSERT_TRUE(player.Ask({{"cmd", "toggle-mute"}}, 20s));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Heard(); }, 30s)) << Audio().dump();
    Quit();
}

// Track B's sound is heard while the compare is on: with a silent clip on A
// and the tone on B (which starts the compare), the tone plays until the
// compare ends.
TEST_F(SoundEndToEnd, TrackBIsHeardWhileCompared) {
    const std::string silent = (dir_ / "silent.mp4").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=160x90:rate=24:duration=6", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", silent}),
              0);
    if (!Start(false)) SKIP_MISSING() << "needs a sound device (the dummy one SDL_AUDIODRIVER names)";
    PlayerProcess& player = *player_;
    ASSERT_TRUE(player.Ask({{"cmd", "open"}, {"path", silent}}, 20s));
    const std::optional<nlohmann::json> b = player.Ask({{"cmd", "set-track-b"}, {"path", movie_}}, 20s);
    ASSERT_TRUE(b.has_value() && b->value("status", "") == "ok") << (b ? b->dump() : player.Log());
    EXPECT_TRUE(testsupport::WaitFor([&] { return Heard(); }, 30s)) << Audio().dump();

    const std::optional<nlohmann::json> compared = player.Ask({{"cmd", "toggle-ab"}}, 20s);
    ASSERT_TRUE(compared.has_value() && !compared->value("value", true)) << player.Log();
    EXPECT_TRUE(testsupport::WaitFor([&] { return Audio().value("out_rms", 1.0) == 0.0; }, 10s)) << Audio().dump();
    Quit();
}

// The sound of a clip at another rate than 24 is read at the clip's own
// rate, so it plays at its own speed beside the picture.
TEST_F(SoundEndToEnd, TheSoundFollowsTheClipsOwnRate) {
    const std::string thirty = (dir_ / "thirty.mp4").string();
    ASSERT_TRUE(MakeToneMovie(thirty, 30));
    if (!Start(false)) SKIP_MISSING() << "needs a sound device (the dummy one SDL_AUDIODRIVER names)";
    PlayerProcess& player = *player_;
    ASSERT_TRUE(player.Ask({{"cmd", "open"}, {"path", thirty}}, 20s));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Heard() && Audio().value("media_fps", 0.0) == 30.0; }, 30s))
        << Audio().dump();
    EXPECT_EQ(Audio().value("speed", 0.0), 1.0) << Audio().dump();
    Quit();
}

// A clip with sound opened and never played: the device that runs since the
// start is not needed, so it stops 3 s after the start.
TEST_F(SoundEndToEnd, TheDeviceStopsBeforeAnythingEverPlayed) {
    if (!Start(false)) SKIP_MISSING() << "needs a sound device (the dummy one SDL_AUDIODRIVER names)";
    PlayerProcess& player = *player_;
    ASSERT_TRUE(player.Ask({{"cmd", "open"}, {"path", movie_}}, 20s));
    EXPECT_NE(WaitForLogLine(player, "[Audio] device stopped: not needed for 3 s", 0), std::string::npos)
        << player.Log();
    EXPECT_EQ(player.Log().find("[Audio] device started again"), std::string::npos) << player.Log();
    Quit();
}

// A clip whose header declares almost four hours of sound beside a
// two-second picture: the whole-track decode must not ask for memory by the
// header (5.4 GB here). The player is held to its present address space and
// 3 GiB more, so an allocation by the header is refused rather than granted
// by overcommit; the player must go on either way. Its allocator keeps two
// arenas (kFewAllocatorArenas): with as many as contention opens, the clip's
// decoders alone took up to 2.9 GB of the 3 GiB on 13 busy processors, and
// a drawing's allocation was refused instead.
TEST_F(SoundEndToEnd, ACraftedSoundHeaderLeavesThePlayerRunning) {
    const std::string crafted = (dir_ / "crafted.mov").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=160x90:rate=24:duration=2", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "mjpeg", "-c:a",
                                       "pcm_s16le", crafted}),
              0);
    ASSERT_TRUE(DeclareLongSound(crafted, 14000));
    if (!Start(false, {testsupport::kFewAllocatorArenas}))
        SKIP_MISSING() << "needs a sound device (the dummy one SDL_AUDIODRIVER names)";
    PlayerProcess& player = *player_;
    const int64_t address_space_kb = testsupport::ProcessStatusFigure(player.Pid(), "VmSize");
    ASSERT_GT(address_space_kb, 0);
    const rlim_t limit = static_cast<rlim_t>(address_space_kb) * 1024 + (rlim_t{3} << 30);
    const rlimit held{limit, limit};
    ASSERT_EQ(prlimit(player.Pid(), RLIMIT_AS, &held, nullptr), 0);

    ASSERT_TRUE(player.Ask({{"cmd", "open"}, {"path", crafted}}, 20s));
    ASSERT_TRUE(player.Ask({{"cmd", "play"}}, 20s));
    // Frames move once the clip is on screen, which queued its extraction;
    // the extraction has run once its worker has gone again.
    bool moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt)
        for (const auto& line : player.TakeEvents(500ms)) moved |= line.value.value("event", "") == "frame_changed";
    ASSERT_TRUE(moved) << player.Log();
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return testsupport::ThreadsNamed(player.Pid(), "qj-audio-xtract") == 0; }, 60s));
    const std::optional<nlohmann::json> status = player.Ask({{"cmd", "status"}}, 20s);
    ASSERT_TRUE(status.has_value()) << player.Log();
    EXPECT_EQ(status->value("status", ""), "ok") << player.Log();
    Quit();
}

}  // namespace
