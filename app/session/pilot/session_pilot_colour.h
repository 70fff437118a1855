#pragma once
// The colour part of the pilot's view on a following seat: both tracks' CDLs
// shown instead of the rows' own, and the pilot's OpenColorIO view and input
// colour spaces, taken when the pilot uses this seat's configuration. Main thread.
#include "app/session/pilot/session_view_message.h"

// Shows the pilot's colours; run each tick while the pilot's look is shown.
void ApplyPilotColourState(const PilotView& pilot);
// This seat's own colours come back.
void DropPilotColourState();

// The pilot's compare on this seat while it has a clip on track B: compare on
// or off, the view (A, wipe or B) and the wipe's place and angle. Put on
// screen as the pilot's look comes on and with each new view of the pilot,
// never in between, so a clip this seat puts on B shows until the pilot's
// view next changes.
struct MainLoopState;
void ApplyPilotCompare(MainLoopState& state, const PilotView& pilot);
