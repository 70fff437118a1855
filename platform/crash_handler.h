#pragma once
// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and std::terminate
// leave one private report in the crash folder and one "[Crash]" line in the
// debug log. The report is this program's own text format: reason, signal,
// registers, backtrace, the memory map and a window of the faulting stack. It
// never holds referenced heap memory, the environment or the command line
// (the stack window stops short of their pages), nor any range registered
// with ExcludeFromDumps.
//
// A thread "qj-crash-report", made at installation, writes the report while
// the faulting thread waits; the faulting thread writes it itself when that
// thread does not answer. Nothing is allocated at crash time and only
// async-signal-safe calls are made.
#include <cstddef>
#include <cstdint>
#include <string>

// Called before the report is written: it must not block (a try-lock and a
// flush at most).
using CrashFlushFunction = void (*)();

struct CrashHandlerSetup {
    std::string crash_folder;    // made with mode 0700 when missing
    std::string debug_log_path;  // gets the "[Crash]" line, appended directly
    std::string version;         // "unknown" when empty
    CrashFlushFunction flush = nullptr;
};

// Installs the handlers once per process (later calls change nothing and
// answer true). Prunes the folder to the 4 newest reports by name, so at most
// 5 exist after a crash.
bool InstallFatalSignalHandlers(const CrashHandlerSetup& setup, std::string& error);

// Reports a failure that comes without a signal, then ends the process with 3.
[[noreturn]] void ReportFatalErrorAndExit(const char* reason);

// Keeps [base, base + size) out of every report and out of core dumps
// (MADV_DONTDUMP on the pages it covers). At most 256 ranges at once.
void ExcludeFromDumps(const void* base, std::size_t size);
void RemoveDumpExclusion(const void* base);

// "YYYYMMDD-HHMMSS" in UTC; 15 characters plus a NUL. Writes nothing and
// returns 0 when the buffer is shorter than 16 bytes.
std::size_t FormatUtcStamp(int64_t seconds, char* buffer, std::size_t size);

// Report names: "crash-" + UTC stamp + "-" + version + ".dmp" (bytes other
// than letters, digits, '-', '.' and '_' in the version become '_'), so their
// byte order is their order in time.
inline constexpr char kCrashReportPrefix[] = "crash-";
inline constexpr char kCrashReportSuffix[] = ".dmp";
