#pragma once
// The update check at launch: the last install's outcome first, then one
// check of the signed manifest in the background.
#include <cstdint>

enum class UpdateCheckStart : int32_t {
    // A launch driven through the automation channel, with no manifest named.
    SkippedForAutomation = 0,
    // DOVRANE_NO_UPDATE_CHECK is set, or the preference is off.
    SwitchedOff = 1,
    Started = 2,
};

UpdateCheckStart StartUpdateCheckAtLaunch(bool automation_port_given);

// Why the check runs or not, as scripts read it: "on", "off_user" (the
// preference), "off_env" (DOVRANE_NO_UPDATE_CHECK) or "off_scripted" (an
// automation launch without a manifest); "on" before the launch decided.
const char* UpdateCheckPolicy();
