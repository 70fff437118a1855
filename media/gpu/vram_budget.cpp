/*
 * Works out how many bytes of video memory the clip texture ring may use. GatherInputs collects
 * the figures, WorkOutVramBudget does arithmetic on them alone, and ComputeVramRingBudget stores
 * the result under the mutex and hands it to the ring. RefreshDecodeEngineVramBudget reads the
 * stored figures, so until a first computation it sees a process budget of 0, which stands for
 * "not measured".
 */
#include "media/gpu/vram_budget.h"

#include <algorithm>
#include <mutex>

#include <GL/gl.h>
#include <GL/glext.h>

#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "media/cache/vram_clip_ring.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "platform/main_thread.h"
#include "platform/system_memory.h"
#include "settings/preference_store.h"

namespace {

constexpr uint64_t kVramFloorBytes = 268435456ull;  // 256 MiB
constexpr GLenum kNvxAvailableKb = 0x9049;          // GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX
constexpr GLenum kAtiFreeTextureKb = 0x87FC;        // GL_TEXTURE_FREE_MEMORY_ATI
// GLX_MESA_query_renderer, spelled out here: <GL/glx.h> brings Xlib's macros.
constexpr int kGlxRendererVideoMemory = 0x8187;
constexpr int kGlxRendererUnifiedMemory = 0x8188;
using GlxQueryRendererInteger = int (*)(int attribute, unsigned int* value);

struct VramBudgetState {
    std::mutex mutex;  // the figures are read by the status on the same thread, and by tests
    VramBudgetFigures figures;
    bool logged = false;
};

VramBudgetState& State() {
    static VramBudgetState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Unsigned subtraction would wrap to a huge budget when more is taken than there is; this stops at
// 0.
uint64_t LessAtMostToZero(uint64_t value, uint64_t taken) { return value > taken ? value - taken : 0; }

// The machine's RAM before the memory budget has counted it (simulated or real).
uint64_t PhysicalRamBytes() { return SimulatedMachineRam(ReadMemInfo().total_bytes, ReadMemorySimulation().ram_bytes); }

uint64_t Mib(uint64_t bytes) { return bytes >> 20; }

// One vendor query: kilobytes still free, or 0 when the query is refused.
uint64_t FreeKilobytes(GlProcLookup lookup, GLenum name) {
    if (lookup == nullptr) return 0;
    const auto get_integer = reinterpret_cast<decltype(&::glGetIntegerv)>(lookup("glGetIntegerv"));
    const auto get_error = reinterpret_cast<decltype(&::glGetError)>(lookup("glGetError"));
    if (get_integer == nullptr || get_error == nullptr) return 0;
    // Clears errors left by earlier GL calls, so that the check after the query sees only its own.
    // The limit of 8 keeps the loop finite where glGetError goes on returning an error, as it can
    // without a current context.
    for (int i = 0; i < 8 && get_error() != GL_NO_ERROR; ++i) {}
    // The ATI query writes four integers, so the array must hold four even though only the first
    // is used.
    GLint values[4] = {0, 0, 0, 0};
    get_integer(name, values);
    if (get_error() != GL_NO_ERROR || values[0] < 1) return 0;
    return static_cast<uint64_t>(values[0]);
}

void Measure(VramBudgetInputs& in) {
    const GlProcLookup lookup = InstalledGlProcLookup();
    const std::pair<GLenum, const char*> sources[] = {{kNvxAvailableKb, "NVIDIA available memory"},
                                                      {kAtiFreeTextureKb, "AMD free texture memory"}};
    for (const auto& [name, source] : sources) {
        if (const uint64_t kb = FreeKilobytes(lookup, name); kb > 0) {
            // The queries give free memory, which no longer contains the ring's own textures, so
            // these are added back: 3 GiB free with 1 GiB in the ring makes 4 GiB. Without this
            // the budget would shrink as the ring fills. Usage is set to the ring's share alone,
            // so WorkOutVramBudget finds no other users to subtract.
            in.measured_budget = kb * 1024 + in.ring_used;
            in.measured_usage = in.ring_used;
            in.measured_source = source;
            return;
        }
    }
}

VramBudgetInputs GatherInputs() {
    VramBudgetInputs in;
    in.ring_used = TheVramRing().vram_bytes();
    in.packed_decoder_bytes = KvbxGpuVramBytes();
    in.manual_gb = VramRingManualGb(Preferences().vram_ring_manual_gb);
    in.memory_ceiling = MemoryCeiling();
    in.shares_system_memory = GpuSharesSystemRam();
    in.total_ram = MachineRam() > 0 ? MachineRam() : PhysicalRamBytes();
    in.prores_bytes = 0;  // GPU ProRes is not in this build
    in.yuv_bytes = TheGpuYuvUpload().vram_bytes + TheGpuYuvUpload().staging_bytes;
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    {
        // Held just long enough to copy the byte count.
        std::lock_guard lock(engine.vramMutex);
        in.engine_bytes = engine.vramBytesUsed;
    }
    in.engine_is_cuda = engine.kind == gpu_decode::kEngineNvdec;
    Measure(in);
    return in;
}

}  // namespace

// The order matters: automatic budget, manual limit, caps, then what other GPU users hold.
// `auto_budget` keeps the first figure, while the later steps only ever lower `ring_budget`.
VramBudgetFigures WorkOutVramBudget(const VramBudgetInputs& in) {
    const uint64_t w = in.measured_budget;
    uint64_t automatic = std::min(LessAtMostToZero(kVramFallbackBytes, in.packed_decoder_bytes), kVramFallbackBytes);
    if (w > 0) {
        const uint64_t others = LessAtMostToZero(in.measured_usage, in.ring_used);
        const uint64_t room = LessAtMostToZero(w, others);
        // Dividing first keeps this in integers: 4000 MiB of room loses 600 and leaves 3400. The
        // floor applies here only, so the caps below can still take the ring under 256 MiB, even
        // to 0.
        automatic = std::max(room - room / 20 * 3, kVramFloorBytes);  // 0.85 of the room
    }
    VramBudgetFigures out;
    out.auto_budget = automatic;
    out.ring_budget = automatic;
    const uint64_t manual = static_cast<uint64_t>(std::max(in.manual_gb, 0)) << 30;
    // A manual limit at or above the automatic budget changes nothing.
    if (manual > 0 && manual < automatic) out.ring_budget = manual;
    // A ceiling of 16 GiB allows 2 GiB, less the packed decoder's buffers. A ceiling of 0 is
    // skipped, as it would otherwise leave the ring nothing.
    if (in.memory_ceiling > 0)
        out.ring_budget = std::min(out.ring_budget, LessAtMostToZero(in.memory_ceiling / 8, in.packed_decoder_bytes));
    if (in.shares_system_memory)
        out.ring_budget = std::min(out.ring_budget, LessAtMostToZero(in.total_ram / 10, in.packed_decoder_bytes));
    // A measured budget starts from free memory, where other users' bytes are already gone;
    // subtracting them again would count them twice. The fixed fallback knows nothing of them, so
    // there they come off here and in the two steps below.
    if (w == 0 || in.shares_system_memory) out.ring_budget = LessAtMostToZero(out.ring_budget, in.prores_bytes);
    if (w == 0) out.ring_budget = LessAtMostToZero(out.ring_budget, in.yuv_bytes);
    if (w == 0 && !(in.engine_is_cuda && in.shares_system_memory))
        out.ring_budget = LessAtMostToZero(out.ring_budget, in.engine_bytes);
    out.process_budget = w;
    out.process_usage = in.measured_usage;
    out.source = w > 0 ? in.measured_source : "fixed fallback";
    return out;
}

bool VramBudgetChangeLogged(bool logged_before, uint64_t previous, uint64_t now) {
    if (!logged_before) return true;
    if (previous == 0) return false;
    // The bounds 5/4 and 3/4 in whole numbers: after 1000, a budget of 1251 or 749 is logged, 1250
    // and 750 are not.
    return now * 4 > previous * 5 || now * 4 < previous * 3;
}

int32_t VramRingManualGb(int32_t setting) {
    if (setting < 1) return 0;
    return std::min(setting, kLargestVramRingLimitGb);
}

void ComputeVramRingBudget() {
    const VramBudgetFigures figures = WorkOutVramBudget(GatherInputs());
    VramBudgetState& state = State();
    bool log = false;
    {
        std::lock_guard lock(state.mutex);
        // Compared with the last computed budget, not the last logged one, so a slow drift in
        // small steps stays out of the log.
        log = VramBudgetChangeLogged(state.logged, state.figures.ring_budget, figures.ring_budget);
        state.logged = true;
        state.figures = figures;
    }
    SetVramRingBudget(figures.ring_budget);
    if (log)
        WriteInfoLog("[VRAM] ring budget " + std::to_string(Mib(figures.ring_budget)) + " MB (" + figures.source +
                     ": budget " + std::to_string(Mib(figures.process_budget)) + " MB, usage " +
                     std::to_string(Mib(figures.process_usage)) + " MB)");
}

// The copy is made before the lock is released, so the figures returned belong together.
VramBudgetFigures ReadVramBudgetFigures() {
    std::lock_guard lock(State().mutex);
    return State().figures;
}

void RefreshDecodeEngineVramBudget() {
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    const GpuYuvUpload& upload = TheGpuYuvUpload();
    const int32_t converter = upload.state.load();
    // Passed on before the readiness check, so the engine hears of the converter's state even
    // while it is not ready itself.
    engine.SetConverterState(upload.ready, converter == kGpuStateUnavailable || converter == kGpuStateDisabled,
                             upload.reason);
    if (engine.state.load() != kGpuStateReady) return;
    if (engine.kind == gpu_decode::kEngineNvdec && GpuSharesSystemRam()) engine.QueryDecoderCardMemory(false);
    else if (ReadVramBudgetFigures().process_budget == 0)
        engine.QueryDecoderCardMemory(true);
}

uint64_t AdapterDedicatedVideoMemory(GlProcLookup lookup) {
    if (lookup == nullptr) return 0;
    const auto query = reinterpret_cast<GlxQueryRendererInteger>(lookup("glXQueryCurrentRendererIntegerMESA"));
    if (query == nullptr) return 0;
    unsigned int unified = 0, megabytes = 0;
    // Unified memory is asked about first, because the size reported for such a card would be
    // system memory, not its own.
    if (!query(kGlxRendererUnifiedMemory, &unified) || unified != 0) return 0;
    if (!query(kGlxRendererVideoMemory, &megabytes)) return 0;
    // Widened before the shift: 8192 MB is 2^33 bytes, more than 32 bits hold.
    return static_cast<uint64_t>(megabytes) << 20;
}

namespace detail {

// Clears `logged` too, so the next computation logs again. The budget already handed to the ring
// stays as it is.
void ResetVramBudgetForTest() {
    std::lock_guard lock(State().mutex);
    State().figures = VramBudgetFigures{};
    State().logged = false;
}

}  // namespace detail
