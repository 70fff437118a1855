#pragma once
// The checks and labels of an OpenColorIO configuration choice (a file or a
// built-in "ocio://" name) before anything is opened. Pure; any thread.
#include <string>
#include <string_view>

#include "settings/ocio_preferences.h"

// The built-in configuration the colour menu offers, and its label.
inline constexpr const char* kAces2BuiltinConfigName = "ocio://studio-config-v4.0.0_aces-v2.0_ocio-v2.5";
inline constexpr const char* kAces2BuiltinConfigLabel = "ACES 2.0 (OCIO built-in)";
// Why this build cannot read built-in configurations and archives.
inline constexpr const char* kOcioBuiltinsNeedNewerLibrary =
    "built-in configs need OpenColorIO 2.2 or later (this build has 2.1)";
inline constexpr const char* kOcioArchivesNeedNewerLibrary =
    ".ocioz archives need OpenColorIO 2.2 or later (this build has 2.1)";

// IsOcioConfigFileName and CheckOcioConfigChoice come with the choice itself
// (settings/ocio_preferences.h): the settings reader checks with them too.

// The short name every message uses: the file's name, "ACES 2.0 (OCIO
// built-in)", another built-in's name without "ocio://" plus " (OCIO
// built-in)", or "built-in colors" for no choice.
std::string OcioConfigLabel(const OcioConfigChoice& choice);
// The configuration's name as pictures record it: a built-in's name, or for a
// file `path_text` (the path as the user sees it), else the file's name; empty
// when none of these is an acceptable name, and for no choice.
std::string OcioConfigLabel(const OcioConfigChoice& choice, const std::string& path_text);

OcioConfigChoice OcioFileChoice(const std::string& path);
