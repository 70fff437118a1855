#include "app/startup/update_check_start.h"

#include <cstdlib>

#include "foundation/debug_log.h"

namespace {

bool ManifestNamed() {
    const char* url = std::getenv("DOVRANE_UPDATE_MANIFEST_URL");
    return url != nullptr && *url != '\0';
}

}  // namespace

UpdateCheckStart StartUpdateCheckAtLaunch(bool automation_port_given) {
    if (automation_port_given && !ManifestNamed()) {
        WriteDebugLog("[Update] launched with --ipc-port: the update check is skipped");
        return UpdateCheckStart::SkippedForAutomation;
    }
    WriteDebugLog("[Update] this build does not look for updates: nothing is fetched");
    return UpdateCheckStart::NotAvailable;
}
