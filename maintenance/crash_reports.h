#pragma once
// The crash handler of the player and the deliberate crash that tests it.
#include <string>

// Called from the crash handler after the report is written; it must not
// block (a try-lock and a flush at most).
using CrashFlush = void (*)();

// Installs the handler that writes a report into the "crashes" folder of the
// profile folder. False (with a log line) when the folder is unusable; the
// player then runs without reports.
bool InstallCrashHandler(const std::string& profile_folder, const std::string& version, CrashFlush flush);

// Whether the environment leaves the handler on: DOVRANEPLAYER_NO_CRASH_HANDLER
// absent, empty or exactly "0".
bool CrashHandlerWanted();

// Raises a segmentation fault in the calling thread, so the installed handler
// takes over as for a real fault. Does not return.
[[noreturn]] void CrashOnPurpose();
