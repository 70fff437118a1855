/*
 * Connects one process-wide ring of textures to the player loop: an intake hook fills it with
 * decoded frames, and an upload hook looks a picture up in it and answers 0 when there is none to
 * use. Calls that add or free textures get a VramRingEnvironment built from the loop at that
 * moment, which carries the budget, the time, the playback state and the RAM cache's figures.
 * KeepVramRing follows track A's clip, while two other calls hand memory back. The hooks hold the
 * loop by reference, so it must outlive them.
 */
#include "app/loop/vram_ring_wiring.h"

#include <algorithm>
#include <atomic>

#include "app/loop/clip_facts.h"
#include "app/loop/decode_intake.h"
#include "app/loop/displayed_frames.h"
#include "app/loop/player_loop.h"
#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/cache/vram_clip_ring.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "viewer/gl_functions.h"

namespace {

std::atomic<uint64_t> g_frames_from_ring{0};

// Above this share of its limit the RAM cache has no room to spare for
// textures of frames it would have to give up.
constexpr double kRamRoomShare = 0.85;

int32_t LoopFramesOf(const PlayerLoop& loop) {
    return VramLoopFrames(loop.facts.frame_count_a, loop.state.in_point, loop.state.out_point);
}

uint32_t UploadRingTexture(const FrameData& frame) {
    TrackTexture made;
    // A card frame that neither the card nor the processor put in place yet
    // leaves no texture in the ring.
    if (UploadPictureToTexture(made, frame) && !TakeUploadFailure(made.texture)) return made.texture;
    // A failed upload can still have made a texture name. It is deleted here because the caller
    // gets 0 and could no longer free it.
    if (made.texture != 0 && Gl().glDeleteTextures) Gl().glDeleteTextures(1, &made.texture);
    return 0;
}

// The callbacks hold a raw cache pointer and a reference to the loop, so an environment serves the
// call it was built for and must not outlive the cache.
VramRingEnvironment RingEnvironment(PlayerLoop& loop) {
    VramRingEnvironment env;
    RAMCache* cache = loop.owner.ram_cache.get();
    env.cache_generation = cache ? cache->ChangeCount() : 0;
    env.scale_of = [cache, &loop](const std::string& clip) {
        return cache && clip == loop.facts.key_path_a ? cache->ScaleOfScreenClip(ScreenSlot::A) : 0.0f;
    };
    env.delete_texture = [&loop](uint32_t texture) {
        // The shown name is cleared before the delete, since GL may give a deleted name to the
        // next texture and the viewer would then draw that one.
        if (texture == loop.shown.ring_texture_a) {
            // The viewer shows it: the next tick uploads the picture itself.
            loop.shown.ring_texture_a = 0;
            loop.shown.track_a.forced_reupload = true;
        }
        if (Gl().glDeleteTextures) Gl().glDeleteTextures(1, &texture);
    };
    env.upload = UploadRingTexture;
    env.texture_bytes = TextureByteSize;
    env.log = [](const std::string& line) { WriteDebugLog(line); };
    env.now = SecondsSinceStart();
    env.budget = VramRingBudget();
    env.shares_system_memory = GpuSharesSystemRam();
    env.playing = loop.state.playing;
    // Without a RAM cache this stays false, as there is nothing to run short of.
    env.ram_has_no_room = cache && !cache->IsBelowShare(kRamRoomShare);
    return env;
}

}  // namespace

VramClipRing& TheVramRing() {
    static VramClipRing ring;
    return ring;
}

void ConnectVramRing(PlayerLoop& loop) {
    loop.intake_hooks.vram_ring.fill = [&loop](const FrameDataPtr& frame, const std::string& clip,
                                              int32_t on_screen) {
        TheVramRing().Fill(frame, clip, on_screen, LoopFramesOf(loop), RingEnvironment(loop));
    };
    loop.upload_hooks.ring_texture = [&loop](const FrameData& picture) -> uint32_t {
        // The ring is asked by path and frame alone, so a picture of another layer would get layer
        // 0's texture.
        if (picture.placeholder || picture.id.layer != 0) return 0;
        const uint32_t texture = TheVramRing().TextureOf(picture.id.path, picture.id.frame);
        if (texture != 0) g_frames_from_ring.fetch_add(1, std::memory_order_relaxed);
        return texture;
    };
}

void KeepVramRing(PlayerLoop& loop) {
    VramClipRing& ring = TheVramRing();
    const VramRingEnvironment env = RingEnvironment(loop);
    // The clip is switched before the early return, so a change of clip reaches the ring during
    // playback too; only the top-up waits for a pause.
    ring.SwitchClip(loop.facts.key_path_a, env);
    if (loop.state.playing || !loop.owner.ram_cache || loop.facts.key_path_a.empty()) return;
    ring.TopUpFromRam(*loop.owner.ram_cache, loop.facts.key_path_a, loop.state.current_frame, LoopFramesOf(loop),
                      loop.owner.ram_cache->ScaleOfScreenClip(ScreenSlot::A), env);
}

void GiveVramRingMemoryToRam(PlayerLoop& loop) {
    RAMCache* cache = loop.owner.ram_cache.get();
    if (!cache) return;
    const MissingScreenBytes missing = cache->MissingScreenClipBytes();
    const uint64_t room = static_cast<uint64_t>(kRamRoomShare * static_cast<double>(cache->EffectiveLimit()));
    // With a limit of 1000 MB the room is 850 MB: 700 used and 100 missing fit and nothing is
    // freed, while 700 and 200 go on to free ring textures.
    if (missing.bytes_needed == 0 || room >= cache->UsedBytes() + missing.bytes_needed) return;
    // The reserve the RAM cache keeps free, in frames, less two.
    const uint64_t frame = std::max<uint64_t>(missing.frame_bytes, 1);
    // The count runs from 1 to 8. With 850 MB of room and 10 MB frames, a tenth holds 8 frames,
    // which gives 6; very large frames give 2 - 2 = 0, which the call below raises to 1.
    const int32_t count = static_cast<int32_t>(std::clamp<uint64_t>(room / 10 / frame, 2, 10)) - 2;
    TheVramRing().FreeForRam(loop.state.current_frame, loop.facts.frame_count_a, std::max(count, 1),
                             RingEnvironment(loop));
}

void MakeVramRingRoom(PlayerLoop& loop, uint64_t bytes) {
    const VramRingEnvironment env = RingEnvironment(loop);
    TheVramRing().MakeRoom(bytes, loop.state.current_frame, LoopFramesOf(loop), env.budget, env);
}

void ReleaseVramRing(PlayerLoop& loop) { TheVramRing().ReleaseAll(RingEnvironment(loop)); }

nlohmann::json VramRingFiguresJson() {
    VramClipRing& ring = TheVramRing();
    return {{"vram_ring_used_bytes", ring.vram_bytes()},
            {"vram_ring_frames", ring.textures().size()},
            {"vram_rings_parked", ring.parked().size()},
            {"vram_ring_budget_bytes", VramRingBudget()},
            {"vram_ring_failed_uploads", ring.failed_uploads()},
            {"vram_ring_limited", ring.limited()},
            {"vram_ring_frames_shown", g_frames_from_ring.load(std::memory_order_relaxed)}};
}
