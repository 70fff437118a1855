// The player's viewport section: its geometry sums, and the real companion
// reading it in check mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "online/stream/viewport_shm_section.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace viewport_shm_section_test {

namespace vs = viewport_shm;

// Rows are padded to a multiple of 64 bytes, and the second slot and the total size to a multiple
// of 4096. For 1001x501 the picture becomes 1000x500: 4000 bytes a row pad to 4032, a slot takes
// 4032 * 500 = 2016000, slot 1 starts at 4096 + 2016000 rounded up to 2023424, and the total
// rounds up to 4042752.
TEST(ViewportShmGeometry, SlotsFollowTheWantedSize) {
    struct Case {
        uint32_t want_w, want_h, width, height, stride;
        uint64_t slot_size, slot1, committed;
    };
    const Case cases[] = {
        {1920, 1080, 1920, 1080, 7680, 8294400, 8298496, 16592896},
        {16, 16, 16, 16, 64, 1024, 8192, 12288},
        {1001, 501, 1000, 500, 4032, 2016000, 2023424, 4042752},
        {4096, 4096, 4096, 4096, 16384, 64ull << 20, 0x4001000, 0x8001000},
        {5000, 2, 4096, 16, 16384, 262144, 266240, 528384},
    };
    for (const Case& c : cases) {
        const vs::SlotGeometry g = vs::GeometryFor(c.want_w, c.want_h);
        EXPECT_EQ(g.width, c.width) << c.want_w;
        EXPECT_EQ(g.height, c.height) << c.want_h;
        EXPECT_EQ(g.stride, c.stride) << c.want_w;
        EXPECT_EQ(g.slot_size, c.slot_size) << c.want_w;
        // Has no column in the table because it is the same for every size: the header takes the
        // first 4096 bytes.
        EXPECT_EQ(g.slot0_offset, 4096u);
        EXPECT_EQ(g.slot1_offset, c.slot1) << c.want_w;
        EXPECT_EQ(g.committed_bytes, c.committed) << c.want_w;
    }
}

// `output` holds what the companion wrote to its standard error, which is where its check lines
// are looked for.
struct CompanionRun {
    int exit_code = -1;
    std::string output;
};

// Runs dovrane-stream with `args`, its standard error collected.
CompanionRun RunCompanion(const std::vector<std::string>& args) {
    std::vector<std::string> full = {testsupport::kStreamPath};
    full.insert(full.end(), args.begin(), args.end());
    const testsupport::ErrorsOfRun run = testsupport::RunCollectingErrors(full);
    return {run.exit_code, run.errors};
}

bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is asked before the clock, so it runs at least once and again after the last
    // sleep. It may run many times, which matters for a condition that also does work.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ViewportShmSectionWithCompanion, CheckModeReadsTheFramePublishedForItsSubscriber) {
    const uint32_t pid = static_cast<uint32_t>(getpid());
    ViewportShmSection section;
    std::string error;
    ASSERT_TRUE(section.Create(pid, 1, error)) << error;
    // Runs beside this thread because the companion waits for slots and a frame that are provided
    // below. The future is declared after the section, so if an assertion leaves the test early
    // its destructor waits for the companion before the section goes away.
    auto companion = std::async(std::launch::async, [&] {
        return RunCompanion({"--player-pid", std::to_string(pid), "--check", "--attach-timeout", "20s"});
    });
    // The companion asks for slots as if a guest watched; only then are they committed.
    ASSERT_TRUE(WaitUntil([&] { return section.Companion().subscribers == 1; }));
    EXPECT_NE(section.Companion().companion_pid, 0u);
    // Generation 2 follows the 1 given to Create; the companion's output must name the new one.
    ASSERT_TRUE(section.CommitGeometry(64, 32, 2, error)) << error;
    std::vector<unsigned char> pixels(64 * 32 * 4, 0x80);
    ViewportFrameRecord record;
    record.frame_index = 7;
    record.paused = true;
    // Entries 0 and 1 stay at their default of 0, which gives the expected [0 0 64 32].
    record.picture_rect[2] = 64;
    record.picture_rect[3] = 32;
    // The companion may still be waiting for the geometry: publish until it has read one.
    ASSERT_TRUE(WaitUntil([&] {
        if (section.Companion().last_read_sequence != 0) return true;
        // Publishes only while the sequence is 0, so one frame at most goes out. It leaves the
        // sequence at 2, the number expected in the output; another frame would move it on.
        if (section.Sequence() == 0) section.PublishFrame(pixels.data(), 64 * 4, record);
        return false;
    }));
    // get() returns after the process has ended, so the companion's words in the section are final
    // when they are checked below.
    const CompanionRun run = companion.get();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("[dovrane-stream] check: slots allocated: 64x32 stride 256, generation 2"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("check: 64x32 stride 256, generation 2, frame 7 (sequence 2, paused true, "
                              "picture_rect [0 0 64 32])"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(section.Companion().companion_pid, 0u) << "a clean exit lets go of the section";
    EXPECT_EQ(section.Companion().subscribers, 0u);
}

TEST(ViewportShmSectionWithCompanion, CheckModeEndsOnAnIdleHeaderAndOnRefusals) {
    const uint32_t pid = static_cast<uint32_t>(getpid());
    {
        ViewportShmSection section;
        std::string error;
        ASSERT_TRUE(section.Create(pid, 5, error)) << error;
        // The player never commits slots: after 5 s the check says so and succeeds.
        const CompanionRun run = RunCompanion({"--player-pid", std::to_string(pid), "--check"});
        EXPECT_EQ(run.exit_code, 0) << run.output;
        // The two fives are unrelated: the generation comes from Create above, the 5 s from the
        // companion's own wait.
        EXPECT_NE(
            run.output.find("check: attached (idle header, generation 5), the player allocated no slot within 5 s"),
            std::string::npos)
            << run.output;
    }
    // The block above has closed its section, so the same pid now has none to attach to. The short
    // timeout keeps this failure quick.
    const CompanionRun no_section =
        RunCompanion({"--player-pid", std::to_string(pid), "--check", "--attach-timeout", "300ms"});
    EXPECT_EQ(no_section.exit_code, 1) << no_section.output;
    const CompanionRun refused = RunCompanion({"--check"});
    // Bad arguments end with 2, distinct from the 1 for a section that could not be attached.
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.output.find("dovrane-stream: --player-pid is required"), std::string::npos) << refused.output;
}

}  // namespace viewport_shm_section_test
