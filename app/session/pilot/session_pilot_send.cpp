/*
 * Tells the session what the driving seat shows: its clip list, shot, transport, frame, paint
 * settings and view. PilotBroadcastTick first asks DriverSyncGate::Step how much to send, then
 * compares the present facts with those kept in PilotSendState and sends what changed, or
 * everything on a full resend. The clip list goes before the navigation, so a receiver can learn
 * of a clip before being sent to it. PilotSendState has to persist between ticks, since the
 * comparisons rest on it.
 */
#include "app/session/pilot/session_pilot_send.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "app/session/pilot/viewport_capture.h"
#include "app/shared_state/session/session_state.h"
#include "model/cdl_values_json.h"
#include "session/session_text_rules.h"
#include "session/sync_client.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// While playing, a steady advance is sent no more often than this, instead of at every tick.
constexpr double kHeartbeatSeconds = 1.0;
constexpr double kViewIntervalSeconds = 0.05;
constexpr double kViewSettleSeconds = 0.15;

// Strict UTF-8: a message that cannot be written is not sent.
void SendPilotMessage(SyncClient& client, const json& message) {
    try {
        client.Send(JsonText(message));
    } catch (const json::exception&) {
        // Dropped without a report, like every failed send.
    }
}

json Envelope(const char* type, const SessionState& session, double timestamp) {
    return {{"type", type},
            {"session_id", session.local.session_id},
            {"sender_id", session.local.sender_id},
            {"timestamp", timestamp}};
}

void BroadcastSeekFrame(const SessionState& session, SyncClient& client, const PilotFacts& facts) {
    // Seek and transport messages are stamped with window_time, the clock the heartbeat is
    // measured by; the others carry interface_time.
    json seek = Envelope("seek", session, facts.window_time);
    seek["frame"] = facts.frame;
    SendPilotMessage(client, seek);
}

// The sync index of a row: its place among the rows that have a path.
int32_t SyncIndexOf(const PilotRows& rows, int32_t row) {
    // Gives -1 for a row out of range or without a path. Rows without a path are skipped just as
    // BuildPlaylistSyncText skips them, and the two must stay alike: with paths a, empty and b,
    // row 2 has index 1.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.paths.size() ||
        rows.paths[static_cast<std::size_t>(row)].empty())
        return -1;
    int32_t index = 0;
    for (int32_t k = 0; k < row; ++k)
        if (!rows.paths[static_cast<std::size_t>(k)].empty()) ++index;
    return index;
}

}  // namespace

void SendPlaylistSync(const SessionState& session, SyncClient& client, const PilotRows& rows, const PilotFacts& facts) {
    try {
        // The text is built inside the try, because text that is not valid UTF-8 throws while it
        // is written.
        client.Send(BuildPlaylistSyncText(session, rows, SyncIndexOf(rows, facts.row), facts.interface_time));
    } catch (const json::exception&) {}
}

// Returns 0 to send nothing, 1 for changes only, 2 for the clip list as well and 3 for a full
// resend. A seat that starts driving while connected at generation 7 gets 3, then 1 on the next
// tick, and 2 once the generation is 8.
int32_t DriverSyncGate::Step(bool connected, bool drives, bool not_synced, int64_t playlist_generation) {
    if (!drives) {
        // Forgetting both makes the seat begin with a full resend when it next drives.
        pending = seen = false;
        return 0;
    }
    if (!seen) pending = true;
    seen = true;
    if (not_synced) {
        // Nothing goes out while sync is off, so the followers need everything once it is on
        // again.
        pending = true;
        return 0;
    }
    // Leaves pending and generation as they are, so a full resend or a changed clip list is still
    // due once connected.
    if (!connected) return 0;
    int32_t result = sent_once && playlist_generation != generation ? 2 : 1;
    sent_once = true;
    // Stored for a full resend too, which carries the clip list and would otherwise be followed by
    // the same list again.
    generation = playlist_generation;
    if (pending) {
        pending = false;
        result = 3;
    }
    return result;
}

