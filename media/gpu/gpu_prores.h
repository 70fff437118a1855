#pragma once
// GPU ProRes decode (beta): a film thread would keep each ProRes frame as its
// compressed packet ("GPR1" frame) and the card would decode it when the frame
// is shown. `GpuProRes` owns the feature's state, the device's start on its
// own thread, the failure policy and the per-clip reasons; the processor
// decodes packet frames the card could not.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "media/cache/vram_clip_ring.h"
#include "media/gpu/clip_route_table.h"
#include "media/gpu/gl_proc_lookup.h"
#include "media/gpu/vulkan_prores_device.h"
#include "platform/worker_pool.h"

struct FrameData;

// Pixels a second an integrated card decodes in real time (3840 x 2160 x 50).
inline constexpr double kIntegratedProResPixelRate = 414720000.0;

// What the path knows of one clip: checked, whether its last checked frame
// went to the card, and why not.
struct ProResClipRecord {
    bool known = false;
    bool packet_path = false;
    std::string reason;
    bool operator==(const ProResClipRecord&) const = default;
};

struct GpuProRes {
    bool enabled = false;
    std::atomic<bool> usable{false};
    std::atomic<bool> report_pending{false};
    std::atomic<int32_t> state{0};
    double real_time_pixel_rate = 0.0;
    double frame_rate = 24.0;
    uint64_t vram_bytes = 0;
    bool vram_changed = false;
    uint64_t vram_reported = 0;
    std::function<double()> clock;
    std::atomic<uint64_t> frames_gpu{0};
    std::atomic<uint64_t> fallbacks{0};
    std::atomic<uint64_t> frames_packets{0};
    std::unique_ptr<VulkanProResDevice> device;
    std::string reason;
    int32_t consecutive_failures = 0;
    bool disabled_until_restart = false;
    bool wrong_picture_seen = false;
    bool start_failed = false;
    // The device's start, a serial pool's one job, until the step takes what it made.
    std::unique_ptr<WorkerPool> start_job;
    std::atomic<bool> start_running{false};
    std::unique_ptr<VulkanProResDevice> started_device;
    bool start_ok = false;
    std::string start_error;
    ClipRouteTable<ProResClipRecord> films;
    // Empties the frame indexes and evicts every "GPR1" frame from the RAM
    // cache; filled by the player.
    std::function<void()> forget_frames;
    // Drops the VRAM rings' textures the card decoded from packets (with
    // `DropProResRingTextures`); filled by the player.
    std::function<void()> drop_ring_textures;
    // Raised when a wrong picture turned the path off; taken once.
    std::atomic<bool> off_notice{false};

    // The start and stop step, once per tick, main thread.
    void Step(GlProcLookup resolver);
    void MarkUnavailable(const std::string& why);
    // Decodes a packet frame into `texture`; false when the card did not
    // (the caller decodes it on the processor). `countFailures`: the viewer's
    // uploads count towards the give-up, the VRAM ring's do not.
    bool DecodeOnCard(const uint8_t* storage, uint64_t size, uint32_t texture, bool storageMissing, bool countFailures);
    // -1 without a device, else the device's next wake.
    double CheckDevice();
    std::string DeviceName() const;
    // Waits for the device's start and drops the device; at close, context current.
    void Release();

private:
    void Disable(const std::string& why);
    void ReleaseDevice();
    void ReadVram(uint64_t bytes);
    void TakeStartedDevice(GlProcLookup resolver, bool& done);
};

GpuProRes& TheGpuProRes();

// Once per main-loop iteration: the switch as saved, the clip's frame rate
// and the GL resolver. Logs the state's changes and forgets ProRes frames
// when a report is pending.
void TickGpuProRes(bool switchOn, double clipFrameRate, GlProcLookup resolver);

// The switch's effects, without the log line: off stops packet frames at once.
void ApplyGpuProResSwitch(bool on);

// Removes every packet frame's entry from one ring map, deleting its
// texture; the bytes they held.
uint64_t DropProResRingTextures(VramTextureMap& ring, const std::function<void(uint32_t texture)>& delete_texture);

// True once after GPU ProRes turned itself off for a wrong picture: the
// viewer then takes each track's frame again.
bool TakeGpuProResOffNotice();
void ForgetGpuProResFrames();

// Film table: the last checked frame's route for a clip.
void RecordClipProResReason(const std::string& path, bool packetPath, const std::string& reason);
ProResClipRecord ClipProResReasonOf(const std::string& path);
