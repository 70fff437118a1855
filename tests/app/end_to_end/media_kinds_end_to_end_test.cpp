// The whole player under the test display, fed media that is added while it
// runs: every kind of movie the player lists opens and plays at the clip's
// own rate however it came ("open", "playlist-add"), files whose names lie
// are taken by their content, files that cannot be shown say why, and a file
// that would make the demuxer wait for ever never holds the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// A 160x90 moving test pattern of `seconds` at `rate` frames a second.
bool MakeMovie(const std::filesystem::path& path, int rate, int seconds, const std::vector<std::string>& codec) {
    std::vector<std::string> arguments = {
        "ffmpeg", "-v",
        "error",  "-y",
        "-f",     "lavfi",
        "-i",     "testsrc2=size=160x90:rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds)};
    arguments.insert(arguments.end(), codec.begin(), codec.end());
    arguments.push_back(path.string());
    return testsupport::RunProgram(arguments) == 0;
}

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "12"};

class MediaKindsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
        player_ =
            std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    json Ask(const json& command) {
        const auto answer = player_->Ask(command, 20s);
        EXPECT_TRUE(answer.has_value()) << command.dump() << "\n" << player_->Log();
        return answer.value_or(json::object());
    }

    // Frames a second the playhead moves at while playing, from the frame numbers of its events.
    double MeasuredRate() {
        player_->TakeEvents(300ms);
        Ask({{"cmd", "play"}});
        std::vector<testsupport::ReceivedLine> moves;
        for (const auto& line : player_->TakeEvents(2500ms))
            if (line.value.value("event", "") == "frame_changed") moves.push_back(line);
        Ask({{"cmd", "pause"}});
        if (moves.size() < 2) return 0.0;
        const double seconds = std::chrono::duration<double>(moves.back().when - moves.front().when).count();
        const int frames = moves.back().value.value("frame", 0) - moves.front().value.value("frame", 0);
        return frames / std::max(seconds, 1e-3);
    }

    // Waits until the log holds `text`; true when it came.
    bool LogShows(const std::string& text) {
        for (int attempt = 0; attempt < 100; ++attempt, std::this_thread::sleep_for(200ms))
            if (player_->Log().find(text) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

// A clip added after start is probed off the main thread and plays at its own
// rate; a "\\" in a file name is part of the name, not a folder.
TEST_F(MediaKindsEndToEnd, ClipsAddedWhileRunningPlayAtTheirOwnRate) {
    struct Case {
        const char* command;
        int rate;
        const char* name;
    };
    for (const Case& c : {Case{"open", 12, "open12.mp4"}, Case{"open", 50, "open50.mp4"},
                          Case{"playlist-add", 30, "add30.mp4"}, Case{"open", 25, "take\\1.mp4"}}) {
        const std::string name = c.name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeMovie(dir_ / name, c.rate, 8, kH264));
        Ask({{"cmd", "playlist-clear"}});
        EXPECT_EQ(Ask({{"cmd", c.command}, {"path", (dir_ / name).string()}}).value("status", ""), "ok");
        // The row's rate comes from its probe, which lands in the background.
        double rate = 0.0;
        for (int attempt = 0; attempt < 5 && std::abs(rate - c.rate) > c.rate * 0.4; ++attempt) {
            Ask({{"cmd", "seek"}, {"frame", 0}});
            rate = MeasuredRate();
        }
        EXPECT_NEAR(rate, c.rate, c.rate * 0.4) << player_->Log();
    }
}

// Every movie kind opens through "open" and "playlist-add"; names that lie
// are opened by content; files that cannot be shown are refused with their
// own notice.
TEST_F(MediaKindsEndToEnd, MovieKindsOpenAndUnshowableFilesSayWhy) {
    struct Kind {
        const char* name;
        std::vector<std::string> codec;
    };
    const std::vector<Kind> kinds = {
        {"clip.ts", kH264},
        {"clip.mpg", {"-c:v", "mpeg2video"}},
        {"clip.wmv", {"-c:v", "wmv2"}},
        {"clip.flv", {"-c:v", "flv"}},
        {"clip.vob", {"-c:v", "mpeg2video", "-f", "vob"}},
        {"clip.ogv", {"-c:v", "libtheora"}},
        {"movie_named.exr", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "mp4"}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(MakeMovie(dir_ / kind.name, 24, 1, kind.codec));
        for (const char* command : {"open", "playlist-add"}) {
            const json answer = Ask({{"cmd", command}, {"path", (dir_ / kind.name).string()}});
            EXPECT_EQ(answer.value("status", ""), "ok") << command << " -> " << answer.dump();
        }
    }
    // The movie named ".exr" is on screen as a movie: its screenshot is a decoded frame.
    const auto shot = Ask({{"cmd", "screenshot"}, {"output", (dir_ / "shot.png").string()}, {"frame", 3}});
    EXPECT_EQ(shot.value("status", ""), "ok") << shot.dump();
    EXPECT_EQ(shot.value("width", 0), 160) << shot.dump();

    testsupport::WriteWholeFile(dir_ / "empty.mov", "");
    testsupport::WriteWholeFile(dir_ / "notes.xyz", "not media");
    testsupport::WriteWholeFile(dir_ / "live.mp4", "#EXTM3U\n#EXTINF:2.0,\nsegment0.ts\n");
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"empty.mov", "This file is empty, there is nothing to show: empty.mov"},
        {"notes.xyz", "This format is not supported in this build."},
        {"live.mp4",
         "This is a streaming playlist (M3U), not a media file; open the media files it lists instead: "
         "live.mp4"},
    };
    for (const auto& [name, reason] : refusals) {
        // "open" leaves a file of no kind of ours to its row's reader.
        const bool left_to_reader = name == "notes.xyz";
        for (const char* command : {"open", "playlist-add"}) {
            if (left_to_reader && std::string(command) == "open") continue;
            const json answer = Ask({{"cmd", command}, {"path", (dir_ / name).string()}});
            EXPECT_EQ(answer.value("status", ""), "error") << command << " " << name;
            EXPECT_EQ(answer.value("reason", ""), reason) << command << " " << name;
        }
    }
}

