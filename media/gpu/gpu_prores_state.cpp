/*
 * Moves one process-wide start-up state between off, starting and unavailable as the beta switch
 * changes. Each switch-on ends in unavailable with a stored reason, and switching off clears both
 * so that the next switch-on runs the start again.
 */
#include "media/gpu/gpu_prores_state.h"

#include "foundation/debug_log.h"
#include "media/gpu/gpu_yuv_upload.h"

namespace {

constexpr const char* kNoVulkan = "this build has no Vulkan support";

}  // namespace

GpuProResInitState& GpuProResInit() {
    static GpuProResInitState init;
    return init;
}

int32_t FailGpuProResInit(GpuProResInitState& init, const std::string& reason) {
    init.failed.store(true);
    {
        std::lock_guard lock(init.mutex);
        init.reason = reason;
    }
    // Changed last, so a thread that sees unavailable finds the reason already written.
    return init.state.exchange(kGpuStateUnavailable);
}

void SyncGpuProResInit(GpuProResInitState& init, bool beta_on) {
    const int32_t state = init.state.load();
    if (!beta_on) {
        if (state == kGpuStateOff) return;
        init.state.store(kGpuStateOff);
        init.failed.store(false);
        std::lock_guard lock(init.mutex);
        init.reason.clear();
        return;
    }
    // Any state but off means this switch-on was already handled, which keeps later ticks from
    // failing and logging again.
    if (state != kGpuStateOff) return;
    init.state.store(kGpuStateStarting);
    // The card's ProRes decoder needs Vulkan compute, which this build leaves out.
    FailGpuProResInit(init, kNoVulkan);
    WriteDebugLog(std::string("[GPU ProRes] unavailable: ") + kNoVulkan);
}

std::string GpuProResInitReason(GpuProResInitState& init) {
    if (!init.failed.load()) return {};
    std::lock_guard lock(init.mutex);
    return init.reason;
}
