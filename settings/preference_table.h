#pragma once
// Every key of the settings file, in the order the load reads them. The order
// matters for a file that fails part-way: keys before the failing one stay
// applied. The save writes each key from its value in memory; the file's keys
// come out sorted whatever the order here.
#include "foundation/build_version.h"
#include <span>

#include <nlohmann/json_fwd.hpp>

struct PreferenceEntry {
    // The key, or the first key of a group handed to one reader.
    const char* key;
    // Takes the key from the settings object by its rule; may throw for a key
    // read without a kind test. Null when the key is not read at load.
    void (*read)(const nlohmann::json& settings);
    // Sets the key in the settings object. Null when the save writes the key
    // elsewhere (the last session is built from the live playlist).
    void (*write)(nlohmann::json& settings);
};

// The table the load and the save walk (and the tests check), in load order.
std::span<const PreferenceEntry> PreferenceTable();

// Runs every entry's reader in table order; stops by throwing at the first
// value that cannot be read.
void ReadPreferences(const nlohmann::json& settings);
// Runs every entry's writer.
void WritePreferences(nlohmann::json& settings);

// The version every save writes as `saved_by_version`.
inline constexpr const char* kSavedByVersion = kBuildVersion;
