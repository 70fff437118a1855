#pragma once
// The live preferences: one process-wide value per preference, each at its
// static default until the settings file is read. The main thread owns them;
// a preference that worker threads read is kept in an atomic member.
#include <string>

struct LivePreferences {
    // The program version that wrote the file as loaded; empty when absent.
    // The release notes compare it with the running version.
    std::string saved_by_version;
    // Frame counters show timecode.
    bool display_in_timecode = false;
    // The "Lock In/Out" option: in and out points locked.
    bool lock_in_out = false;
};

LivePreferences& Preferences();
