#pragma once
// The switch of GPU video decode (beta) and the opening of its one hardware
// device: on "qj-gpu-decode-init", nvdec then vaapi unless QJ_GPU_DECODE_API
// names one interface (which then gets no fallback). An attempt that opens
// nothing leaves the feature unavailable until the next start.
#include <cstdint>
#include <string>

// Turns GPU video decode on or off; switching on starts the device attempt.
void SetGpuVideoDecodeEnabled(bool enabled);

// "nvdec", "d3d11va", "vaapi"; "cpu" for any other kind.
const char* GpuDecodeApiName(uint8_t kind);

// Waits until no device attempt runs (tests and the close path); true when
// none runs within `seconds`.
bool WaitForGpuDecodeInit(double seconds);
