#pragma once
// The player's run from entry to exit: the launch options, the early exits
// that open no window, the window and interface, the player's services, the
// main loop and the shutdown order.

// Exit statuses of the early paths. A normal close ends the process with 0
// from inside the shutdown order.
inline constexpr int kExitHandedToRunningPlayer = 0;
inline constexpr int kExitNoWindow = 1;  // the window library or the window could not start

// The player's entry: the early exits return their status; a run that
// reached the window ends the process from the close's last step.
int RunPlayer(int argc, char** argv);
