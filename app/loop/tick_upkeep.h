#pragma once
// The head of every main-loop tick: the once-per-tick and fixed-cadence
// upkeep, the close request with its guards, and the worker results taken
// before the session messages (the row cards, the contact-sheet cells). The
// cadence rules are plain functions of the upkeep's state, so they run
// without a window; the head calls the services directly.
#include <cstdint>
#include <functional>
#include <string>
#include "app/loop/player_loop/tick_upkeep_state.h"

struct MainLoopState;
struct PendingMediaRequests;
struct PlayerLoop;
namespace earlier_notes {
class EarlierNotesStore;
}

// Playlist-wide upkeep runs on this tick cadence; the VRAM budget on a timer.
inline constexpr int32_t kPlaylistUpkeepEveryTicks = 30;
inline constexpr double kVramBudgetEverySeconds = 5.0;
// While paused, the rows' cached-frame counts follow the cache at most this
// often: an idle loop ticks about once a second, so the 30-tick cadence
// alone left a row reading "0% in RAM" long after its frames were held.
inline constexpr double kPausedCountsEverySeconds = 0.25;
// The tick count is written to the verbose log on this cadence.
inline constexpr uint64_t kTickLogEveryTicks = 100;

// Counts the tick; true on ticks 0, 30, 60, ... (counted before the increment).
bool TakePlaylistUpkeepTurn(TickUpkeepState& upkeep);
// Whether a paused tick counts the rows' cached frames again: the cache
// changed since the last counts and they are at least 0.25 s old.
bool PausedCountsDue(const TickUpkeepState& upkeep, uint64_t cache_change, double now);
// Remembers the counts made at `now` from the cache at `cache_change`.
void NoteCountsMade(TickUpkeepState& upkeep, uint64_t cache_change, double now);
// True, and the time remembered, when more than 5 s passed since the last budget.
bool TakeVramBudgetTurn(TickUpkeepState& upkeep, double now);
// Whether the tick count is written to the verbose log.
inline bool TickCountLogged(uint64_t tick_count) { return tick_count % kTickLogEveryTicks == 0; }

// Tick head, first in the tick (before the session messages): ends the tick at
// once (false) when quit is set; otherwise runs the row-load, tick-count and
// sound device steps, the wait, the guest stream, the viewport stream, the
// 30-tick playlist upkeep (per-clip tables and the memory accounts with the
// ceiling check; paused, the cached-frame counts also follow the cache), the 5 s VRAM budget, the RAM cache's upkeep
// (with whether playback runs and the scale each track decodes at) and the GPU upkeep.
bool RunTickHead(PlayerLoop& loop);

// After the shown-clip and decode-scale steps: a close request that no guard
// cancels sets quit; the tick ends when it is set.
void HandleCloseRequest(PlayerLoop& loop);

// After the close request: marks the drain stage, takes the contact-sheet
// cells and the finished row cards and strip pictures (each within its own
// per-tick budget; the rest waits for the next tick).
void TakeWorkerResults(PlayerLoop& loop);

// Whether the decoded-frame intake filled its per-tick budget: the tick then
// counts as busy, so the next wait does not sleep on the rest. Keeps the count
// in the tick's stage marks.
bool NoteDecodedFramesTaken(int32_t taken, int32_t budget);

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

// Tick, after the media panel's queued work: TickUpkeep with the pipeline
// client, the interface frame and the automation events of this tick, then
// MainLoopHousekeeping.
void RunPipelineUpkeep(PlayerLoop& loop);
