#pragma once
// Whether a file the program would run (a helper script beside it) could have
// been put there or changed by another account: if so, running it would run
// that account's code with this user's rights.
#include <sys/types.h>

#include <string>

// One step of the path, as stat reports it: the owner and the mode bits.
struct PathStepRights {
    uid_t owner = 0;
    mode_t mode = 0;
};

// True when a step owned by root or `me` cannot be written by group or others;
// a folder that others may write but whose sticky bit is set (as /tmp) only
// lets each owner rename their own entries, so it counts as safe.
bool StepSafeFrom(const PathStepRights& step, uid_t me, bool folder);

// True when `path` is a regular file and it, and every folder of its real path
// up to /, is safe from other accounts (StepSafeFrom).
bool FileSafeFromOtherAccounts(const std::string& path);
