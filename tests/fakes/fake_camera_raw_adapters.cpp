// The fake SDKs as adapter libraries, for the player under test: a test puts
// them next to a copy of the player, where a studio's adapters would lie.
// DOVRANE_FAKE_R3D_GPU names one OpenCL GPU the fake R3D SDK offers.
#include <cstdlib>

#include "tests/fakes/fake_camera_raw_sdk.h"

extern "C" __attribute__((visibility("default"))) void* dovrane_r3d_sdk() {
    static fakesdk::FakeR3dSdk sdk;
    if (const char* gpu = std::getenv("DOVRANE_FAKE_R3D_GPU"); gpu != nullptr && sdk.devices.empty()) {
        OpenClGpuDevice device;
        device.deviceName = gpu;
        device.platformName = "Fake OpenCL";
        device.vendorId = 0x10DE;
        device.globalMemoryBytes = 8ull << 30;
        device.computeUnits = 40;
        sdk.devices.push_back(device);
    }
    return static_cast<R3dSdk*>(&sdk);
}

extern "C" __attribute__((visibility("default"))) void* dovrane_braw_sdk() {
    static fakesdk::FakeBrawSdk sdk;
    return static_cast<BrawSdk*>(&sdk);
}

extern "C" __attribute__((visibility("default"))) void* dovrane_arri_sdk() {
    static fakesdk::FakeArriSdk sdk;
    return static_cast<ArriSdk*>(&sdk);
}
