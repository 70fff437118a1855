#pragma once
// While this seat follows a review session's pilot, the pilot's OpenColorIO
// view and the input colour spaces of its tracks are shown here, but only when
// the pilot uses the configuration in use on this seat: names mean something
// only inside one configuration. Main thread.
#include <cstdint>
#include <string>

#include "colour/ocio_pilot_state.h"

// Takes a received pilot state (again each tick while following; what did not
// change changes nothing). A change of what is shown marks a view change.
void FollowPilotOcio(const PilotOcioState& state);
// Following ended: this seat's own view and input spaces come back.
void StopFollowingPilotOcio();

// While following, the pilot decides the view, whatever configuration it uses.
bool FollowingPilotOcio();
// The pilot's view while it is taken here, else null.
const OcioViewChoice* PilotOcioViewInForce();
// The pilot's input space of track A (0) or B (1) while taken; empty otherwise.
std::string PilotInputSpaceInForce(int32_t track);
