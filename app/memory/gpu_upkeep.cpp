/*
 * Decodes a picture on the processor when the GPU path did not, and runs the per-tick upkeep and
 * the final release of the GPU decode paths. The upkeep and the release need the thread whose GL
 * context is current, and the release must come before that context is destroyed.
 */
#include "app/memory/gpu_upkeep.h"

#include <GLFW/glfw3.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shared_state/displayed_frames_state.h"
#include "app/memory/vram_ring_upload.h"
#include "app/memory/vram_ring_wiring.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/vram_budget.h"
#include "media/readers/picture_reader.h"
#include "settings/preference_store.h"
#include "viewer/frame_textures.h"

bool DecodeKvbxOnCpu(const std::string& path, uint32_t layer, float scale, bool loadAlpha, std::vector<uint8_t>& rgba,
                     int32_t& width, int32_t& height) {
    std::vector<uint8_t> pixels;
    const DecodeResult result =
        DecodeImage(path, pixels, static_cast<int32_t>(layer), scale, 16, loadAlpha, false, nullptr);
    // The outputs are written only after these checks pass, so a false return leaves rgba, width
    // and height as the caller had them.
    if (!result.ok || result.gl_type != kGlHalfFloat || result.width < 1 || result.height < 1) return false;
    const size_t count = static_cast<size_t>(result.width) * static_cast<size_t>(result.height);
    const size_t channels = result.channels == 3 ? 3 : 4;
    if (pixels.size() < count * channels * 2) return false;
    rgba.resize(count * 8);
    constexpr uint16_t kOne = 0x3C00;
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&rgba[i * 8], &pixels[i * channels * 2], channels * 2);
        // An output pixel is four halves, 8 bytes. A three-channel source fills 6 of them and gets
        // 0x3C00, the half for 1.0, as opaque alpha: 100 x 100 pixels read 60000 bytes and write
        // 80000.
        if (channels == 3) std::memcpy(&rgba[i * 8 + 6], &kOne, 2);
    }
    width = result.width;
    height = result.height;
    return true;
}

void TickGpuUpkeep(float fps, DisplayedFramesState& shown) {
    TickKvbxGpuDecoder();
    ResetRingProResCount();
    TickGpuProRes(Preferences().gpu_prores_decode, fps, glfwGetProcAddress);
    TickGpuYuvUpload();
    // Asked after the upkeep calls, so a give-up they raise reaches both tracks in the same tick.
    if (TakeGpuProResOffNotice()) {
        shown.track_a.forced_reupload = true;
        shown.track_b.forced_reupload = true;
    }
    RefreshDecodeEngineVramBudget();
}

void ReleaseGpuObjectsAtClose(const VramRingInputs& ring) {
    ReleaseVramRing(ring);
    TheGpuYuvUpload().ReleaseGl();
    ReleaseKvbxGpuDecoder();
    TheGpuProRes().Release();
    GlFrameTextures().ReleaseUploadBuffers();
}
