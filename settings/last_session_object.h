#pragma once
// The `last_session` object of the settings file as it was at start. The load
// keeps it; it never changes during the run. The restore, the set-aside of the
// previous session and the resume card read it.
#include <nlohmann/json_fwd.hpp>

// The settings file's member this object comes from, as the load and the save
// name it.
inline constexpr const char* kLastSessionKey = "last_session";

// Null when the file had no usable `last_session` (or none was read before a
// load failed).
const nlohmann::json& LastSessionObject();

// Used by the load only.
void KeepLastSessionObject(const nlohmann::json& object);
