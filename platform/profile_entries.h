#pragma once
// Which entries of a profile folder hold settings, for copying a profile's
// settings into another profile.
#include <string_view>

// `name` is the entry's own name (no folder part); compared byte for byte,
// letter case included.
bool IsSettingsProfileEntry(std::string_view name, bool is_folder);
