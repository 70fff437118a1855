#pragma once
// The rules by which one key of the settings file is taken at load.
//
// guarded: taken only when the key is present and holds the expected kind;
//          any other value is ignored.
// plain:   taken whenever the key is present; a value of another kind throws
//          nlohmann::json::type_error, which makes the whole file unreadable
//          (it is then set aside, see LoadSessionConfig).
// Each function returns true when it took the value, so the caller can apply
// the key's limits afterwards.
#include <string>

#include <nlohmann/json_fwd.hpp>

bool ReadGuardedText(const nlohmann::json& settings, const char* key, std::string& value);
bool ReadGuardedObject(const nlohmann::json& settings, const char* key, nlohmann::json& value);
