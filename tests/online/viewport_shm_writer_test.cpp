// The player's viewport writer: its pure sums (keys, placement, presentation
// times, state words), its state machine against a scripted companion, and
// the GL capture read back through the section, by a scripted reader and by
// the real dovrane-stream in check mode.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "online/stream/viewport_shm_writer.h"
#include "platform/shared_section.h"
#include "viewer/gl_functions.h"
#include "tests/support/build_paths.h"
#include "tests/support/manual_clock.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

namespace viewport_shm_writer_test {

namespace vs = viewport_shm;

TEST(ViewportStreamSums, HashBytesChainsWordsThenBytes) {
    struct Case {
        uint64_t seed;
        std::string bytes;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, "", 0},
        {0, "a", 0x61000000c5d3ull},
        {0x1234, "abcdefgh", 0xb06836d2390ae293ull},
        {7, "Dovrane review!", 0x3c14e8d1b594657cull},
    };
    for (const Case& c : cases) EXPECT_EQ(HashBytes(c.seed, c.bytes.data(), c.bytes.size()), c.expected) << c.bytes;
    // Chained calls: each result seeds the next, and the split matters.
    EXPECT_EQ(HashBytes(HashBytes(7, "Dovrane ", 8), "review!", 7), 0xb6739b858b8b2342ull);
}

TEST(ViewportStreamSums, PicturePlacementFitsZoomsAndPans) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float W, H, w, h, zoom, px, py;
        StreamRect expected;
    };
    const Case cases[] = {
        {1920, 1080, 1920, 1080, 1, 0, 0, {0, 0, 1920, 1080}},
        {1920, 1080, 1000, 1000, 1, 0, 0, {420, 0, 1080, 1080}},      // pillar box
        {1920, 1080, 4000, 1000, 1, 0, 0, {0, 300, 1920, 480}},       // letter box
        {100, 100, 100, 100, 2, 0.25f, -0.5f, {0, -150, 200, 200}},   // zoom about the centre, then pan
        {100, 100, 100, 100, nan, inf, nan, {0, 0, 100, 100}},        // not-a-number zoom is fit, bad pans 0
        {100, 100, 100, 100, 0, 0, 0, {49.95f, 49.95f, 0.1f, 0.1f}},  // zoom clamped to 0.001
        {100, 100, 0, 100, 1, 0, 0, {0, 0, 0, 0}},                    // no picture size
        {0, 100, 100, 100, 1, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const StreamRect r = PlaceStreamPicture(c.W, c.H, c.w, c.h, c.zoom, c.px, c.py);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.w << "x" << c.h << " zoom " << c.zoom;
    }
}

TEST(ViewportStreamSums, PresentationTimesSnapToTheFrameGridAndKeepRising) {
    PresentationClock clock;
    // 25 fps, consecutive frames captured with jitter below one period.
    EXPECT_EQ(clock.Next(100000, true, 10, 25.0f), 100000);
    EXPECT_EQ(clock.Next(143000, true, 11, 25.0f), 140000);
    EXPECT_EQ(clock.Next(176000, true, 12, 25.0f), 180000);
    EXPECT_EQ(clock.Next(262000, true, 14, 25.0f), 260000);  // a skipped frame: two periods
    // Jumps off the grid (a seek of more than 4 frames) keep the capture time.
    EXPECT_EQ(clock.Next(301234, true, 40, 25.0f), 301234);
    // Paused captures are not snapped; each value stays 1 ms above the last.
    EXPECT_EQ(clock.Next(301500, false, 40, 25.0f), 302234);
    EXPECT_EQ(clock.Next(900000, false, 41, 25.0f), 900000);
    // Playing again after a pause: the first capture is not on the grid.
    EXPECT_EQ(clock.Next(917000, true, 42, 25.0f), 917000);
    // Outside 0.5..1000 fps the grid is not used.
    EXPECT_EQ(clock.Next(960000, true, 43, 0.25f), 960000);
}

TEST(ViewportStreamSums, StateWords) {
    struct Case {
        int32_t state;
        bool enabled;
        const char* word;
    };
    const Case cases[] = {{0, false, "off"},  {0, true, "starting"},
                          {1, true, "error"}, {2, true, "waiting_for_companion"},
                          {3, true, "idle"},  {4, true, "streaming"}};
    for (const Case& c : cases) EXPECT_STREQ(ViewportShmStateWord(c.state, c.enabled), c.word) << c.state;
}

