// The guest stream's section in the running player: switched on at start,
// the player makes an owner-only section that the real dovrane-stream reads
// in check mode, and a scripted reader taking the companion's place sees
// frames whose pixels are the picture on screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/viewport_shm_layout.h"
#include "platform/shared_section.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace guest_stream_end_to_end_test {

using namespace std::chrono_literals;
namespace vs = viewport_shm;

// The player's section: the one whose process is the started player or its
// child (the player may run itself as a child).
uint32_t FindPlayerSection(pid_t started) {
    // Each section is named by the prefix followed by the decimal number of the process that made
    // it. Other programs' entries in /dev/shm are passed over, and a section left by an unrelated
    // player fails both tests below, so it is not mistaken for this one.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = "DovranePlayer_Viewport_SHM_";
        if (name.rfind(prefix, 0) != 0) continue;
        const uint32_t pid = static_cast<uint32_t>(std::stoul(name.substr(prefix.size())));
        if (pid == static_cast<uint32_t>(started)) return pid;
        // A child is recognised by its PPid line, for example "PPid:" followed by a tab and the
        // number, whose white space std::stoul skips. If the process has ended there is no status
        // file, the stream does not open and the loop reads nothing.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0 && std::stoul(line.substr(5)) == static_cast<unsigned long>(started))
                return pid;
    }
    // Zero means no section yet, which lets the caller poll this function until the player has
    // made one.
    return 0;
}

std::string RunCheck(uint32_t pid, int& exit_code) {
    const testsupport::ErrorsOfRun run = testsupport::RunCollectingErrors(
        {testsupport::kStreamPath, "--player-pid", std::to_string(pid), "--check", "--attach-timeout", "20s"});
    exit_code = run.exit_code;
    return run.errors;
}

bool Near(const unsigned char* p, int r, int g, int b) {
    // Each colour may be off by 40 steps, which leaves room for the changes a picture goes through
    // on its way to the stream, while alpha must be exactly 255.
    return std::abs(p[0] - r) <= 40 && std::abs(p[1] - g) <= 40 && std::abs(p[2] - b) <= 40 && p[3] == 255;
}

TEST(GuestStreamEndToEnd, CompanionReadsThePictureOnScreen) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string picture = (dir.Path() / "halves.png").string();
    // 4:3, red above blue: pillar boxes in the 16:9 stream, rows in order.
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x240:d=1", "-vf",
                                 "drawbox=x=0:y=120:w=320:h=120:color=blue:t=fill", "-frames:v", "1", picture}),
        0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path() / "player", {"--ipc-port", std::to_string(port), picture},
                                      {"DOVRANE_TEST_REMOTE_GUEST_STREAM=1"});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3)) << player.Log();

    uint32_t pid = 0;
    // The section may belong to a child of the started process, so every later name is built from
    // the number found here and not from player.Pid().
    ASSERT_TRUE(testsupport::WaitFor([&] { return (pid = FindPlayerSection(player.Pid())) != 0; }, 20s));
    struct stat st {};
    ASSERT_EQ(stat(("/dev/shm" + vs::SectionName(pid)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only section";

    int exit_code = -1;
    const std::string output = RunCheck(pid, exit_code);
    EXPECT_EQ(exit_code, 0) << output;
    // A stride of 7680 is 1920 pixels of 4 bytes, with no padding at the end of a row.
    EXPECT_NE(output.find("check: slots allocated: 1920x1080 stride 7680"), std::string::npos) << output;
    // A 4:3 picture 1080 high is 1440 wide, and (1920 - 1440) / 2 leaves 240 black columns on each
    // side.
    EXPECT_NE(output.find("picture_rect [240 0 1440 1080]"), std::string::npos) << output;

    // A scripted reader in the companion's place.
    SharedSection section;
    std::string error;
    ASSERT_TRUE(OpenSharedSection(vs::SectionName(pid), vs::kReservedBytes, section, error)) << error;
    unsigned char* h = section.base;
    // The sequence is taken before the reader announces itself, so the wait below counts frames
    // published from here on.
    const uint64_t before = vs::Load<uint64_t>(h, vs::off::sequence);
    vs::Store<uint32_t>(h, vs::off::companion_pid, static_cast<uint32_t>(getpid()));
    vs::Store<uint32_t>(h, vs::off::subscribers, 1);
    const bool published = testsupport::WaitFor(
        [&] {
            vs::Word<uint32_t>(h, vs::off::heartbeat).fetch_add(1);
            player.Ask({{"cmd", "status"}}, 5s);  // keeps the idle loop turning
            // An even sequence is required because an odd one marks a frame still being written.
            // Starting from 4, a reading of 5 or 7 keeps waiting and 6 passes.
            return vs::Load<uint64_t>(h, vs::off::sequence) >= before + 2 &&
                   vs::Load<uint64_t>(h, vs::off::sequence) % 2 == 0;
        },
        30s);
    ASSERT_TRUE(published) << player.Log();
    const uint32_t slot = vs::Load<uint32_t>(h, vs::off::active_slot);
    const unsigned char* pixels = h + vs::Load<uint64_t>(h, slot == 0 ? vs::off::slot0_offset : vs::off::slot1_offset);
    const uint32_t stride = vs::Load<uint32_t>(h, vs::off::stride);
    // Rows are stepped by the stride and columns by 4 bytes: (960, 270) lies at 270 * 7680 + 960 *
    // 4 = 2077440 bytes into the slot.
    auto at = [&](int x, int y) { return pixels + size_t(y) * stride + size_t(x) * 4; };
    EXPECT_TRUE(Near(at(960, 270), 255, 0, 0)) << "top half red";
    EXPECT_TRUE(Near(at(960, 810), 0, 0, 255)) << "bottom half blue";
    // Column 100 lies left of the picture's first column, 240, and column 1820 lies right of its
    // end at 1680.
    EXPECT_TRUE(Near(at(100, 540), 0, 0, 0)) << "black beside the picture";
    EXPECT_TRUE(Near(at(1820, 540), 0, 0, 0));
    EXPECT_EQ(vs::Load<uint32_t>(h, vs::off::magic), vs::kMagic);

    // A still picture is never redrawn by playback: a grade change alone must
    // reach the guests.
    testsupport::AskOk(player, {{"cmd", "set-exposure"}, {"value", -8}});
    const bool darkened = testsupport::WaitFor(
        [&] {
            vs::Word<uint32_t>(h, vs::off::heartbeat).fetch_add(1);
            player.Ask({{"cmd", "status"}}, 5s);
            if (vs::Load<uint64_t>(h, vs::off::sequence) % 2 != 0) return false;
            // The active slot is read again on each poll, since a new frame may land in the other
            // slot and the pointer from the first check would then show an old picture.
            const uint32_t now = vs::Load<uint32_t>(h, vs::off::active_slot);
            const unsigned char* shown =
                h + vs::Load<uint64_t>(h, now == 0 ? vs::off::slot0_offset : vs::off::slot1_offset);
            // The byte is the red of the pixel checked above, which was at least 215 before the
            // exposure change.
            return shown[size_t(270) * stride + size_t(960) * 4] < 60;
        },
        30s);
    EXPECT_TRUE(darkened) << player.Log();

    vs::Store<uint32_t>(h, vs::off::companion_pid, 0);
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
    // The reader's own mapping outlives the player, so the header can still be read after the
    // exit. It has to be read before the section is closed, because h points into it.
    EXPECT_EQ(vs::Load<uint32_t>(h, vs::off::magic), 0u) << "the close ends the stream";
    CloseSharedSection(section, false);
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + vs::SectionName(pid)));
}

}  // namespace guest_stream_end_to_end_test
