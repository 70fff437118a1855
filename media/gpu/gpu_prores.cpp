/*
 * Takes a Vulkan ProRes decoder through its life, from start to ready, disabled or released.
 * TickGpuProRes drives it: it applies the switch, lets Step move the state, reports a shutdown,
 * then checks the device's picture and memory. Step starts a worker thread that initialises the
 * device, and a later Step opens the result with the OpenGL resolver. DecodeOnCard works only in
 * the ready state; serious or repeated failures lead to Disable, which leaves the device for the
 * next Step to release. The worker hands its results over through start_running.
 */
#include "media/gpu/gpu_prores.h"

#include <cstdlib>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/vram_budget.h"

namespace {

constexpr uint32_t kProResWakeBit = 0x40;
constexpr uint64_t kVramReportStep = 64ull << 20;
constexpr int32_t kFailuresThatDisable = 3;

void StartProResDevice(VulkanProResStartData data) {
    GpuProRes& prores = TheGpuProRes();
    auto device = std::make_unique<VulkanProResDevice>();
    std::string error;
    const bool ok = device->Init(data, error);
    prores.started_device = std::move(device);
    prores.start_ok = ok;
    prores.start_error = error;
    // Stored last: Step reads the device, result and error only after it sees false here, so these
    // plain fields are complete by then.
    prores.start_running.store(false);
    RequestMainLoopWakeBits(kProResWakeBit);
}

}  // namespace

GpuProRes& TheGpuProRes() {
    static GpuProRes prores;
    return prores;
}

void GpuProRes::MarkUnavailable(const std::string& why) {
    start_failed = true;
    reason = why;
    state.store(kGpuStateUnavailable);
}

void GpuProRes::ReadVram(uint64_t bytes) {
    vram_bytes = bytes;
    // Compared with the last reported figure, not the last read one, so small steps add up: after
    // 100 MiB was reported, 150 passes silently and 164 is reported. A change to or from zero is
    // reported at any size.
    const bool oneIsZero = (bytes == 0) != (vram_reported == 0);
    const uint64_t step = bytes > vram_reported ? bytes - vram_reported : vram_reported - bytes;
    if (oneIsZero || step >= kVramReportStep) {
        vram_reported = bytes;
        vram_changed = true;
    }
}

void GpuProRes::ReleaseDevice() {
    if (!device) return;
    device.reset();
    ReadVram(0);
}

void GpuProRes::Disable(const std::string& why) {
    disabled_until_restart = true;
    usable.store(false);
    state.store(kGpuStateDisabled);
    reason = why;
    report_pending.store(true);
}

// Step 3: the start thread's device, when one is left. `done` ends the step.
void GpuProRes::TakeStartedDevice(GlProcLookup resolver, bool& done) {
    JoinAndRelease(start_job);
    std::unique_ptr<VulkanProResDevice> started = std::move(started_device);
    if (!started) return;
    if (!start_ok) {
        MarkUnavailable(start_error);
        return;
    }
    // The switch went off during the start, or the decoder was disabled. `done` stays false, so
    // Step goes on to the off or disabled case.
    if (!enabled || disabled_until_restart) return;  // `started` is destroyed
    done = true;
    std::string error;
    if (!started->Open(resolver, error)) {
        MarkUnavailable(error);
        return;
    }
    device = std::move(started);
    device->SetClock(clock);
    real_time_pixel_rate = device->IsIntegrated() ? kIntegratedProResPixelRate : 0.0;
    consecutive_failures = 0;
    reason.clear();
    state.store(kGpuStateReady);
    usable.store(true);
}

void GpuProRes::Step(GlProcLookup resolver) {
    if (!enabled && !device && !start_running.load() && !start_job) return;
    // Until the worker is finished the start fields are its own, so only the shown state may
    // change here.
    if (start_running.load()) {
        if (!enabled) state.store(kGpuStateOff);
        return;
    }
    bool done = false;
    TakeStartedDevice(resolver, done);
    if (done) return;
    if (!enabled) {
        usable.store(false);
        ReleaseDevice();
        state.store(kGpuStateOff);
        return;
    }
    if (disabled_until_restart) {
        ReleaseDevice();
        state.store(kGpuStateDisabled);
    } else if (!device && start_failed) {
        state.store(kGpuStateUnavailable);  // a failed start is not retried in this run
    } else if (!device) {
        state.store(kGpuStateStarting);
        VulkanProResStartData data;
        std::string error;
        if (VulkanProResDevice::Supported() && VulkanProResDevice::Probe(resolver, data, error)) {
            // Set before the job is queued: a quick thread could otherwise store false first, and
            // the late true would make each later Step return early.
            start_running.store(true);
            start_job = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "qj-prores-start"});
            if (!start_job->Queue([data] { StartProResDevice(data); })) {
                start_job.reset();
                start_running.store(false);
                MarkUnavailable("no thread for the Vulkan device's start");
            }
        } else {
            MarkUnavailable(error.empty() ? kNoVulkan : error);
        }
    } else if (state.load() == kGpuStateReady) {
        // Switching off and on again between two steps clears `usable` but leaves the device
        // ready, as no Step released it; this turns it back on.
        usable.store(true);
    }
}

