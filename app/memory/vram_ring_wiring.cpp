#include "app/memory/vram_ring_wiring.h"

#include <algorithm>
#include <atomic>

#include "app/loop/state/clip_facts.h"
#include "app/preload/decode_intake.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/memory/vram_ring_upload.h"
#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "media/cache/memory_shortage.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_upkeep.h"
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
int32_t LoopFramesOf(const PlayerLoop& loop) {
    const int64_t timeline = loop.facts.playable_count;
    const int32_t length = loop.state.ab_compare_on && timeline > 0
                               ? static_cast<int32_t>(std::min<int64_t>(timeline, INT32_MAX))
                               : loop.facts.frame_count_a;
    return VramLoopFrames(length, loop.state.in_point, loop.state.out_point);
}

VramRingEnvironment RingEnvironment(PlayerLoop& loop) {
    VramRingEnvironment env;
    RAMCache* cache = loop.owner.ram_cache.get();
    env.cache_generation = cache ? cache->ChangeCount() : 0;
    env.scale_of = [cache, &loop](const std::string& clip) {
        return cache && clip == loop.facts.key_path_a ? cache->ScaleOfScreenClip(ScreenSlot::A) : 0.0f;
    };
    env.delete_texture = [&loop](uint32_t texture) {
        if (texture == loop.shown.ring_texture_a) {
            // The viewer shows it: the next tick uploads the picture itself.
            loop.shown.ring_texture_a = 0;
            loop.shown.track_a.forced_reupload = true;
        }
        if (Gl().glDeleteTextures) Gl().glDeleteTextures(1, &texture);
    };
    env.upload = UploadRingTexture;
    env.texture_bytes = FrameTextureBytes;
    env.log = [](const std::string& line) { WriteDebugLog(line); };
    env.now = SecondsSinceStart();
    env.budget = VramRingBudget();
    env.shares_system_memory = GpuSharesSystemRam();
    env.playing = loop.state.playing;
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

// The gate's half-second update: a RAM cache that cannot hold the clips on
// screen takes a few textures' worth back from the ring.
void UpdateRoomGate(PlayerLoop& loop, RAMCache& cache) {
    const RamRoomFigures figures = RamRoomOf(cache);
    const int32_t give_back =
        TheVramRoomGate().Update(loop.facts.key_path_a, loop.state.current_frame, loop.state.playing, figures);
    if (give_back <= 0) return;
    if (TheVramRing().FreeForRam(loop.state.current_frame, figures.frame_count, give_back, RingEnvironment(loop)) > 0)
        UpdateRamCacheLimit(cache, true);
}

void ConnectRamCacheUpkeep(PlayerLoop& loop) {
    CacheMemoryTickHooks hooks;
    hooks.now_seconds = SecondsSinceStart;
    hooks.check_system_shortage = CheckSystemShortage;
    hooks.gate_wants_update_now = [] { return TheVramRoomGate().wants_update_now(); };
    hooks.gate_no_room = [] { return TheVramRoomGate().no_room(); };
    hooks.update_gate = [&loop](RAMCache& cache) { UpdateRoomGate(loop, cache); };
    hooks.clear_ring_limited = [] { TheVramRing().ClearLimited(); };
    SetCacheMemoryTickHooks(std::move(hooks));
}

// How long the previous tick worked: the time since the last call less what
// the loop slept waiting for the next frame. Called once a tick.
double PreviousTickBusySeconds(const PlayerLoop& loop) {
    static double last = -1.0;
    DOVRANE_MAIN_THREAD_STATIC(last);
    const double now = SecondsSinceStart();
    const double busy = last < 0.0 ? 0.0 : std::max(0.0, now - last - loop.state.wait.slept);
    last = now;
    return busy;
}

bool TopUpAllowed(const PlayerLoop& loop, bool timeline_held, double previous_tick_busy) {
    return !loop.state.playing && !timeline_held && previous_tick_busy < kTopUpTickSeconds;
}

}  // namespace

void FillVramRing(PlayerLoop& loop, const std::vector<FrameDataPtr>& frames) {
    for (const FrameDataPtr& frame : frames)
        TheVramRing().Fill(frame, loop.facts.key_path_a, loop.state.current_frame, LoopFramesOf(loop),
                           RingEnvironment(loop));
}

void ConnectVramRing(PlayerLoop& loop) { ConnectRamCacheUpkeep(loop); }

void KeepVramRing(PlayerLoop& loop, bool timeline_held) {
    VramClipRing& ring = TheVramRing();
    const VramRingEnvironment env = RingEnvironment(loop);
    ring.SwitchToClip(loop.facts.key_path_a, env);
    const double previous_tick_busy = PreviousTickBusySeconds(loop);
    RAMCache* cache = loop.owner.ram_cache.get();
    if (!cache) return;
    if (TopUpAllowed(loop, timeline_held, previous_tick_busy) && !loop.facts.key_path_a.empty())
        ring.TopUpFromRam(*cache, loop.facts.key_path_a, loop.state.current_frame, LoopFramesOf(loop),
                          cache->ScaleOfScreenClip(ScreenSlot::A), env);
}

void MakeVramRingRoom(PlayerLoop& loop, uint64_t bytes) {
    const VramRingEnvironment env = RingEnvironment(loop);
    TheVramRing().MakeRoom(bytes, loop.state.current_frame, LoopFramesOf(loop), env.budget, env);
}

VramTexture VramRingEntryOf(const std::string& path, int32_t frame) {
    VramClipRing& ring = TheVramRing();
    if (path.empty() || path != ring.clip()) return {};
    const auto entry = ring.textures().find(frame);
    return entry == ring.textures().end() ? VramTexture{} : entry->second;
}

void DropProResFromVramRing(PlayerLoop& loop) {
    const VramRingEnvironment env = RingEnvironment(loop);
    TheVramRing().DropEntries(
        [&env](VramTextureMap& ring) { return DropProResRingTextures(ring, env.delete_texture); });
}

void ReleaseVramRing(PlayerLoop& loop) { TheVramRing().ReleaseAll(RingEnvironment(loop)); }

nlohmann::json VramRingFiguresJson() {
    VramClipRing& ring = TheVramRing();
    return {{"vram_ring_used_bytes", ring.vram_bytes()},         {"vram_ring_frames", ring.textures().size()},
            {"vram_rings_parked", ring.parked().size()},         {"vram_ring_budget_bytes", VramRingBudget()},
            {"vram_ring_failed_uploads", ring.failed_uploads()}, {"vram_ring_limited", ring.limited()},
            {"vram_ring_frames_shown", FramesShownFromRing()}};
}
