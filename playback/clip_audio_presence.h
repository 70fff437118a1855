#pragma once
// Whether a clip has sound, as the film thread found when it opened the clip.
#include <string>

struct AudioPresence {
    bool known = false;  // the clip has been opened
    bool has_audio = false;

    bool operator==(const AudioPresence&) const = default;
};

// Looks the clip up (by NormalizePathKey) in the film threads' table, under
// its lock.
AudioPresence AudioPresenceOf(const std::string& path);
