#pragma once
// While the Steps grid plays, the playhead waits for a pane whose next frame
// has not arrived yet, and gives that pane up after a while so one slow step
// never stops the review. Plain values; the app feeds the panes' needs.
#include <cstdint>
#include <vector>

struct StepsWaitGate {
    std::vector<bool> given_up;  // one per pane, for this line
    bool waiting = false;
    bool logged = false;
    double wait_start_ms = 0.0;
    int32_t waits = 0;
    double longest_wait_ms = 0.0;
    // What the gate was last used for; a change starts it afresh.
    uint64_t content_generation = ~0ull;
    int32_t line = -2;
    void Reset() {
        waiting = false;
        logged = false;
        given_up.clear();
    }
};

// A pane's need this tick: it may hold the playhead, its next frame arrived,
// and there is something to wait for (a next frame, or a length being probed).
struct StepsPaneNeed {
    bool needs = false;
    bool ready = false;
    bool has = false;
};

struct StepsGateVerdict {
    bool hold = false;
    bool log = false;
    std::vector<int32_t> given_up;
    int32_t waiting_for = -1;
};

StepsGateVerdict EvaluateStepsWaitGate(StepsWaitGate& gate, double now_ms, const std::vector<StepsPaneNeed>& needs);
