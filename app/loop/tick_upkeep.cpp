#include "app/loop/tick_upkeep.h"

#include "app/commands/published_reads.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/loop/main_loop_tick.h"
#include "app/loop/main_loop_wait.h"
#include "app/loop/player_loop_start.h"
#include "app/loop/turn_diagnostics.h"
#include "app/media_panel/row_cards.h"
#include "app/shared_state/cache_tables.h"
#include "app/memory/gpu_upkeep.h"
#include "app/loop/wiring/memory_wiring.h"
#include "app/memory/memory_upkeep.h"
#include "app/notes/earlier_notes_view.h"
#include "app/notes/save_notes_close.h"
#include "app/session/relay/guest_stream_wiring.h"
#include "app/playback/clip_sound.h"
#include "app/session/stream_capture.h"
#include "app/shared_state/main_loop_state.h"
#include "app/startup/window_start_up.h"
#include "app/windows/finish_review_flow.h"
#include "app/loop/wiring/command_context_wiring.h"
#include "automation/automation_event_sender.h"
#include "platform/system_memory.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache_upkeep.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/gpu/vram_budget.h"
#include "playback/audio/playback_audio.h"
#include "playback/timeline/track_view_flags.h"
#include "playlist/playlist_manager.h"
#include "review/notes/earlier_notes_store.h"
#include "ui/layout/turn_phases.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "versions/media_ready_answer.h"
#include "versions/pending_version_requests.h"
#include "versions/pipeline_version_request.h"
#include "versions/version_matrix.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <mutex>
#include <string>

