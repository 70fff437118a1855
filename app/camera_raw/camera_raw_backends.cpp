/*
 * Builds the state that the RED, Blackmagic RAW and ARRI decoders share and registers one factory
 * per camera kind, which hands that state to each back end it makes. The RED and ARRI states fill
 * themselves on first use, and their factories keep references to them instead of copies. The GPU
 * status report goes through the same RED state, so it also works when it is the first to ask for
 * it.
 */
#include "app/camera_raw/camera_raw_backends.h"

#include <nlohmann/json.hpp>

#include "media/decode/camera_raw/arriraw/arri_backend.h"
#include "media/decode/camera_raw/blackmagic_raw/braw_backend.h"
#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/camera_raw/red_raw/r3d_backend.h"
#include "platform/camera_raw_adapters.h"
#include "platform/folders.h"
#include "platform/main_thread.h"
#include "platform/opencl_devices.h"
#include "playlist/ari_sequence_range.h"
#include "session/gl_device_identity.h"

namespace {

// The shared record learns where the SDK and its kernel cache are once, at
// start-up, before any decoder exists.
RedSdkSharedState& PlayerR3dProcess() {
    // The lambda runs on the first call and fills every field before a caller gets the reference.
    // Later calls return the same object without looking at the folders or the environment again.
    static RedSdkSharedState& state = []() -> RedSdkSharedState& {
        RedSdkSharedState& made = RedSdkState();
        made.sdk = ProgramFolderR3dSdk();
        made.programFolder = ExecutableFolder();
        made.cacheFolder = UserCacheDir({});
        made.deviceVariable = GetEnvironmentValue({}, "DOVRANE_R3D_OPENCL_DEVICE");
        made.listOpenCl = ListOpenClGpuDevices;
        // The display's identity is read when this callback runs, so it need not be known while
        // the state is being filled.
        made.display = [] {
            const GlDeviceIdentity identity = ReadGlDeviceIdentity();
            return DisplayIdentity{identity.vendor, identity.renderer};
        };
        return made;
    }();
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

ArriSdkContext& PlayerArriContext() {
    static ArriSdkContext* const context = [] {
        auto* made = new ArriSdkContext;  // decode threads may still use it at exit
        made->sdk = ProgramFolderArriSdk();
        made->programFolder = ExecutableFolder();
        made->sequenceRange = [](const std::string& path, uint64_t& first) { return AriSequenceRange(path, first); };
        return made;
    }();
    DOVRANE_MAIN_THREAD_STATIC(context);
    return *context;
}

}  // namespace

void InstallCameraRawBackends() {
    RedSdkSharedState& r3d = PlayerR3dProcess();
    SetCameraRawBackendMaker(CameraRawKind::Red, [&r3d] { return std::make_unique<R3dDecoderBackend>(r3d); });
    // The pointer is looked up once and captured by value, so each Blackmagic back end gets the
    // same one.
    BrawSdk* braw = ProgramFolderBrawSdk();
    SetCameraRawBackendMaker(CameraRawKind::BlackmagicRaw,
                             [braw] { return std::make_unique<BRawDecoderBackend>(braw); });
    ArriSdkContext& arri = PlayerArriContext();
    SetCameraRawBackendMaker(CameraRawKind::Arri, [&arri] { return std::make_unique<ArriDecoderHandles>(arri); });
}

nlohmann::json R3dGpuStatusJson() {
    // One snapshot feeds all the members, so they describe the same reading.
    const R3dSdkStatus status = R3dSdkStatusNow(PlayerR3dProcess());
    return {{"sdk", status.sdk},
            {"sdk_ready", status.sdk_ready},
            {"sdk_status", status.sdk_status},
            {"tried", status.gpu.tried},
            {"available", status.gpu.available},
            {"platform", status.gpu.platform},
            {"device", status.gpu.device},
            {"why", status.gpu.why},
            {"reason", status.gpu.reason},
            {"last_failure", status.gpu.lastFailure},
            {"devices", status.gpu.devices},
            {"frames_gpu", status.frames_gpu},
            {"frames_cpu", status.frames_cpu},
            {"frames_gpu_failed", status.frames_gpu_failed}};
}
