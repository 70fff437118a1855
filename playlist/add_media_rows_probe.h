#pragma once
// Background clip probes of rows that were added, or restored from the last
// session, without their facts. The probe result lands through the same step
// as a switch's probe and removes the path's pending-probe entry. Main thread.
#include <cstdint>
#include <functional>
#include <string>

struct ClipProbeJob;

// Hands a background probe to the background probe workers, which run them
// in the order handed. The main loop installs it: it packs
// `row` and the pending claim into the job's tag as a switch's probe does,
// then starts the job. Until then no background probe goes out.
using BackgroundProbeStarter = std::function<void(int32_t row, const ClipProbeJob& job)>;
void SetBackgroundProbeStarter(BackgroundProbeStarter starter);

// For a row inside the playlist whose path has a pending-probe entry that is
// not in flight: marks it in flight and sends a probe of generation 0 (never
// counted as a switch's probe) that fills the row's facts and lists a
// sequence's files. Any other row: nothing. True when a probe went out.
bool RequestClipProbe(int32_t row);

// One probe of a path is out at a time, and its result fills one row added
// by itself: a row of the same path added while it was out asks for its own
// here, once that result has landed on `landed_row` with the clip's frames.
// A row the result left unfilled asks for none, so no probe repeats itself.
void ProbeNextUnprobedRowOf(const std::string& path, int32_t landed_row);

// True while rows wait for their background probe: queued or out.
bool RowProbesOutstanding();

// The most probe requests out at once that the queue tops up to. The queue
// is topped up once a turn, and a turn at a thousand rows on a busy machine
// takes a few tenths of a second while a probe takes a fraction of a
// millisecond: a studio's playlist goes out whole, so the workers never sit
// idle waiting for the next turn (a request holds little more than its path).
inline constexpr int32_t kMostQueuedProbesOut = 1024;

// Called every tick. Takes paths off the background probe queue, front
// first, and probes those that still have a row and a pending entry
// (dropping the others) until kMostQueuedProbesOut requests are out; the
// starter's workers run them in the order sent, behind the first picture of
// the row on screen (foundation/row_walks_hold.h), and none is sent while that
// hold stands (the sending would take its time from that picture's turn),
// so the queue never waits
// a tick between two probes (one probe a tick would take a drawn frame per
// row of a long playlist) and never waits on a picture that does not come.
// Playback does not hold them: the probes never touch a frame, and rows of a
// long playlist would otherwise stay unknown for as long as it plays. The
// log says when a queue starts going out, once per queue.
void RunQueuedRowPaths();
