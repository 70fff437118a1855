/*
 * Switches GPU video decode on and off and opens its hardware device on a separate thread.
 * SetGpuVideoDecodeEnabled stores the switch, then either starts the attempt or takes the device
 * out of the engine. The opening thread reads the switch again when it finishes, since it may have
 * changed meanwhile. Engine state passes between the two under the engine's mutex, and a table
 * keeps each clip's route until the feature is switched off.
 */
#include "media/gpu/gpu_video_decode.h"

#include <utility>
#include <vector>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/hwcontext.h>
}

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "media/gpu/clip_route_table.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_decode_settings.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "platform/cuda_card_memory.h"
#include "platform/main_thread.h"

namespace {

ClipRouteTable<ClipGpuRoute>& VideoDecodeRoutes() {
    static ClipRouteTable<ClipGpuRoute> table;
    DOVRANE_MAIN_THREAD_STATIC(table);
    return table;
}

AVHWDeviceType DeviceTypeOf(uint8_t kind) {
    switch (kind) {
        case gpu_decode::kEngineNvdec: return AV_HWDEVICE_TYPE_CUDA;
        case gpu_decode::kEngineD3d11va: return AV_HWDEVICE_TYPE_D3D11VA;
        case gpu_decode::kEngineVaapi: return AV_HWDEVICE_TYPE_VAAPI;
        // An unknown kind maps to no device type, which the opening loop counts as a failure
        // without calling FFmpeg.
        default: return AV_HWDEVICE_TYPE_NONE;
    }
}

// Only the CUDA driver tells a card's free memory; the budget of the other
// interfaces comes from the drawing card or stays the fixed fallback.
void InstallCardMemoryQuery(gpu_decode::Engine& engine, uint8_t kind, int32_t adapter) {
    std::lock_guard lock(engine.vramMutex);
    if (kind != gpu_decode::kEngineNvdec) {
        engine.memoryInfo = nullptr;
        return;
    }
    // Adapter -1 means none was chosen, so the query asks about card 0.
    const int32_t ordinal = adapter >= 0 ? adapter : 0;
    // The ordinal is captured by value because the engine keeps this function after the call
    // returns.
    engine.memoryInfo = [ordinal](uint64_t& free_bytes, uint64_t& total_bytes) {
        return CudaCardMemory(ordinal, free_bytes, total_bytes);
    };
}

void OpenGpuDecodeDevice() {
    std::vector<std::pair<uint8_t, int32_t>> kinds;
    if (const auto chosen = ReadGpuDecodeApiSetting()) kinds.emplace_back(chosen->kind, chosen->adapter);
    else
        kinds = {{gpu_decode::kEngineNvdec, -1}, {gpu_decode::kEngineVaapi, -1}};
    AVBufferRef* device = nullptr;
    uint8_t opened = gpu_decode::kEngineNone;
    int32_t opened_adapter = -1;
    std::string failures;
    for (const auto& [kind, adapter] : kinds) {
        // An empty name is passed on as null, which leaves the choice of device to FFmpeg.
        const std::string name = adapter >= 0 ? std::to_string(adapter) : std::string();
        const AVHWDeviceType type = DeviceTypeOf(kind);
        if (type != AV_HWDEVICE_TYPE_NONE &&
            av_hwdevice_ctx_create(&device, type, name.empty() ? nullptr : name.c_str(), nullptr, 0) >= 0) {
            opened = kind;
            opened_adapter = adapter;
            break;
        }
        // A null device after the loop is what marks that nothing opened.
        device = nullptr;
        failures += (failures.empty() ? "" : ", ") + std::string(GpuDecodeApiName(kind));
    }
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    gpu_decode::DeviceRef ref;
    // The deleter gives back the FFmpeg reference when the last DeviceRef goes.
    if (device) ref = gpu_decode::DeviceRef(device, [](AVBufferRef* d) { av_buffer_unref(&d); });
    bool still_wanted = false;
    {
        std::lock_guard lock(engine.mutex);
        engine.initRunning = false;
        if (!ref) {
            engine.kind = gpu_decode::kEngineNone;
            engine.statusText = "no hardware video decoder opened (" + failures + ")";
            engine.state.store(kGpuStateUnavailable);
        } else if (!GpuDecode().gpu_video_decode.load()) {
            // The switch went off during the opening. Clearing the mark lets the next switch-on
            // try again, as this attempt did not fail.
            engine.tried = false;
            engine.state.store(kGpuStateOff);
            ref.reset();
        } else {
            still_wanted = true;
        }
    }
    if (still_wanted) {
        // The memory query goes in before the engine is enabled with the new device.
        InstallCardMemoryQuery(engine, opened, opened_adapter);
        engine.Enable(opened, std::move(ref));
    }
    WriteInfoLog(still_wanted ? std::string("[GPU decode] opened ") + GpuDecodeApiName(opened)
                              : "[GPU decode] " + engine.statusText);
}

void StartGpuVideoDecode() {
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    std::lock_guard lock(engine.mutex);
    // Tested first, so switching off and on does not bring back a decoder that was turned off for
    // its failures.
    if (engine.switchedOffByFailures) {
        engine.state.store(kGpuStateDisabled);
        return;
    }
    // One attempt runs at a time. If one is still opening, it reads the switch at its end, so a
    // quick off and on needs no second thread.
    if (engine.device || engine.initRunning) {
        if (engine.device) {
            engine.enabled = true;
            engine.RefreshState();
        }
        return;
    }
    if (engine.tried) {
        engine.state.store(kGpuStateUnavailable);  // an earlier attempt of this run failed
        return;
    }
    engine.tried = true;
    // Both marks and the starting state are set under the lock the new thread needs to post its
    // result, so that result cannot be overwritten by them.
    engine.initRunning = true;
    engine.state.store(kGpuStateStarting);
    StartOwnedThread("qj-gpu-decode-init", OpenGpuDecodeDevice);
}

}  // namespace

