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
