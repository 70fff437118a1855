#pragma once
// Fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) leave a short text
// report in the crash folder before the process dies as it would have: the
// handler runs on its own stack, uses only write(2)-level calls and a path
// prefix built at install time, then restores the default action and raises
// the signal again (so a core dump or the parent's wait status still shows it).
#include <string>

// Called from the signal handler after the report is written: it must not
// block or allocate (a try-lock and a flush at most).
using CrashFlushFunction = void (*)();

// Report files are named "crash-<unix seconds>-<pid>.txt" (mode 0600, never
// over an existing file). Makes the folder (0700) when missing, keeps the four
// newest earlier reports so at most five exist after a crash, and installs
// the handlers. Calling it again replaces the folder, version and flush.
bool InstallFatalSignalHandlers(const std::string& crash_folder, const std::string& version, CrashFlushFunction flush,
                                std::string& error);

// The report file name prefix, for tools that list reports.
inline constexpr char kCrashReportPrefix[] = "crash-";
inline constexpr char kCrashReportSuffix[] = ".txt";
