#pragma once
// The tracker controller joined to the running player: its rows are the
// playlist's, its events go out on the automation channel, and the close
// path stops its worker.
struct PlayerLoop;

// Sets the controller up and fills its hooks; once, at start.
void ConnectTracker(PlayerLoop& loop);
// Finishes the tracker's jobs that are done; once per main-loop pass.
void TickTracker();
// Stops the tracker's worker, breaking a request in flight; bounded.
void StopTrackerWork();
