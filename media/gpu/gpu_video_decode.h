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

// Which route a clip's frames take under GPU video decode ("nvdec",
// "vaapi", ... or "cpu") and, on the processor, why. Written by the decode
// threads while the card's path is live or the clip opened on it; a track's
// own film (sticky) is not overwritten by a fill's or thumbnail's decoder.
// Emptied when GPU video decode is switched off.
struct ClipGpuRoute {
    std::string route;
    std::string reason;
    bool operator==(const ClipGpuRoute&) const = default;
};
void RecordClipGpuRoute(const std::string& path, const std::string& route, const std::string& reason, bool sticky);
ClipGpuRoute ClipGpuRouteOf(const std::string& path);
