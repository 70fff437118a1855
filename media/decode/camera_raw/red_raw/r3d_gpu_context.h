#pragma once
// The process-wide OpenCL set-up for R3D debayering: which GPU devices there
// are, in which order they are tried, which one the SDK accepted, and the
// texts the status answer and the log carry. It runs once per process, the
// first time an R3D clip opens with Hardware Decode on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "media/cache/clip_latency_ring.h"
#include "platform/camera_raw_sdk.h"
#include "platform/opencl_devices.h"

struct DisplayIdentity {
    std::string vendor;
    std::string renderer;
};

// 0 NVIDIA, 1 AMD, 2 Intel, 3 unknown: by PCI vendor id when known, else by
// the words in `text`.
int GpuVendorClass(uint32_t vendorId, const std::string& text);
// NVIDIA 0, AMD 1, unknown 2, Intel 3: the order devices are preferred in.
int GpuVendorRank(int vendorClass);

// "name (platform; discrete, 8192 MB, 40 CU)".
std::string DescribeOpenClDevice(const OpenClGpuDevice& device);

bool NamedByDeviceVariable(const OpenClGpuDevice& device, const std::string& variable);
bool DrivesDisplay(const OpenClGpuDevice& device, const DisplayIdentity& display);

struct R3dDeviceChoice {
    std::vector<std::size_t> order;
    std::string reason;
};
R3dDeviceChoice ChooseR3dOpenClDevice(const std::vector<OpenClGpuDevice>& devices, const DisplayIdentity& display,
                                      const std::string& variable);

// The folder for compiled kernels: "DovraneReview/R3dKernels" in the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache), private (0700, checked without
// following links). Empty, with `problem`, when no such folder can be had:
// kernels then recompile every launch.
std::string R3dKernelFolder(const std::string& cacheFolder, std::string& problem);

struct R3dGpuSnapshot {
    bool tried = false;
    bool available = false;
    std::string platform;
    std::string device;
    std::string why;
    std::string reason;
    std::string lastFailure;
    std::vector<std::string> devices;
};

struct R3dGpuContext {
    std::mutex workMutex;
    std::atomic<int32_t> playbackWaiters{0};
    std::atomic<int32_t> playbackInFlight{0};
    std::atomic<int64_t> lastPlaybackEndMs{0};
    std::once_flag setupOnce;
    std::atomic<int32_t> ready{0};

    mutable std::mutex stateMutex;
    bool tried = false;
    std::string platformName;
    std::string deviceName;
    std::string why;
    std::string reason;
    std::string lastFailure;
    std::vector<std::string> devices;

    // Orders and tries the listed devices; true when one was accepted.
    bool SetUp(R3dSdk& sdk, const OpenClListing& listing, const DisplayIdentity& display, const std::string& variable,
               const std::string& cacheFolder);
    bool GiveUp(const std::string& text);
    R3dGpuSnapshot Snapshot() const;
    // Playback takes the work lock whenever it is free; other GPU work waits
    // until no playback decode waits or runs and 300 ms have passed.
    std::unique_lock<std::mutex> AcquireWorkLock(bool playback);
};

// Records a failed GPU step in `lastFailure`; each step is logged at most
// three times per process.
void ReportR3dGpuFailure(R3dGpuContext& context, const std::string& step, int64_t code);
