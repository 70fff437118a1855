#include "media/readers/sequence_watcher_gate_text.h"

#include <cmath>
#include <utility>

#include "foundation/debug_log.h"
#include "media/readers/installed_hooks.h"

namespace {

struct PhaseRecord {
    std::mutex mutex;
    ClipSwitchPhases phases;
};

PhaseRecord& Record() {
    static auto* const record = new PhaseRecord();
    return *record;
}

InstalledHooks<std::function<double()>>& Clock() {
    static auto* const clock = new InstalledHooks<std::function<double()>>();
    return *clock;
}

double ClockNow() {
    const auto clock = Clock().Current();
    return *clock ? (*clock)() : SecondsSinceStart();
}

void StampLocked(ClipSwitchPhases& phases, int phase, double now) {
    if (phases.times[phase] < 0.0) phases.times[phase] = now;
    phases.last_phase = phase;
}

const char* LatchDownReason(bool switch_probe_waiting, bool latch_b_down) {
    if (switch_probe_waiting) {
        return latch_b_down ? "track B, latch B (g_metadata_loaded_b) down"
                            : "no latch down, so the clip switch whose probe is still out (g_switch_probe_waiting)";
    }
    return latch_b_down ? "tracks A and B, latches A (g_metadata_loaded) and B (g_metadata_loaded_b) down"
                        : "track A, latch A (g_metadata_loaded) down";
}

}  // namespace

std::string WaitForCacheGateText(bool switch_probe_waiting, bool latch_b_up, bool ab_mode, double held_seconds) {
    const long long held_ms = std::llround(held_seconds * 1000.0);
    return "[PlaybackLoop] Wait-for-cache gate has held Play for " + std::to_string(held_ms) +
           " ms: " + LatchDownReason(switch_probe_waiting, ab_mode && !latch_b_up) +
           "; the playhead stays put until the latch rises or the 3 s guard gives up.";
}

void MarkClipSwitchPhase(int phase) {
    if (phase < 0 || phase >= ClipSwitchPhases::kPhaseCount) return;
    const double now = ClockNow();
    std::lock_guard<std::mutex> lock(Record().mutex);
    StampLocked(Record().phases, phase, now);
    if (phase == 0) StampLocked(Record().phases, 1, now);
}

ClipSwitchPhases ClipSwitchPhasesNow() {
    std::lock_guard<std::mutex> lock(Record().mutex);
    return Record().phases;
}

void BeginClipSwitchPhases(double start) {
    std::lock_guard<std::mutex> lock(Record().mutex);
    Record().phases = ClipSwitchPhases{};
    Record().phases.start = start;
}

void SetClipSwitchClock(std::function<double()> clock) { Clock().Install(std::move(clock)); }
