#pragma once
// What the pilot sends, once per tick: its playlist when the rows change,
// the shown row and layer, the playhead while paused and a heartbeat while
// playing, its transport when play starts, stops or turns, and its view at
// most every 50 ms while it changes. A full resend follows a new seat, and
// the moment this seat starts driving or turns following back on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/session/pilot/session_view_message.h"
#include "model/viewport_send_pacer.h"
#include "session/session_message_writers.h"

struct SessionState;
class SyncClient;

// What the loop shows this tick.
struct PilotFacts {
    int32_t row = -1;
    int32_t layer = 0;
    int32_t first_frame_number = 0;
    int32_t frame = 0;
    bool playing = false;
    bool reverse = false;
    int64_t playlist_version = 0;
    PilotView view;
    PaintSettingsMessage paint;   // the paint controls new drawings take
    double window_time = 0.0;     // seconds, for transport and seek
    double interface_time = 0.0;  // seconds, for the rest
};

// The rows the pilot names: paths and frame counts, in row order.
struct PilotRows {
    std::vector<std::string> paths;
    std::vector<int32_t> frame_counts;
};

// Decides, once a tick on the driving seat, whether the playlist goes out:
// 0 nothing this tick, 1 the per-tick messages without the playlist, 2 with
// it (its rows changed), 3 a full resend (this seat just began to drive or
// turned following back on).
struct DriverSyncGate {
    bool pending = false;
    bool seen = false;
    bool sent_once = false;
    int64_t generation = 0;  // the playlist's change generation last sent

    int32_t Step(bool connected, bool drives, bool not_synced, int64_t playlist_generation);
};

struct PilotSendState {
    DriverSyncGate gate;
    bool catch_up = false;  // a new seat arrived: one merged resend next tick
    int32_t last_row = -2;
    int32_t last_layer = 0;
    int32_t last_first = 0;
    int32_t last_frame = -1;
    bool sent_playing = false;
    bool sent_reverse = false;
    int32_t previous_frame = -1;
    int32_t previous_row = -2;
    double last_heartbeat = 0.0;
    ViewportSendPacer view_pacer;
    bool paint_sent = false;
    PaintSettingsMessage sent_paint;
};

// While playing, the frame moved back against the play direction by more
// than one frame (a loop wrap, a seek back): followers must be told at once.
bool JumpedAgainstPlayDirection(bool playing, bool reverse, int32_t last_frame, int32_t frame);

// The pilot's paint controls, when they differ from what went out last or on
// a full resend, so the other seats (and the relay's page) know its tool.
void SendPaintSettings(PilotSendState& pilot, const SessionState& session, SyncClient& client, const PilotFacts& facts,
                       bool full);

// Sends what changed. `rows` is asked only when the playlist goes out. True
// when the shown item went out this tick (a new row, or a full resend): the
// room is then to be given that item's drawings too.
bool PilotBroadcastTick(PilotSendState& pilot, const SessionState& session, SyncClient& client, const PilotFacts& facts,
                        const std::function<PilotRows()>& rows);

// The whole list of rows (paths, names, frame counts) and the shown one.
void SendPlaylistSync(const SessionState& session, SyncClient& client, const PilotRows& rows, const PilotFacts& facts);

// The shown item changed: its "navigation" (when the row is listed), then
// the frame's seek, so a follower lands on the frame of the new item.
void SendShownItemAndSeek(PilotSendState& pilot, const SessionState& session, SyncClient& client,
                          const PilotFacts& facts, const PilotRows& listed);

// The "navigation" and "playlist_sync" bodies.
std::string BuildNavigationText(const SessionState& session, const std::string& path, int32_t sync_index, int32_t layer,
                                int32_t first_frame_number, double timestamp);
std::string BuildPlaylistSyncText(const SessionState& session, const PilotRows& rows, int32_t current_sync_index,
                                  double timestamp);

// The file name part of a path (after the last "/" or "\").
std::string FileNameOfPath(const std::string& path);
