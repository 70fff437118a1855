/*
 * Sends this seat's drawings to the session's room: a driving seat sends whole frames, another
 * seat proposes its last finished stroke. Committed edits arrive through the hook set by
 * ConnectDrawingSends and pass a throttle; an edit that comes too soon is remembered as pending.
 * SendShownDrawings queues the shown items' drawn frames as a catch-up. PaintExchangeTick must run
 * regularly, since it sends the pending frame and the queued ones when their turn comes. Throttle,
 * sent proposals and catch-up share one main-thread state.
 */
#include "app/session/drawing/session_drawing_sends.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/drawings/shown_drawings.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/drawing/session_paint_exchange.h"
#include "app/session/drawing/session_proposals.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "model/stroke_json.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/frame_drawings.h"
#include "session/session_clock.h"
#include "session/session_message_writers.h"
#include "session/session_participants.h"
#include "session/sync_client.h"
#include "foundation/json_text.h"

using nlohmann::json;

namespace {

struct DrawingSendState {
    DrawingSendThrottle throttle;
    ProposalBook proposals;
    DrawingCatchUp catch_up;
};

DrawingSendState& SendState() {
    static DrawingSendState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

bool LocalDrives(const SessionState& session) {
    return LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

// A message that cannot be written or sent is abandoned, never the frame's edit.
bool SendMessage(SyncClient& client, const std::function<json()>& write, const char* what) {
    try {
        client.Send(JsonText(write()));
        return true;
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Paint] ") + what + " not sent: " + error.what());
        return false;
    }
}

// Sends the frame's strokes as they stand now, not the change that led here. A frame without
// strokes goes out as an empty list.
void SendFrameDrawings(const SessionState& session, SyncClient& client, int32_t track, int32_t frame, bool final) {
    const TrackFrameDrawings drawings = CopyTrackFrameDrawings(track, frame);
    // Peers refuse a frame with a version over 64 bytes: versions go cut.
    json strokes = json::array();
    for (const Stroke& stroke : drawings.strokes) strokes.push_back(PeerStrokeJson(stroke));
    const SessionEnvelope envelope{session.local.session_id, session.local.sender_id, ImGui::GetTime()};
    SendMessage(
        client, [&] { return WriteStrokesMessage(envelope, CurrentRowIndex(), track, frame, strokes, final); },
        "drawings");
}

void ProposeLastDrawing(const SessionState& session, SyncClient& client, int32_t track, int32_t frame) {
    const TrackFrameDrawings drawings = CopyTrackFrameDrawings(track, frame);
    // Without a name the receiver could not be told which item the stroke belongs to, so nothing
    // is proposed.
    if (drawings.strokes.empty() || drawings.name.empty()) return;
    ProposalBook& book = SendState().proposals;
    // Refers into the local copy of the drawings, which outlives both the message and the record
    // made from it.
    const Stroke& candidate = drawings.strokes.back();
    if (!StrokeIsNewProposal(book, drawings.row, track, frame, candidate)) return;
    PaintProposalFields fields;
    fields.session_id = session.local.session_id;
    fields.sender_id = session.local.sender_id;
    fields.timestamp = ImGui::GetTime();
    fields.is_host = LocalSeatHosts(session);
    fields.track = track;
    fields.frame = frame;
    fields.path = drawings.path;
    fields.name = drawings.name;
    // The number is taken up by RecordProposal, after the send. A send that fails returns before
    // that, so the same stroke can be proposed again and is not mistaken for a repeat.
    fields.seq = book.last_seq + 1;
    ResetPaintSharingOnNewSession(session);  // a proposal kept belongs to this session
    if (!SendMessage(
            client, [&] { return WritePaintProposalMessage(fields, {candidate}); }, "proposal"))
        return;
    RecordProposal(book, drawings.row, {fields.seq, "", 0, track, frame, drawings.path, drawings.name, candidate});
}

void SendCommittedDrawings(const SessionState& session, int32_t track, int32_t frame, bool final) {
    SyncClient* client = RoomClient(session);
    if (client == nullptr) return;
    if (!LocalDrives(session)) {
        // Strokes still being drawn are not proposed; the last stroke of the frame goes once the
        // edit is final.
        if (final) ProposeLastDrawing(session, *client, track, frame);
        return;
    }
    // A pilot that looks around on its own keeps its drawings to itself.
    if (!session.sync_locked) return;
    if (!TakeDrawingSendTurn(SendState().throttle, ImGui::GetTime(), final, track, frame, CurrentRowIndex())) return;
    SendFrameDrawings(session, *client, track, frame, final);
}

// A frame is read as it is when its turn comes, so an edit made meanwhile
// goes out as it now stands. While frames wait, the loop wakes for the next
// turn even if nothing else happens.
void SendDueCatchUp(const SessionState& session, SyncClient& client) {
    DrawingCatchUp& catch_up = SendState().catch_up;
    const double now = ImGui::GetTime();
    // Queued frames go out as final because they are complete edits, not steps of a stroke in
    // progress.
    for (const auto& [track, frame] : TakeDueCatchUpFrames(catch_up, now, CurrentRowIndex()))
        SendFrameDrawings(session, client, track, frame, true);
    const SessionClock& clock = CurrentSessionClock();
    // The send times and the wake-up use different clocks, so just the remaining wait is carried
    // over: with now at 12.0 and the earliest send at 12.5, the wake is set 0.5 seconds after the
    // window clock's present time.
    if (!catch_up.frames.empty() && clock.Running())
        RequestRedrawAt(clock.WindowSeconds() + std::max(0.0, catch_up.sent.EarliestSendTime(now, 1) - now));
}

}  // namespace

void SendShownDrawings(const SessionState& session, const MainLoopState& state) {
    SyncClient* client = RoomClient(session);
    if (client == nullptr || !LocalDrives(session) || !session.sync_locked) return;
    // The frames on screen go first: the newcomer looks at them while the rest follow.
    std::vector<std::pair<int32_t, int32_t>> frames, later;
    for (int32_t track : {0, 1}) {
        if (track == 1 && !state.ab_compare_on) break;
        const int32_t on_screen = DrawingFrameOfTrack(state, track);
        std::vector<int32_t> drawn;
        for (const auto& [frame, entry] : ShownItemAnnotations(track))
            if (!entry.strokes.empty()) drawn.push_back(frame);
        std::sort(drawn.begin(), drawn.end());
        // With frames 10, 40 and 90 drawn on track 0 and 40 on screen, the order is 40, 10, 90.
        // When comparing, the on-screen frames of both tracks come before the rest of either.
        for (int32_t frame : drawn) (frame == on_screen ? frames : later).emplace_back(track, frame);
    }
    frames.insert(frames.end(), later.begin(), later.end());
    StartDrawingCatchUp(SendState().catch_up, CurrentRowIndex(), std::move(frames));
    SendDueCatchUp(session, *client);
}

// Replaces what an earlier catch-up left waiting. The record of sends already made is kept, so
// starting again does not win extra turns.
void StartDrawingCatchUp(DrawingCatchUp& catch_up, int32_t row, std::vector<std::pair<int32_t, int32_t>> frames) {
    catch_up.row = row;
    catch_up.frames.assign(frames.begin(), frames.end());
}

std::vector<std::pair<int32_t, int32_t>> TakeDueCatchUpFrames(DrawingCatchUp& catch_up, double now,
                                                              int32_t current_row) {
    // Frame numbers mean nothing on another row, so a change of row drops the frames still
    // waiting.
    if (catch_up.row != current_row) catch_up.frames.clear();
    std::vector<std::pair<int32_t, int32_t>> due;
    // The queue is tested first, so no send is spent when nothing waits. Frames left when TrySpend
    // refuses stay in order for a later call.
    while (!catch_up.frames.empty() && catch_up.sent.TrySpend(now, 1)) {
        due.push_back(catch_up.frames.front());
        catch_up.frames.pop_front();
    }
    return due;
}

// Works on a given row, which need not be the current one, and goes out at once without the
// throttle. A frame with no drawings is sent as an empty list, while a row outside the playlist
// sends nothing.
void SendRowFrameStrokes(const SessionState& session, int32_t row, int32_t frame) {
    SyncClient* client = RoomClient(session);
    if (client == nullptr || !LocalDrives(session) || !session.sync_locked) return;
    json strokes = json::array();
    {
        // The lock covers the reading of the strokes and ends before the message is written and
        // sent.
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
        const DrawingsMap& drawings = Playlist().at(static_cast<uint64_t>(row)).annotations;
        if (auto found = drawings.find(frame); found != drawings.end())
            for (const Stroke& stroke : found->second.strokes) strokes.push_back(PeerStrokeJson(stroke));
    }
    const SessionEnvelope envelope{session.local.session_id, session.local.sender_id,
                                   CurrentSessionClock().InterfaceSeconds()};
    SendMessage(
        *client, [&] { return WriteStrokesMessage(envelope, row, 0, frame, strokes, true); }, "drawings");
}

// True means the caller must send now, as the time is already recorded. A final edit passes at
// once, as does the first send; an unfinished one within the interval is noted as pending, and a
// newer one takes its place.
bool TakeDrawingSendTurn(DrawingSendThrottle& throttle, double now, bool final, int32_t track, int32_t frame,
                         int32_t row) {
    const double since = now - throttle.last_send;
    // A negative difference means the clock went back; the edit then passes instead of waiting for
    // the old time to be reached again.
    if (!final && throttle.sent && since >= 0.0 && since < kDrawingSendInterval) {
        throttle.pending = true;
        throttle.pending_track = track;
        throttle.pending_frame = frame;
        throttle.pending_row = row;
        return false;
    }
    throttle.sent = true;
    throttle.pending = false;
    throttle.last_send = now;
    return true;
}

// Counterpart of TakeDrawingSendTurn for the edit it held back. The pending track and frame stay
// readable after a true result, and PaintExchangeTick relies on that.
bool TakeDuePendingSend(DrawingSendThrottle& throttle, double now, int32_t current_row) {
    if (!throttle.pending) return false;
    // The track and frame were noted for another row and would now name different drawings.
    if (throttle.pending_row != current_row) {
        throttle.pending = false;
        return false;
    }
    const double since = now - throttle.last_send;
    if (since >= 0.0 && since < kDrawingSendInterval) return false;
    throttle.pending = false;
    throttle.last_send = now;
    return true;
}

bool StrokeIsNewProposal(const ProposalBook& book, int32_t row, int32_t track, int32_t frame, const Stroke& stroke) {
    // Compares with the last recorded proposal alone: strokes A, A, B, A give three proposals, the
    // second A being the repeat.
    return !(book.last_valid && book.last_row == row && book.last_track == track && book.last_frame == frame &&
             book.last_stroke == stroke);
}

int64_t RecordProposal(ProposalBook& book, int32_t row, KeptProposal proposal) {
    // At the limit the oldest proposal makes room; an answer that names it later finds nothing and
    // is passed over.
    if (book.pending.size() >= kMostPendingProposals) book.pending.pop_front();
    // These fields are read before the proposal is moved into the list; after the move it must not
    // be read, so the result comes from the book.
    book.last_seq = proposal.seq;
    book.last_valid = true;
    book.last_row = row;
    book.last_track = proposal.track;
    book.last_frame = proposal.frame;
    book.last_stroke = proposal.stroke;
    book.pending.push_back(std::move(proposal));
    ++book.proposals_sent;
    return book.last_seq;
}

// Hands over the proposals in the order of the numbers given. Unknown numbers are skipped, and a
// number given twice yields its proposal once, because taking it removes it from the book.
std::vector<KeptProposal> TakeNamedProposals(ProposalBook& book, const std::vector<int64_t>& seqs) {
    std::vector<KeptProposal> taken;
    for (int64_t seq : seqs) {
        auto found = std::find_if(book.pending.begin(), book.pending.end(),
                                  [seq](const KeptProposal& proposal) { return proposal.seq == seq; });
        if (found == book.pending.end()) continue;
        taken.push_back(std::move(*found));
        book.pending.erase(found);
    }
    return taken;
}

ProposalBook& SentProposals() { return SendState().proposals; }

void ForgetSentProposals() {
    ProposalBook& book = SendState().proposals;
    book.pending.clear();
    // Lets the same stroke be proposed again. The last number is left alone, so later proposals
    // count on from it.
    book.last_valid = false;
}

void ConnectDrawingSends(SessionState& session) {
    // The hook keeps the session's address, so the session must live as long as commits can
    // arrive.
    DrawingCommits().send = [shared = &session](int32_t track, int32_t frame, bool final) {
        SendCommittedDrawings(*shared, track, frame, final);
    };
}

void PaintExchangeTick(SessionState& session, const MainLoopState& state) {
    DrawingExchangeUpkeep(session, state);
    DrawingSendThrottle& throttle = SendState().throttle;
    DrawingCatchUp& catch_up = SendState().catch_up;
    if (!throttle.pending && catch_up.frames.empty()) return;
    SyncClient* client = RoomClient(session);
    // Once the room, the driving role or the sync lock is gone, waiting sends are dropped rather
    // than kept, so they do not go out when it returns.
    if (client == nullptr || !LocalDrives(session) || !session.sync_locked) {
        throttle.pending = false;
        catch_up.frames.clear();
        return;
    }
    SendDueCatchUp(session, *client);
    if (!throttle.pending) return;
    const double now = ImGui::GetTime();
    if (!TakeDuePendingSend(throttle, now, CurrentRowIndex())) return;
    // Sent as not final, because a final edit would have gone out directly instead of waiting
    // here.
    SendFrameDrawings(session, *client, throttle.pending_track, throttle.pending_frame, false);
}
