#pragma once
// The player's start-up and close, kept out of main() so tests can drive them.

// Runs the player with its command line and returns the process's exit code.
// For now the run is: find or create the profile folder (migrating an older
// one), read the settings, report what was asked for, save the settings and
// close; the window and the main loop join it later.
int RunPlayer(int argc, char** argv);