const char* GpuDecodeApiName(uint8_t kind) {
    switch (kind) {
        case gpu_decode::kEngineNvdec: return "nvdec";
        case gpu_decode::kEngineD3d11va: return "d3d11va";
        case gpu_decode::kEngineVaapi: return "vaapi";
        default: return "cpu";
    }
}

void SetGpuVideoDecodeEnabled(bool enabled) {
    GpuDecodeSwitches& switches = GpuDecode();
    if (enabled == switches.gpu_video_decode.load()) return;
    WriteInfoLog(std::string("[GPU decode] GPU video decode (beta) turned ") + (enabled ? "on" : "off"));
    // The upload path's ready mark is cleared only when neither feature is on.
    if (!enabled && !switches.gpu_yuv_upload.load()) TheGpuYuvUpload().ready = false;
    // Stored before the start, because the opening thread drops its device if it finds the switch
    // off.
    switches.gpu_video_decode.store(enabled);
    if (enabled) {
        StartGpuVideoDecode();
        return;
    }
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    // Declared outside the locked block, so this reference is let go after the mutex is released.
    gpu_decode::DeviceRef released;
    {
        std::lock_guard lock(engine.mutex);
        engine.enabled = false;
        released = std::move(engine.device);
        const int32_t state = engine.state.load();
        // Unavailable and disabled outlast switching off, so the outcome stays visible.
        if (state != kGpuStateUnavailable && state != kGpuStateDisabled) engine.state.store(kGpuStateOff);
    }
    VideoDecodeRoutes().Clear();
    if (!switches.gpu_yuv_upload.load()) ForgetGpuYuvFrames();
}

void RecordClipGpuRoute(const std::string& path, const std::string& route, const std::string& reason, bool sticky) {
    VideoDecodeRoutes().Write(path, ClipGpuRoute{route, reason}, sticky);
}

// A clip with no record gives an empty route and reason.
ClipGpuRoute ClipGpuRouteOf(const std::string& path) { return VideoDecodeRoutes().Find(path).value_or(ClipGpuRoute{}); }
