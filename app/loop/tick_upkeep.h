#pragma once
// The head of every main-loop tick: the once-per-tick and fixed-cadence
// upkeep, the close request with its guards, and the bounded drains of the
// queues the worker threads fill (frame notices, thumbnail cards). The
// services it drives come in as a hooks record so the cadence and the budgets
// run without a window; an empty hook is a step this build does not have.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/debug_log.h"  // LogSink

struct MainLoopState;
struct PendingMediaRequests;
namespace earlier_notes {
class EarlierNotesStore;
}

// Per-tick budgets: a burst of worker pictures cannot stall the interface.
inline constexpr int kFrameNoticesPerTick = 64;
inline constexpr int kThumbnailCardsPerTick = 16;
// Playlist-wide upkeep runs on this tick cadence; the VRAM budget on a timer.
inline constexpr int32_t kPlaylistUpkeepEveryTicks = 30;
inline constexpr double kVramBudgetEverySeconds = 5.0;
// The tick count is written to the verbose log on this cadence.
inline constexpr uint64_t kTickLogEveryTicks = 100;

// Main thread only; lives for the whole run and is never reset.
struct TickUpkeepState {
    int32_t upkeep_counter = 0;     // ticks seen by the upkeep, from 0
    double last_vram_budget = 0.0;  // seconds since start of the last VRAM budget
    uint64_t last_tracking_client = 0;  // as TickUpkeep saw it last; 0 before any
    int64_t last_playlist_generation = -1;  // as MainLoopHousekeeping saw it last; -1 before any
};

struct TickUpkeepHooks {
    std::function<double()> seconds_since_start;  // the VRAM budget's timer; required

    std::function<void()> resolve_thumbnail_colour_spaces;  // try-locks the playlist; skips when busy
    std::function<void(int32_t row, bool force)> load_playlist_item;
    std::function<void()> clear_toolbar_drawn;  // the playback toolbar sets it again this frame
    std::function<void()> manage_audio_device;
    std::function<void()> wait_for_next_frame;

    // Guest streaming and shot distribution; no-ops until those services exist.
    std::function<bool()> guest_stream_on;
    std::function<bool()> may_stream_to_guests;
    std::function<void()> stop_guest_stream;  // turns the remote-guest stream off
    std::function<void()> tick_viewport_writer;
    std::function<void()> tick_stream_companion;
    std::function<void()> tick_distrib_original;
    std::function<void()> publish_interface_level;  // whether the level is Essential, for other threads

    // Playlist-wide upkeep, every kPlaylistUpkeepEveryTicks ticks.
    std::function<void()> refresh_playlist_path_table;
    std::function<void()> report_clips_in_use;
    std::function<void(int32_t current_frame)> cache_step_for_current_frame;
    std::function<void()> check_memory_ceiling;
    // Timed and every-tick cache upkeep.
    std::function<void()> compute_vram_ring_budget;
    std::function<void()> ram_cache_fill_step;  // limits itself to every 0.5 s
    // The GPU decode upkeep (converter life, give-ups, idle release), every tick.
    std::function<void()> tick_gpu_upkeep;

    // The close request and its guards.
    std::function<bool()> window_should_close;
    // Cancels the close (and returns false) while tracker work is unpublished.
    std::function<bool()> guard_close_for_unpublished_work;
    // Review content arrived this run and differs from its last save or export.
    std::function<bool()> review_content_unsaved;
    // Clears the window's close flag, shows the unsaved-review prompt and
    // restores a minimised window.
    std::function<void()> keep_window_for_unsaved_review;

    // Queue drains: each call handles one element and returns false when the
    // queue was empty.
    std::function<bool()> handle_next_frame_notice;
    std::function<void()> upload_contact_sheet_cells;
    std::function<bool()> handle_next_thumbnail_card;

    LogSink verbose_log;  // WriteVerboseLog when empty
};

// Any thread: asks the next tick to switch to `row`, forced. The last request
// before the tick wins.
void RequestRowLoad(int32_t row);

// Takes the pending row-load request; -1 when there is none.
int32_t TakeRowLoadRequest();

// Tick head, first in the tick (before the session messages): ends the tick at
// once (false) when quit is set; otherwise runs the colour-space, row-load,
// tick-count and audio steps, the wait, the stream and distribution ticks, the
// 30-tick playlist upkeep, the 5 s VRAM budget, the cache fill step and the GPU
// upkeep.
bool RunTickHead(MainLoopState& state, TickUpkeepState& upkeep, const TickUpkeepHooks& hooks);

// After the shown-clip and decode-scale steps: a close request that no guard
// cancels sets quit; the tick ends when it is set.
void HandleCloseRequest(MainLoopState& state, const TickUpkeepHooks& hooks);

// After the close request: at most kFrameNoticesPerTick frame notices, the
// contact-sheet cells, then at most kThumbnailCardsPerTick cards; the rest
// stays queued for the next tick. True when the notices filled their budget:
// the tick counts as busy, so the next wait does not sleep on the rest.
bool TakeWorkerResults(const TickUpkeepHooks& hooks);

// Whether `count` notices taken this tick leave room for another.
inline bool BelowNoticeCap(int count) { return count < kFrameNoticesPerTick; }

// Asked before each frame notice the drain takes, with the count taken so far:
// whether another may be taken. Its first call of a tick marks the tick's
// drain stage (2); it keeps the count in the tick's stage marks.
bool TakeNoticeGuard(int count);

// Calls `handle_next` until it reports an empty queue or `limit` elements
// were handled; returns how many were.
int DrainUpTo(const std::function<bool()>& handle_next, int limit);

// The interface side of the per-tick upkeep: the interface frame last built,
// where automation events go (JSON text) and how a texture is deleted.
struct TickUpkeepInterface {
    int64_t ui_frame = 0;
    std::function<void(const std::string& event)> send_event;
    std::function<void(uint32_t texture)> delete_texture;
};

// Once per tick, after the tick's automation events are sent. `connection` is
// the pipeline client's connection number (0 when none). When it moved from a
// client to none or to another client, what that client was asked is
// forgotten: every version request (their change counter moves), the earlier
// notes and their pictures. Then earlier notes waiting over
// 30 s give up; earlier notes the notes tab stopped drawing 2 frames ago are
// closed ("earlier-notes-closed" sent); last, the queued textures are deleted.
// Takes VersionMatrixMutex for the requests.
void TickUpkeep(TickUpkeepState& upkeep, uint64_t connection, double now, PendingMediaRequests& requests,
                earlier_notes::EarlierNotesStore& notes, const TickUpkeepInterface& interface = {});

// Once a main-loop pass: when the playlist's generation moved since the last
// pass, every version request ends (its answer would play into another
// playlist); requests asked more than an hour before `now` (steady clock
// seconds) are dropped. The change counter moves once when either removed
// any. Takes VersionMatrixMutex.
void MainLoopHousekeeping(TickUpkeepState& upkeep, int64_t playlist_generation, double now,
                          PendingMediaRequests& requests);
