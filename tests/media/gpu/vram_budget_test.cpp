// The video-memory budget's rule, its log rule, and the decode engine's
// budget refresh from a card's memory figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "media/cache/vram_clip_ring.h"
#include <nlohmann/json.hpp>

#include "media/gpu/gl_proc_lookup.h"
#include "media/gpu/gpu_beta_status.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/vram_budget.h"

namespace {

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

// Inputs with only the measured figures set; the ring, the manual limit and the other users stay
// at their defaults until a case sets them. The source name is expected to come out unchanged in
// the result.
VramBudgetInputs Measured(uint64_t budget, uint64_t usage) {
    VramBudgetInputs in;
    in.measured_budget = budget;
    in.measured_usage = usage;
    in.measured_source = "NVIDIA available memory";
    return in;
}

// A card that answers the NVIDIA free-memory query with `g_free_kb`.
int64_t g_free_kb = 0;
// Writes only for the one query it knows; any other leaves the caller's values as they were. The
// answer is in KiB, so 4 GiB is 4194304 and fits an int.
void FakeGetIntegerv(unsigned int name, int* values) {
    if (name == 0x9049) values[0] = static_cast<int>(g_free_kb);
}
// Zero is OpenGL's "no error", so the query above counts as answered.
unsigned int FakeGetError() { return 0; }
using GlProc = void (*)();
// Stands in for the driver's lookup and finds just two functions. It is a plain function pointer
// and cannot capture anything, which is why the free-memory figure lives in a global.
GlProc FakeLookup(const char* name) {
    const std::string wanted = name;
    if (wanted == "glGetIntegerv") return reinterpret_cast<GlProc>(&FakeGetIntegerv);
    if (wanted == "glGetError") return reinterpret_cast<GlProc>(&FakeGetError);
    return nullptr;
}

}  // namespace

// The card's free memory falls by what the ring's own textures take; the
// budget measured there adds them back, so a filling ring keeps its budget.
TEST(VramBudget, TheRingsOwnTexturesDoNotShrinkTheMeasuredBudget) {
    InstallGlProcLookup(&FakeLookup);
    detail::ResetVramBudgetForTest();
    // A reference to the ring's live counter, not a copy: assigning to it makes the ring appear to
    // hold that much without any texture being made. The old value is kept so it can be put back.
    uint64_t& ring_bytes = TheVramRing().vram_bytes();
    const uint64_t kept_ring_bytes = ring_bytes;

    ring_bytes = 0;
    g_free_kb = static_cast<int64_t>(4 * kGiB / 1024);
    ComputeVramRingBudget();
    const VramBudgetFigures empty = ReadVramBudgetFigures();

    // The ring now holds the 1 GiB that the card no longer reports as free, so 3 + 1 gives the
    // same 4 GiB as before, and the usage is all the ring's own.
    ring_bytes = 1 * kGiB;
    g_free_kb = static_cast<int64_t>(3 * kGiB / 1024);
    ComputeVramRingBudget();
    const VramBudgetFigures filled = ReadVramBudgetFigures();

    EXPECT_EQ(empty.source, "NVIDIA available memory");
    EXPECT_EQ(filled.process_budget, 4 * kGiB);
    EXPECT_EQ(filled.process_usage, 1 * kGiB);
    EXPECT_EQ(filled.auto_budget, empty.auto_budget);
    EXPECT_EQ(filled.ring_budget, empty.ring_budget);

    // The ring's counter and the lookup outlive this test, so both are put back. The checks above
    // are EXPECTs, which do not end the test, so this is reached even when one fails.
    ring_bytes = kept_ring_bytes;
    InstallGlProcLookup(nullptr);
    detail::ResetVramBudgetForTest();
}

