/*
 * Creates FFmpeg hardware devices and maps device types to their surface formats.
 * MakeHardwareDevice uses the replaceable maker when one is set, and otherwise calls FFmpeg
 * directly.
 */
#include "media/decode/ffmpeg_decoder/hardware_device.h"

#include <mutex>

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/pixfmt.h>
}

namespace {

struct MakerSlot {
    std::mutex mutex;
    HardwareDeviceMaker maker;
};

// A local static is built on first use, once even when several threads arrive together, so the
// mutex exists before anyone locks it.
MakerSlot& Slot() {
    static MakerSlot slot;
    return slot;
}

}  // namespace

namespace detail {

void SetHardwareDeviceMakerForTest(HardwareDeviceMaker maker) {
    std::lock_guard lock(Slot().mutex);
    Slot().maker = std::move(maker);
}

}  // namespace detail

int MakeHardwareDevice(AVBufferRef** device, int type) {
    HardwareDeviceMaker maker;
    {
        // The maker is copied under the lock and called after it is released, so a slow device
        // creation blocks nobody and a maker may itself replace the maker.
        std::lock_guard lock(Slot().mutex);
        maker = Slot().maker;
    }
    if (maker) return maker(device, type);
    return av_hwdevice_ctx_create(device, static_cast<AVHWDeviceType>(type), nullptr, nullptr, 0);
}

int PreferredHardwareDeviceType() {
    AVHWDeviceType type = av_hwdevice_find_type_by_name("vaapi");
    if (type == AV_HWDEVICE_TYPE_NONE) type = av_hwdevice_find_type_by_name("vdpau");
    return type;
}

int SurfaceFormatOfDeviceType(int type) {
    switch (static_cast<AVHWDeviceType>(type)) {
        case AV_HWDEVICE_TYPE_VDPAU: return AV_PIX_FMT_VDPAU;
        case AV_HWDEVICE_TYPE_CUDA: return AV_PIX_FMT_CUDA;
        case AV_HWDEVICE_TYPE_VAAPI: return AV_PIX_FMT_VAAPI;
        case AV_HWDEVICE_TYPE_DXVA2: return AV_PIX_FMT_DXVA2_VLD;
        case AV_HWDEVICE_TYPE_VIDEOTOOLBOX: return AV_PIX_FMT_VIDEOTOOLBOX;
        case AV_HWDEVICE_TYPE_D3D11VA: return AV_PIX_FMT_D3D11;
        default: return -1;  // none, and QSV, which decodes through another path
    }
}
