/*
 * Connects the shared video-memory ring to the player's state, for track A's clip. Each call that
 * changes the ring gathers the player's inputs into a new VramRingEnvironment, whose callbacks the
 * ring uses to upload, delete and log. Decoded frames enter through FillVramRing, KeepVramRing
 * follows the clip and tops up from RAM in quiet ticks, and UpdateVramRoomGate gives textures up
 * when the RAM cache needs the room.
 */
#include "app/memory/vram_ring_wiring.h"

#include <algorithm>
#include <atomic>

#include "app/shared_state/clip_facts.h"
#include "app/preload/decode_intake.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/memory/vram_ring_upload.h"
#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/cache/vram_clip_ring.h"
#include "media/cache/vram_room_gate.h"
#include "media/gpu/frame_texture_bytes.h"
#include "media/gpu/gpu_prores.h"
#include "platform/main_thread.h"
#include "viewer/gl_functions.h"
#include "viewer/frame_textures.h"

namespace {

// A top-up waits for ticks quicker than this, so it never slows a busy one.
constexpr double kTopUpTickSeconds = 0.02;

// In A/B compare the timeline counts frames of its own (the longer clip's).
int32_t LoopFramesOf(const VramRingInputs& player) {
    // With compare on, a timeline of 240 and a 100-frame track A give a length of 240; a timeline
    // of 0 falls back to 100. The 64-bit count is clamped before the cast so it cannot wrap.
    const int64_t timeline = player.facts.playable_count;
    const int32_t length = player.state.ab_compare_on && timeline > 0
                               ? static_cast<int32_t>(std::min<int64_t>(timeline, INT32_MAX))
                               : player.facts.frame_count_a;
    return VramLoopFrames(length, player.state.in_point, player.state.out_point);
}

// The callbacks hold `player` by reference, so the environment must not outlive the inputs it was
// built from. Time, budget and playing state are readings taken at this moment.
VramRingEnvironment RingEnvironment(const VramRingInputs& player) {
    VramRingEnvironment env;
    RAMCache* cache = player.cache;
    env.cache_generation = cache ? cache->ChangeCount() : 0;
    env.scale_of = [cache, &player](const std::string& clip) {
        return cache && clip == player.facts.key_path_a ? cache->ScaleOfScreenClip(ScreenSlot::A) : 0.0f;
    };
    // The viewer's copy of the name is cleared before the delete, because GL may give a freed name
    // to the next texture and the viewer would then draw another frame. This writes to the
    // player's shown state although `player` is const.
    env.delete_texture = [&player](uint32_t texture) {
        if (texture == player.shown.ring_texture_a) {
            // The viewer shows it: the next tick uploads the picture itself.
            player.shown.ring_texture_a = 0;
            player.shown.track_a.forced_reupload = true;
        }
        if (Gl().glDeleteTextures) Gl().glDeleteTextures(1, &texture);
    };
    env.upload = UploadRingTexture;
    env.texture_bytes = FrameTextureBytes;
    env.log = [](const std::string& line) { WriteInfoLog(line); };
    env.now = SecondsSinceStart();
    env.budget = VramRingBudget();
    env.shares_system_memory = GpuSharesSystemRam();
    env.playing = player.state.playing;
    env.gate = &TheVramRoomGate();
    return env;
}

RamRoomFigures RamRoomOf(const RAMCache& cache) {
    const MissingScreenBytes missing = cache.MissingScreenClipBytes();
    RamRoomFigures figures;
    figures.used_bytes = cache.UsedBytes();
    figures.effective_limit = cache.EffectiveLimit();
    figures.missing_screen_bytes = missing.bytes_needed;
    figures.frame_bytes = missing.frame_bytes;
    figures.frame_count = missing.frame_count_a;
    return figures;
}

// How long the previous tick worked: the time since the last call less what
// the loop slept waiting for the next frame. Called once a tick.
double PreviousTickBusySeconds(const MainLoopState& state) {
    // -1 marks the first call, which counts as 0 seconds busy. Later, 0.033 s since the last call
    // with 0.025 s slept gives 0.008 s, under the top-up limit. A second call in the same tick
    // would measure just the gap between the two.
    static double last = -1.0;
    DOVRANE_MAIN_THREAD_STATIC(last);
    const double now = SecondsSinceStart();
    const double busy = last < 0.0 ? 0.0 : std::max(0.0, now - last - state.wait.slept);
    last = now;
    return busy;
}

bool TopUpAllowed(const MainLoopState& state, bool timeline_held, double previous_tick_busy) {
    return !state.playing && !timeline_held && previous_tick_busy < kTopUpTickSeconds;
}

}  // namespace