namespace {

// The live view as the session sees it: the pilot's framing, grade and layer,
// with the compare and the colour choices in force.
ViewportState ViewportOf(const SessionState& session, const PilotFacts& facts) {
    ViewportCapture capture;
    capture.session_id = session.local.session_id;
    capture.sender_id = session.local.sender_id;
    capture.timestamp = facts.interface_time;
    capture.zoom = facts.view.view.zoom;
    capture.pan_x = facts.view.view.pan_x;
    capture.pan_y = facts.view.view.pan_y;
    capture.fit_mode = facts.view.view.fit;
    capture.flip_h = facts.view.flip_h;
    capture.flip_v = facts.view.flip_v;
    capture.ab_mode = facts.view.ab_mode;
    capture.ab_swipe = facts.view.ab_swipe;
    capture.ab_angle = facts.view.ab_angle;
    capture.edit_target = facts.view.edit_target;
    capture.grade_a = facts.view.grade_a;
    capture.active_layer_idx = facts.view.layer_a;
    ViewportState state = CaptureViewportState(std::move(capture));
    // The pilot's pan is normalised by the picture on screen, not the viewer.
    state.has_normalised_pan = facts.view.has_normalised_pan;
    state.pan_nx = facts.view.pan_nx;
    state.pan_ny = facts.view.pan_ny;
    return state;
}

// The colour choices and track B's media travel under keys of their own, so
// a receiver that does not know them reads the rest of the message as before.
// A track's CDL goes only while it is drawn; the configuration's names only
// when not empty.
void AddViewportColourState(const ViewportState& state, json& message) {
    message["ab_view"] = state.ab_view;
    message["video_path_b"] = state.video_path_b;
    message["sequence_first_path_b"] = state.sequence_first_path_b;
    if (state.cdl_a_present) message["cdl_a"] = CdlValuesToJson(state.cdl_a);
    if (state.cdl_b_present) message["cdl_b"] = CdlValuesToJson(state.cdl_b);
    const std::pair<const char*, const std::string*> names[] = {{"ocio_config_id", &state.ocio_config_id},
                                                                {"input_space_name_a", &state.input_space_name_a},
                                                                {"input_space_name_b", &state.input_space_name_b},
                                                                {"ocio_display", &state.ocio_display},
                                                                {"ocio_view", &state.ocio_view},
                                                                {"ocio_look", &state.ocio_look}};
    for (const auto& [key, text] : names)
        if (!text->empty()) message[key] = *text;
}

void SendView(PilotSendState& pilot, const SessionState& session, SyncClient& client, const PilotFacts& facts,
              bool full) {
    const double t = facts.interface_time;
    const ViewportState state = ViewportOf(session, facts);
    // The pacer is asked first, so it is given this state on a full resend as well; with the
    // operands swapped it would be passed over.
    if (!pilot.view_pacer.ShouldSend(state, t) && !full) return;
    json message = WriteViewStateMessage(facts.view, session.local.session_id, session.local.sender_id, t);
    AddViewportColourState(state, message);
    SendPilotMessage(client, message);
}

}  // namespace

std::string FileNameOfPath(const std::string& path) {
    // Either kind of slash ends a folder name, so C:\clips\a.mov gives a.mov. A path ending in a
    // slash gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BuildNavigationText(const SessionState& session, const std::string& path, int32_t sync_index, int32_t layer,
                                int32_t first_frame_number, double timestamp) {
    json navigation = Envelope("navigation", session, timestamp);
    navigation["path"] = path;
    // The file name lets a receiver that keeps the clip in another folder still find its row.
    navigation["item_id"] = FileNameOfPath(path);
    navigation["playlist_idx"] = sync_index;
    navigation["layer_idx"] = layer;
    // A number out of range is left out of the message rather than clamped.
    if (first_frame_number >= 0 && first_frame_number <= kMaxNavigationStartFrame)
        navigation["start_frame"] = first_frame_number;
    return JsonText(navigation);
}

std::string BuildPlaylistSyncText(const SessionState& session, const PilotRows& rows, int32_t current_sync_index,
                                  double timestamp) {
    json sync = Envelope("playlist_sync", session, timestamp);
    json paths = json::array(), names = json::array(), durations = json::array();
    for (std::size_t k = 0; k < rows.paths.size(); ++k) {
        // Skipped in all three arrays at once, so that one index means the same clip in each.
        if (rows.paths[k].empty()) continue;
        paths.push_back(rows.paths[k]);
        names.push_back(FileNameOfPath(rows.paths[k]));
        // A row without a known frame count sends 0, which keeps the arrays equally long.
        durations.push_back(k < rows.frame_counts.size() ? rows.frame_counts[k] : 0);
    }
    sync["paths"] = std::move(paths);
    sync["names"] = std::move(names);
    sync["durations"] = std::move(durations);
    sync["current_playlist_idx"] = current_sync_index;
    return JsonText(sync);
}

void SendShownItemAndSeek(PilotSendState& pilot, const SessionState& session, SyncClient& client,
                          const PilotFacts& facts, const PilotRows& listed) {
    // Without an index the navigation is left out but the seek still goes. The navigation comes
    // first so that the frame applies to the new shot.
    const int32_t index = SyncIndexOf(listed, facts.row);
    if (index >= 0) {
        try {
            client.Send(BuildNavigationText(session, listed.paths[static_cast<std::size_t>(facts.row)], index,
                                            facts.layer, facts.first_frame_number, facts.interface_time));
        } catch (const json::exception&) {}
    }
    BroadcastSeekFrame(session, client, facts);
}

