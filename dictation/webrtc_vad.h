#pragma once
// The voice-activity calls over the voice detection of the WebRTC audio
// processing library. It needs no model file; a window's speech probability
// is the share of its 10 ms frames that the detector found voiced.
#include "dictation/dictation_service.h"

namespace DictationRuntime {

DictationThread::VadCalls WebrtcVadCalls();

}  // namespace DictationRuntime
