// The scopes engine without a screen: the read-back sizes, the hand-off to
// the "qj-scopes" worker, results taken once per computation, switching off,
// a worker that cannot be started, and which frames call GL (faked).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "viewer/framebuffer_readback.h"
#include "viewer/gl_functions.h"
#include "viewer/scopes_engine.h"

namespace {

using namespace std::chrono_literals;

bool EngineThreadRuns(const std::string& wanted) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == wanted) return true;
    }
    return false;
}

bool WaitForComputes(const ScopesEngine& engine, uint64_t count) {
    for (int i = 0; i < 500; ++i) {
        if (engine.GetStatus().computes >= count) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(ScopesEngine, ReadbackSizes) {
    const struct {
        int w, h, rw, rh;
    } cases[] = {{1920, 1080, 512, 288}, {1080, 1920, 288, 512}, {300, 200, 300, 200}, {4000, 3, 512, 1}};
    for (const auto& c : cases) {
        const ScopeReadbackSize size = ScopeReadbackSizeOf(c.w, c.h, 512);
        EXPECT_EQ(size.width, c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.rh) << c.w << "x" << c.h;
    }
}

TEST(ScopesEngine, ResultsAreTakenOncePerComputation) {
    ScopesEngine engine;
    engine.SetEnabled(true, kScopeWaveformBit);
    std::vector<uint8_t> pixels(8 * 4 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    ASSERT_TRUE(engine.Submit(pixels.data(), 8, 4, 0.0));
    ASSERT_TRUE(WaitForComputes(engine, 1));
    EXPECT_TRUE(EngineThreadRuns("qj-scopes"));
    EXPECT_TRUE(engine.TakeResults());
    EXPECT_FALSE(engine.TakeResults());
    ASSERT_TRUE(engine.held_present());
    EXPECT_EQ(engine.held().clip.white, 32u);
    // The histogram is computed whatever scope is shown.
    EXPECT_NE(engine.held().mask & kScopeHistogramBit, 0u);
    EXPECT_EQ(engine.GetStatus().computed_width, 8);

    EXPECT_FALSE(engine.Submit(pixels.data(), 0, 4, 0.0));
    engine.SetEnabled(false, 0);
    EXPECT_FALSE(engine.GetStatus().worker);
    EXPECT_TRUE(engine.held_present());  // the held results stay
}

TEST(ScopesEngine, AWorkerThatCannotStartLeavesTheScopesOff) {
    ScopesEngine engine;
    engine.start_thread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    engine.SetEnabled(true, kScopeHistogramBit);
    const std::vector<uint8_t> pixels(16, 9);
    EXPECT_FALSE(engine.Submit(pixels.data(), 2, 2, 0.0));
    EXPECT_FALSE(engine.GetStatus().worker);
    EXPECT_FALSE(engine.enabled());
    // Switched on again with a working start, it measures.
    engine.start_thread = nullptr;
    engine.SetEnabled(true, kScopeHistogramBit);
    EXPECT_TRUE(engine.Submit(pixels.data(), 2, 2, 0.0));
    EXPECT_TRUE(WaitForComputes(engine, 1));
    ScopesShutdown(engine);
    EXPECT_FALSE(engine.GetStatus().worker);
}

// The read-back's GL calls, faked: what a frame asks of GL is counted, the
// fence signals at once and the mapped pack buffer holds a grey picture.
namespace fake_gl {

int g_state_reads = 0;  // glGetIntegerv calls: the state saved around GL work
int g_read_backs = 0;   // glReadPixels calls
std::vector<GLbitfield> g_poll_flags;
std::vector<uint8_t> g_pack(512 * 512 * 4, 128);
int g_fence = 0;
GLuint g_next_name = 1;

void APIENTRY GetIntegerv(GLenum, GLint* value) {
    ++g_state_reads;
    *value = 0;
}
GLenum APIENTRY ClientWaitSync(GLsync, GLbitfield flags, GLuint64) {
    g_poll_flags.push_back(flags);
    return GL_ALREADY_SIGNALED;
}
GLsync APIENTRY FenceSync(GLenum, GLbitfield) { return reinterpret_cast<GLsync>(&g_fence); }
void APIENTRY Names(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) names[i] = g_next_name++;
}
void* APIENTRY MapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield) { return g_pack.data(); }
GLboolean APIENTRY Unmap(GLenum) { return GL_TRUE; }
void APIENTRY ReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) { ++g_read_backs; }
GLenum APIENTRY Complete(GLenum) { return GL_FRAMEBUFFER_COMPLETE; }
GLboolean APIENTRY NotEnabled(GLenum) { return GL_FALSE; }
template <typename... Args>
void APIENTRY Ignore(Args...) {}

// Puts the fakes in the process's tables for one test and the tables back after.
class Installed {
public:
    Installed() : gl_(Gl()), extra_(ReadbackGlExtra()) {
        g_read_backs = 0;
        GlFunctions& gl = Gl();
        gl.glGetIntegerv = GetIntegerv;
        gl.glClientWaitSync = ClientWaitSync;
        gl.glFenceSync = FenceSync;
        gl.glDeleteSync = Ignore<GLsync>;
        gl.glGenBuffers = gl.glGenFramebuffers = gl.glGenTextures = Names;
        gl.glDeleteBuffers = gl.glDeleteFramebuffers = gl.glDeleteTextures = Ignore<GLsizei, const GLuint*>;
        gl.glBindBuffer = gl.glBindFramebuffer = gl.glBindTexture = Ignore<GLenum, GLuint>;
        gl.glBufferData = Ignore<GLenum, GLsizeiptr, const void*, GLenum>;
        gl.glMapBufferRange = MapBufferRange;
        gl.glUnmapBuffer = Unmap;
        gl.glFramebufferTexture2D = Ignore<GLenum, GLenum, GLenum, GLuint, GLint>;
        gl.glTexImage2D = Ignore<GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*>;
        gl.glTexParameteri = Ignore<GLenum, GLenum, GLint>;
        gl.glPixelStorei = Ignore<GLenum, GLint>;
        gl.glClearColor = Ignore<GLfloat, GLfloat, GLfloat, GLfloat>;
        gl.glClear = Ignore<GLbitfield>;
        gl.glViewport = Ignore<GLint, GLint, GLsizei, GLsizei>;
        ReadbackGl& extra = ReadbackGlExtra();
        extra.ReadPixels = ReadPixels;
        extra.BlitFramebuffer = Ignore<GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum>;
        extra.CheckFramebufferStatus = Complete;
        extra.Enable = extra.Disable = Ignore<GLenum>;
        extra.IsEnabled = NotEnabled;
        extra.GetFloatv = Ignore<GLenum, GLfloat*>;
        extra.loaded = true;
    }
    ~Installed() {
        Gl() = gl_;
        ReadbackGlExtra() = extra_;
    }

private:
    GlFunctions gl_;
    ReadbackGl extra_;
};

}  // namespace fake_gl

