/*
 * Makes RGB copies of frames kept in GPU form, so that code on the processor can read their
 * pixels. A request is routed by frame kind, then either converted on the caller's thread or
 * queued in a slot under a key that names the exact picture. The job's second callback wakes the
 * main loop, after which the caller asks again with the same frame and gets the kept twin.
 */
#include "media/gpu/gpu_yuv_twins.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "foundation/main_loop_wake.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/cpu_twin_slot.h"
#include "media/gpu/prores_packet_frames.h"
#include "platform/main_thread.h"

namespace {

// The wake bit of the GPU paths.
constexpr uint32_t kGpuWakeBit = 0x40;

CpuTwinSlot& GpuYuvTwinSlot() {
    static CpuTwinSlot* const slot = new CpuTwinSlot("qj-yuv-cpu-twin");  // a worker may outlive static teardown
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return *slot;
}

// ProRes twins have their own slot, so a ProRes twin and a planes twin on
// screen together do not undo each other's work.
CpuTwinSlot& GpuProResTwinSlot() {
    static CpuTwinSlot* const slot = new CpuTwinSlot("qj-yuv-cpu-twin");
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return *slot;
}

}  // namespace

std::string CpuTwinKeyOf(const FrameData& frame) {
    char scale[32];
    std::snprintf(scale, sizeof(scale), "%f", static_cast<double>(frame.scale));
    // Path a.mov, frame 12, layer 0, scale 0.5 and stamp 7 give "a.mov|12|0|0.500000|7".
    return frame.id.path + "|" + std::to_string(frame.id.frame) + "|" + std::to_string(frame.id.layer) + "|" + scale +
           "|" + std::to_string(frame.stamp);
}

FrameDataPtr GpuProResCpuTwinOf(const FrameDataPtr& frame, bool now) {
    if (!frame || frame->kind != kFrameKindGpuProRes || !frame->pixels || frame->byte_size <= 0 ||
        frame->pixels->size() < static_cast<size_t>(frame->byte_size))
        return nullptr;
    // The job captures this shared pointer by value, so the packet bytes outlive the caller's
    // frame while the worker decodes.
    const std::shared_ptr<const std::vector<uint8_t>> storage = frame->pixels;
    const uint64_t size = static_cast<uint64_t>(frame->byte_size);
    if (now) return MakeCpuTwinOfProRes(storage->data(), size, *frame, frame->scale, 2);
    const int32_t threads = ProResCpuThreads(std::thread::hardware_concurrency());
    CpuTwinJob job{CpuTwinKeyOf(*frame),
                   [storage, size, frame, threads] {
                       return MakeCpuTwinOfProRes(storage->data(), size, *frame, frame->scale, threads);
                   },
                   [] { RequestMainLoopWakeBits(kGpuWakeBit); }};
    return RequestCpuTwin(GpuProResTwinSlot(), std::move(job));
}

FrameDataPtr GpuYuvCpuTwinOf(const FrameDataPtr& frame, bool now) {
    // This test must come before the next one, which would hand a ProRes frame back unconverted.
    if (frame && frame->kind == kFrameKindGpuProRes) return GpuProResCpuTwinOf(frame, now);
    if (!frame || frame->kind != kFrameKindGpuYuv) return frame;
    if (!frame->pixels) return nullptr;
    CpuTwinSlot& slot = GpuYuvTwinSlot();
    const std::string key = CpuTwinKeyOf(*frame);
    // The worker may already have made this very picture, so the slot is looked at first. The
    // inner scope drops the lock before the conversion, which would otherwise hold up the other
    // users of the slot.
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
