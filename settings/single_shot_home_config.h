#pragma once
// The real user's settings file when the player runs as a single-shot child,
// which has an application-data folder of its own. The paint tools keep their
// presets in the real user's file.
#include <filesystem>
#include <string>

#include "platform/folders.h"

// The real user's profile folder: the profile root that
// "DOVRANE_SINGLESHOT_HOME_CONFIG" names, read through `reader` in the place of
// the application-data folder. Empty when the variable has no value.
std::filesystem::path SingleShotRealProfile(const EnvironmentReader& reader);

// The start-up tells whether this process was launched with
// "--singleshot-child", before the first call of UserSessionConfigPath.
void SetSingleShotChildLaunch(bool is_single_shot_child);

// The user's own "session_config.json": this process's settings file, but in
// a single-shot child the real user's file. Worked out on the first call and
// kept for the rest of the process.
std::string UserSessionConfigPath();

// The same decision for given facts (no caching); `own_settings_path` when the
// process is no child or the variable names no profile.
std::string UserSessionConfigPathFor(bool is_single_shot_child, const EnvironmentReader& reader,
                                     const std::string& own_settings_path);