// Frames between read-backs leave GL alone. The first read-back after
// switching on is waited for (with a flush) and handed to the worker in its
// own frame, so a window that just opened shows its scopes on the next frame;
// later ones are polled without a flush, which would cut the frame being
// drawn in two, and taken a frame later.
TEST(ScopesEngine, OnlyTheFramesThatStartOrTakeAReadBackTouchGl) {
    const fake_gl::Installed fakes;
    fake_gl::g_poll_flags.clear();
    ScopesEngine engine;
    engine.SetEnabled(true, kScopeHistogramBit);
    const int32_t rect[4] = {0, 0, 640, 360};
    const auto frame = [&](double now, uint64_t picture = 1) {
        const int reads = fake_gl::g_state_reads;
        engine.CaptureViewport(rect, now, picture);
        return fake_gl::g_state_reads - reads;
    };
    EXPECT_GT(frame(0.0), 0) << "the first frame reads back";
    EXPECT_EQ(fake_gl::g_read_backs, 1);
    ASSERT_TRUE(WaitForComputes(engine, 1)) << "the opening read-back reached the worker with no second frame";
    EXPECT_EQ(fake_gl::g_poll_flags, std::vector<GLbitfield>{GL_SYNC_FLUSH_COMMANDS_BIT});
    fake_gl::g_poll_flags.clear();
    EXPECT_EQ(frame(0.02), 0) << "too soon for another: nothing to do";
    EXPECT_EQ(frame(0.03), 0);
    EXPECT_EQ(frame(0.1), 0) << "due, but the picture was read already";
    EXPECT_GT(frame(0.11, 2), 0) << "a new picture, due";
    EXPECT_EQ(fake_gl::g_read_backs, 2);
    EXPECT_GT(frame(0.12, 2), 0) << "the next takes the read-back to the worker";
    ASSERT_TRUE(WaitForComputes(engine, 2));
    ASSERT_FALSE(fake_gl::g_poll_flags.empty());
    for (const GLbitfield flags : fake_gl::g_poll_flags) EXPECT_EQ(flags, 0u);
    ASSERT_TRUE(engine.TakeResults());
    EXPECT_GT(engine.held().samples, 0u) << "the worker measured the read-back";
    engine.SetEnabled(false, 0);
}