// Files named ".mp4" that would make a demuxer wait for other inputs, dropped
// on the window: a live stream playlist (it never ends) is refused by the
// drop with its own notice; a live segment manifest, which the first bytes
// do not tell, is refused by the probe. The player answers promptly throughout.
TEST_F(MediaKindsEndToEnd, DroppedFilesThatNameOtherInputsNeverHoldTheWindow) {
    testsupport::WriteWholeFile(dir_ / "live.mp4",
                                "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                "#EXTINF:2.0,\nsegment0.ts\n#EXTINF:2.0,\nsegment1.ts\n");
    testsupport::WriteWholeFile(
        dir_ / "manifest.mp4",
        "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"dynamic\" "
        "minimumUpdatePeriod=\"PT2S\"><Period><AdaptationSet><Representation id=\"1\">"
        "<SegmentTemplate media=\"segment$Number$.ts\"/></Representation></AdaptationSet>"
        "</Period></MPD>\n");
    ASSERT_TRUE(MakeMovie(dir_ / "segment0.ts", 24, 2, kH264));

    const json refused = Ask({{"cmd", "drop"}, {"paths", {(dir_ / "live.mp4").string()}}});
    EXPECT_EQ(refused.value("status", ""), "error") << refused.dump();
    EXPECT_EQ(refused.value("reason", "").rfind("This is a streaming playlist (M3U)", 0), 0u) << refused.dump();
    Ask({{"cmd", "drop"}, {"paths", {(dir_ / "manifest.mp4").string()}}});
    for (int i = 0; i < 5; ++i) {
        const auto answer = player_->Ask({{"cmd", "step-frame"}, {"delta", 0}}, 20s);
        ASSERT_TRUE(answer.has_value()) << "the player stopped answering\n" << player_->Log();
        EXPECT_EQ(answer->value("status", ""), "ok");
        player_->TakeEvents(200ms);
    }
    EXPECT_TRUE(LogShows("This file is not a picture or a movie Dovrane Review can read: manifest.mp4"))
        << player_->Log();
}

}  // namespace
