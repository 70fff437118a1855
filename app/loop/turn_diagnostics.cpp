/*
 * Keeps one phase record for the turn in progress: BeginLoopTurn reports on the turn that just
 * ended and then resets the record, and the mark and count functions fill it until the next call.
 * The monitor functions work on plain numbers and hold no state.
 */
#include "app/loop/turn_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/diagnostics/interface_build_time.h"
#include "foundation/debug_log.h"
#include "ui/layout/turn_phases.h"

namespace {
constexpr double kUnknownRefreshRate = 60.0;
}

void BeginLoopTurn(double now, double waited, bool playing, int32_t frame) {
    TurnPhaseTimes& record = LoopTurnPhases();
    const std::string line = FormatSlowTurnLine(record, now, waited, playing, frame);
    if (!line.empty()) WriteInfoLog(line);
    // A turn without a start or a phase 4 stamp gives no figure, and sleep is taken out: 30 ms
    // long with 20 ms waited records 10 ms.
    if (record.turn_start >= 0.0 && record.entered[4] >= 0.0)
        RecordFrameTurnMs(std::max(0.0, now - record.turn_start - waited) * 1000.0);
    // Last, because the lines above still read the ended turn's stamps.
    ResetTurnPhases(record, now);
}

void MarkLoopTurnPhase(int phase, double now) { MarkTurnPhase(LoopTurnPhases(), phase, now); }

void CountDrainedFrames(int32_t frames) { LoopTurnPhases().drained_frames += frames; }

int MonitorHoldingWindow(const std::vector<MonitorPlace>& monitors, int full_screen_on, int primary, int window_x,
                         int window_y, int window_width, int window_height) {
    const int count = static_cast<int>(monitors.size());
    if (full_screen_on >= 0 && full_screen_on < count) return full_screen_on;
    const int cx = window_x + window_width / 2;
    const int cy = window_y + window_height / 2;
    for (int i = 0; i < count; ++i) {
        const MonitorPlace& m = monitors[static_cast<size_t>(i)];
        // Right and bottom edges are exclusive, so a centre on the border of two adjoining
        // monitors falls in the second.
        if (cx >= m.x && cx < m.x + m.width && cy >= m.y && cy < m.y + m.height) return i;
    }
    return primary >= 0 && primary < count ? primary : -1;
}

double RefreshRateOrDefault(int reported) { return reported > 0 ? static_cast<double>(reported) : kUnknownRefreshRate; }
