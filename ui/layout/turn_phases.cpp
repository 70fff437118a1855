/*
 * Stamps when each phase of a main-loop turn is first entered and, for a turn that was busy too
 * long, turns the stamps into one log line. ResetTurnPhases has to open the turn: while turn_start
 * is negative, FormatSlowTurnLine gives an empty string. No phase has an end stamp; it lasts until
 * the next entered phase starts, and the last one until `now`.
 */
#include "platform/main_thread.h"
#include "ui/layout/turn_phases.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<const char*, kTurnPhaseCount> kNames = {
    "swap",          "loop top (DwmFlush, events, IPC)", "drain (RAM, VRAM ring)", "transport + viewport upload",
    "interface 16_", "popups 17_ + viewport 18_",        "render + present",
};
constexpr double kSlowTurnSeconds = 0.25;
constexpr double kBytesPerMegabyte = 1048576.0;

void Enter(TurnPhaseTimes& record, int phase, double time) {
    // The first entry wins. A phase entered again later in the turn keeps its old stamp, so the
    // time of the second visit counts toward whichever phase was stamped last before it; only
    // `current` follows the return.
    if (record.entered[phase] < 0.0) record.entered[phase] = time;
    record.current = phase;
}

struct PhaseSpan {
    int phase;
    double start;
};

// The entered phases, earliest start first; phase 0 starts with the turn.
std::vector<PhaseSpan> EnteredPhases(const TurnPhaseTimes& record) {
    std::vector<PhaseSpan> spans;
    for (int i = 0; i < kTurnPhaseCount; ++i) {
        if (record.entered[i] < 0.0) continue;
        spans.push_back({i, i == 0 ? record.turn_start : record.entered[i]});
    }
    // Stable, so phases with equal starts stay in index order.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const PhaseSpan& a, const PhaseSpan& b) { return a.start < b.start; });
    return spans;
}

std::string Milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", seconds * 1000.0);
    return text;
}

}  // namespace

const char* TurnPhaseName(int phase) { return phase >= 0 && phase < kTurnPhaseCount ? kNames[phase] : "?"; }

void MarkTurnPhase(TurnPhaseTimes& record, int phase, double time) {
    if (phase < 0 || phase >= kTurnPhaseCount) return;
    Enter(record, phase, time);
    // Phase 1 starts where phase 0 ends: with a turn started at 10.00 and phase 0 marked at 10.02,
    // phase 0 gets 20 ms and phase 1 runs from 10.02.
    if (phase == 0) Enter(record, 1, time);
}

std::string FormatSlowTurnLine(const TurnPhaseTimes& record, double now, double waited, bool playing, int32_t frame) {
    if (record.turn_start < 0.0) return {};
    // A turn of 400 ms that waited 200 ms was busy for 200 ms and gives no line.
    const double busy = std::max(0.0, now - record.turn_start - waited);
    if (busy <= kSlowTurnSeconds) return {};
    char head[256];
    std::snprintf(head, sizeof head, "[SlowTurn] %.0f ms, %s at frame %d:", busy * 1000.0,
                  playing ? "playing" : "paused", static_cast<int>(frame));
    std::string line = head;
    const std::vector<PhaseSpan> spans = EnteredPhases(record);
    int slowest = -1;
    double slowest_time = -1.0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const double end = i + 1 < spans.size() ? spans[i + 1].start : now;
        double time = end - spans[i].start;
        // The wait for events is taken from phase 1, the loop top.
        if (spans[i].phase == 1) time -= waited;
        time = std::max(0.0, time);
        line += std::string(i == 0 ? "" : ",") + " " + kNames[spans[i].phase] + " " + Milliseconds(time) + " ms";
        // Strictly greater, so the earlier phase wins a tie.
        if (time > slowest_time) {
            slowest_time = time;
            slowest = spans[i].phase;
        }
    }
    line += std::string("; slowest: ") + (slowest >= 0 ? kNames[slowest] : "none");
    line += std::string("; last entered: ") + (record.current >= 0 ? TurnPhaseName(record.current) : "none");
    char tail[128];
    std::snprintf(tail, sizeof tail, "; drained %d frames; ring textures created %d (%.0f MB)",
                  static_cast<int>(record.drained_frames), static_cast<int>(record.ring_textures_created),
                  static_cast<double>(record.ring_bytes_created) / kBytesPerMegabyte);
    return line + tail;
}

void ResetTurnPhases(TurnPhaseTimes& record, double now) {
    record = TurnPhaseTimes{};
    record.turn_start = now;
}

TurnPhaseTimes& LoopTurnPhases() {
    static TurnPhaseTimes record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}