// The companion's side, written by the test: attaches to the player's
// section and writes the four back-channel words.
struct ScriptedCompanion {
    SharedSection section;
    bool Open(uint32_t player_pid) {
        std::string error;
        return OpenSharedSection(vs::SectionName(player_pid), vs::kReservedBytes, section, error);
    }
    ~ScriptedCompanion() { CloseSharedSection(section, false); }
    void Attach(uint32_t subscribers) {
        vs::Store<uint32_t>(section.base, vs::off::companion_pid, static_cast<uint32_t>(getpid()));
        vs::Store<uint32_t>(section.base, vs::off::subscribers, subscribers);
        Beat();
    }
    void Beat() { vs::Word<uint32_t>(section.base, vs::off::heartbeat).fetch_add(1); }
    template <typename T>
    T Read(size_t offset) const {
        return vs::Load<T>(section.base, offset);
    }
};

uint64_t CommittedSize(uint32_t pid) {
    struct stat st {};
    const std::string path = "/dev/shm" + vs::SectionName(pid);
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool WaitUntil(const std::function<bool()>& done, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Without a GL table (this program loads none until a GL test runs) the
// state machine still runs up to the read-back set-up.
TEST(ViewportShmWriterStates, SectionCompanionSlotsAndStop) {
    testsupport::ManualClock clock;
    if (Gl().glGenBuffers != nullptr) SKIP_BY_DESIGN() << "the GL table is loaded in this process";
    const uint32_t pid = static_cast<uint32_t>(getpid());
    ViewportShmWriter writer(clock.Source());
    writer.Tick();
    EXPECT_EQ(writer.StateWord().state_word, "off");
    writer.Request(true, 1001, 501);
    EXPECT_EQ(writer.StateWord().state_word, "starting");
    writer.Tick();
    ViewportShmStatus status = writer.StateWord();
    ASSERT_EQ(status.state_word, "waiting_for_companion") << status.error_text;
    EXPECT_EQ(status.section_name, vs::SectionName(pid));
    EXPECT_EQ(status.width, 1000u);
    EXPECT_EQ(status.height, 500u);
    EXPECT_FALSE(status.slots_allocated);
    EXPECT_FALSE(status.gl_resources);
    EXPECT_EQ(CommittedSize(pid), 4096u) << "no slot memory before a guest wants the picture";
    EXPECT_LT(writer.WakeDelay(false), 0.0);

    ScriptedCompanion companion;
    ASSERT_TRUE(companion.Open(pid));
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::width), 0u);
    const uint32_t idle_generation = companion.Read<uint32_t>(vs::off::generation);
    companion.Attach(0);
    writer.Tick();
    status = writer.StateWord();
    EXPECT_EQ(status.state_word, "idle");
    EXPECT_EQ(status.companion_pid, pid);
    EXPECT_EQ(CommittedSize(pid), 4096u);

    // The first subscriber commits the slots and raises the generation; the
    // read-back cannot be set up without GL entry points.
    companion.Attach(1);
    writer.Tick();
    status = writer.StateWord();
    EXPECT_EQ(status.state_word, "error");
    EXPECT_EQ(status.error_text, "OpenGL entry points for the readback are missing");
    EXPECT_TRUE(status.slots_allocated);
    EXPECT_EQ(CommittedSize(pid), 4042752u);
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::stride), 4032u);
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::generation), idle_generation + 1);
    EXPECT_EQ(status.generation, idle_generation + 1);
    EXPECT_EQ(companion.Read<uint64_t>(vs::off::sequence), 0u);

    // A new size with committed slots is applied at once: the geometry and
    // its generation change, the frame sequence does not.
    writer.Request(true, 10, 5000);
    companion.Beat();
    writer.Tick();
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::width), 16u);
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::height), 4096u);
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::generation), idle_generation + 2);
    EXPECT_EQ(companion.Read<uint64_t>(vs::off::sequence), 0u);
    EXPECT_EQ(writer.StateWord().width, 16u);

    // A companion whose heartbeat stops is taken as gone after 2 s.
    clock.Advance(std::chrono::milliseconds(1900));
    writer.Tick();
    EXPECT_NE(writer.StateWord().state_word, "waiting_for_companion") << "still within the 2 s";
    clock.Advance(std::chrono::milliseconds(200));
    writer.Tick();
    status = writer.StateWord();
    EXPECT_EQ(status.state_word, "waiting_for_companion");
    EXPECT_EQ(status.companion_pid, 0u);

    writer.Request(false, 1920, 1080);
    writer.Tick();
    status = writer.StateWord();
    EXPECT_EQ(status.state_word, "off");
    EXPECT_TRUE(status.section_name.empty());
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::magic), 0u) << "the reader learns the stream closed";
    EXPECT_EQ(CommittedSize(pid), 0u) << "the name is gone";
}