double GpuProRes::CheckDevice() {
    if (!device) return -1.0;
    // The state test keeps a wrong picture from being reported again while the device awaits its
    // release. A negative result means that no redraw is asked for.
    if (device->PictureWrong() && state.load() == kGpuStateReady) {
        Disable("the picture decoded on the card and handed to OpenGL is wrong: the CPU decodes ProRes from now on");
        wrong_picture_seen = true;
        return -1.0;
    }
    ReadVram(device->VramBytes());
    return device->NextWake();
}

bool GpuProRes::DecodeOnCard(const uint8_t* storage, uint64_t size, uint32_t texture, bool storageMissing,
                             bool countFailures) {
    if (!device || state.load() != kGpuStateReady) return false;
    std::string error;
    const int code = device->Decode(storage, size, texture, storageMissing, error);
    ReadVram(device->VramBytes());
    if (code == 0) {
        frames_gpu.fetch_add(1);
        consecutive_failures = 0;
        return true;
    }
    reason = error;
    if (code == 2) {
        Disable("the Vulkan device was lost (" + error + "): the CPU decodes ProRes from now on");
    } else if (code == 3) {
        Disable(error + ": the CPU decodes ProRes from now on");
        wrong_picture_seen = true;
    } else if (countFailures && ++consecutive_failures >= kFailuresThatDisable) {
        Disable("three GPU ProRes decodes failed in a row (" + error + "): the CPU decodes from now on");
    }
    return false;
}

std::string GpuProRes::DeviceName() const { return device ? device->Name() : std::string(); }

void GpuProRes::Release() {
    JoinAndRelease(start_job);
    started_device.reset();
    device.reset();
    usable.store(false);
}

void TickGpuProRes(bool switchOn, double clipFrameRate, GlProcLookup resolver) {
    GpuProRes& prores = TheGpuProRes();
    if (switchOn != prores.enabled) ApplyGpuProResSwitch(switchOn);
    if (!prores.enabled && !prores.device && !prores.start_running.load() && !prores.report_pending.load() &&
        !prores.start_job)
        return;
    const int32_t before = prores.state.load();
    if (prores.device) prores.device->Poll();
    prores.frame_rate = clipFrameRate > 0.0 ? clipFrameRate : 24.0;
    prores.Step(resolver);
    const int32_t after = prores.state.load();
    if (after != before && after == kGpuStateReady)
        WriteInfoLog("[GPU ProRes] ready on " + prores.DeviceName() + " (Vulkan, shared with OpenGL without a copy)");
    if (after != before && after == kGpuStateUnavailable) WriteWarningLog("[GPU ProRes] unavailable: " + prores.reason);
    if (prores.report_pending.exchange(false)) {
        WriteInfoLog("[GPU ProRes] " + prores.reason);
        ForgetGpuProResFrames();
    }
    // Textures the card decoded may hold the same wrong picture.
    if (prores.wrong_picture_seen) {
        prores.wrong_picture_seen = false;
        if (prores.drop_ring_textures) prores.drop_ring_textures();
        prores.off_notice.store(true);
        RequestMainLoopWakeBits(kProResWakeBit);
    }
    // Comes after the report step, so a wrong picture found here is logged, and the ring textures
    // dropped, on the next tick.
    const double wake = prores.CheckDevice();
    if (wake >= 0.0) RequestRedrawAt(wake);
    // Comes last, so that one budget computation covers both a release in Step and the reading in
    // CheckDevice.
    if (prores.vram_changed) {
        prores.vram_changed = false;
        ComputeVramRingBudget();
    }
}

void ApplyGpuProResSwitch(bool on) {
    GpuProRes& prores = TheGpuProRes();
    prores.enabled = on;
    if (!on) prores.usable.store(false);
    // Records made under the former setting are dropped in both directions, so ClipProResReasonOf
    // gives a default record until a new one is written.
    prores.films.Clear();
    if (!on) ForgetGpuProResFrames();
}

void ForgetGpuProResFrames() {
    if (TheGpuProRes().forget_frames) TheGpuProRes().forget_frames();
}

void RecordClipProResReason(const std::string& path, bool packetPath, const std::string& reason) {
    TheGpuProRes().films.Write(path, ProResClipRecord{true, packetPath, reason});
}

ProResClipRecord ClipProResReasonOf(const std::string& path) {
    return TheGpuProRes().films.Find(path).value_or(ProResClipRecord{});
}

uint64_t DropProResRingTextures(VramTextureMap& ring, const std::function<void(uint32_t texture)>& delete_texture) {
    uint64_t freed = 0;
    for (auto entry = ring.begin(); entry != ring.end();) {
        if (entry->second.kind != kFrameKindGpuProRes) {
            ++entry;
            continue;
        }
        if (entry->second.texture != 0 && delete_texture) delete_texture(entry->second.texture);
        freed += entry->second.bytes;
        // erase gives the next entry, since the old iterator is no longer valid. An entry with
        // texture 0 is still removed and its bytes counted.
        entry = ring.erase(entry);
    }
    return freed;
}

// Reading the notice clears it, so one event is told once.
bool TakeGpuProResOffNotice() { return TheGpuProRes().off_notice.exchange(false); }
