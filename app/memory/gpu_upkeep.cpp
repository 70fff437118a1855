#include "app/memory/gpu_upkeep.h"

#include <GLFW/glfw3.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/loop/player_loop/player_loop.h"
#include "app/clip_switch/row_switch_tracks.h"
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

namespace {

// The processor's decode of a `.kvbx` picture the card did not decode, as RGBA halves.
bool DecodeKvbxOnCpu(const std::string& path, uint32_t layer, float scale, bool loadAlpha, std::vector<uint8_t>& rgba,
                     int32_t& width, int32_t& height) {
    std::vector<uint8_t> pixels;
    const DecodeResult result =
        DecodeImage(path, pixels, static_cast<int32_t>(layer), scale, 16, loadAlpha, false, nullptr);
    if (!result.ok || result.gl_type != kGlHalfFloat || result.width < 1 || result.height < 1) return false;
    const size_t count = static_cast<size_t>(result.width) * static_cast<size_t>(result.height);
    const size_t channels = result.channels == 3 ? 3 : 4;
    if (pixels.size() < count * channels * 2) return false;
    rgba.resize(count * 8);
    constexpr uint16_t kOne = 0x3C00;
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&rgba[i * 8], &pixels[i * channels * 2], channels * 2);
        if (channels == 3) std::memcpy(&rgba[i * 8 + 6], &kOne, 2);
    }
    width = result.width;
    height = result.height;
    return true;
}

void ConnectKvorGpuDecoder(PlayerLoop& loop) {
    KvorGpuDecoderHooks& hooks = TheKvorGpuDecoder().hooks;
    hooks.decode_on_cpu = DecodeKvbxOnCpu;
    hooks.drop_decoded_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->Clear();
        loop.state.shown_frame_a = -1;
        loop.state.shown_frame_b = -1;
    };
    hooks.release_ring_textures = [&loop] { ReleaseVramRing(loop); };
    hooks.make_ring_room = [&loop](uint64_t bytes) { MakeVramRingRoom(loop, bytes); };
    hooks.ring_entry = VramRingEntryOf;
    hooks.kind_on_screen = [&loop]() -> int64_t {
        const FrameDataPtr& picture = loop.shown.choice.picture_a;
        return picture ? static_cast<int64_t>(picture->kind) : -1;
    };
}

}  // namespace

void ConnectGpuUpkeep(PlayerLoop& loop) {
    GpuYuvUploadHooks hooks;
    hooks.gl_lookup = glfwGetProcAddress;
    hooks.clock = glfwGetTime;
    hooks.schedule_wake = RequestRedrawAt;
    hooks.forget_planes_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->EraseFramesOfKind(kFrameKindGpuYuv);
    };
    hooks.clip_path_on_track = [&loop](int32_t track) {
        if (track == 0) return loop.facts.key_path_a;
        return loop.state.ab_compare_on ? loop.facts.key_path_b : std::string();
    };
    InstallGpuYuvUploadHooks(std::move(hooks));
    InstallGlProcLookup(glfwGetProcAddress);
    ComputeVramRingBudget();  // the context exists from here on
    TheGpuProRes().clock = glfwGetTime;
    TheGpuProRes().forget_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->EraseFramesOfKind(kFrameKindGpuProRes);
    };
    TheGpuProRes().drop_ring_textures = [&loop] { DropProResFromVramRing(loop); };
    ConnectKvorGpuDecoder(loop);
}

void TickGpuUpkeep(PlayerLoop& loop) {
    TickKvbxGpuDecoder();
    ResetRingProResCount();
    TickGpuProRes(Preferences().gpu_prores_decode, loop.owner.outlets.fps.load(), glfwGetProcAddress);
    TickGpuYuvUpload();
    if (TakeGpuProResOffNotice()) {
        loop.shown.track_a.forced_reupload = true;
        loop.shown.track_b.forced_reupload = true;
    }
    RefreshDecodeEngineVramBudget();
}

void ReleaseGpuObjectsAtClose(PlayerLoop& loop) {
    ReleaseVramRing(loop);
    TheGpuYuvUpload().ReleaseGl();
    ReleaseKvbxGpuDecoder();
    TheGpuProRes().Release();
    GlFrameTextures().ReleaseUploadBuffers();
}
