#pragma once
// The OpenCL GPU devices of this machine, listed through the system's ICD
// loader (ocl-icd): the platforms it offers and, on each, the devices of type
// GPU in the loader's order. A CPU-only driver lists a platform with no GPU;
// no driver at all lists no platform.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera_raw_sdk.h"

struct OpenClListing {
    // 0, or the OpenCL error of the platform count (no platform installed
    // gives CL_PLATFORM_NOT_FOUND_KHR, -1001).
    int32_t countError = 0;
    uint32_t platformCount = 0;
    // 0, or the error of reading the platform identifiers once counted.
    int32_t listError = 0;
    std::vector<OpenClGpuDevice> devices;
};

OpenClListing ListOpenClGpuDevices();

// "CL_DEVICE_NOT_FOUND (-1)"; an unnamed code gives "OpenCL error <code>".
std::string OpenClErrorText(int32_t code);