bool JumpedAgainstPlayDirection(bool playing, bool reverse, int32_t last_frame, int32_t frame) {
    if (!playing || last_frame < 0) return false;
    // One frame against the direction is let pass. Playing forward, 100 to 99 is no jump, while
    // 100 to 98 or a loop from 200 to 10 is; in reverse the signs turn round. A leap along the
    // play direction gives false.
    return reverse ? frame - last_frame > 1 : last_frame - frame > 1;
}

bool PilotBroadcastTick(PilotSendState& pilot, const SessionState& session, SyncClient& client, const PilotFacts& facts,
                        const std::function<PilotRows()>& rows) {
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    // Even on an open connection nothing goes out before the opening presence has been sent.
    const bool connected = session.opening_presence_sent && client.IsConnected();
    int32_t step = pilot.gate.Step(connected, drives, !session.sync_locked, facts.playlist_version);
    if (step == 0) return false;
    if (pilot.catch_up) step = 3;  // one merged resend for the newcomer
    // Cleared only past the early return, so a newcomer's request made while nothing can be sent
    // is kept for later.
    pilot.catch_up = false;
    const bool full = step == 3;
    PilotRows listed;
    // The rows are asked for only when a message needs them, which spares building the whole list
    // on every tick.
    const bool need_rows = step >= 2 || full || facts.row != pilot.last_row || facts.layer != pilot.last_layer ||
                           facts.first_frame_number != pilot.last_first;
    if (need_rows && rows) listed = rows();
    if (step >= 2) SendPlaylistSync(session, client, listed, facts);
    // Has to be worked out before the last_ fields are overwritten below. The item message brings
    // its own seek, so the paused seek is sent only in the other branch.
    const bool item_sent = full || facts.row != pilot.last_row || facts.layer != pilot.last_layer ||
                           facts.first_frame_number != pilot.last_first;
    if (item_sent) {
        SendShownItemAndSeek(pilot, session, client, facts, listed);
    } else if (!facts.playing && facts.frame != pilot.last_frame) {
        BroadcastSeekFrame(session, client, facts);
    }
    pilot.last_row = facts.row;
    pilot.last_layer = facts.layer;
    pilot.last_first = facts.first_frame_number;
    pilot.last_frame = facts.frame;

    // The speed is fixed at 1.0, and the direction travels as a flag of its own.
    if (full || facts.playing != pilot.sent_playing || facts.reverse != pilot.sent_reverse) {
        json transport = Envelope("transport", session, facts.window_time);
        transport["is_playing"] = facts.playing;
        transport["is_playing_reverse"] = facts.reverse;
        transport["speed"] = 1.0;
        transport["frame"] = facts.frame;
        SendPilotMessage(client, transport);
        pilot.last_heartbeat = facts.window_time;  // the transport carries the frame already
    }
    pilot.sent_playing = facts.playing;
    pilot.sent_reverse = facts.reverse;

    // A loop back to the in point, or a scrub while playing, goes out at once.
    if (full || facts.row != pilot.previous_row) pilot.previous_frame = -1;
    pilot.previous_row = facts.row;
    // On a new shot or a full resend previous_frame is -1 by now, so the first frame is not taken
    // for a jump; SendShownItemAndSeek has already sent it.
    if (JumpedAgainstPlayDirection(facts.playing, facts.reverse, pilot.previous_frame, facts.frame))
        BroadcastSeekFrame(session, client, facts);
    pilot.previous_frame = facts.frame;
    if (facts.playing && facts.window_time - pilot.last_heartbeat > kHeartbeatSeconds) {
        pilot.last_heartbeat = facts.window_time;
        BroadcastSeekFrame(session, client, facts);
    }
    SendPaintSettings(pilot, session, client, facts, full);
    SendView(pilot, session, client, facts, full);
    return item_sent;
}

void SendPaintSettings(PilotSendState& pilot, const SessionState& session, SyncClient& client, const PilotFacts& facts,
                       bool full) {
    // The paint_sent flag makes the first settings go out even when they equal the initial value
    // of sent_paint.
    if (!full && pilot.paint_sent && pilot.sent_paint == facts.paint) return;
    const SessionEnvelope envelope{session.local.session_id, session.local.sender_id, facts.interface_time};
    SendPilotMessage(client, WritePaintSettingsMessage(envelope, facts.paint));
    pilot.paint_sent = true;
    pilot.sent_paint = facts.paint;
}