namespace {

void CountTick(MainLoopState& state) {
    ++state.tick_count;
    if (TickCountLogged(state.tick_count))
        WriteVerboseLog("[MainLoop] Loop tick count: " + std::to_string(state.tick_count));
}

// While the loop waits, and through the next turn until it takes a line or
// tells something, the automation server answers "status" and the other
// lone reads from what this turn ended with. Workers' pictures taken while
// the loop waits are progress of their own, like any worker's between two
// answers: the next ask's refresh shows them.
void WaitForTheFrame(PlayerLoop& loop) {
    PublishReadsBeforeSleep(loop.commands, CommandContextOf(loop));
    WaitForNextFrame(loop.state.wait, *loop.window_system, [&loop] {
        const ContactSheetPicturesLanded sheet = LandContactSheetPicturesOutOfView();
        const bool cards = TakeRowCardsBetweenFrames(loop.state, loop.facts, sheet.count > 0);
        return sheet.shown || cards;
    });
}

void PublishCounts(PlayerLoop& loop) {
    const uint64_t change = loop.owner.ram_cache->ChangeCount();
    PublishCachedFrameCounts(Playlist(), *loop.owner.ram_cache, loop.facts.key_path_b);
    NoteCountsMade(loop.upkeep, change, SecondsSinceStart());
}

// The per-clip tables the panels read, then the memory accounts: the users'
// figures, the pressure rule and the memory ceiling's check. The clips in use
// and the cache's range around the frame are handed over every tick by the
// clip facts' cache hints.
void RunPlaylistUpkeep(PlayerLoop& loop) {
    PublishClipProxyTiers(Playlist());
    if (loop.owner.ram_cache) {
        PublishCounts(loop);
        PublishCacheSlackBytes(*loop.owner.ram_cache, loop.facts.key_path_a, loop.facts.layer_a, loop.facts.key_path_b);
    }
    RunMemoryAccountsPass({loop.owner.ram_cache.get(), loop.owner.pool.get(), loop.owner.disk_cache.get()}, loop.shown);
}

// Playback draws every frame and keeps the cadence; a paused player may tick
// once a second, so what a fill brought in is counted on the next ticks.
void FollowPausedCache(PlayerLoop& loop) {
    if (loop.state.playing || !loop.owner.ram_cache) return;
    if (PausedCountsDue(loop.upkeep, loop.owner.ram_cache->ChangeCount(), SecondsSinceStart())) PublishCounts(loop);
}

// The decode scale of a track's clip; the playback proxy scale without one.
float TrackTargetScale(const std::string& key_path, bool movie) {
    return key_path.empty() ? PlaybackProxyScale().load() : ProxyScaleFor(key_path, movie, false);
}

// The cache stages frames of a clip on screen decoded at a new scale and
// swaps them in once playback will not meet a gap; it needs to know whether
// playback runs and which scale each track decodes at. Once track A's clip
// switched scale, the ring gets the new picture on screen at once.
void UpkeepPlayState(PlayerLoop& loop, RAMCache& cache) {
    const TrackMovieState& movies = TrackMovies();
    cache.SetPlayState(loop.state.playing, TrackTargetScale(loop.facts.key_path_a, movies.movie_a.load()),
                       TrackTargetScale(loop.facts.key_path_b, movies.movie_b.load()));
    const uint64_t switches = cache.SwitchCount(ScreenSlot::A);
    if (switches == loop.upkeep.seen_switch_count_a) return;
    loop.upkeep.seen_switch_count_a = switches;
    if (loop.facts.key_path_a.empty()) return;
    FrameDataPtr shown = cache.Get(FrameID(loop.facts.key_path_a, loop.state.current_frame, loop.facts.layer_a));
    if (shown && IsUsableFrame(*shown)) FillVramRing(VramRingInputsOf(loop), {std::move(shown)});
}

// While the cache is over its limit (a memory shortage lowered it since the
// last tick), the frames the clips on screen hold at another scale than the
// playback's go first, farthest ahead of the playhead first, before the
// limit's own eviction takes frames at the scale now played.
void ShedOldTierFramesOnScreen(const PlayerLoop& loop, RAMCache& cache) {
    if (cache.UsedBytes() <= cache.EffectiveLimit()) return;
    const float scale = PlaybackProxyScale().load();
    const MainLoopState& state = loop.state;
    for (const std::string* key : {&loop.facts.key_path_a, &loop.facts.key_path_b}) {
        if (key->empty() || (key == &loop.facts.key_path_b && !state.ab_compare_on)) continue;
        cache.ShedOldTierFrames(*key, scale, state.current_frame, 0, state.reverse);
    }
}

// The heap's free pages once the cleared rows' workers have let go (ForgetCachedFrames).
void ReturnClearedRowsHeap(TickUpkeepState& upkeep) {
    if (upkeep.heap_return_due < 0.0 || SecondsSinceStart() < upkeep.heap_return_due) return;
    upkeep.heap_return_due = -1.0;
    ReturnFreeHeapToSystem();
}

void RunCacheUpkeep(PlayerLoop& loop) {
    if (TakeVramBudgetTurn(loop.upkeep, SecondsSinceStart())) ComputeVramRingBudget();
    ReturnClearedRowsHeap(loop.upkeep);
    if (loop.owner.ram_cache) {
        CacheMemoryTick(*loop.owner.ram_cache, loop.owner.pool.get());
        UpkeepPlayState(loop, *loop.owner.ram_cache);
        ShedOldTierFramesOnScreen(loop, *loop.owner.ram_cache);
    }
    TickGpuUpkeep(loop.owner.outlets.fps.load(), loop.shown);
}

bool WindowClosing(const PlayerLoop& loop) {
    return loop.window != nullptr && glfwWindowShouldClose(loop.window) == GLFW_TRUE;
}

}  // namespace

bool PausedCountsDue(const TickUpkeepState& upkeep, uint64_t cache_change, double now) {
    return cache_change != upkeep.counted_cache_change && now - upkeep.last_counts >= kPausedCountsEverySeconds;
}

void NoteCountsMade(TickUpkeepState& upkeep, uint64_t cache_change, double now) {
    upkeep.counted_cache_change = cache_change;
    upkeep.last_counts = now;
}

bool TakePlaylistUpkeepTurn(TickUpkeepState& upkeep) {
    const bool due = upkeep.upkeep_counter % kPlaylistUpkeepEveryTicks == 0;
    ++upkeep.upkeep_counter;
    return due;
}

bool TakeVramBudgetTurn(TickUpkeepState& upkeep, double now) {
    if (now - upkeep.last_vram_budget <= kVramBudgetEverySeconds) return false;
    upkeep.last_vram_budget = now;
    return true;
}

