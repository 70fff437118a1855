/*
 * Lists the OpenCL GPUs and puts OpenCL error codes into words. ListOpenClGpuDevices gets the
 * platforms, AddGpuDevices gets the GPUs of one platform, and DescribeDevice fills a record for
 * one GPU. Platforms and devices are both read in two calls, first the count and then an array of
 * that size. Failing to list the platforms ends the work with the code kept in the result, while a
 * failing platform or property costs only its own devices or value.
 */
#include "platform/opencl_devices.h"

// Must stand before the include, since the header reads it to choose which API version to declare.
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <array>

namespace {

std::string PlatformText(cl_platform_id platform, cl_platform_info what) {
    // The spare zero byte guarantees a terminator. A text too long for the space makes the query
    // fail, so it comes back empty, not cut.
    std::array<char, 512> text{};
    if (clGetPlatformInfo(platform, what, text.size() - 1, text.data(), nullptr) != CL_SUCCESS) return {};
    return text.data();
}

std::string DeviceText(cl_device_id device, cl_device_info what) {
    std::array<char, 512> text{};
    if (clGetDeviceInfo(device, what, text.size() - 1, text.data(), nullptr) != CL_SUCCESS) return {};
    return text.data();
}

// Value must be the exact type OpenCL defines for the property. A failed query gives zero, which
// looks the same as a real zero.
template <typename Value>
Value DeviceValue(cl_device_id device, cl_device_info what) {
    Value value{};
    if (clGetDeviceInfo(device, what, sizeof value, &value, nullptr) != CL_SUCCESS) return Value{};
    return value;
}

OpenClGpuDevice DescribeDevice(cl_platform_id platform, const std::string& platformName, cl_device_id device) {
    OpenClGpuDevice described;
    described.platformName = platformName;
    described.deviceName = DeviceText(device, CL_DEVICE_NAME);
    described.vendor = DeviceText(device, CL_DEVICE_VENDOR);
    described.vendorId = DeviceValue<cl_uint>(device, CL_DEVICE_VENDOR_ID);
    // Memory shared with the host is taken as the sign of an integrated GPU; a failed query counts
    // as not integrated.
    described.integrated = DeviceValue<cl_bool>(device, CL_DEVICE_HOST_UNIFIED_MEMORY) == CL_TRUE;
    described.computeUnits = DeviceValue<cl_uint>(device, CL_DEVICE_MAX_COMPUTE_UNITS);
    described.globalMemoryBytes = DeviceValue<cl_ulong>(device, CL_DEVICE_GLOBAL_MEM_SIZE);
    described.platformHandle = reinterpret_cast<uintptr_t>(platform);
    described.deviceHandle = reinterpret_cast<uintptr_t>(device);
    return described;
}

// The GPU devices of one platform; a platform whose listing fails has none.
void AddGpuDevices(cl_platform_id platform, std::vector<OpenClGpuDevice>& devices) {
    cl_uint count = 0;
    // A platform without GPUs answers CL_DEVICE_NOT_FOUND, so an error here is an ordinary case
    // and goes unreported.
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_GPU, 0, nullptr, &count) != CL_SUCCESS || count == 0) return;
    std::vector<cl_device_id> ids(count);
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_GPU, count, ids.data(), nullptr) != CL_SUCCESS) return;
    const std::string platformName = PlatformText(platform, CL_PLATFORM_NAME);
    for (const cl_device_id id : ids) devices.push_back(DescribeDevice(platform, platformName, id));
}

}  // namespace

OpenClListing ListOpenClGpuDevices() {
    OpenClListing listing;
    cl_uint count = 0;
    listing.countError = clGetPlatformIDs(0, nullptr, &count);
    if (listing.countError != CL_SUCCESS) return listing;
    // Stays set when reading the identifiers fails, so a count above zero can come with no
    // devices.
    listing.platformCount = count;
    // Asking for zero identifiers is itself an OpenCL error and would put a false failure in
    // listError.
    if (count == 0) return listing;
    std::vector<cl_platform_id> platforms(count);
    listing.listError = clGetPlatformIDs(count, platforms.data(), nullptr);
    if (listing.listError != CL_SUCCESS) return listing;
    for (const cl_platform_id platform : platforms) AddGpuDevices(platform, listing.devices);
    return listing;
}

std::string OpenClErrorText(int32_t code) {
    const char* name = nullptr;
    switch (code) {
        case 0: name = "CL_SUCCESS"; break;
        case -1: name = "CL_DEVICE_NOT_FOUND"; break;
        case -2: name = "CL_DEVICE_NOT_AVAILABLE"; break;
        case -3: name = "CL_COMPILER_NOT_AVAILABLE"; break;
        case -4: name = "CL_MEM_OBJECT_ALLOCATION_FAILURE"; break;
        case -5: name = "CL_OUT_OF_RESOURCES"; break;
        case -6: name = "CL_OUT_OF_HOST_MEMORY"; break;
        case -30: name = "CL_INVALID_VALUE"; break;
        case -32: name = "CL_INVALID_PLATFORM"; break;
        case -33: name = "CL_INVALID_DEVICE"; break;
        case -34: name = "CL_INVALID_CONTEXT"; break;
        case -1001: name = "CL_PLATFORM_NOT_FOUND_KHR"; break;
        // The name stays null, which selects the plain numeric text below.
        default: break;
    }
    if (name == nullptr) return "OpenCL error " + std::to_string(code);
    return std::string(name) + " (" + std::to_string(code) + ")";
}
