/*
 * Checks the log line written for a slow turn of the main loop. A TurnPhaseTimes record holds when
 * each phase was entered, and FormatSlowTurnLine turns it into durations, or into an empty text
 * when the turn is not worth reporting.
 */
#include <gtest/gtest.h>

#include "ui/layout/turn_phases.h"

namespace {

TurnPhaseTimes TurnFrom(double start) {
    TurnPhaseTimes record;
    ResetTurnPhases(record, start);
    return record;
}

TEST(SlowTurnLine, OnlyBusyTimeOverAQuarterSecondIsReported) {
    TurnPhaseTimes record = TurnFrom(10.0);
    EXPECT_EQ(FormatSlowTurnLine(record, 10.26, 0.1, false, 0), "");           // 160 ms busy
    EXPECT_EQ(FormatSlowTurnLine(TurnPhaseTimes{}, 99.0, 0.0, false, 0), "");  // no turn started yet
    // 400 ms passed and 100 of them were waiting, so 300 ms are busy and above the limit of 250.
    const std::string line = FormatSlowTurnLine(record, 10.4, 0.1, true, 12);
    EXPECT_EQ(line.rfind("[SlowTurn] 300 ms, playing at frame 12:", 0), 0u) << line;
    EXPECT_NE(line.find("; slowest: none; last entered: none; drained 0 frames; ring textures created 0 (0 MB)"),
              std::string::npos)
        << line;
}

TEST(SlowTurnLine, PhasesRunToTheNextEnteredOneAndTheLastToNow) {
    TurnPhaseTimes record = TurnFrom(1.0);
    record.entered[0] = 1.0;  // phase 0 starts with the turn, whatever its stamp
    record.entered[2] = 1.1;
    record.entered[6] = 1.2;
    // Phases never entered are left out, so swap runs from 1.0 to 1.1, drain from 1.1 to 1.2, and
    // the current phase from 1.2 to now at 1.5.
    record.current = 6;
    record.drained_frames = 3;
    record.ring_textures_created = 2;
    record.ring_bytes_created = 3 * 1048576;
    EXPECT_EQ(FormatSlowTurnLine(record, 1.5, 0.0, false, 7),
              "[SlowTurn] 500 ms, paused at frame 7: swap 100 ms, drain (RAM, VRAM ring) 100 ms, render + present "
              "300 ms; slowest: render + present; last entered: render + present; drained 3 frames; ring textures "
              "created 2 (3 MB)");
}

// The loop top lasts 500 ms, of which 200 were waiting, leaving 300. The interface phase has 400
// and is therefore the slowest; choosing before the wait is taken off would name the loop top.
TEST(SlowTurnLine, TheWaitComesOffTheLoopTopOnly) {
    TurnPhaseTimes record = TurnFrom(0.0);
    MarkTurnPhase(record, 0, 0.0);  // also enters the loop top
    MarkTurnPhase(record, 4, 0.5);
    const std::string line = FormatSlowTurnLine(record, 0.9, 0.2, false, 0);
    EXPECT_NE(line.find(": swap 0 ms, loop top (DwmFlush, events, IPC) 300 ms, interface 16_ 400 ms;"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("slowest: interface 16_; last entered: interface 16_"), std::string::npos) << line;
    EXPECT_STREQ(TurnPhaseName(7), "?");
    EXPECT_STREQ(TurnPhaseName(-1), "?");
}

}  // namespace
