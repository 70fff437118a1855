#pragma once
// Making FFmpeg hardware devices for the movie decoder, behind a seam that
// tests replace with a device that fails on purpose. On Linux the decoder asks
// for VA-API, else VDPAU (the interfaces FFmpeg decodes with on this system).
#include <functional>

struct AVBufferRef;

// Makes a device of FFmpeg's device type `type` into `*device`; FFmpeg's code
// (0 on success, negative on failure).
using HardwareDeviceMaker = std::function<int(AVBufferRef** device, int type)>;

// Replaces the maker with a test's device (an empty one restores FFmpeg's own
// with its defaults).
namespace detail {
void SetHardwareDeviceMakerForTest(HardwareDeviceMaker maker);
}  // namespace detail
int MakeHardwareDevice(AVBufferRef** device, int type);

// The device type a decoder asks for when hardware decoding is wanted: VA-API,
// else VDPAU; AV_HWDEVICE_TYPE_NONE (0) when FFmpeg knows neither.
int PreferredHardwareDeviceType();

// The pixel format of hardware frames of a device type; -1 for none.
int SurfaceFormatOfDeviceType(int type);