// The copy the scopes read through is made once ahead, while they are off,
// so that the driver has built what it needs before the frame that opens
// them: nothing of it stays (no GL objects, no capture counted, no result),
// it is not made again, and the opening still reads its own picture.
TEST(ScopesEngine, TheReadBackIsWarmedOnceAheadAndLeavesNothing) {
    const fake_gl::Installed fakes;
    ScopesEngine engine;
    engine.WarmReadback();
    EXPECT_EQ(fake_gl::g_read_backs, 1);
    engine.WarmReadback();
    EXPECT_EQ(fake_gl::g_read_backs, 1) << "once";
    const ScopesStatus warmed = engine.GetStatus();
    EXPECT_FALSE(warmed.gl_resources);
    EXPECT_EQ(warmed.captures, 0u);
    EXPECT_FALSE(engine.TakeResults());
    engine.SetEnabled(true, kScopeHistogramBit);
    const int32_t rect[4] = {0, 0, 640, 360};
    engine.CaptureViewport(rect, 0.0, 1);
    EXPECT_EQ(fake_gl::g_read_backs, 2) << "the opening reads its picture";
    ASSERT_TRUE(WaitForComputes(engine, 1));
    engine.SetEnabled(false, 0);
}

// A paused player draws only when asked: until the last picture drawn has
// been read back, computed and handed to the interface, the engine asks for
// the frames each step needs, and then for none, however many frames follow.
TEST(ScopesEngine, AsksForFramesUntilTheLatestPictureIsMeasured) {
    const fake_gl::Installed fakes;
    ScopesEngine engine;
    engine.SetEnabled(true, kScopeHistogramBit);
    const int32_t rect[4] = {0, 0, 640, 360};
    TakeFrameRedrawRequests();
    TakeMainLoopWakeWord();
    const auto frame = [&](double now, uint64_t picture) {
        engine.CaptureViewport(rect, now, picture);
        return TakeFrameRedrawRequests();
    };
    const uint32_t results_wake = uint32_t{1} << static_cast<int>(WakeReason::Other);

    const FrameRedrawRequests opened = frame(0.0, 1);
    EXPECT_FALSE(opened.animation) << "the opening read-back went to the worker in its own frame";
    EXPECT_LT(opened.wake_time, 0.0);
    ASSERT_TRUE(WaitForComputes(engine, 1));
    EXPECT_NE(TakeMainLoopWakeWord() & results_wake, 0u);
    ASSERT_TRUE(engine.TakeResults());

    // The grade changes on a frame too soon after the last read-back: the
    // engine asks for the frame at which the next one is due.
    const FrameRedrawRequests owed = frame(0.02, 2);
    EXPECT_FALSE(owed.animation);
    EXPECT_NEAR(owed.wake_time, 1.0 / 15.0, 1e-9);
    EXPECT_TRUE(frame(0.07, 2).animation) << "due: the new picture is read back, its fence polled on the next frame";
    EXPECT_EQ(fake_gl::g_read_backs, 2);
    const FrameRedrawRequests handed = frame(0.08, 2);
    EXPECT_FALSE(handed.animation) << "the worker has it and wakes the loop itself";
    EXPECT_LT(handed.wake_time, 0.0);
    ASSERT_TRUE(WaitForComputes(engine, 2));
    ASSERT_TRUE(engine.TakeResults());

    // Measured: the frames that show the results ask for nothing more.
    for (const double now : {0.09, 0.5, 3.0}) {
        const FrameRedrawRequests settled = frame(now, 2);
        EXPECT_FALSE(settled.animation) << now;
        EXPECT_LT(settled.wake_time, 0.0) << now;
    }
    EXPECT_EQ(fake_gl::g_read_backs, 2) << "an unchanged picture is not read again";
    engine.SetEnabled(false, 0);
}

}  // namespace
