#include "settings/preference_table.h"

#include <array>

#include <nlohmann/json.hpp>

#include "settings/last_session_object.h"
#include "settings/preference_groups.h"
#include "settings/preference_rules.h"
#include "settings/preference_store.h"

namespace {

// ---- Identity, start and updates ----------------------------------------------

void ReadSavedByVersion(const nlohmann::json& settings) {
    ReadGuardedText(settings, "saved_by_version", Preferences().saved_by_version);
}
void WriteSavedByVersion(nlohmann::json& settings) { settings["saved_by_version"] = kSavedByVersion; }

// ---- Playback and frames ----------------------------------------------------------

void ReadDisplayInTimecode(const nlohmann::json& settings) {
    ReadPlainBool(settings, "display_in_timecode", Preferences().display_in_timecode);
}
void WriteDisplayInTimecode(nlohmann::json& settings) {
    settings["display_in_timecode"] = Preferences().display_in_timecode;
}

void ReadLockInOut(const nlohmann::json& settings) {
    ReadGuardedBool(settings, "lock_in_out", Preferences().lock_in_out);
}
void WriteLockInOut(nlohmann::json& settings) { settings["lock_in_out"] = Preferences().lock_in_out; }

// ---- Decoding, caches and display -------------------------------------------------

void ReadGpuDecode(const nlohmann::json& settings) {
    ReadPreferenceGroup(PreferenceGroup::GpuDecode, settings);
}
void WriteGpuDecode(nlohmann::json& settings) {
    WritePreferenceGroup(PreferenceGroup::GpuDecode, settings);
}

// ---- Interface, notifications and panels -----------------------------------------

void ReadLastSession(const nlohmann::json& settings) {
    nlohmann::json object;
    if (ReadGuardedObject(settings, "last_session", object)) KeepLastSessionObject(object);
}

constexpr std::array kTable{
    PreferenceEntry{"saved_by_version", ReadSavedByVersion, WriteSavedByVersion},
    PreferenceEntry{"display_in_timecode", ReadDisplayInTimecode, WriteDisplayInTimecode},
    PreferenceEntry{"lock_in_out", ReadLockInOut, WriteLockInOut},
    PreferenceEntry{"kvor_gpu_decode", ReadGpuDecode, WriteGpuDecode},
    PreferenceEntry{"last_session", ReadLastSession, nullptr},
};

}  // namespace

std::span<const PreferenceEntry> PreferenceTable() { return kTable; }

void ReadPreferences(const nlohmann::json& settings) {
    for (const PreferenceEntry& entry : kTable) {
        if (entry.read != nullptr) entry.read(settings);
    }
}

void WritePreferences(nlohmann::json& settings) {
    for (const PreferenceEntry& entry : kTable) {
        if (entry.write != nullptr) entry.write(settings);
    }
}
