/*
 * Installs the callbacks through which the RAM cache's upkeep and the GPU decoders reach the loop.
 * Those that work on the ring build its view at each call, so they see the cache, facts and shown
 * clip of that moment. They hold the loop by reference, so it must outlive them.
 */
#include "app/loop/wiring/memory_wiring.h"

#include <GLFW/glfw3.h>

#include <string>
#include <utility>

#include "app/clip_switch/row_switch_tracks.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/memory/gpu_upkeep.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/memory_shortage.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_upkeep.h"
#include "media/cache/vram_clip_ring.h"
#include "media/cache/vram_room_gate.h"
#include "media/gpu/gl_proc_lookup.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/vram_budget.h"
#include "viewer/frame_textures.h"

namespace {

void ConnectKvorGpuDecoder(PlayerLoop& loop) {
    KvorGpuDecoderHooks& hooks = TheKvorGpuDecoder().hooks;
    hooks.decode_on_cpu = DecodeKvbxOnCpu;
    // The cached frames and the shown frame numbers go together: with -1 no real frame number
    // matches, so a dropped picture is not taken for the one still wanted.
    hooks.drop_decoded_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->Clear();
        loop.state.shown_frame_a = -1;
        loop.state.shown_frame_b = -1;
    };
    hooks.release_ring_textures = [&loop] { ReleaseVramRing(VramRingInputsOf(loop)); };
    hooks.make_ring_room = [&loop](uint64_t bytes) { MakeVramRingRoom(VramRingInputsOf(loop), bytes); };
    hooks.ring_entry = VramRingEntryOf;
    // Without a picture on track A the answer is -1.
    hooks.kind_on_screen = [&loop]() -> int64_t {
        const FrameDataPtr& picture = loop.shown.choice.picture_a;
        return picture ? static_cast<int64_t>(picture->kind) : -1;
    };
}

}  // namespace

VramRingInputs VramRingInputsOf(PlayerLoop& loop) {
    // The cache goes in as a raw pointer, null when there is none; the loop's owner keeps the
    // ownership.
    return VramRingInputs{loop.facts, loop.state, loop.owner.ram_cache.get(), loop.shown};
}

void ConnectVramRing(PlayerLoop& loop) {
    CacheMemoryTickHooks hooks;
    hooks.now_seconds = SecondsSinceStart;
    hooks.check_system_shortage = CheckSystemShortage;
    hooks.gate_wants_update_now = [] { return TheVramRoomGate().wants_update_now(); };
    hooks.gate_no_room = [] { return TheVramRoomGate().no_room(); };
    hooks.update_gate = [&loop](RAMCache& cache) { UpdateVramRoomGate(VramRingInputsOf(loop), cache); };
    hooks.clear_ring_limited = [] { TheVramRing().ClearLimited(); };
    SetCacheMemoryTickHooks(std::move(hooks));
}

void ConnectGpuUpkeep(PlayerLoop& loop) {
    GpuYuvUploadHooks hooks;
    hooks.gl_lookup = glfwGetProcAddress;
    hooks.clock = glfwGetTime;
    hooks.schedule_wake = RequestRedrawAt;
    // Only frames of this one kind leave the RAM cache, so pictures decoded another way stay.
    hooks.forget_planes_frames = [&loop] {
        ForgetTrackBFrames(false);
        if (loop.owner.ram_cache) loop.owner.ram_cache->EraseFramesOfKind(kFrameKindGpuYuv);
    };
    hooks.clip_path_on_track = [&loop](int32_t track) {
        if (track == 0) return loop.facts.key_path_a;
        // A track other than 0 is taken as B, whose path counts only while comparing; otherwise
        // the empty string stands for no clip.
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
    // The ring's textures are dropped by a hook of their own, apart from the frames forgotten
    // above.
    TheGpuProRes().drop_ring_textures = [&loop] { DropProResFromVramRing(VramRingInputsOf(loop)); };
    ConnectKvorGpuDecoder(loop);
}
