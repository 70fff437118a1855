/*
 * Decides on each call whether the playhead holds for late panes, keeping the start of the wait,
 * the panes given up and the totals in the gate between calls. Times are milliseconds on one clock
 * that the caller supplies.
 */
#include "versions/steps_wait_gate.h"

#include <algorithm>

namespace {

// A pane that keeps the playhead waiting this long is let go; a wait is
// logged once it outlasts a glance.
constexpr double kGiveUpMs = 3000.0;
constexpr double kLogAfterMs = 250.0;

}  // namespace

StepsGateVerdict EvaluateStepsWaitGate(StepsWaitGate& gate, double now_ms, const std::vector<StepsPaneNeed>& needs) {
    StepsGateVerdict verdict;
    if (gate.given_up.size() != needs.size()) gate.given_up.assign(needs.size(), false);
    std::vector<int32_t> waited;
    for (std::size_t i = 0; i < needs.size(); ++i)
        if (!gate.given_up[i] && needs[i].needs && needs[i].has && !needs[i].ready)
            waited.push_back(static_cast<int32_t>(i));
    // A wait begun at 1000 gives up at 4000; clearing waited then lets the code below close the
    // wait in the same call.
    if (!waited.empty() && gate.waiting && now_ms - gate.wait_start_ms >= kGiveUpMs) {
        for (const int32_t pane : waited) gate.given_up[static_cast<std::size_t>(pane)] = true;
        verdict.given_up = waited;
        waited.clear();
    }
    if (waited.empty()) {
        if (gate.waiting) {
            gate.longest_wait_ms = std::max(gate.longest_wait_ms, now_ms - gate.wait_start_ms);
            gate.waiting = false;
        }
        return verdict;
    }
    if (!gate.waiting) {
        gate.waiting = true;
        gate.wait_start_ms = now_ms;
        ++gate.waits;
    }
    gate.longest_wait_ms = std::max(gate.longest_wait_ms, now_ms - gate.wait_start_ms);
    verdict.hold = true;
    verdict.waiting_for = waited.front();
    // logged outlives the wait and is cleared by Reset, so at most one log is asked for between
    // resets.
    if (!gate.logged && now_ms - gate.wait_start_ms >= kLogAfterMs) {
        gate.logged = true;
        verdict.log = true;
    }
    return verdict;
}