TEST(VramBudget, AMeasuredBudgetLeavesOtherProcessesTheirShareAndTheManualLimitOnlyLowersIt) {
    // `automatic` is the budget from the measurement alone, `budget` what the ring gets once the
    // manual limit, shared memory and the ceiling have had their say.
    struct Case {
        const char* what;
        VramBudgetInputs in;
        int32_t manual_gb;
        uint64_t automatic, budget;
    };
    VramBudgetInputs own_ring = Measured(8 * kGiB, 3 * kGiB);
    own_ring.ring_used = 1 * kGiB;  // the ring's own textures are not "others"
    VramBudgetInputs shared = Measured(8 * kGiB, 0);
    shared.shares_system_memory = true;
    shared.total_ram = 16 * kGiB;
    shared.packed_decoder_bytes = 8192;
    VramBudgetInputs ceiling = Measured(8 * kGiB, 0);
    ceiling.memory_ceiling = 8 * kGiB;
    // The rule is 85% of what others leave: (8 - 3) GiB x 0.85 = 4352 MiB. The tiny card's 170 MiB
    // is raised to 256 MiB. Shared memory holds the ring to a tenth of the RAM and a ceiling to an
    // eighth of itself, while the automatic figure stays at 6963 MiB.
    const Case cases[] = {
        {"8 GiB, 3 used by others", Measured(8 * kGiB, 3 * kGiB), 0, 4352 * kMiB, 4352 * kMiB},
        {"manual 2 GiB", Measured(8 * kGiB, 3 * kGiB), 2, 4352 * kMiB, 2 * kGiB},
        {"manual 6 GiB", Measured(8 * kGiB, 3 * kGiB), 6, 4352 * kMiB, 4352 * kMiB},
        {"tiny card", Measured(200 * kMiB, 0), 0, 256 * kMiB, 256 * kMiB},
        {"shared 16 GiB", shared, 0, 6963 * kMiB, 16 * kGiB / 10 - 8192},
        {"ceiling / 8", ceiling, 0, 6963 * kMiB, 1 * kGiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VramBudgetInputs in = c.in;
        in.manual_gb = c.manual_gb;
        const VramBudgetFigures out = WorkOutVramBudget(in);
        // A tolerance of 1 MiB, because the table rounds: 8 GiB x 0.85 is 6963.2 MiB.
        EXPECT_NEAR(static_cast<double>(out.auto_budget), static_cast<double>(c.automatic), kMiB);
        EXPECT_NEAR(static_cast<double>(out.ring_budget), static_cast<double>(c.budget), kMiB);
        EXPECT_EQ(out.source, "NVIDIA available memory");
        EXPECT_EQ(out.process_budget, in.measured_budget);
    }
    EXPECT_EQ(WorkOutVramBudget(Measured(8 * kGiB, 3 * kGiB)).auto_budget, 4 * kGiB + kGiB / 4);
    // Of 3 GiB in use, 1 GiB is the ring's own: others hold 2, so 0.85 x 6 GiB.
    EXPECT_EQ(WorkOutVramBudget(own_ring).auto_budget, 6 * kGiB - 6 * kGiB / 20 * 3);
}

TEST(VramBudget, WithoutAMeasurementTheFixedFallbackLessEveryGpuUser) {
    VramBudgetInputs in;
    in.packed_decoder_bytes = 8192;
    // Nothing measured, so the process budget stays 0 and the fixed amount is the starting point
    // for both other figures.
    VramBudgetFigures out = WorkOutVramBudget(in);
    EXPECT_EQ(out.source, "fixed fallback");
    EXPECT_EQ(out.auto_budget, kVramFallbackBytes - 8192);
    EXPECT_EQ(out.ring_budget, kVramFallbackBytes - 8192);
    EXPECT_EQ(out.process_budget, 0u);

    // Without a measurement nothing else accounts for these users, so each is subtracted: 100 + 50
    // = 150 MiB.
    in.yuv_bytes = 100 * kMiB;
    in.engine_bytes = 50 * kMiB;
    EXPECT_EQ(WorkOutVramBudget(in).ring_budget, kVramFallbackBytes - 8192 - 150 * kMiB);
    // The engine's 50 MiB drop out of the sum and the 100 MiB of planes remain. With 64 GiB of
    // RAM, a tenth is 6.4 GiB, so that limit does not decide the result.
    in.engine_is_cuda = true;
    in.shares_system_memory = true;  // a CUDA engine on shared memory does not count here
    in.total_ram = 64 * kGiB;
    EXPECT_EQ(WorkOutVramBudget(in).ring_budget, kVramFallbackBytes - 8192 - 100 * kMiB);
    // The sizes are unsigned, so subtracting more than there is would wrap round to a huge budget;
    // the result has to stop at 0.
    in.yuv_bytes = 4 * kGiB;  // never below 0
    EXPECT_EQ(WorkOutVramBudget(in).ring_budget, 0u);

    VramBudgetInputs measured = Measured(8 * kGiB, 0);
    measured.yuv_bytes = 1 * kGiB;  // measured figures already count it
    measured.engine_bytes = 1 * kGiB;
    // Three twentieths are the 15% held back, in whole numbers so that the comparison can be
    // exact. Dividing first drops a fraction of a byte, so the order matters.
    EXPECT_EQ(WorkOutVramBudget(measured).ring_budget, 8 * kGiB - 8 * kGiB / 20 * 3);
}

TEST(VramBudget, ChangesAreLoggedTheFirstTimeAndThenOnlyWhenTheyLeaveAQuarter) {
    EXPECT_TRUE(VramBudgetChangeLogged(false, 4096 * kMiB, 4096 * kMiB));
    // A quarter of 4096 is 1024, so the quiet band runs from 3072 to 5120 MiB: 4500 and 3100 lie
    // inside it, 5200 and 3000 outside. An earlier budget of 0 gives no band and logs nothing.
    EXPECT_FALSE(VramBudgetChangeLogged(true, 4096 * kMiB, 4500 * kMiB));
    EXPECT_TRUE(VramBudgetChangeLogged(true, 4096 * kMiB, 5200 * kMiB));
    EXPECT_TRUE(VramBudgetChangeLogged(true, 4096 * kMiB, 3000 * kMiB));
    EXPECT_FALSE(VramBudgetChangeLogged(true, 4096 * kMiB, 3100 * kMiB));
    EXPECT_FALSE(VramBudgetChangeLogged(true, 0, 5200 * kMiB));
    // Settings are held to 0 to 256. Only the first entry spells out std::pair, because the list's
    // element type is deduced from it.
    for (const auto& [setting, read] : {std::pair{-5, 0}, {0, 0}, {1, 1}, {300, 256}, {256, 256}})
        EXPECT_EQ(VramRingManualGb(setting), read) << setting;
}

TEST(VramBudget, TheEngineRefreshesItsBudgetFromTheCardAtMostEveryTwoSeconds) {
    gpu_decode::detail::ResetEngineForTest();
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    double now = 100.0;
    int queries = 0;
    bool answers = true;
    // The clock is a hook over a local variable, so the test moves time by hand and never sleeps.
    engine.clock = [&now] { return now; };
    engine.memoryInfo = [&](uint64_t& free, uint64_t& total) {
        ++queries;
        free = 6 * kGiB;
        total = 8 * kGiB;
        return answers;
    };
    engine.vramBytesUsed = 1 * kGiB;
    EXPECT_TRUE(engine.QueryDecoderCardMemory(true));
    // The engine's own 1 GiB counts as available to it: half of 6 + 1 GiB is 3.5 GiB.
    EXPECT_EQ(engine.vramBudget, 7 * kGiB / 2);
    now += 1.0;
    EXPECT_TRUE(engine.QueryDecoderCardMemory(false));  // too soon: the last answer
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(engine.vramBudget, 7 * kGiB / 2);
    // Now 2.5 seconds after the last query, so the card is asked again.
    now += 1.5;
    EXPECT_TRUE(engine.QueryDecoderCardMemory(false));
    EXPECT_EQ(engine.vramBudget, 7 * kGiB - 8 * kGiB / 10);  // a tenth of the card, above 512 MiB
    now += 2.0;
    answers = false;
    // The card gives no answer: the figures are marked unknown, but the last budget stays in use.
    EXPECT_FALSE(engine.QueryDecoderCardMemory(true));
    EXPECT_FALSE(engine.vramKnown);
    EXPECT_EQ(engine.vramBudget, 7 * kGiB - 8 * kGiB / 10);  // kept

    engine.memoryInfo = [](uint64_t& free, uint64_t& total) {
        free = 100 * kMiB;
        total = 2 * kGiB;  // a tenth is below 512 MiB: the reserve is 512 MiB
        return true;
    };
    engine.vramBytesUsed = 0;
    now += 2.0;
    EXPECT_TRUE(engine.QueryDecoderCardMemory(false));
    EXPECT_EQ(engine.vramBudget, 0u);  // 100 MiB less 512 MiB, not below 0
    // The clock hook refers to `now`, which ends with this test, so the shared engine is reset
    // first.
    gpu_decode::detail::ResetEngineForTest();
}

// "status" says where the decoders' room came from and counts the card's
// frames: the fallback until a card answers, then the card's own figures.
TEST(VramBudget, TheDecodersRoomReportsItsSourceAndTheCardsFramesAreCounted) {
    gpu_decode::detail::ResetEngineForTest();
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    nlohmann::json status = GpuVideoDecodeStatusJson();
    EXPECT_EQ(status.value("vram_room_source", ""), "fixed fallback");
    EXPECT_EQ(status.value("vram_room_bytes", 0ull), 2 * kGiB);
    engine.clock = [] { return 10.0; };
    engine.memoryInfo = [](uint64_t& free, uint64_t& total) {
        free = 6 * kGiB;
        total = 8 * kGiB;
        return true;
    };
    ASSERT_TRUE(engine.QueryDecoderCardMemory(true));
    engine.RecordDecodeSuccess();
    engine.RecordDecodeSuccess();
    status = GpuVideoDecodeStatusJson();
    EXPECT_EQ(status.value("vram_room_source", ""), "decoder card memory");
    // Nothing is in use after the reset, so the room is half of the 6 GiB free.
    EXPECT_EQ(status.value("vram_room_bytes", 0ull), 3 * kGiB);
    // The default of -1 tells a missing entry from a count of 0.
    EXPECT_EQ(status.value("frames_gpu", -1), 2);
    gpu_decode::detail::ResetEngineForTest();
    EXPECT_EQ(GpuVideoDecodeStatusJson().value("vram_room_source", ""), "fixed fallback");
}
