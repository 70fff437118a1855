#include "app/startup/update_check_start.h"

#include <cstdlib>

#include "foundation/debug_log.h"
#include "maintenance/update_install.h"
#include "settings/preference_store.h"

namespace {

constexpr const char* kPlayerVersion = "1.0.0630";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

const char* g_policy = "on";

}  // namespace

const char* UpdateCheckPolicy() { return g_policy; }

UpdateCheckStart StartUpdateCheckAtLaunch(bool automation_port_given) {
    TakeUpdateOutcomeAtStart();
    if (IsSet("DOVRANE_NO_UPDATE_CHECK")) {
        WriteDebugLog("[Update] DOVRANE_NO_UPDATE_CHECK is set: no update check");
        g_policy = "off_env";
        return UpdateCheckStart::SwitchedOff;
    }
    if (automation_port_given && !IsSet("DOVRANE_UPDATE_MANIFEST_URL")) {
        WriteDebugLog("[Update] launched with --ipc-port: the update check is skipped");
        g_policy = "off_scripted";
        return UpdateCheckStart::SkippedForAutomation;
    }
    if (!Preferences().check_for_updates) {
        WriteDebugLog("[Update] the preference \"Check for updates\" is off: no update check");
        g_policy = "off_user";
        return UpdateCheckStart::SwitchedOff;
    }
    g_policy = "on";
    StartUpdateCheckThread(kPlayerVersion, Preferences().update_ignored_version);
    return UpdateCheckStart::Started;
}
