#pragma once
// The "Then Next Shot" keys (commands 91 to 93): the shot on screen gets its
// decision and the next shot opens. On the host of an online review whose
// guests hold the decisions the keys only tell so. Main thread, once a frame.
#include <cstdint>
#include <functional>
#include <string>

struct DecisionKeyHooks {
    // This player hosts an online review.
    std::function<bool()> hosts_online_review;
    // Empty, or the notice that guests hold this host's decisions.
    std::function<std::string()> host_refusal;
    // The player's row selection: opens the row.
    std::function<void(int32_t row)> select_row;
};

// Filled once by the main loop.
void InstallDecisionKeyHooks(DecisionKeyHooks hooks);

void HandleReviewShortcuts();
