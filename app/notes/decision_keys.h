#pragma once
// The "Then Next Shot" keys (commands 91 to 93): the shot on screen gets its
// decision and the next shot opens. On the host of an online review whose
// guests hold the decisions the keys only tell so. Main thread, once a frame.
struct PlayerLoop;

void HandleReviewShortcuts(PlayerLoop& loop);