bool RunTickHead(PlayerLoop& loop) {
    MainLoopState& state = loop.state;
    if (state.quit) return false;
    CountTick(state);
    TakeOpenedSoundDevice({loop.owner.audio_opening, loop.owner.audio, loop.owner.facts},
                          loop.owner.outlets.playing.load(), loop.audio_device, glfwGetTime());
    PublishSoundSwitches(PlaybackAudioShared(), TimelineTracks(), state.ab_compare_on);
    KeepSoundDevice(loop.owner.audio.get(), loop.audio_device, loop.owner.outlets, state.current_frame, glfwGetTime());
    WaitForTheFrame(loop);
    TrackMainWindowNormalRect();
    TickGuestStream(loop.session);
    TickViewportStream();
    if (TakePlaylistUpkeepTurn(loop.upkeep)) RunPlaylistUpkeep(loop);
    else
        FollowPausedCache(loop);
    RunCacheUpkeep(loop);
    return true;
}

void HandleCloseRequest(PlayerLoop& loop) {
    if (!WindowClosing(loop)) return;
    if (HoldCloseForUnpublishedWork(loop.window, false)) return;
    // The guard may have cleared the window's close flag without saying so.
    if (!WindowClosing(loop)) return;
    if (CloseWouldLoseNotes(loop.owner.facts.review_dir)) {
        KeepWindowForUnsavedNotes(loop.window);
        RequestMainLoopWake(WakeReason::Other);
        return;
    }
    loop.state.quit = true;
}

void TakeWorkerResults(PlayerLoop& loop) {
    MarkLoopTurnPhase(2, glfwGetTime());
    if (loop.owner.ram_cache) SetContactSheetCacheBudget(loop.owner.ram_cache->Limit());
    PumpContactSheetCells();
    TakeRowCards(loop.state, loop.facts);
}

bool NoteDecodedFramesTaken(int32_t taken, int32_t budget) {
    LoopTurnPhases().notices_taken = taken;
    return taken >= budget;
}

void TickUpkeep(TickUpkeepState& upkeep, uint64_t connection, double now, PendingMediaRequests& requests,
                earlier_notes::EarlierNotesStore& notes, const TickUpkeepInterface& interface) {
    const bool client_changed = upkeep.last_tracking_client != 0 && upkeep.last_tracking_client != connection;
    upkeep.last_tracking_client = connection;
    {
        std::lock_guard lock(VersionMatrixMutex());
        if (client_changed && !requests.requests.empty()) {
            requests.requests.clear();
            ++requests.changes;
        }
    }
    if (client_changed) {
        // The client that would hear of the closing is gone.
        ResetEarlierNotes(notes);
    }
    ExpireEarlierNotesRequests(notes, now);
    const nlohmann::json closed = notes.CloseUnseen(interface.ui_frame);
    if (!closed.is_null() && interface.send_event) interface.send_event(JsonText(closed));
    DeleteQueuedTextures(interface.delete_texture);
}

void MainLoopHousekeeping(TickUpkeepState& upkeep, int64_t playlist_generation, double now,
                          PendingMediaRequests& requests) {
    const bool playlist_changed =
        upkeep.last_playlist_generation >= 0 && upkeep.last_playlist_generation != playlist_generation;
    upkeep.last_playlist_generation = playlist_generation;
    std::lock_guard lock(VersionMatrixMutex());
    if (playlist_changed && !requests.requests.empty()) {
        requests.requests.clear();
        ++requests.changes;
    }
    requests.DropExpired(now, kLongestMediaWaitSeconds);
}

void RunPipelineUpkeep(PlayerLoop& loop) {
    // A new pipeline tool starts afresh, and so does the player once the last
    // one left: what that tool was asked is not the next one's.
    TickUpkeepInterface interface;
    interface.ui_frame = ImGui::GetFrameCount();
    interface.send_event = AutomationEventSender(&loop.owner.ipc);
    interface.delete_texture = DeleteTextureWithGl;
    TickUpkeep(loop.upkeep, loop.dispatch.tracking_client, SteadyNowSeconds(), ThePendingMediaRequests(),
               earlier_notes::TheEarlierNotesStore(), interface);
    MainLoopHousekeeping(loop.upkeep, Playlist().generation.load(), SteadyNowSeconds(), ThePendingMediaRequests());
}
