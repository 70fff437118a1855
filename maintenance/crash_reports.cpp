/*
 * Fills in the fatal signal handler's setup from the profile folder, reads the environment switch
 * for it, and can raise a real fault to exercise it.
 */
#include "maintenance/crash_reports.h"

#include "foundation/debug_log.h"
#include "platform/crash_handler.h"

#include <csignal>
#include <cstdlib>

bool InstallCrashHandler(const std::string& profile_folder, const std::string& version, CrashFlush flush) {
    CrashHandlerSetup setup;
    setup.crash_folder = profile_folder + "/crashes";
    setup.debug_log_path = profile_folder + "/player_debug.log";
    setup.version = version;
    setup.flush = flush;
    std::string error;
    if (InstallFatalSignalHandlers(setup, error)) return true;
    WriteErrorLog("[Crash] no crash handler: " + error);
    return false;
}

bool CrashHandlerWanted() {
    const char* value = std::getenv("DOVRANEPLAYER_NO_CRASH_HANDLER");
    // Any other text, "false" or "00" included, leaves the handler out.
    return value == nullptr || value[0] == '\0' || std::string(value) == "0";
}

void CrashOnPurpose() {
    std::raise(SIGSEGV);
    std::abort();  // only when SIGSEGV is ignored
}
