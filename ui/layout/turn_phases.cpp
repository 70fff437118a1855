#include "ui/layout/turn_phases.h"

namespace {

constexpr std::array<const char*, kTurnPhaseCount> kNames = {
    "swap", "loop top (DwmFlush, events, IPC)", "drain (RAM, VRAM ring)", "transport + viewport upload",
    "interface 16_", "popups 17_ + viewport 18_", "render + present",
};

void Enter(TurnPhaseRecord& record, int phase, double time) {
    if (record.entered[phase] < 0.0) record.entered[phase] = time;
    record.current = phase;
}

}  // namespace

const std::array<const char*, kTurnPhaseCount>& TurnPhaseNames() { return kNames; }

void MarkTurnPhase(TurnPhaseRecord& record, int phase, double time) {
    if (phase < 0 || phase >= kTurnPhaseCount) return;
    Enter(record, phase, time);
    if (phase == 0) Enter(record, 1, time);
}
