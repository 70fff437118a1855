#pragma once
// Desktop actions: handing an address, a file or a folder to the user's
// desktop (xdg-open) and opening a terminal window in a folder.
//
// Every program is started from an argument vector (never a shell string),
// found on PATH by this process, detached into a session of its own with its
// standard streams on /dev/null. The caller never waits for the program: only
// a failure to start it is reported.
#include <string>

// What became of one start.
struct DesktopLaunch {
    bool started = false;
    std::string program;   // the program started or tried last; empty when none was found
    int error_number = 0;  // the system's error number of the failure, 0 when started
    std::string error;     // a sentence saying what failed, empty when started
};

// Hands a file or a folder to xdg-open. A relative path is made absolute
// against the current folder first (an empty one stands for the current
// folder itself), so the argument never reads as an option.
DesktopLaunch OpenWithDesktop(const std::string& path);

// Hands an address (http, https, mailto, ...) to xdg-open as it is. The caller
// checks the scheme; an empty address or one beginning with "-" is refused.
DesktopLaunch OpenAddressWithDesktop(const std::string& address);

// Opens a terminal window whose working folder is `folder`:
// x-terminal-emulator when installed, otherwise the first of a short list of
// common terminals found on PATH. The folder is entered by the new process
// itself; it never appears among the terminal's arguments.
DesktopLaunch StartTerminalIn(const std::string& folder);
