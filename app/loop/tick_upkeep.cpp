#include "app/loop/tick_upkeep.h"

#include "app/shared/hook_calls.h"
#include "app/shared/main_loop_state.h"
#include "app/loop/turn_diagnostics.h"
#include "app/notes/earlier_notes_view.h"
#include "foundation/json_text.h"
#include "foundation/main_loop_wake.h"
#include "review/notes/earlier_notes_store.h"
#include "versions/media_ready_answer.h"
#include "versions/pending_version_requests.h"
#include "ui/layout/turn_phases.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "versions/version_matrix.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

std::atomic<int32_t> g_pending_row_load{-1};

bool AskIfSet(const std::function<bool()>& hook, bool otherwise) { return hook ? hook() : otherwise; }

void WriteVerbose(const TickUpkeepHooks& hooks, const std::string& line) {
    if (hooks.verbose_log) {
        hooks.verbose_log(line);
    } else {
        WriteVerboseLog(line);
    }
}

void CountTick(MainLoopState& state, const TickUpkeepHooks& hooks) {
    ++state.tick_count;
    if (state.tick_count % kTickLogEveryTicks == 0) {
        WriteVerbose(hooks, "[MainLoop] Loop tick count: " + std::to_string(state.tick_count));
    }
}

// A seat that may no longer stream to guests (it stopped driving) turns the
// stream off before the stream writer ticks again.
void TickStreamsAndDistribution(const TickUpkeepHooks& hooks) {
    if (AskIfSet(hooks.guest_stream_on, false) && !AskIfSet(hooks.may_stream_to_guests, true)) {
        CallIfSet(hooks.stop_guest_stream);
    }
    CallIfSet(hooks.tick_viewport_writer);
    CallIfSet(hooks.tick_stream_companion);
    CallIfSet(hooks.tick_distrib_original);
}

// Ticks 0, 30, 60, ... counted before the increment, so the first tick runs it.
void RunPlaylistUpkeep(const MainLoopState& state, TickUpkeepState& upkeep, const TickUpkeepHooks& hooks) {
    const bool due = upkeep.upkeep_counter % kPlaylistUpkeepEveryTicks == 0;
    ++upkeep.upkeep_counter;
    if (!due) return;
    CallIfSet(hooks.refresh_playlist_path_table);
    CallIfSet(hooks.report_clips_in_use);
    if (hooks.cache_step_for_current_frame) hooks.cache_step_for_current_frame(state.current_frame);
    CallIfSet(hooks.check_memory_ceiling);
}

void RunCacheUpkeep(TickUpkeepState& upkeep, const TickUpkeepHooks& hooks) {
    const double now = hooks.seconds_since_start();
    if (now - upkeep.last_vram_budget > kVramBudgetEverySeconds) {
        CallIfSet(hooks.compute_vram_ring_budget);
        upkeep.last_vram_budget = now;
    }
    CallIfSet(hooks.ram_cache_fill_step);
    CallIfSet(hooks.tick_gpu_upkeep);
}

}  // namespace

void RequestRowLoad(int32_t row) { g_pending_row_load.store(row, std::memory_order_release); }

int32_t TakeRowLoadRequest() { return g_pending_row_load.exchange(-1, std::memory_order_acq_rel); }

bool RunTickHead(MainLoopState& state, TickUpkeepState& upkeep, const TickUpkeepHooks& hooks) {
    if (state.quit) return false;
    CallIfSet(hooks.resolve_thumbnail_colour_spaces);
    if (const int32_t row = TakeRowLoadRequest(); row >= 0 && hooks.load_playlist_item) {
        hooks.load_playlist_item(row, true);
    }
    CallIfSet(hooks.clear_toolbar_drawn);
    CountTick(state, hooks);
    CallIfSet(hooks.manage_audio_device);
    CallIfSet(hooks.wait_for_next_frame);
    TickStreamsAndDistribution(hooks);
    CallIfSet(hooks.publish_interface_level);
    RunPlaylistUpkeep(state, upkeep, hooks);
    RunCacheUpkeep(upkeep, hooks);
    return true;
}

void HandleCloseRequest(MainLoopState& state, const TickUpkeepHooks& hooks) {
    if (!AskIfSet(hooks.window_should_close, false)) return;
    if (hooks.guard_close_for_unpublished_work && !hooks.guard_close_for_unpublished_work()) return;
    // The guard may have cleared the window's close flag without saying so.
    if (!AskIfSet(hooks.window_should_close, false)) return;
    if (AskIfSet(hooks.review_content_unsaved, false)) {
        CallIfSet(hooks.keep_window_for_unsaved_review);
        RequestMainLoopWake(WakeReason::Other);
        return;
    }
    state.quit = true;
}

int DrainUpTo(const std::function<bool()>& handle_next, int limit) {
    if (!handle_next) return 0;
    int handled = 0;
    while (handled < limit && handle_next()) ++handled;
    return handled;
}

bool TakeNoticeGuard(int count) {
    if (count == 0) MarkLoopTurnPhase(2, glfwGetTime());
    LoopTurnPhases().notices_taken = count;
    return BelowNoticeCap(count);
}

bool TakeWorkerResults(const TickUpkeepHooks& hooks) {
    int notices = 0;
    while (hooks.handle_next_frame_notice && TakeNoticeGuard(notices) && hooks.handle_next_frame_notice()) ++notices;
    CallIfSet(hooks.upload_contact_sheet_cells);
    DrainUpTo(hooks.handle_next_thumbnail_card, kThumbnailCardsPerTick);
    return !BelowNoticeCap(notices);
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
