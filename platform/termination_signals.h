#pragma once
// Being asked to end from outside: SIGTERM (the desktop session, a service
// manager, `kill`) and SIGINT (Ctrl+C in a terminal). The handler only records
// the signal and posts a semaphore; a named thread ("qj-signals") then calls
// the program's callback, which may do what a signal handler may not (wake
// the main loop). A second signal while the first is still being served ends
// the process the default way, so a stuck close can still be interrupted.
#include <functional>
#include <string>

// Installs the handlers and starts the thread, once per process; a later call
// only replaces the callback. `on_request` runs on the thread with the
// signal's number. False with a sentence when the handlers cannot be set.
bool WatchTerminationSignals(std::function<void(int signal_number)> on_request, std::string& error);

// The termination signal received (SIGTERM or SIGINT), 0 while none came.
// Safe from any thread.
int TerminationSignalReceived();
