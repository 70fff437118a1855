#pragma once
// The update check at launch. This build fetches nothing: the start only
// decides whether a check would run and says so in the log.
#include <cstdint>

enum class UpdateCheckStart : int32_t {
    // A launch driven through the automation channel, with no manifest named.
    SkippedForAutomation = 0,
    // Nothing is fetched in this build.
    NotAvailable = 1,
};

// Reads DOVRANE_UPDATE_MANIFEST_URL only to decide whether an automation
// launch would check; the value itself is neither fetched nor logged.
UpdateCheckStart StartUpdateCheckAtLaunch(bool automation_port_given);
