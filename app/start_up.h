#pragma once
// The player's start-up and close, kept out of main() so tests can drive them.
int RunPlayer(int argc, char** argv);