void FillVramRing(const VramRingInputs& player, const std::vector<FrameDataPtr>& frames) {
    // The environment is built anew for each frame, so the cache generation, time and budget are
    // current even after an earlier frame in the list changed the ring.
    for (const FrameDataPtr& frame : frames)
        TheVramRing().Fill(frame, player.facts.key_path_a, player.state.current_frame, LoopFramesOf(player),
                           RingEnvironment(player));
}

void KeepVramRing(const VramRingInputs& player, bool timeline_held) {
    VramClipRing& ring = TheVramRing();
    const VramRingEnvironment env = RingEnvironment(player);
    ring.SwitchToClip(player.facts.key_path_a, env);
    // Measured before the cache check, so the clock moves on in every call. Placed after it, the
    // first tick with a cache would count the whole time without one as busy.
    const double previous_tick_busy = PreviousTickBusySeconds(player.state);
    RAMCache* cache = player.cache;
    if (!cache) return;
    if (TopUpAllowed(player.state, timeline_held, previous_tick_busy) && !player.facts.key_path_a.empty())
        ring.TopUpFromRam(*cache, player.facts.key_path_a, player.state.current_frame, LoopFramesOf(player),
                          cache->ScaleOfScreenClip(ScreenSlot::A), env);
}

void MakeVramRingRoom(const VramRingInputs& player, uint64_t bytes) {
    const VramRingEnvironment env = RingEnvironment(player);
    TheVramRing().MakeRoom(bytes, player.state.current_frame, LoopFramesOf(player), env.budget, env);
}

// Looks in the current clip's textures, not the parked ones, and gives an empty entry when the
// path or frame is not there. The ring still owns the texture, so a later ring call may delete the
// name returned.
VramTexture VramRingEntryOf(const std::string& path, int32_t frame) {
    VramClipRing& ring = TheVramRing();
    if (path.empty() || path != ring.clip()) return {};
    const auto entry = ring.textures().find(frame);
    return entry == ring.textures().end() ? VramTexture{} : entry->second;
}

void DropProResFromVramRing(const VramRingInputs& player) {
    const VramRingEnvironment env = RingEnvironment(player);
    // Deleting through the environment's callback also detaches a texture the viewer is showing.
    TheVramRing().DropEntries(
        [&env](VramTextureMap& ring) { return DropProResRingTextures(ring, env.delete_texture); });
}

void ReleaseVramRing(const VramRingInputs& player) { TheVramRing().ReleaseAll(RingEnvironment(player)); }

void UpdateVramRoomGate(const VramRingInputs& player, RAMCache& cache) {
    const RamRoomFigures figures = RamRoomOf(cache);
    const int32_t give_back =
        TheVramRoomGate().Update(player.facts.key_path_a, player.state.current_frame, player.state.playing, figures);
    if (give_back <= 0) return;
    // The cache limit is worked out again only when the ring reports something freed. `figures`
    // was read before that, so it no longer describes the cache afterwards.
    if (TheVramRing().FreeForRam(player.state.current_frame, figures.frame_count, give_back, RingEnvironment(player)) >
        0)
        UpdateRamCacheLimit(cache, true);
}

nlohmann::json VramRingFiguresJson() {
    VramClipRing& ring = TheVramRing();
    // The frame count covers the textures VramRingEntryOf searches; parked rings are counted
    // separately.
    return {{"vram_ring_used_bytes", ring.vram_bytes()},         {"vram_ring_frames", ring.textures().size()},
            {"vram_rings_parked", ring.parked().size()},         {"vram_ring_budget_bytes", VramRingBudget()},
            {"vram_ring_failed_uploads", ring.failed_uploads()}, {"vram_ring_limited", ring.limited()},
            {"vram_ring_frames_shown", FramesShownFromRing()}};
}
