// The fake SDKs as adapter libraries, for the player under test: a test puts
// them next to a copy of the player, where a studio's adapters would lie.
// The OpenCL devices are the machine's, listed by the player itself.
#include "tests/fakes/fake_camera_raw_sdk.h"

extern "C" __attribute__((visibility("default"))) void* dovrane_r3d_sdk() {
    static fakesdk::FakeR3dSdk sdk;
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
