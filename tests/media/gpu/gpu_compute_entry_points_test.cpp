// The compute entry points and the `.kvbx` decoder's set-up on the display's
// OpenGL (Mesa under xvfb-run gives a 4.5 core context).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/gpu/gpu_beta_status.h"
#include "media/gpu/gpu_compute_entry_points.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/ht_cleanup_vlc_tables.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/kvor_gpu_compute.h"
#include "media/gpu/vram_budget.h"
#include "tests/media/gpu/hidden_gl_window.h"
#include "tests/support/skip_kind.h"

namespace {

// Name that LookupAllBut pretends not to find; null hides nothing. It is a global because a plain
// function cannot capture it, and TearDown clears it so that the next test starts with a full
// lookup.
const char* g_missing_entry = nullptr;

GLFWglproc LookupAllBut(const char* name) {
    if (g_missing_entry != nullptr && std::strcmp(name, g_missing_entry) == 0) return nullptr;
    return glfwGetProcAddress(name);
}

// The table's names in its order, from the list the table is built from.
#define ENTRY_POINT_NAME(type, name) #name,
// The array length is the table's entry count: a longer macro list would not compile, and a
// shorter one would leave null names at the end.
const std::array<const char*, kGpuComputeEntryPointCount> kEntryPointNames{
    DOVRANE_GPU_COMPUTE_ENTRY_POINTS(ENTRY_POINT_NAME)};
#undef ENTRY_POINT_NAME

// Reads the table as a plain array of pointers. This holds as long as the struct consists of
// nothing but function pointers in the macro list's order; another member in between would pair
// slots with the wrong names.
std::vector<const char*> FoundNames(const GpuComputeEntryPoints& table) {
    std::vector<const char*> found;
    const auto* slots = reinterpret_cast<void* const*>(&table);
    for (std::size_t i = 0; i < kGpuComputeEntryPointCount; ++i)
        if (slots[i] != nullptr) found.push_back(kEntryPointNames[i]);
    return found;
}

// Gives each test a hidden window with its own current context and a decoder that starts reset and
// switched off.
class GpuComputeOnMesa : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            SKIP_MISSING() << "needs a display: the OpenGL tests run under xvfb-run";
        // The earlier context is noted before the new one becomes current, so TearDown can restore
        // it. A skip or a failed window leaves window_ null, and TearDown still runs then, hence
        // its null check.
        previous_ = glfwGetCurrentContext();
        window_ = OpenHiddenGlWindow("compute tests");
        ASSERT_NE(window_, nullptr) << "no OpenGL 4.5 context on this display";
        glfwMakeContextCurrent(window_);
        detail::ResetKvbxGpuDecoderForTest();
        GpuDecode().kvor_gpu_decode.store(false);
    }
    void TearDown() override {
        g_missing_entry = nullptr;
        if (window_ == nullptr) return;
        // A test may have left no context current. The decoder's GL objects belong to this
        // window's context, so it must be current while they are released, and the window may be
        // destroyed only afterwards.
        glfwMakeContextCurrent(window_);
        GpuDecode().kvor_gpu_decode.store(false);
        ReleaseKvbxGpuDecoder();
        detail::ResetKvbxGpuDecoderForTest();
        glfwMakeContextCurrent(previous_);
        glfwDestroyWindow(window_);
    }
    GLFWwindow* window_ = nullptr;
    GLFWwindow* previous_ = nullptr;
};

}  // namespace

TEST_F(GpuComputeOnMesa, EveryEntryPointIsFoundWithTheContextCurrentAndNoneWithout) {
    GpuComputeEntryPoints table;
    EXPECT_TRUE(LoadGpuComputeEntryPoints(table, glfwGetProcAddress));
    EXPECT_EQ(FoundNames(table).size(), kGpuComputeEntryPointCount);
    EXPECT_EQ(std::string(kEntryPointNames.front()), "glGetIntegerv");
    EXPECT_EQ(std::string(kEntryPointNames.back()), "glCopyImageSubData");
    EXPECT_EQ(reinterpret_cast<void*>(table.glDispatchCompute),
              reinterpret_cast<void*>(glfwGetProcAddress("glDispatchCompute")));

    // GLFW finds no functions without a current context. The table is still full from the first
    // load, so an empty result also shows that a failed load overwrites old pointers instead of
    // keeping them.
    glfwMakeContextCurrent(nullptr);
    EXPECT_FALSE(LoadGpuComputeEntryPoints(table, glfwGetProcAddress));
    EXPECT_TRUE(FoundNames(table).empty());
    EXPECT_FALSE(LoadGpuComputeEntryPoints(table, nullptr));
}

TEST_F(GpuComputeOnMesa, AContextLackingOneFunctionGivesFalseWithTheOthersFilled) {
    // The first and last names of the list are among the four, so a miss at either end is shown
    // not to stop the remaining entries from being filled.
    for (const char* missing : {"glGetIntegerv", "glDispatchCompute", "glTextureView", "glCopyImageSubData"}) {
        SCOPED_TRACE(missing);
        g_missing_entry = missing;
        GpuComputeEntryPoints table;
        EXPECT_FALSE(LoadGpuComputeEntryPoints(table, LookupAllBut));
        const std::vector<const char*> found = FoundNames(table);
        EXPECT_EQ(found.size(), kGpuComputeEntryPointCount - 1);
        for (const char* name : found) EXPECT_STRNE(name, missing);
    }
}

