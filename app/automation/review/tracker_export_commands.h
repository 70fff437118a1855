#pragma once
// The automation commands that talk to a production tracker.
//
// The notes exports and "screenshot" are declared beside their handlers
// (app/review_export/); the movie and sequence exports have their own
// commands (export_engine_commands.h).
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/automation/dispatch/command_entry.h"

// The reason a tracker request is refused for carrying a secret.
inline constexpr const char* kNoSecretThroughIpc =
    "no secret goes through the IPC: use the credential store (File > Tracker..., Remember) or "
    "DOVRANE_TRACKER_<ID>_SECRET";

// True when one of the request's top-level keys, compared without regard to
// case, names a password, key, token, secret or signature.
bool RequestCarriesSecret(const nlohmann::json& request);

// The answer of the nine "tracker-..." commands: the secret refusal first,
// then the unknown-command refusal, then the build's refusal.
std::string HandleTrackerCommand(std::string_view command, const nlohmann::json& request);

// The tracker commands.
std::vector<CommandEntry> TrackerExportCommands();
