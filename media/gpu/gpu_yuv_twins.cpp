#include "media/gpu/gpu_yuv_twins.h"

#include <cstdio>
#include <mutex>

#include "foundation/main_loop_wake.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/cpu_twin_slot.h"

namespace {

// The wake bit of the GPU paths.
constexpr uint32_t kGpuWakeBit = 0x40;

CpuTwinSlot& GpuYuvTwinSlot() {
    static CpuTwinSlot* const slot = new CpuTwinSlot("qj-yuv-cpu-twin");  // a worker may outlive static teardown
    return *slot;
}

}  // namespace

std::string CpuTwinKeyOf(const FrameData& frame) {
    char scale[32];
    std::snprintf(scale, sizeof(scale), "%f", static_cast<double>(frame.scale));
    return frame.id.path + "|" + std::to_string(frame.id.frame) + "|" + std::to_string(frame.id.layer) + "|" +
           scale + "|" + std::to_string(frame.stamp);
}

FrameDataPtr GpuYuvCpuTwinOf(const FrameDataPtr& frame, bool now) {
    if (!frame || frame->kind != kFrameKindGpuYuv) return frame;
    if (!frame->pixels) return nullptr;
    CpuTwinSlot& slot = GpuYuvTwinSlot();
    const std::string key = CpuTwinKeyOf(*frame);
    if (now) {
        {
            std::lock_guard lock(slot.mutex);
            if (slot.ready && slot.key == key && slot.twin) return slot.twin;
        }
        return CpuPixelsOfGpuFrame(frame);
    }
    CpuTwinJob job{key, [frame] { return CpuPixelsOfGpuFrame(frame); }, [] { RequestMainLoopWakeBits(kGpuWakeBit); }};
    return RequestCpuTwin(slot, std::move(job));
}
