/*
 * Passes the command line to RunPlayer and returns its result as the exit code.
 */
#include "app/startup/start_up.h"

int main(int argc, char** argv) { return RunPlayer(argc, argv); }
