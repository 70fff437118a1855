/*
 * Counts failures in a row for each decoder and, from the third on, switches an enabled one off. A
 * success clears the count but leaves `reported` set, so the switch-off is not repeated.
 */
#include "media/gpu/screen_frame_outcome.h"

#include "media/gpu/gpu_decode_engine.h"

namespace {

constexpr int32_t kFailuresThatSwitchOff = 3;

GpuPictureDecoderStatus* DecoderStatuses() {
    static GpuPictureDecoderStatus statuses[kGpuPictureDecoderCount];
    return statuses;
}

}  // namespace

GpuPictureDecoderStatus& GpuPictureDecoderAt(int32_t index) { return DecoderStatuses()[index]; }

void RecordScreenFrameOutcome(bool decoded, int32_t index) {
    if (index < 0 || index >= kGpuPictureDecoderCount) return;
    GpuPictureDecoderStatus& status = GpuPictureDecoderAt(index);
    if (decoded) {
        status.failuresInARow = 0;
        return;
    }
    ++status.failuresInARow;
    // The count goes on rising while the decoder is off.
    if (status.failuresInARow < kFailuresThatSwitchOff || !status.on.load() || status.reported) return;
    status.reported = true;
    status.on.store(false);
    status.linkedSwitchedOff.store(true);
    status.state.store(gpu_decode::kStateDisabled);
    {
        std::lock_guard lock(status.textMutex);
        status.statusText = "three frames on screen neither the GPU nor the CPU decoded: the CPU decodes from now on";
    }
    // Raised after the text is stored, so whoever sees the flag finds the new text.
    status.statusChanged.store(true);
    status.settingsChanged.store(true);
}
