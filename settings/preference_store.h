#pragma once
// The live preferences: one process-wide record (settings/preference_values.h),
// each member at its static default until the settings file is read. The main
// thread owns it; a preference that worker threads read is an atomic member.
#include "settings/preference_values.h"

PreferenceValues& Preferences();
