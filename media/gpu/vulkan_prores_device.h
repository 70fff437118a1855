#pragma once
// The device that would decode ProRes packets on the graphics card with
// Vulkan and hand the pictures to OpenGL without a copy. This build has none:
// every operation fails or answers nothing, so the GPU ProRes switch reports
// why it cannot run and films stay on the processor's path.
#include <cstdint>
#include <functional>
#include <string>

#include "media/gpu/gl_proc_lookup.h"

// Why the device never starts in this build.
inline constexpr const char* kNoVulkan = "this build has no Vulkan support";

// What the main thread's probe hands the start thread.
struct VulkanProResStartData {};

class VulkanProResDevice {
public:
    static bool Supported();
    static bool Probe(GlProcLookup resolver, VulkanProResStartData& data, std::string& error);
    // Devices made in this run.
    static uint64_t DevicesCreated();

    bool Init(const VulkanProResStartData& data, std::string& error);
    bool Open(GlProcLookup resolver, std::string& error);
    void SetClock(std::function<double()> clock);
    void Poll();
    bool IsIntegrated() const;
    // 0 decoded into the texture, 1 failed, 2 device lost, 3 the picture is wrong.
    int Decode(const uint8_t* storage, uint64_t size, uint32_t texture, bool storageMissing, std::string& error);
    bool PictureWrong() const;
    uint64_t VramBytes() const;
    double NextWake() const;  // window-library clock; -1 for none
    std::string Name() const;
    bool CopyFree() const;
    int DecoderCount() const;
};
