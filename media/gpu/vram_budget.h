#pragma once
// The video memory the clip texture ring may use, and the process's video
// memory figures, recomputed on the main thread: once the OpenGL context
// exists, every 5 s (the main loop's cache upkeep), when the ring limit
// changes and when a GPU path's memory changes. On Linux the measured sources are the NVIDIA and AMD
// free-memory queries of the current context; without either the budget is
// the fixed fallback.
#include <cstdint>
#include <string>

#include "media/gpu/gl_proc_lookup.h"

inline constexpr uint64_t kVramFallbackBytes = 1610612736ull;  // 1.5 GiB
inline constexpr int32_t kLargestVramRingLimitGb = 256;

// Everything the budget is worked out from.
struct VramBudgetInputs {
    uint64_t measured_budget = 0;  // W: 0 when not measured
    uint64_t measured_usage = 0;   // V
    std::string measured_source;   // the source of W
    uint64_t ring_used = 0;
    uint64_t packed_decoder_bytes = 0;  // X: the `.kvbx` GPU decoder's buffers
    int32_t manual_gb = 0;              // 0 automatic
    uint64_t memory_ceiling = 0;        // 0 not known yet
    bool shares_system_memory = false;
    uint64_t total_ram = 0;
    uint64_t prores_bytes = 0;
    uint64_t yuv_bytes = 0;
    uint64_t engine_bytes = 0;
    bool engine_is_cuda = false;
};

struct VramBudgetFigures {
    uint64_t ring_budget = kVramFallbackBytes;
    uint64_t auto_budget = kVramFallbackBytes;
    uint64_t process_budget = 0;
    uint64_t process_usage = 0;
    std::string source = "fixed fallback";
    bool operator==(const VramBudgetFigures&) const = default;
};

// The pure rule: automatic budget, manual limit, caps, other GPU users.
VramBudgetFigures WorkOutVramBudget(const VramBudgetInputs& in);

// Whether a budget change is logged: always the first time, then when the
// previous budget was not 0 and the new one leaves 3/4 ... 5/4 of it.
bool VramBudgetChangeLogged(bool logged_before, uint64_t previous, uint64_t now);

// The manual limit as the setting is read: 0 below 1, at most 256.
int32_t VramRingManualGb(int32_t setting);

// Measures, works the budget out, stores it (the ring's budget in the memory
// budget too) and logs "[VRAM] ring budget ..." by the rule above.
void ComputeVramRingBudget();
VramBudgetFigures ReadVramBudgetFigures();

// The GPU upkeep's refresh of the decode engine's budget, every tick (the
// engine limits itself to every 2 s): halved unless it is an NVIDIA engine on
// a card that shares the system's memory, and then only while no process
// budget was measured.
void RefreshDecodeEngineVramBudget();

// Dedicated video memory of the current context's card in bytes: Mesa's
// GLX_MESA_query_renderer figure, 0 for a card that shares the system's
// memory or when the query is not there.
uint64_t AdapterDedicatedVideoMemory(GlProcLookup lookup);

namespace detail {
void ResetVramBudgetForTest();
}  // namespace detail
