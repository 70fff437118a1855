#pragma once
// The update check at launch: the last install's outcome first, then, unless
// a switch keeps it off, one check of the signed manifest in the background.
#include "foundation/build_version.h"
#include <cstdint>
#include <string>

// This build's version, MAJOR.MINOR.PATCH.
inline constexpr const char* kThisBuildVersion = kBuildVersion;

namespace UpdateCheck {

// Why the check runs or not.
enum class LaunchDecision : int32_t {
    On = 0,
    OffUser = 1,      // the preference "Check for updates" is off
    OffEnv = 2,       // DOVRANE_NO_UPDATE_CHECK holds a truthy value
    OffSystem = 3,    // a machine policy (none on this system)
    OffScripted = 4,  // launched with --ipc-port and no test manifest
};

// The switches, in the order they win.
struct LaunchSwitches {
    bool check_setting = true;
    bool env_off = false;
    bool policy_off = false;
    bool scripted = false;
    bool test_manifest = false;
};

LaunchDecision DecideLaunch(const LaunchSwitches& switches);
// "on", "off_user", "off_env", "off_system" or "off_scripted"; "on" for any other value.
const char* LaunchDecisionWord(LaunchDecision decision);

}  // namespace UpdateCheck

// Decides once (the snapshot's `policy` keeps the word) and starts the check when it may run.
void StartUpdateCheckAtLaunch(bool automation_port_given);