TEST(ViewportShmWriterStates, ATakenNameIsReportedAndRetried) {
    testsupport::ManualClock clock;
    const uint32_t pid = static_cast<uint32_t>(getpid());
    ViewportShmSection squatter;
    std::string error;
    ASSERT_TRUE(squatter.Create(pid, 1, error)) << error;
    ViewportShmWriter writer(clock.Source());
    writer.Request(true, 64, 32);
    writer.Tick();
    ViewportShmStatus status = writer.StateWord();
    EXPECT_EQ(status.state_word, "error");
    EXPECT_EQ(status.error_text, "shared memory name already in use (a companion still holds the previous stream?)");
    squatter.Close();
    clock.Advance(std::chrono::milliseconds(990));
    writer.Tick();
    EXPECT_EQ(writer.StateWord().state_word, "error") << "no new attempt within the second";
    clock.Advance(std::chrono::milliseconds(20));
    writer.Tick();
    status = writer.StateWord();
    EXPECT_EQ(status.state_word, "waiting_for_companion");
    EXPECT_TRUE(status.error_text.empty());
    writer.Shutdown();
    EXPECT_EQ(writer.StateWord().state_word, "off");
}

// --- GL capture -----------------------------------------------------------

// One hidden window with a 3.3 core context; empty when ready.
std::string GlProblem() {
    static std::string problem = [] {
        if (!glfwInit()) return std::string("GLFW could not start on this display");
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        GLFWwindow* window = glfwCreateWindow(8, 8, "stream writer tests", nullptr, nullptr);
        if (!window) return std::string("no OpenGL 3.3 context");
        glfwMakeContextCurrent(window);
        LoadGlFunctions(glfwGetProcAddress);
        return std::string();
    }();
    return problem;
}

// Paints the rectangle's top half red and its bottom half green, so a
// reader can tell the rows' order.
void DrawTwoBands(const ShownTexture&, const float rect[4], int, int fb_height) {
    auto scissor = reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei)>(glfwGetProcAddress("glScissor"));
    auto enable = reinterpret_cast<void (*)(GLenum)>(glfwGetProcAddress("glEnable"));
    auto disable = reinterpret_cast<void (*)(GLenum)>(glfwGetProcAddress("glDisable"));
    const int x = static_cast<int>(rect[0]), y = static_cast<int>(rect[1]);
    const int w = static_cast<int>(rect[2]), h = static_cast<int>(rect[3]);
    enable(GL_SCISSOR_TEST);
    scissor(x, fb_height - y - h / 2, w, h / 2);  // GL rows count from the bottom
    Gl().glClearColor(1, 0, 0, 1);
    Gl().glClear(GL_COLOR_BUFFER_BIT);
    scissor(x, fb_height - y - h, w, h - h / 2);
    Gl().glClearColor(0, 1, 0, 1);
    Gl().glClear(GL_COLOR_BUFFER_BIT);
    disable(GL_SCISSOR_TEST);
}

ShownFrameRecord SquarePicture(uint64_t key) {
    ShownFrameRecord request;
    request.shown = true;
    request.picture_width = request.picture_height = 50;
    request.frame_width = request.frame_height = 50;
    request.content_key = request.look_key = key;
    request.frame = 7;
    request.fps = 24.0f;
    return request;
}

