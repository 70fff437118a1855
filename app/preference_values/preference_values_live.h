#pragma once
// The Preferences window's working copy against the live settings: a capture
// of every live value an editor may change, and the apply that writes a copy
// back and runs what each changed field does beyond holding a value. Writing
// the settings file is the caller's part (the level change saves on its own).
#include <cstdint>
#include <string>
#include <vector>

#include "settings/preference_values.h"

class RAMCache;

// Where the side effects land; a null cache skips the RAM limit's recompute.
struct PreferenceApplyTargets {
    RAMCache* ram_cache = nullptr;
    int32_t playhead = 0;
};

PreferenceValues CapturePreferenceValues();

// Keeps the live settings, which still hold their built-in values, as the
// record the Preferences window compares with and resets to; its interface
// scale is 1 and its RAM limit the largest this machine allows. Run once,
// right before the session configuration is read.
void CapturePreferenceDefaults();

// The typed name and e-mail, trimmed, become the profile's identity when
// either differs from the stored one; true then (the settings changed).
bool CommitProfileIdentity(const std::string& name, const std::string& email);

// Writes `after` into the live settings; a field that differs from `before`
// runs its side effect. Values out of range are clamped, not refused. Returns
// the names of the fields that differed, in order (for tests and the log).
std::vector<const char*> ApplyPreferenceValues(const PreferenceValues& before, const PreferenceValues& after,
                                               const PreferenceApplyTargets& targets);

// The RAM limit a user may choose: 1 .. the memory budget's hard ceiling in GiB
// (the ceiling is not known yet: 1 .. `fallback_ceiling`).
int32_t ClampedRamLimitGb(int32_t wanted, int32_t ceiling_gb);
