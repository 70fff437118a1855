/*
 * Connects the GPU decode and upload services to the player loop, runs their upkeep through one
 * tick hook and releases their GL objects at close. The installed hooks capture the loop by
 * reference, so the loop must outlive their last call. Both the ring budget computed while
 * connecting and the release at close need the GL context to be current.
 */
#include "app/loop/gpu_upkeep.h"

#include <GLFW/glfw3.h>

#include "app/loop/player_loop.h"
#include "app/loop/row_switch_tracks.h"
#include "app/loop/vram_ring_upload.h"
#include "app/loop/vram_ring_wiring.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/kvor_read_back.h"
#include "media/gpu/vram_budget.h"
#include "settings/preference_store.h"

void ConnectGpuUpkeep(PlayerLoop& loop) {
    GpuYuvUploadHooks hooks;
    hooks.gl_lookup = glfwGetProcAddress;
    hooks.clock = glfwGetTime;
    hooks.schedule_wake = RequestRedrawAt;
    // Track B's frames are forgotten along with the cached frames of this kind, while other kinds
    // stay in the RAM cache, which may be absent.
    hooks.forget_planes_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->EraseFramesOfKind(kFrameKindGpuYuv);
    };
    hooks.clip_path_on_track = [&loop](int32_t track) {
        if (track == 0) return loop.facts.key_path_a;
        // Any track but 0 has a path only while the comparison is on; otherwise the empty string
        // says no clip.
        return loop.state.ab_compare_on ? loop.facts.key_path_b : std::string();
    };
    InstallGpuYuvUploadHooks(std::move(hooks));
    InstallGlProcLookup(glfwGetProcAddress);
    ComputeVramRingBudget();  // the context exists from here on
    loop.upkeep_hooks.compute_vram_ring_budget = ComputeVramRingBudget;
    TheGpuProRes().clock = glfwGetTime;
    TheGpuProRes().forget_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->EraseFramesOfKind(kFrameKindGpuProRes);
    };
    loop.upkeep_hooks.tick_gpu_upkeep = [&loop] {
        ResetRingProResCount();
        // The preference and the frame rate are read on each tick, so a change takes effect
        // without connecting again.
        TickGpuProRes(Preferences().gpu_prores_decode, loop.owner.outlets.fps.load(), glfwGetProcAddress);
        TickGpuYuvUpload();
        // Packed pictures turned off for good leave textures the card decoded in the rings.
        if (TakeKvorReadBackReset()) ReleaseVramRing(loop);
        TickKvbxGpuDecoder();
        RefreshDecodeEngineVramBudget();
    };
}

void ReleaseGpuObjectsAtClose(PlayerLoop& loop) {
    ReleaseVramRing(loop);
    TheGpuYuvUpload().ReleaseGl();
    ReleaseKvbxGpuDecoder();
    TheGpuProRes().Release();
    if (loop.upload_hooks.release_gl) loop.upload_hooks.release_gl();
}