TEST(ViewportShmWriterCapture, DrawnPictureReachesTheActiveSlotTopRowFirst) {
    if (!GlProblem().empty()) SKIP_MISSING() << GlProblem();
    const uint32_t pid = static_cast<uint32_t>(getpid());
    ViewportShmWriter writer;
    writer.Request(true, 64, 32);
    writer.Tick();
    ScriptedCompanion companion;
    ASSERT_TRUE(companion.Open(pid)) << writer.StateWord().error_text;
    companion.Attach(1);
    writer.Tick();
    ASSERT_EQ(writer.StateWord().state_word, "streaming") << writer.StateWord().error_text;
    EXPECT_TRUE(writer.StateWord().gl_resources);

    ASSERT_TRUE(WaitUntil([&] {
        companion.Beat();
        writer.Tick();
        writer.CaptureViewport(SquarePicture(1), ShownTexture{}, DrawTwoBands);
        return companion.Read<uint64_t>(vs::off::sequence) >= 2;
    }));
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::active_slot), 0u) << "the first frame lands in slot 0";
    EXPECT_EQ(companion.Read<int64_t>(vs::off::frame_index), 7);
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::is_paused), 1u);
    const float rect[4] = {
        companion.Read<float>(vs::off::picture_rect), companion.Read<float>(vs::off::picture_rect + 4),
        companion.Read<float>(vs::off::picture_rect + 8), companion.Read<float>(vs::off::picture_rect + 12)};
    EXPECT_EQ(rect[0], 16.0f);
    EXPECT_EQ(rect[1], 0.0f);
    EXPECT_EQ(rect[2], 32.0f);
    EXPECT_EQ(rect[3], 32.0f);

    const unsigned char* slot = companion.section.base + companion.Read<uint64_t>(vs::off::slot0_offset);
    const uint32_t stride = companion.Read<uint32_t>(vs::off::stride);
    auto pixel = [&](int x, int y) {
        const unsigned char* p = slot + size_t(y) * stride + size_t(x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(20, 2), (std::vector<int>{255, 0, 0, 255})) << "top half red";
    EXPECT_EQ(pixel(40, 29), (std::vector<int>{0, 255, 0, 255})) << "bottom half green";
    EXPECT_EQ(pixel(3, 10), (std::vector<int>{0, 0, 0, 255})) << "opaque black outside the picture";
    EXPECT_EQ(pixel(60, 20), (std::vector<int>{0, 0, 0, 255}));

    // A changed view is published as the next frame, into slot 1.
    companion.Attach(1);
    vs::Store<uint64_t>(companion.section.base, vs::off::last_read_sequence, 2);
    ASSERT_TRUE(WaitUntil([&] {
        companion.Beat();
        writer.Tick();
        writer.CaptureViewport(SquarePicture(2), ShownTexture{}, DrawTwoBands);
        return companion.Read<uint64_t>(vs::off::sequence) >= 4;
    }));
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::active_slot), 1u);
    const ViewportShmStatus status = writer.StateWord();
    EXPECT_GE(status.frames_published, 2u);
    EXPECT_EQ(status.source_width, 50);
    writer.Shutdown();
    EXPECT_EQ(companion.Read<uint32_t>(vs::off::magic), 0u);
}

TEST(ViewportShmWriterCapture, ACompanionThatStopsReadingHoldsTheCaptures) {
    if (!GlProblem().empty()) SKIP_MISSING() << GlProblem();
    testsupport::ManualClock clock;
    ViewportShmWriter writer(clock.Source());
    writer.Request(true, 32, 32);
    writer.Tick();
    ScriptedCompanion companion;
    ASSERT_TRUE(companion.Open(static_cast<uint32_t>(getpid())));
    companion.Attach(1);
    vs::Store<uint64_t>(companion.section.base, vs::off::last_read_sequence, 2);  // read one frame, then stalls
    uint64_t key = 1;
    // One turn of the player's loop, a few milliseconds of its clock apart.
    auto turn = [&] {
        clock.Advance(std::chrono::milliseconds(5));
        companion.Beat();
        writer.Tick();
        writer.CaptureViewport(SquarePicture(++key), ShownTexture{}, DrawTwoBands);
    };
    ASSERT_TRUE(WaitUntil([&] {
        turn();
        return writer.StateWord().frames_dropped > 0;
    }));
    for (int more = 0; more < 100; ++more) turn();
    // Captures stop once the frames published and in flight run two past the
    // one read; the later changes count as dropped.
    EXPECT_LE(companion.Read<uint64_t>(vs::off::sequence), 6u);
    EXPECT_LE(writer.StateWord().frames_captured, 3u);
    writer.Shutdown();
}

// The real companion's check mode reads what the writer captured.
std::string RunCheckingCompanion(uint32_t pid, int& exit_code) {
    const testsupport::ErrorsOfRun run = testsupport::RunCollectingErrors(
        {testsupport::kStreamPath, "--player-pid", std::to_string(pid), "--check", "--attach-timeout", "20s"});
    exit_code = run.exit_code;
    return run.errors;
}

TEST(ViewportShmWriterCapture, CheckingCompanionReadsTheCapturedFrame) {
    if (!GlProblem().empty()) SKIP_MISSING() << GlProblem();
    const uint32_t pid = static_cast<uint32_t>(getpid());
    ViewportShmWriter writer;
    writer.Request(true, 64, 32);
    writer.Tick();
    int exit_code = -1;
    auto companion = std::async(std::launch::async, [&] { return RunCheckingCompanion(pid, exit_code); });
    while (companion.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        writer.Tick();
        writer.CaptureViewport(SquarePicture(1), ShownTexture{}, DrawTwoBands);
    }
    const std::string output = companion.get();
    EXPECT_EQ(exit_code, 0) << output;
    EXPECT_NE(output.find("check: 64x32 stride 256"), std::string::npos) << output;
    EXPECT_NE(output.find("frame 7 (sequence "), std::string::npos) << output;
    EXPECT_NE(output.find("paused true, picture_rect [16 0 32 32])"), std::string::npos) << output;
    writer.Shutdown();
}

}  // namespace viewport_shm_writer_test
