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
// "--singleshot-child", before the first call of SingleShotHomeConfigPath.
void SetSingleShotChildLaunch(bool is_single_shot_child);

// The real user's "session_config.json" in a single-shot child; empty in a
// normal player or when it is this process's own settings file. Worked out on
// the first call and kept for the rest of the process.
std::string SingleShotHomeConfigPath();

// The same decision for given facts (no caching).
std::string SingleShotHomeConfigPathFor(bool is_single_shot_child, const EnvironmentReader& reader,
                                        const std::string& own_settings_path);
