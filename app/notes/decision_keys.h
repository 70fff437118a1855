#pragma once
// The "Then Next Shot" keys (commands 91 to 93): the shot on screen gets its
// decision and the next shot opens. On the host of an online review whose
// guests hold the decisions the keys only tell so. Main thread, once a frame.
#include <cstdint>
#include <functional>

struct SessionState;

// `load_row` opens the next shot.
void HandleReviewShortcuts(const SessionState& session, const std::function<void(int32_t)>& load_row);
