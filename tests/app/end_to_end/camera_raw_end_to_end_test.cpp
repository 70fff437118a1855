// Camera-raw clips in the running player: with the SDK adapters next to the
// program (the tests' fake SDKs, beside a copy of the player) R3D,
// Blackmagic RAW and ARRI clips open and play their frames and "r3d_gpu" tells how
// they were decoded; without them the opens fail with their explanations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// The clip is plain text of key=value lines, and its numbers come back in what the player reports:
// 320, 180 and 30 frames here show up as "320x180 30 frames" in the ARRI log line. The stream is a
// temporary, so the file is flushed and closed by the end of the statement, before a test asks the
// player to open it.
void WriteClip(const std::filesystem::path& path, int frames) {
    std::ofstream(path) << "width=320\nheight=180\nframes=" << frames << "\nrate=24\ncamera=Fake Camera\n";
}

// Each test gets its own folder and its own player. The player starts only when the test calls
// Start, so whatever it must find at launch (a config file, a vendor folder, the adapters) has to
// be written before that call.
class CameraRawEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    }

    void Start(const std::string& program, std::vector<std::string> environment = {}) {
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
        // Keeps the player's cache inside the test's folder, so neither an earlier run nor the
        // user's own cache affects the result.
        environment.push_back("XDG_CACHE_HOME=" + (dir_ / "cache").string());
        player_ = std::make_unique<PlayerProcess>(
            dir_ / "home", std::vector<std::string>{"--ipc-port", std::to_string(port_)}, environment, program);
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    void TearDown() override {
        // TearDown also runs after a skip, and a test skipped before Start has no player to stop.
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        // A player that crashes or hangs while quitting fails the test here, even when its body
        // passed.
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    json Ask(const json& command) {
        const auto answer = player_->Ask(command, 20s);
        EXPECT_TRUE(answer.has_value()) << command.dump() << "\n" << player_->Log();
        // A missing answer is recorded as a failure but does not stop the test; the empty object
        // lets a caller's value() fall back to its default instead of throwing.
        return answer.value_or(json::object());
    }

    json R3dGpu() { return Ask({{"cmd", "status"}}).value("r3d_gpu", json::object()); }

    // What "system-info" says of each vendor SDK.
    void ExpectSdksShownAs(const std::string& shown) {
        const json info = Ask({{"cmd", "system-info"}});
        // A key the player leaves out reads as "", which matches neither "absent" nor the
        // "present" text.
        for (const char* key : {"r3d_sdk", "braw_sdk", "arri_sdk"}) EXPECT_EQ(info.value(key, ""), shown) << key;
    }

    // A copy of the player with the fake SDK adapters in its folder.
    std::string PlayerWithFakeSdks() {
        // The player looks for its adapters next to its executable, so it is copied into a folder
        // of its own with the fakes. The original's folder stays free of them, which
        // WithoutSdksTheOpensExplainThemselves depends on.
        const std::filesystem::path folder = dir_ / "program";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(testsupport::kPlayerPath, folder / "DovraneReview");
        for (const char* adapter : {"libdovrane_r3d_sdk.so", "libdovrane_braw_sdk.so", "libdovrane_arri_sdk.so"})
            std::filesystem::copy_file(std::filesystem::path(testsupport::kFakeCameraRawAdapterDir) / adapter,
                                       folder / adapter);
        return (folder / "DovraneReview").string();
    }

    // Opens the clip, plays it from its start until `frames` frames went by.
    bool PlaysFrames(const std::filesystem::path& clip, int frames) {
        if (Ask({{"cmd", "open"}, {"path", clip.string()}}).value("status", "") != "ok") return false;
        Ask({{"cmd", "seek"}, {"frame", 0}});
        Ask({{"cmd", "play"}});
        const bool played = testsupport::WaitFor(
            [&] {
                // Polling can miss single frames, so any position at or past the target counts.
                // The target has to lie inside the clip, as 12 does in one of 48 frames.
                return Ask({{"cmd", "status"}})["playback"].value("currentFrame", 0) >= frames;
            },
            30s);
        // Pauses after a timeout too, so that the clip does not play on under the checks that
        // follow.
        Ask({{"cmd", "pause"}});
        return played;
    }

    bool LogShows(const std::string& text) {
        // Polls because a log line may turn up later than the answer to the command that caused
        // it.
        return testsupport::WaitFor([&] { return player_->Log().find(text) != std::string::npos; }, 20s);
    }

    // Declared before player_ and therefore destroyed after it: the folder outlives the process
    // object that works in it.
    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(CameraRawEndToEnd, FakeSdkClipsPlayTheirFramesAndTheStatusTellsHow) {
    Start(PlayerWithFakeSdks());
    ExpectSdksShownAs("present, version unknown");
    // Has to be read before the first R3D open, which replaces this reason.
    EXPECT_EQ(R3dGpu().value("reason", ""), "not tried yet: no .r3d was opened");
    WriteClip(dir_ / "A001_C001.R3D", 48);
    ASSERT_TRUE(PlaysFrames(dir_ / "A001_C001.R3D", 12)) << player_->Log();
    const json r3d = R3dGpu();
    EXPECT_TRUE(r3d.value("sdk_ready", false)) << r3d.dump();
    EXPECT_EQ(r3d.value("sdk_status", ""), "ISInitializeOK (0)");
    // Hardware decode is not configured here, so only the sum of CPU and GPU frames is checked,
    // not how they divide.
    EXPECT_GE(r3d.value("frames_cpu", 0) + r3d.value("frames_gpu", 0), 12) << r3d.dump();
    EXPECT_FALSE(r3d.value("reason", "").empty()) << r3d.dump();
    EXPECT_TRUE(
        LogShows("[R3D] InitializeSdk(" + (dir_ / "program").string() + ", OPTION_RED_OPENCL): ISInitializeOK (0)"));

    WriteClip(dir_ / "B001.braw", 30);
    EXPECT_TRUE(PlaysFrames(dir_ / "B001.braw", 10)) << player_->Log();
    EXPECT_EQ(player_->Log().find("Could not open BRAW file"), std::string::npos) << player_->Log();

    WriteClip(dir_ / "C001.mxf", 30);
    EXPECT_TRUE(PlaysFrames(dir_ / "C001.mxf", 10)) << player_->Log();
    EXPECT_TRUE(LogShows("[ArriSdk] ready, decoding on cpu"));
    EXPECT_TRUE(LogShows("[ArriSdk] 320x180 30 frames, curve=(none), device=cpu"));
}

// With Hardware Decode on the player lists the machine's OpenCL GPUs itself,
// through the loader's vendor folder the test gives it.
TEST_F(CameraRawEndToEnd, WithHardwareDecodeR3dStatusTellsWhyNoGpuDebayers) {
    const std::filesystem::path profile = dir_ / "home" / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    // Lies under the home folder Start hands to the player, and is written first so that it is
    // there at launch.
    std::ofstream(profile / "session_config.json") << json{{"hardware_decode_enabled", true}}.dump();
    const std::filesystem::path vendors = dir_ / "vendors";
    std::filesystem::create_directories(vendors);
    const std::filesystem::path pocl = "/etc/OpenCL/vendors/pocl.icd";
    if (!std::filesystem::exists(pocl)) SKIP_MISSING() << "needs pocl-opencl-icd";
    // With pocl.icd alone in the folder, the loader sees one platform whatever drivers the machine
    // has, hence the "1 OpenCL platform(s)" expected below.
    std::filesystem::copy_file(pocl, vendors / "pocl.icd");
    Start(PlayerWithFakeSdks(), {"OCL_ICD_VENDORS=" + vendors.string()});
    WriteClip(dir_ / "A001_C001.R3D", 48);
    ASSERT_TRUE(PlaysFrames(dir_ / "A001_C001.R3D", 12)) << player_->Log();
    const json r3d = R3dGpu();
    EXPECT_TRUE(r3d.value("tried", false)) << r3d.dump();
    // The fallbacks here are the opposite of what is expected (true here, -1 for frames_gpu), so a
    // missing key fails rather than passes.
    EXPECT_FALSE(r3d.value("available", true));
    EXPECT_EQ(r3d.value("reason", ""), "no OpenCL GPU device on 1 OpenCL platform(s)");
    EXPECT_EQ(r3d["devices"], json::array());
    EXPECT_GE(r3d.value("frames_cpu", 0), 12);
    EXPECT_EQ(r3d.value("frames_gpu", -1), 0);
    EXPECT_TRUE(
        LogShows("[R3D GPU] debayer unavailable, R3D frames decode on the CPU this session: no OpenCL GPU "
                 "device on 1 OpenCL platform(s)"));
}

TEST_F(CameraRawEndToEnd, WithoutAnOpenClDriverTheStatusSaysSo) {
    const std::filesystem::path profile = dir_ / "home" / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "session_config.json") << json{{"hardware_decode_enabled", true}}.dump();
    // An empty vendor folder hides every installed driver from the loader, so the result is the
    // same on machines that have OpenCL.
    std::filesystem::create_directories(dir_ / "no_vendors");
    Start(PlayerWithFakeSdks(), {"OCL_ICD_VENDORS=" + (dir_ / "no_vendors").string()});
    WriteClip(dir_ / "A001_C001.R3D", 48);
    ASSERT_TRUE(PlaysFrames(dir_ / "A001_C001.R3D", 6)) << player_->Log();
    const json r3d = R3dGpu();
    EXPECT_EQ(r3d.value("reason", ""),
              "no OpenCL platform (clGetPlatformIDs: CL_PLATFORM_NOT_FOUND_KHR (-1001)): no graphics driver with "
              "OpenCL is installed")
        << r3d.dump();
    EXPECT_GE(r3d.value("frames_cpu", 0), 6);
}

TEST_F(CameraRawEndToEnd, WithoutSdksTheOpensExplainThemselves) {
    Start(testsupport::kPlayerPath);
    ExpectSdksShownAs("absent");
    WriteClip(dir_ / "A001_C001.R3D", 12);
    WriteClip(dir_ / "B001.braw", 12);
    // The answer to the open is not checked; the refusal is judged by the log and by the status.
    Ask({{"cmd", "open"}, {"path", (dir_ / "A001_C001.R3D").string()}});
    EXPECT_TRUE(
        LogShows("ISR3DSDKLibraryNotFound (libdovrane_r3d_sdk.so missing next to the executable) (2); no .r3d "
                 "opens this session"))
        << player_->Log();
    EXPECT_TRUE(LogShows("[FFmpegDecoder] Error: Could not open R3D file: " + (dir_ / "A001_C001.R3D").string()));
    const json r3d = R3dGpu();
    EXPECT_FALSE(r3d.value("sdk_ready", true));
    EXPECT_EQ(r3d.value("reason", ""),
              "the RED SDK did not start: ISR3DSDKLibraryNotFound (libdovrane_r3d_sdk.so missing next to the "
              "executable) (2)");
    Ask({{"cmd", "open"}, {"path", (dir_ / "B001.braw").string()}});
    EXPECT_TRUE(LogShows("[FFmpegDecoder] Error: Could not open BRAW file: " + (dir_ / "B001.braw").string()));
    WriteClip(dir_ / "C001.ari", 12);
    Ask({{"cmd", "open"}, {"path", (dir_ / "C001.ari").string()}});
    // The plugin folder in the message is derived from the executable's own folder, so the
    // expected text is built from kPlayerPath.
    EXPECT_TRUE(LogShows("[ArriSdk] initialize failed (plugins: " +
                         std::filesystem::path(testsupport::kPlayerPath).parent_path().string() +
                         "/arriimagesdk_plugins): libdovrane_arri_sdk.so missing next to the executable"))
        << player_->Log();
}

}  // namespace