// A driver's log can run to pages; the error line keeps its start.
TEST_F(GpuComputeOnMesa, AProgramThatDoesNotCompileSaysWhyInShort) {
    KvorGpuCompute compute;
    ASSERT_TRUE(LoadGpuComputeEntryPoints(compute.gl, glfwGetProcAddress));
    std::string source = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {\n";
    // Forty bad assignments give the driver plenty to report, while the first of them must survive
    // the cut to 400 characters.
    for (int i = 0; i < 40; ++i) source += "undeclared_" + std::to_string(i) + " = 1;\n";
    source += "}\n";
    EXPECT_EQ(compute.CompileProgram(source.c_str(), "the test program"), 0u);
    const std::string prefix = "the test program did not compile: ";
    // rfind from position 0 is a starts-with test. It has to be fatal, because substr below throws
    // if the message is shorter than the prefix. The 400 characters are counted without the
    // prefix.
    ASSERT_EQ(compute.error.rfind(prefix, 0), 0u) << compute.error;
    const std::string log = compute.error.substr(prefix.size());
    EXPECT_NE(log.find("undeclared_0"), std::string::npos) << "the driver's own words";
    EXPECT_LE(log.size(), 400u);
    // OpenGL counts the closing null in the log's length, so a string sized by that figure could
    // carry it along.
    EXPECT_EQ(log.find('\0'), std::string::npos);

    const GLuint clean = compute.gl.glCreateShader(GL_COMPUTE_SHADER);
    const char* fine = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
    compute.gl.glShaderSource(clean, 1, &fine, nullptr);
    compute.gl.glCompileShader(clean);
    EXPECT_EQ(ShaderInfoLog(compute.gl, clean), "");
    compute.gl.glDeleteShader(clean);
}

TEST_F(GpuComputeOnMesa, TheKvbxSwitchBuildsTheDecoderAtTheNextTickAndReleasesItWhenOff) {
    InstallGlProcLookup(glfwGetProcAddress);
    // Setting the switch builds nothing: the text already says starting while the state is still
    // off. The tick does the work, using the lookup installed above, and needs the context
    // current.
    SetGpuKvbxDecode(true);
    EXPECT_EQ(GpuDecodeStatusText(), "Starting...");
    EXPECT_EQ(GpuKvbxDecodeStatusJson().value("state", ""), "off");
    TickKvbxGpuDecoder();
    const nlohmann::json status = GpuKvbxDecodeStatusJson();
    EXPECT_EQ(status.value("state", ""), "ready");
    EXPECT_FALSE(status.contains("reason"));
    EXPECT_TRUE(status.value("decoder_allocated", false));
    EXPECT_TRUE(KvbxGpuUsable());
    EXPECT_EQ(GpuDecodeStatusText(), "On: ready; no .kvbx picture on screen.");

    // The card's copy of the VLC tables is the widened pair.
    ASSERT_NE(TheKvorGpuDecoder().compute, nullptr);
    auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(glfwGetProcAddress("glBindBuffer"));
    auto read = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(glfwGetProcAddress("glGetBufferSubData"));
    bind(GL_SHADER_STORAGE_BUFFER, TheKvorGpuDecoder().compute->table_buffer);
    std::vector<uint32_t> back(kHtVlcWideWords);
    // 8192 bytes are 2048 words of four bytes, so the vector must hold at least that many or the
    // read would run past its end.
    read(GL_SHADER_STORAGE_BUFFER, 0, 8192, back.data());
    bind(GL_SHADER_STORAGE_BUFFER, 0);
    const auto wide = WidenHtVlcTables(BuildHtj2kVlcTables());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), wide.begin()));

    // Switching off works in two steps: the decoder stops being usable immediately, but its
    // compute object lives until the next tick frees it.
    SetGpuKvbxDecode(false);
    EXPECT_FALSE(KvbxGpuUsable()) << "at once, before the tick";
    TickKvbxGpuDecoder();
    EXPECT_EQ(TheKvorGpuDecoder().compute, nullptr);
    EXPECT_EQ(GpuKvbxDecodeStatusJson().value("state", ""), "off");
}

TEST_F(GpuComputeOnMesa, WithoutACurrentContextTheSwitchSaysTheEntryPointsAreMissing) {
    InstallGlProcLookup(glfwGetProcAddress);
    // The lookup stays installed but finds nothing without a context, so the tick ends in the
    // unavailable state with a reason. TearDown makes the context current again for the clean-up.
    glfwMakeContextCurrent(nullptr);
    SetGpuKvbxDecode(true);
    TickKvbxGpuDecoder();
    EXPECT_EQ(GpuDecodeStatusText(), "Unavailable on this graphics card: OpenGL 4.3 entry points missing");
    EXPECT_EQ(GpuKvbxDecodeStatusJson().value("state", ""), "unavailable");
    EXPECT_FALSE(KvbxGpuUsable());
}

TEST_F(GpuComputeOnMesa, MesasSoftwareCardHasNoMemoryOfItsOwnAndTheBudgetFallsBack) {
    EXPECT_EQ(AdapterDedicatedVideoMemory(glfwGetProcAddress), 0u);  // llvmpipe: unified memory
    EXPECT_NE(glfwGetProcAddress("glXQueryCurrentRendererIntegerMESA"), nullptr);
    EXPECT_EQ(AdapterDedicatedVideoMemory(nullptr), 0u);
    InstallGlProcLookup(glfwGetProcAddress);
    // The budget figures are global, so they are reset before the computation and again at the
    // end, keeping this card's fallback out of later tests.
    detail::ResetVramBudgetForTest();
    ComputeVramRingBudget();
    const VramBudgetFigures figures = ReadVramBudgetFigures();
    EXPECT_EQ(figures.source, "fixed fallback");  // no NVIDIA or AMD memory query on Mesa's software card
    EXPECT_EQ(figures.process_budget, 0u);
    EXPECT_LE(figures.ring_budget, kVramFallbackBytes);
    detail::ResetVramBudgetForTest();
}
