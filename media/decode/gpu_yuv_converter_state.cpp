/*
 * Derives in_use first because the status chain reads it. A changed flag shows in in_use and the
 * status only after the next call.
 */
#include "media/decode/gpu_yuv_converter_state.h"

void GpuYuvConverterState::UpdateStatus() {
    in_use = enabled && ready && used_by_film_on_screen && !failed;
    if (failed) {
        status.store(kGpuYuvStatusFailed);
    } else if (enabled && unavailable) {
        status.store(kGpuYuvStatusUnavailable);
    } else if (in_use) {
        status.store(kGpuYuvStatusInUse);
    } else if (enabled && ready) {
        status.store(kGpuYuvStatusReady);
    }
}
