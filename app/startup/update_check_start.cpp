/*
 * Decides at launch whether the update check may run, and records that decision either way.
 * StartUpdateCheckAtLaunch gathers the switches from the preferences, the environment and its
 * argument; DecideLaunch reduces them to one reason, whose word goes to the check's snapshot and,
 * when the check is off, to the log line. The check's thread starts only for On.
 */
#include "app/startup/update_check_start.h"

#include <cstdlib>

#include "foundation/truthy_text.h"
#include "foundation/debug_log.h"
#include "maintenance/update_install.h"
#include "settings/preference_store.h"

namespace {

// An unset variable reads the same as an empty one; a std::string must not be built from null.
std::string UpdateSwitchText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

namespace UpdateCheck {

// The first switch that matches names the reason: with env_off set and check_setting false the
// answer is OffEnv, not OffUser. A test manifest lifts only the scripted block.
LaunchDecision DecideLaunch(const LaunchSwitches& switches) {
    if (switches.env_off) return LaunchDecision::OffEnv;
    if (switches.policy_off) return LaunchDecision::OffSystem;
    if (!switches.check_setting) return LaunchDecision::OffUser;
    if (switches.scripted && !switches.test_manifest) return LaunchDecision::OffScripted;
    return LaunchDecision::On;
}

const char* LaunchDecisionWord(LaunchDecision decision) {
    switch (decision) {
        case LaunchDecision::OffUser: return "off_user";
        case LaunchDecision::OffEnv: return "off_env";
        case LaunchDecision::OffSystem: return "off_system";
        case LaunchDecision::OffScripted: return "off_scripted";
        default: return "on";
    }
}

}  // namespace UpdateCheck

void StartUpdateCheckAtLaunch(bool automation_port_given) {
    TakeUpdateOutcomeAtStart();
    UpdateCheck::LaunchSwitches switches;
    switches.check_setting = Preferences().check_for_updates;
    switches.env_off = IsTruthyText(UpdateSwitchText("DOVRANE_NO_UPDATE_CHECK"));
    switches.scripted = automation_port_given;
    switches.test_manifest = !UpdateSwitchText("DOVRANE_UPDATE_MANIFEST_URL").empty();
    // No machine policy store on this system: policy_off stays false.
    const UpdateCheck::LaunchDecision decision = UpdateCheck::DecideLaunch(switches);
    const std::string policy = UpdateCheck::LaunchDecisionWord(decision);
    // The check's snapshot carries the decision's word from now on.
    SetUpdateCheckLaunch(policy, UpdateTestManifest());
    if (decision != UpdateCheck::LaunchDecision::On) {
        WriteInfoLog(UpdateCheckResultLine({}, policy, kThisBuildVersion));
        return;
    }
    StartUpdateCheckThread(kThisBuildVersion, Preferences().update_ignored_version);
}
