#pragma once
// This seat's drawings going out to a review session: every commit of a
// frame's drawings sends the whole frame ("annotation_sync") from the pilot,
// steps of an edit under way at most every 50 ms; a seat that does not drive
// offers its last finished drawing to the host ("paint_proposal") instead.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "foundation/concurrency.h"

#include "model/stroke.h"

struct MainLoopState;
struct SessionState;

inline constexpr double kDrawingSendInterval = 0.05;  // seconds
inline constexpr std::size_t kMostPendingProposals = 16;

// The pilot's throttle: when the last send was, and the step that waits.
struct DrawingSendThrottle {
    bool sent = false;
    double last_send = 0.0;
    bool pending = false;
    int32_t pending_track = 0;
    int32_t pending_frame = 0;
    int32_t pending_row = -1;
};
// True when this commit goes out now (the throttle then counts it); false
// when it waits as the pending step of `row`.
bool TakeDrawingSendTurn(DrawingSendThrottle& throttle, double now, bool final, int32_t track, int32_t frame,
                         int32_t row);
// True when the waiting step is due at `now` on `current_row`; it then goes
// out and counts as the last send. A pending step of another row is dropped.
bool TakeDuePendingSend(DrawingSendThrottle& throttle, double now, int32_t current_row);

// The room takes a burst of at most 300 messages from a seat and 120 a second
// after it: the drawn frames a newcomer is sent go at a pace that keeps well
// inside that beside the pilot's other messages, so none is dropped.
inline constexpr uint64_t kCatchUpFramesPerSecond = 60;

// The drawn frames of the shown row still to be sent to the room.
struct DrawingCatchUp {
    int32_t row = -1;
    std::deque<std::pair<int32_t, int32_t>> frames;  // (track, frame), in sending order
    RateWindow sent{kCatchUpFramesPerSecond, {}, 0};
};
// Replaces what is waiting with `frames` of `row`.
void StartDrawingCatchUp(DrawingCatchUp& catch_up, int32_t row, std::vector<std::pair<int32_t, int32_t>> frames);
// The frames due at `now` on `current_row`, oldest first, within the pace; the
// rest wait. Another row on screen drops them: its own catch-up follows.
std::vector<std::pair<int32_t, int32_t>> TakeDueCatchUpFrames(DrawingCatchUp& catch_up, double now,
                                                              int32_t current_row);

// A proposal this seat sent and has not yet seen refused.
struct KeptProposal {
    int64_t seq = 0;
    std::string note;
    int32_t state = 0;
    int32_t track = 0;
    int32_t frame = 0;
    std::string path;
    std::string name;
    Stroke stroke;
};

struct ProposalBook {
    int64_t last_seq = 0;
    bool last_valid = false;
    int32_t last_row = -1;
    int32_t last_track = 0;
    int32_t last_frame = 0;
    Stroke last_stroke;
    std::deque<KeptProposal> pending;
    uint64_t proposals_sent = 0;
};
// True when `stroke` is new to the host: not the very stroke last proposed on
// the same row, track and frame.
bool StrokeIsNewProposal(const ProposalBook& book, int32_t row, int32_t track, int32_t frame, const Stroke& stroke);
// Records a sent proposal (the oldest of 16 pending makes room) and returns its seq.
int64_t RecordProposal(ProposalBook& book, int32_t row, KeptProposal proposal);

// Takes the sent proposals the numbers name out of the book, in the order named.
std::vector<KeptProposal> TakeNamedProposals(ProposalBook& book, const std::vector<int64_t>& seqs);
// This process's book.
ProposalBook& SentProposals();
// The kept proposals and the memory of the last one, for a new session.
void ForgetSentProposals();

// A row's frame of drawings as the driving seat sends it, whichever row is on
// screen; nothing while this seat does not drive its synced session.
void SendRowFrameStrokes(const SessionState& session, int32_t row, int32_t frame);

// Every drawn frame of the clips on screen (track B's only while compared),
// as whole frames from the driving seat of a synced session: a seat that
// arrives late, or follows the pilot to a row drawn before the session,
// would otherwise see none of the drawings already there. The frames on
// screen go first, the rest at the catch-up's pace on later ticks.
void SendShownDrawings(const SessionState& session, const MainLoopState& state);

// Fills the commit hook that sends drawings.
void ConnectDrawingSends(SessionState& session);
// Each tick after the panels: the drawing exchange's upkeep (waiting
// proposals and decisions, refusals), then the pilot's waiting step once due.
void PaintExchangeTick(SessionState& session, const MainLoopState& state);
